// Screenshots of the login and connection flows as an operator sees them, taken from a real X
// display (run under xvfb-run): the login dialog waiting for a silent server, the dialog after
// an unreachable address, and the reconnect offer over the main window after the server
// stopped (then again after a reconnect that failed). Usage: login-shots <output dir>
#include <BaseMessageDialog.h>
#include <InfoCenterMgr.h>
#include <LoginDialog.h>
#include <OrvManageCenter.h>
#include <OrvNetLosssHandle.h>
#include <OrvStartup.h>
#include <OrvTerminalForms.h>
#include <OrvTerminalInstall.h>
#include <SimServer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The whole X screen, cut to the visible top-level windows with a margin.
bool shoot(const QString &path)
{
    pump(400); // let the window manager-less server map and paint everything
    QRect area;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            area = area.united(w->frameGeometry());
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    area = area.adjusted(-20, -20, 20, 20).intersected(screen->geometry());
    const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const bool ok = shot.save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(path));
    return ok;
}

sim::SimOptions simOptions(uint16_t port = 0)
{
    sim::SimOptions o;
    o.port = port;
    o.mediaPort = 0;
    o.verbose = false;
    return o;
}

void fill(LoginDialog &dialog, int port)
{
    dialog.serverEdit()->setText(QStringLiteral("127.0.0.1"));
    dialog.portEdit()->setText(QString::number(port));
    dialog.userEdit()->setText(QStringLiteral("admin"));
    dialog.passwordEdit()->setText(QStringLiteral("admin123"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: login-shots <output dir>\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    QTemporaryDir dir; // config.ini lives in the working directory
    QDir::setCurrent(dir.path());
    QApplication::setQuitOnLastWindowClosed(false);
    OrvStartup::applyStyleSheet(app);
    OrvStartup::installTranslator(app);
    int failures = 0;

    // 1. Waiting for a server that takes the connection and never answers.
    {
        auto server = std::make_unique<sim::SimServer>(simOptions());
        server->start();
        server->setSilent(true);
        OrvManageCenter center;
        OrvNetLosssHandle handle(&center);
        LoginDialog dialog(&center, QString());
        fill(dialog, server->port());
        dialog.show();
        QTimer::singleShot(1500, [&] {
            failures += !shoot(out + QStringLiteral("/login-waiting.png"));
            dialog.cancelButton()->click();
        });
        dialog.on_login_clicked();
        center.stopWorker();
    }

    // 2. An address where nobody listens.
    {
        int port = 1;
        {
            QTcpServer probe;
            if (probe.listen(QHostAddress::LocalHost, 0))
                port = probe.serverPort();
        }
        OrvManageCenter center;
        OrvNetLosssHandle handle(&center);
        LoginDialog dialog(&center, QString());
        fill(dialog, port);
        dialog.show();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *message = qobject_cast<BaseMessageDialog *>(QApplication::activeModalWidget());
            if (!message)
                return;
            poll.stop();
            message->confirmButton()->click();
        });
        poll.start(100);
        dialog.on_login_clicked();
        // The message was answered: the dialog stays, with the reason under the fields.
        failures += !shoot(out + QStringLiteral("/login-refused.png"));
        center.stopWorker();
    }

    // 3. The main window with the amplifiers, then the server stops.
    {
        auto server = std::make_unique<sim::SimServer>(simOptions());
        server->start();
        auto *center = new OrvManageCenter; // the list managers keep it for the process
        orvInstallTerminalManagers(center);
        OrvNetLosssHandle handle(center);
        center->setServer("127.0.0.1", server->port());
        center->setUser("admin", "admin123");
        center->startWorker();
        if (!waitUntil([&] { return center->state() == StateLoggedIn; }, 5000)) {
            std::fprintf(stderr, "no login to the simulator\n");
            return 1;
        }
        orvRegisterTerminalForms();
        InfoCenterMgr window(center, 0);
        window.resize(1280, 760);
        window.show();
        window.categoryList()->setCurrentRow(1); // the amplifiers
        pump(1500);
        // The offer, a reconnect while the server is still down, the offer with the reason.
        QTimer poll;
        int offers = 0;
        QPointer<BaseMessageDialog> last; // a new offer may reuse the old one's address
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *offer = qobject_cast<BaseMessageDialog *>(QApplication::activeModalWidget());
            if (!offer || offer == last || offer->objectName() != QLatin1String("reconnectOffer"))
                return;
            last = offer;
            if (++offers == 1) {
                failures += !shoot(out + QStringLiteral("/reconnect-offer.png"));
                offer->confirmButton()->click(); // 重新连接
                return;
            }
            poll.stop();
            failures += !shoot(out + QStringLiteral("/reconnect-failed.png"));
            offer->cancelButton()->click(); // 退出
        });
        poll.start(100);
        server->stop();
        waitUntil([&] { return !window.isVisible(); }, 10000);
        center->stopWorker();
    }
    return failures ? 1 : 0;
}
