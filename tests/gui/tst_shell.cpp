// The console shell against an in-process simulator: login dialog, main window, session dialogs.
#include <BaseMessageDialog.h>
#include <InfoCenterMgr.h>
#include <LoginDialog.h>
#include <OrvManageCenter.h>
#include <OrvNetLosssHandle.h>
#include <SimServer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Closes every modal message dialog that shows up and records its text.
class DialogWatcher : public QObject
{
public:
    explicit DialogWatcher(int intervalMs = 50)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<BaseMessageDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            texts << dialog->message();
            if (m_closeAfterMs >= 0) {
                QTimer::singleShot(m_closeAfterMs, dialog, [dialog] {
                    dialog->confirmButton()->click();
                });
            }
        });
        m_timer.start(intervalMs);
    }
    void setCloseAfter(int ms) { m_closeAfterMs = ms; }
    QStringList texts;

private:
    QTimer m_timer;
    QPointer<BaseMessageDialog> m_last;
    int m_closeAfterMs = 0;
};

} // namespace

class TstShell : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<sim::SimServer> m_server;
    QTemporaryDir m_dir;

    std::unique_ptr<OrvManageCenter> loggedInCenter()
    {
        auto center = std::make_unique<OrvManageCenter>();
        center->setServer("127.0.0.1", m_server->port());
        center->setUser("admin", "admin123");
        center->startWorker();
        if (!QTest::qWaitFor([&] { return center->state() == StateLoggedIn; }, 5000))
            return nullptr;
        return center;
    }

    void fillLogin(LoginDialog &dialog, const QString &password)
    {
        dialog.serverEdit()->setText("127.0.0.1");
        dialog.portEdit()->setText(QString::number(m_server->port()));
        dialog.userEdit()->setText("admin");
        dialog.passwordEdit()->setText(password);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QApplication::setQuitOnLastWindowClosed(false);
        QDir::setCurrent(m_dir.path()); // config.ini lives in the working directory
        sim::SimOptions o;
        o.port = 0;
        o.verbose = false;
        m_server = std::make_unique<sim::SimServer>(o);
        QVERIFY(m_server->start());
    }

    void cleanup()
    {
        QVERIFY2(m_server->violations().empty(),
                 m_server->violations().empty() ? "" : m_server->violations().front().c_str());
        QFile::remove("config.ini");
    }

    void serverFieldAcceptsLastGroup254Not255()
    {
        OrvManageCenter center;
        LoginDialog dialog(&center, QString());
        const QValidator *v = dialog.serverEdit()->validator();
        QVERIFY(v);
        const struct
        {
            QString text;
            bool acceptable;
        } cases[] = {{"192.168.1.254", true}, {"192.168.1.255", false},
                     {"255.250.251.1", true},  {"10.0.0.1", true},
                     {"256.1.1.1", false},     {"10.0.0", false}};
        for (const auto &c : cases) {
            QString text = c.text;
            int pos = 0;
            QCOMPARE(v->validate(text, pos) == QValidator::Acceptable, c.acceptable);
        }
        QCOMPARE(dialog.passwordEdit()->maxLength(), 20);
    }

    void emptyPasswordShowsMessageAndSendsNothing()
    {
        OrvManageCenter center;
        LoginDialog dialog(&center, QString());
        fillLogin(dialog, QString());
        dialog.show();
        const int before = m_server->messageCount();
        DialogWatcher watcher;
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(watcher.texts, QStringList{QString::fromUtf8("用户名或者密码不能为空，请重新输入!")});
        QCOMPARE(center.state(), StateIdle);
        QCOMPARE(m_server->messageCount(), before);
        QVERIFY(!dialog.loginAccepted());
    }

    void overlongUserNameIsRefusedWithAMessage()
    {
        OrvManageCenter center;
        LoginDialog dialog(&center, QString());
        fillLogin(dialog, "admin123");
        dialog.userEdit()->setText(QString(20, 'u'));
        DialogWatcher watcher;
        dialog.on_login_clicked();
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(watcher.texts.first().contains("19"));
        QCOMPARE(center.state(), StateIdle);
    }

    void missingPortFallsBackToTheSuggestedOne()
    {
        QFile f("config.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Setting]\nServerIp=10.1.2.3\nUser=op\n");
        f.close();
        OrvManageCenter center;
        LoginDialog dialog(&center, "pw123");
        QCOMPARE(dialog.portEdit()->text(), QString("8999"));
        QCOMPARE(dialog.serverEdit()->text(), QString("10.1.2.3"));
        QCOMPARE(dialog.userEdit()->text(), QString("op"));
        QCOMPARE(dialog.passwordEdit()->text(), QString("pw123"));
    }

    void loginAcceptedAndRefused()
    {
        {
            OrvManageCenter center;
            LoginDialog dialog(&center, QString());
            fillLogin(dialog, "wrong1");
            DialogWatcher watcher;
            dialog.on_login_clicked();
            QVERIFY(!dialog.loginAccepted());
            QCOMPARE(watcher.texts,
                     QStringList{QString::fromUtf8("用户名或者密码错误，请重新输入!")});
            // The operator corrects the password and tries again in the same dialog.
            dialog.passwordEdit()->setText("admin123");
            dialog.on_login_clicked();
            QVERIFY(dialog.loginAccepted());
            QCOMPARE(center.state(), StateLoggedIn);
            center.stopWorker();
        }
        // The address and user were saved for the next start.
        QFile f("config.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ini = f.readAll();
        QVERIFY(ini.contains("ServerIp=127.0.0.1"));
        QVERIFY(ini.contains("User=admin"));
        QVERIFY(!ini.contains("admin123"));
    }

    void titleDoubleClickTogglesMaximised()
    {
        InfoCenterMgr window(nullptr, 0);
        window.show();
        QVERIFY(!window.isMaximizedWindow());
        QTest::mouseDClick(window.titleBar(), Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(window.isMaximizedWindow());
        QCOMPARE(window.contentsMargins().left(), 0);
        QTest::mouseDClick(window.titleBar(), Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(!window.isMaximizedWindow());
        QCOMPARE(window.contentsMargins().left(), 6);
    }

    void categoriesOpenTheirFirstFormAndMarkTheButton()
    {
        InfoCenterMgr window(nullptr, 0);
        window.show();
        window.categoryList()->setCurrentRow(1);
        QCOMPARE(window.pageStack()->currentIndex(), 1);
        QWidget *player = window.form(InfoCenterMgr::PlayerForm);
        QVERIFY(player);
        QCOMPARE(window.currentForm(), player);
        QCOMPARE(player->objectName(), QString("unavailableForm")); // not built yet: no crash
        QVERIFY(!window.formButton(InfoCenterMgr::PlayerForm)->isEnabled());

        window.formButton(InfoCenterMgr::MicForm)->click();
        QVERIFY(window.formButton(InfoCenterMgr::PlayerForm)->isEnabled());
        QVERIFY(!window.formButton(InfoCenterMgr::MicForm)->isEnabled());

        window.categoryList()->setCurrentRow(0);
        QCOMPARE(window.currentForm(), window.form(InfoCenterMgr::SsTaskForm));
        window.categoryList()->setCurrentRow(1);
        QCOMPARE(window.currentForm(), player); // kept for the life of the window
        QVERIFY(window.categoryList()->item(4)->isHidden());
    }

    void registeredFormIsCreatedOnce()
    {
        int created = 0;
        InfoCenterMgr::registerForm(InfoCenterMgr::RegionForm, [&](QWidget *parent) {
            ++created;
            auto *w = new QLabel("regions", parent);
            w->setObjectName("regionForm");
            return w;
        });
        InfoCenterMgr window(nullptr, 0);
        window.showRegionInfoForm();
        window.showMediaInfoForm();
        window.showRegionInfoForm();
        QCOMPARE(created, 1);
        QCOMPARE(window.currentForm()->objectName(), QString("regionForm"));
        InfoCenterMgr::registerForm(InfoCenterMgr::RegionForm, nullptr);
    }

    void clockShowsLocalTimeThenSwitchesToServerTime()
    {
        {
            OrvManageCenter idle; // no answer will ever come
            InfoCenterMgr window(&idle, 0);
            window.clockTick();
            QCOMPARE(window.serverTime(), 0);
            QCOMPARE(window.clockDateLabel()->text(),
                     QDate::currentDate().toString("yyyy-MM-dd"));
        }
        auto center = loggedInCenter();
        QVERIFY(center);
        InfoCenterMgr window(center.get(), 0); // sends the server-time query
        QVERIFY(QTest::qWaitFor([&] { return center->systemTimeText() != "----"; }, 3000));
        const qint64 t = QString::fromStdString(center->systemTimeText()).toLongLong();
        const QString shownBefore = window.clockTimeLabel()->text();
        if (window.serverTime() == 0) {
            window.clockTick(); // the answer is taken, shown from the next tick
            QCOMPARE(window.serverTime(), t + 1);
            QCOMPARE(window.clockTimeLabel()->text(), shownBefore);
        }
        const qint64 next = window.serverTime() + 1;
        window.clockTick();
        QCOMPARE(window.clockTimeLabel()->text(),
                 QDateTime::fromSecsSinceEpoch(next).toString("hh:mm:ss"));
        center->stopWorker();
    }

    void twoQuickConflictsShowOneDialog()
    {
        auto center = loggedInCenter();
        QVERIFY(center);
        OrvNetLosssHandle handle(center.get());
        DialogWatcher watcher;
        watcher.setCloseAfter(600); // keep the first dialog open while the second arrives
        const std::string body = R"([{"ip":"10.0.0.7","name":"","terminalId":"7","type":"6"}])";
        m_server->pushTerminalConflict(body);
        m_server->pushTerminalConflict(body);
        QVERIFY(QTest::qWaitFor([&] { return watcher.texts.size() == 1; }, 3000));
        QTest::qWait(1200);
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(watcher.texts.first().contains("  ID:7 Name:7 IP:10.0.0.7"));
        QVERIFY(!handle.dialogShowing());
        center->stopWorker();
    }

    void droppedConnectionShowsTheLossDialogAndClosesWindows()
    {
        auto center = loggedInCenter();
        QVERIFY(center);
        OrvNetLosssHandle handle(center.get());
        InfoCenterMgr window(center.get(), 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DialogWatcher watcher;
        m_server->dropConnections();
        QVERIFY(QTest::qWaitFor([&] { return !watcher.texts.isEmpty(); }, 3000));
        QCOMPARE(watcher.texts.first(), QString::fromUtf8("连接超时，请重新登陆!"));
        QVERIFY(QTest::qWaitFor([&] { return !window.isVisible(); }, 3000));
        QCOMPARE(center->state(), StateClosed);
    }
};

QTEST_MAIN(TstShell)
#include "tst_shell.moc"
