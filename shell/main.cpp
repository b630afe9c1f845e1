// Headless console: logs in to the central server, prints the server time and keeps the session
// alive until the connection is lost or the process is interrupted.
#include <OrvManageCenter.h>
#include <OrvSocket.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void usage(FILE *out)
{
    std::fprintf(out,
                 "usage: manager-center [-serverip ADDR] [-port N] [-user NAME] [-password PW]"
                 " [-once]\n"
                 "  -serverip ADDR  central server address (default 127.0.0.1)\n"
                 "  -port N         DBP/1.0 port (default 8999)\n"
                 "  -user NAME      user name (default admin)\n"
                 "  -password PW    password\n"
                 "  -once           exit after the server time has been shown\n");
}

std::string formatServerTime(const std::string &secondsText)
{
    bool ok = false;
    const qint64 secs = QString::fromStdString(secondsText).toLongLong(&ok);
    if (!ok)
        return secondsText;
    return QDateTime::fromSecsSinceEpoch(secs)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        .toStdString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::string serverIp = "127.0.0.1";
    int port = 8999;
    std::string user = "admin";
    std::string password;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "-serverip" && hasValue)
            serverIp = argv[++i];
        else if (arg == "-port" && hasValue)
            port = std::atoi(argv[++i]);
        else if (arg == "-user" && hasValue)
            user = argv[++i];
        else if (arg == "-password" && hasValue)
            password = argv[++i];
        else if (arg == "-once")
            once = true;
        else if (arg == "-max")
            ; // window option, meaningless without a window
        else if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    orv::socketLibraryStartup();

    OrvManageCenter *center = OrvMC_Create(); // lives until the process ends
    if (OrvMC_SetServer(center, serverIp, port) != 0) {
        std::printf("Server address \"%s\" is not a valid IPv4 address.\n", serverIp.c_str());
        return 1;
    }
    switch (OrvMC_SetUser(center, user, password)) {
    case OrvNetManage::UserNameTooLong:
        std::printf("The user name is longer than %zu bytes.\n", LoginInfo::kMaxNameBytes);
        return 1;
    case OrvNetManage::UserPasswordTooLong:
        std::printf("The password is longer than %zu bytes.\n", LoginInfo::kMaxPasswordBytes);
        return 1;
    default:
        break;
    }
    OrvMC_SetNetLossCallback(center, [] {
        std::printf("连接超时，请重新登陆! (connection to the server lost)\n");
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); },
                                  Qt::QueuedConnection);
    });
    OrvMC_SetTerminalConflictCallback(center, [](int, const std::string &body) {
        std::printf("设备ID冲突，请重新设置! %s\n", body.c_str());
    });
    std::printf("Connecting to %s:%d as %s ...\n", serverIp.c_str(), port, user.c_str());
    OrvMC_StartWorker(center);

    // Poll the session the way the login dialog does: every 100 ms.
    QTimer poll;
    bool loggedIn = false;
    std::string shownTime;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!loggedIn) {
            if (OrvMC_GetState(center) == StateLoggedIn) {
                loggedIn = true;
                std::printf("Logged in.\n");
                OrvMC_SendSystemTimeQuery(center);
            } else if (OrvMC_GetLoginStatus(center) == LoginStatusRefused) {
                std::printf("Login refused: wrong user name or password.\n");
                QCoreApplication::exit(1);
            } else if (OrvMC_GetState(center) == StateClosed) {
                std::printf("Could not connect to %s:%d.\n", serverIp.c_str(), port);
                QCoreApplication::exit(1);
            }
            return;
        }
        std::string time;
        OrvMC_GetSystemTime(center, &time);
        if (time != "----" && time != shownTime) {
            shownTime = time;
            std::printf("Server time: %s\n", formatServerTime(time).c_str());
            if (once)
                QCoreApplication::exit(0);
            else
                std::printf("Session kept alive; press Ctrl-C to end.\n");
        }
    });
    poll.start(100);

    std::signal(SIGINT, [](int) { std::_Exit(0); });
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    const int rc = app.exec();
    std::fflush(stdout);
    std::_Exit(rc); // process-wide objects are never destroyed
}
