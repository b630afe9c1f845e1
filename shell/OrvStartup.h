#pragma once

#include <QStringList>

class OrvManageCenter;
class QApplication;

// The start-up steps of the console between the application object and the main window.
namespace OrvStartup {

// Style sheet ":/files/talkback_center.css" (read as Latin-1); empty when missing.
void applyStyleSheet(QApplication &app);
// "./translate/zh.qm" from the working directory (or, failing that, beside the executable);
// installs it only when it loads. Returns true when installed.
bool installTranslator(QApplication &app);
// Creates the centre with every manager of this build, the view factory, the view hub and the
// session dialogs' handler, in that order. The objects live until the process ends.
OrvManageCenter *createProcessObjects(QApplication &app);
// Runs the login dialog (at once when "-serverip", "-user" and "-password" were all given).
// True when the server accepted the login.
bool runLogin(OrvManageCenter *center, const QStringList &arguments);

} // namespace OrvStartup
