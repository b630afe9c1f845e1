#pragma once

#include <QStringList>

#include <functional>
#include <vector>

class OrvManageCenter;
class QApplication;

// The start-up steps of the console between the application object and the main window.
namespace OrvStartup {

// Style sheet ":/files/talkback_center.css" (read as Latin-1); empty when missing.
void applyStyleSheet(QApplication &app);
// "./translate/zh.qm" from the working directory (or, failing that, beside the executable);
// installs it only when it loads. Returns true when installed.
bool installTranslator(QApplication &app);
// What each subsystem contributes at start-up: its managers in their centre slots, and the data
// holders wired to them through the view hub.
struct Subsystem
{
    std::function<void(OrvManageCenter *)> installManagers;
    std::function<void(OrvManageCenter *)> wireViews;
};

// Creates the centre with every subsystem's managers, the view factory, the view hub (wiring
// each subsystem's holders) and the session dialogs' handler, in that order. The objects live
// until the process ends.
OrvManageCenter *createProcessObjects(QApplication &app, const std::vector<Subsystem> &subsystems);
// Runs the login dialog (at once when "-serverip", "-user" and "-password" were all given).
// True when the server accepted the login.
bool runLogin(OrvManageCenter *center, const QStringList &arguments);

} // namespace OrvStartup
