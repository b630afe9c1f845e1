#pragma once

#include <functional>
#include <string>

class QWidget;

// Where the views libraries leave their forms, by name, for the main window to create when one
// is first shown. Registrations happen at start-up on the GUI thread; the registry is
// process-wide and never destroyed.
namespace OrvFormRegistry {

using Factory = std::function<QWidget *(QWidget *parent)>;

// Registers factory under name, replacing an earlier one; an empty factory removes the name.
void registerForm(const std::string &name, Factory factory);
bool has(const std::string &name);
// A new form from the factory registered under name, or nullptr when there is none (or it made
// none).
QWidget *create(const std::string &name, QWidget *parent);

} // namespace OrvFormRegistry
