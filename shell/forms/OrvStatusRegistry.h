#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

// Widgets the views libraries add to the main window's status area, created when the window is
// built. A widget may bring a form to the front through the opener it is given (by the form's
// OrvFormNames name; the opener returns the form, nullptr when there is none). Registrations
// happen at start-up on the GUI thread; the registry is process-wide and never destroyed.
namespace OrvStatusRegistry {

using FormOpener = std::function<QWidget *(const std::string &formName)>;
using Factory = std::function<QWidget *(QWidget *parent, FormOpener open)>;

// Registers factory under name, replacing an earlier one; an empty factory removes the name.
void registerWidget(const std::string &name, Factory factory);
// One widget from every factory, in the order of their names.
std::vector<QWidget *> create(QWidget *parent, const FormOpener &open);

} // namespace OrvStatusRegistry
