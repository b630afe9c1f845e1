#pragma once

#include <QStringList>

#include <functional>
#include <vector>

class OrvManageCenter;
class OrvNetLosssHandle;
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
// lossHandle, when given, receives the session dialogs' handler.
OrvManageCenter *createProcessObjects(QApplication &app, const std::vector<Subsystem> &subsystems,
                                      OrvNetLosssHandle **lossHandle = nullptr);
// Runs the login dialog; when "-serverip", "-user" and "-password" were all given, starts one
// login at once instead, without waiting for the operator and without showing the dialog again
// if it fails. True when the server accepted the login.
// lossHandle (may be null) stays quiet during such a login.
bool runLogin(OrvManageCenter *center, const QStringList &arguments,
              OrvNetLosssHandle *lossHandle = nullptr);

} // namespace OrvStartup
