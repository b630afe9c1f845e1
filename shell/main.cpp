// Manager Center: the management console of the IP public-address and intercom system.
#include "InfoCenterMgr.h"
#include "OrvAppConfig.h"
#include "OrvStartup.h"

#include <OrvManageCenter.h>
#include <OrvSocket.h>
#include <OrvTaskInstall.h>
#include <OrvFAlarmChannelDialog.h>
#include <OrvSsTaskDataMgr.h>
#include <OrvTerminalForms.h>
#include <OrvTerminalInstall.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    auto *app = new QApplication(argc, argv); // lives until the process ends
    OrvAppConfig::instance().readPorts();
    OrvStartup::applyStyleSheet(*app);
    OrvStartup::installTranslator(*app);
    orv::socketLibraryStartup();

    OrvNetLosssHandle *lossHandle = nullptr;
    OrvManageCenter *center =
        OrvStartup::createProcessObjects(*app,
                                         {
                                             {orvInstallTerminalManagers, nullptr},
                                             {orvInstallTaskManagers, orvBindTaskStores},
                                         },
                                         &lossHandle);
    if (!OrvStartup::runLogin(center, arguments, lossHandle)) {
        std::fflush(nullptr);
        std::_Exit(1);
    }

    orvRegisterTerminalForms();
    // Fire-alarm channels play sound-source tasks; the dialog asks for them when it opens.
    OrvFAlarmChannelDialog::setTaskProvider([] {
        std::vector<OrvTaskChoice> choices;
        for (const SoundSourceTask &t : OrvSsTaskDataMgr::instance()->snapshot())
            choices.push_back({t.id, t.name});
        return choices;
    });
    auto *window = new InfoCenterMgr(center, OrvAppConfig::instance().mainWindowMode);
    window->show();
    const int rc = app->exec();
    // The session worker may still be running: leave without tearing down what it uses.
    std::fflush(nullptr);
    std::_Exit(rc);
}
