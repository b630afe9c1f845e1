#include "OrvStartup.h"

#include "LoginDialog.h"
#include "OrvAppConfig.h"
#include "OrvNetLosssHandle.h"

#include <OrvBusyCursor.h>
#include <OrvCreateViewCtrMgr.h>
#include <OrvManageCenter.h>
#include <OrvViewHub.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTextCodec>
#include <QTranslator>

#include <vector>

namespace OrvStartup {

void applyStyleSheet(QApplication &app)
{
    QFile css(QStringLiteral(":/files/talkback_center.css"));
    QString sheet;
    if (css.open(QIODevice::ReadOnly))
        sheet = QString::fromLatin1(css.readAll());
    app.setStyleSheet(sheet);
}

bool installTranslator(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    const bool loaded =
        translator->load(QStringLiteral("./translate/zh.qm")) ||
        translator->load(QApplication::applicationDirPath() + QStringLiteral("/translate/zh.qm"));
    if (loaded)
        app.installTranslator(translator);
    else
        delete translator;
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    return loaded;
}

OrvManageCenter *createProcessObjects(QApplication &app, const std::vector<Subsystem> &subsystems,
                                      OrvNetLosssHandle **lossHandle)
{
    OrvManageCenter *center = OrvMC_Create();
    for (const Subsystem &s : subsystems) {
        if (s.installManagers)
            s.installManagers(center);
    }
    OrvCreateViewCtrMgr::instance();
    OrvViewHub *hub = OrvViewHub::create(center);
    for (const Subsystem &s : subsystems)
        hub->wire(s.wireViews);
    // Blocking requests also run during the login and before any form exists.
    OrvNetManage::setBlockingWaitHook(&OrvBusyCursor::onBlockingWait);
    auto *handle = new OrvNetLosssHandle(center, &app);
    if (lossHandle)
        *lossHandle = handle;
    return center;
}

bool runLogin(OrvManageCenter *center, const QStringList &arguments, OrvNetLosssHandle *lossHandle)
{
    const OrvCommandLine commandLine(arguments);
    if (commandLine.hasPassword())
        OrvAppConfig::instance().commandLinePassword =
            commandLine.value(QStringLiteral("-password"));
    OrvAppConfig::instance().mainWindowMode =
        commandLine.maxMode(OrvAppConfig::instance().mainWindowMode);

    LoginDialog dialog(center, OrvAppConfig::instance().commandLinePassword);
    // Each login option given replaces the stored value for this run.
    if (commandLine.hasServerIp())
        dialog.serverEdit()->setText(commandLine.value(QStringLiteral("-serverip")));
    if (commandLine.hasUser())
        dialog.userEdit()->setText(commandLine.value(QStringLiteral("-user")));
    if (commandLine.hasPassword())
        dialog.passwordEdit()->setText(commandLine.value(QStringLiteral("-password")));

    if (commandLine.autoLogin()) {
        // One attempt and no dialog to answer: a script that started the console learns the
        // outcome from the exit code.
        dialog.setUnattended(true);
        if (lossHandle)
            lossHandle->setUnattended(true);
        dialog.show();
        dialog.on_login_clicked();
        // A failed login reports no loss, and the program ends after one anyway, so the
        // handler stays quiet. After a success the operator is at the window.
        if (lossHandle && dialog.loginAccepted())
            lossHandle->setUnattended(false);
    } else {
        dialog.exec();
    }
    return dialog.loginAccepted();
}

} // namespace OrvStartup
