// The console shell against an in-process simulator: login dialog, main window, session dialogs.
#include <BaseMessageDialog.h>
#include <InfoCenterMgr.h>
#include <LoginDialog.h>
#include <OrvClock.h>
#include <OrvCommandRequest.h>
#include <OrvFormNames.h>
#include <OrvFormRegistry.h>
#include <OrvManageCenter.h>
#include <OrvNetLosssHandle.h>
#include <OrvSessionEvents.h>
#include <OrvStartup.h>
#include <SimServer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The console's style sheet on the application for the lifetime of the object.
class AppStyleSheet
{
public:
    // If the resource cannot be opened, the application's sheet is left unchanged. loaded() only
    // reports whether any sheet is set, and the destructor clears it unconditionally.
    AppStyleSheet()
    {
        QFile css(QStringLiteral(":/files/talkback_center.css"));
        if (css.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromLatin1(css.readAll()));
    }
    ~AppStyleSheet() { qApp->setStyleSheet(QString()); }
    bool loaded() const { return !qApp->styleSheet().isEmpty(); }
};

// Sets ORV_NO_COMPOSITOR for the lifetime of the object.
class CompositorOverride
{
public:
    // qgetenv returns a null array when the variable is unset. The destructor uses that to tell
    // "unset" apart from "set to empty" and restores whichever it was.
    explicit CompositorOverride(const QByteArray &value) : m_old(qgetenv("ORV_NO_COMPOSITOR"))
    {
        qputenv("ORV_NO_COMPOSITOR", value);
    }
    ~CompositorOverride()
    {
        if (m_old.isNull())
            qunsetenv("ORV_NO_COMPOSITOR");
        else
            qputenv("ORV_NO_COMPOSITOR", m_old);
    }

private:
    QByteArray m_old;
};

// Closes every modal message dialog that shows up and records its text.
class DialogWatcher : public QObject
{
public:
    explicit DialogWatcher(int intervalMs = 50)
    {
        // Polls the active modal widget on every tick. Only BaseMessageDialog instances count, and
        // m_last keeps the same dialog from being recorded on every tick while it stays up.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<BaseMessageDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            texts << dialog->message();
            // A negative delay only records dialogs. The default of 0 answers each dialog on the
            // next event-loop turn, and setCloseAfter lengthens that.
            if (m_closeAfterMs >= 0) {
                // An unexpected reconnect offer is answered with 退出: confirming would
                // reconnect, and a failing reconnect would offer again without end.
                const bool offer = dialog->objectName() == QLatin1String("reconnectOffer");
                // The dialog is the timer's context object, so the click is dropped if the dialog
                // has been deleted before the delay runs out.
                QTimer::singleShot(m_closeAfterMs, dialog, [dialog, offer] {
                    (offer ? dialog->cancelButton() : dialog->confirmButton())->click();
                });
            }
        });
        m_timer.start(intervalMs);
    }
    void setCloseAfter(int ms) { m_closeAfterMs = ms; }
    QStringList texts;

private:
    QTimer m_timer;
    // A QPointer, so a deleted dialog reads as null, and a new dialog is recorded even if it
    // reuses the old one's address.
    QPointer<BaseMessageDialog> m_last;
    int m_closeAfterMs = 0;
};

// A port on which nothing listens: the connection is refused at once.
int closedPort()
{
    QTcpServer probe;
    // Listening on port 0 lets the system pick a free port. The probe closes when it goes out of
    // scope, leaving that number unused. If listening fails, port 1 is returned.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 1;
    return probe.serverPort();
}

int countOf(const std::vector<std::string> &messages, const std::string &startLine)
{
    int n = 0;
    // compare(0, n, s) is zero only when the message starts with startLine. A shorter message
    // compares unequal, so it is not counted.
    for (const std::string &m : messages)
        n += m.compare(0, startLine.size(), startLine) == 0;
    return n;
}

// Runs steps one after another from a timer, so that they also run inside the nested event
// loops of modal dialogs. A step returns true when done; a step that finds something wrong
// records it in failures.
class StepPilot : public QObject
{
public:
    using Step = std::function<bool()>;
    explicit StepPilot(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        // m_running stops re-entry. A step that clicks a dialog button can start a nested event
        // loop in which this timer fires again, and without the flag the same step would run
        // inside itself.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_running || done())
                return;
            m_running = true;
            // A step that returns false is retried on the next tick. Steps only advance in order,
            // one at a time.
            if (m_steps[m_next]())
                ++m_next;
            m_running = false;
        });
        m_timer.start(50);
    }
    // True once every step has returned true. The timer keeps firing after that but does nothing.
    bool done() const { return m_next >= m_steps.size(); }
    size_t next() const { return m_next; }
    QStringList failures;

private:
    QTimer m_timer;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_running = false;
};

// The modal message dialog up now, if any.
BaseMessageDialog *modalMessage()
{
    // Null both when no modal widget is up and when the modal widget is some other kind of window.
    return qobject_cast<BaseMessageDialog *>(QApplication::activeModalWidget());
}

} // namespace

class TstShell : public QObject
{
    Q_OBJECT

private:
    // One simulator on a free port serves every test function. It is started in initTestCase, and
    // cleanup checks it after each test.
    std::unique_ptr<sim::SimServer> m_server;
    QTemporaryDir m_dir;

    // Polls the state for up to 5 s and returns null on timeout, so callers check the result with
    // QVERIFY. A returned centre still has its worker running, and each caller stops it.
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
        // Tests close and hide windows, including the quit after a connection loss. Without this,
        // closing the last window would end the application in the middle of the run.
        QApplication::setQuitOnLastWindowClosed(false);
        // The current directory is the temporary directory, so each test's config.ini is created
        // there and removed again by cleanup.
        QDir::setCurrent(m_dir.path()); // config.ini lives in the working directory
        sim::SimOptions o;
        // Port 0 makes the simulator pick a free port, which the tests read back through port().
        o.port = 0;
        o.verbose = false;
        m_server = std::make_unique<sim::SimServer>(o);
        QVERIFY(m_server->start());
    }

    void cleanup()
    {
        // Any protocol violation the simulator recorded during the test fails it, showing the
        // first one. config.ini is removed so saved settings do not leak into the next test.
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
        } cases[] = {{"192.168.1.254", true}, {"192.168.1.255", false}, {"255.250.251.1", true},
                     {"10.0.0.1", true},      {"256.1.1.1", false},     {"10.0.0", false}};
        for (const auto &c : cases) {
            // validate takes the text by non-const reference, so each case works on a copy.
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
        // The message count is taken before the key press. Comparing it afterwards proves the
        // empty password sent nothing to the simulator.
        const int before = m_server->messageCount();
        DialogWatcher watcher;
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(watcher.texts,
                 QStringList{QString::fromUtf8("用户名或者密码不能为空，请重新输入!")});
        QCOMPARE(center.state(), StateIdle);
        QCOMPARE(m_server->messageCount(), before);
        QVERIFY(!dialog.loginAccepted());
    }

    void overlongUserNameIsRefusedWithAMessage()
    {
        OrvManageCenter center;
        LoginDialog dialog(&center, QString());
        fillLogin(dialog, "admin123");
        // A 20-character user name must be refused, with a message that mentions 19.
        dialog.userEdit()->setText(QString(20, 'u'));
        DialogWatcher watcher;
        dialog.on_login_clicked();
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(watcher.texts.first().contains("19"));
        QCOMPARE(center.state(), StateIdle);
    }

    void overlongPasswordIsRefusedWithItsOwnMessage()
    {
        // The field counts characters (at most 20); the server's field holds 32 bytes, and in
        // UTF-8 each of these characters takes three.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        const QString ten = QString::fromUtf8("密码密码密码密码密码");
        const struct
        {
            const char *name;
            QString password;
            int bytes;
            bool refused;
        } cases[] = {
            {"36 bytes", ten + QString::fromUtf8("密码"), 36, true},
            {"33 bytes", ten + QString::fromUtf8("密"), 33, true},
            {"32 bytes", ten + "xx", 32, false},
        };
        for (const auto &c : cases) {
            OrvManageCenter center;
            center.setUser("previous", "pw"); // what an earlier attempt left behind
            LoginDialog dialog(&center, QString());
            fillLogin(dialog, c.password);
            QCOMPARE(dialog.passwordEdit()->text(), c.password); // the field let it through
            // This confirms each case really has the byte count in its name before the dialog
            // judges it.
            QCOMPARE(c.password.toLocal8Bit().size(), c.bytes);
            const int before = m_server->messageCount();
            DialogWatcher watcher;
            dialog.on_login_clicked();
            QVERIFY2(!dialog.loginAccepted(), c.name);
            QCOMPARE(watcher.texts.size(), 1);
            if (c.refused) {
                QCOMPARE(watcher.texts.first(),
                         QString::fromUtf8("密码过长，最多32个字节，请重新输入!"));
                QCOMPARE(center.state(), StateIdle); // nothing was started
                QCOMPARE(m_server->messageCount(), before);
                // A refused password leaves the user stored by the earlier attempt in place.
                QCOMPARE(center.loginInfo().name, std::string("previous"));
            } else {
                // Within the limit the server decides, and it is asked about this user.
                QCOMPARE(watcher.texts.first(),
                         QString::fromUtf8("用户名或者密码错误，请重新输入!"));
                // An accepted length reaches the server, so the user is replaced by the one typed
                // in.
                QCOMPARE(center.loginInfo().name, std::string("admin"));
            }
            // Each case has its own centre, and its worker is stopped before the next case begins.
            center.stopWorker();
        }
        QTextCodec::setCodecForLocale(nullptr);
    }

    void commandLinePasswordIsUsedWholeUntilTypedOver()
    {
        // The field shows 20 characters; a longer password from the command line must neither
        // be cut (and reported as wrong) nor escape the byte limit.
        const QString p24 = QStringLiteral("abcdefghijklmnopqrstuvwx");
        // p24 is 24 bytes, within the 32-byte limit but longer than the field. p40 is 40 bytes,
        // over the limit. The third case types a short password over p40.
        const QString p40 = p24 + QStringLiteral("0123456789012345");
        const struct
        {
            const char *name;
            QString password;
            QString typed; // what the operator types over it, if anything
            std::string sent;
            QString message;
        } cases[] = {
            {"24 characters", p24, QString(), p24.toStdString(),
             QString::fromUtf8("用户名或者密码错误，请重新输入!")},
            {"40 characters", p40, QString(), "previous",
             QString::fromUtf8("密码过长，最多32个字节，请重新输入!")},
            {"typed over", p40, QStringLiteral("other1"), "other1",
             QString::fromUtf8("用户名或者密码错误，请重新输入!")},
        };
        for (const auto &c : cases) {
            OrvManageCenter center;
            center.setUser("previous", "previous");
            LoginDialog dialog(&center, c.password);
            dialog.serverEdit()->setText("127.0.0.1");
            dialog.portEdit()->setText(QString::number(m_server->port()));
            dialog.userEdit()->setText("admin");
            // The field itself only shows the first 20 characters.
            QCOMPARE(dialog.passwordEdit()->text(), c.password.left(20));
            if (!c.typed.isEmpty()) {
                // selectAll followed by typing replaces the whole text, so only the typed password
                // is sent.
                dialog.passwordEdit()->selectAll();
                QTest::keyClicks(dialog.passwordEdit(), c.typed);
            }
            DialogWatcher watcher;
            dialog.on_login_clicked();
            QVERIFY2(!dialog.loginAccepted(), c.name);
            QCOMPARE(watcher.texts, QStringList{c.message});
            // The 24-character password is sent whole. p40 is refused before anything is sent, so
            // "previous" stays. The typed-over case sends what was typed.
            QCOMPARE(center.loginInfo().password, c.sent);
            center.stopWorker();
        }
    }

    void refusedAutomaticLoginEndsTheStartUpWithoutTheDialog()
    {
        const struct
        {
            const char *name;
            int port; // 0: the simulator
            QStringList args;
            bool accepted;
        } cases[] = {
            {"wrong password",
             0,
             {"mc", "-serverip", "127.0.0.1", "-user", "admin", "-password", "wrong1"},
             false},
            {"empty password option",
             0,
             {"mc", "-serverip", "127.0.0.1", "-user", "admin", "-password"},
             false},
            {"no server there",
             1, // nothing listens on port 1: refused at once
             {"mc", "-serverip", "127.0.0.1", "-user", "admin", "-password", "admin123"},
             false},
            {"right password",
             0,
             {"mc", "-serverip", "127.0.0.1", "-user", "admin", "-password", "admin123"},
             true},
        };
        for (const auto &c : cases) {
            QFile f("config.ini");
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each case writes a config.ini with only the port. 0 in the table means the
            // simulator's own port.
            f.write("[Setting]\nServerPort=" +
                    QByteArray::number(c.port ? c.port : m_server->port()) + "\n");
            f.close();
            OrvManageCenter center;
            OrvNetLosssHandle handle(&center);
            // Any modal window here is a dialog nobody would answer in a script: close it and
            // remember that it came.
            QStringList modals;
            QTimer closer;
            // Every 50 ms, any modal window is recorded by class name, and a QDialog is rejected
            // so the test cannot block on it.
            connect(&closer, &QTimer::timeout, [&] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    modals << w->metaObject()->className();
                    if (auto *d = qobject_cast<QDialog *>(w))
                        d->reject();
                }
            });
            closer.start(50);
            QElapsedTimer elapsed;
            elapsed.start();
            // runLogin must report acceptance exactly as the case expects and return within 5 s,
            // with no dialog anyone would have to answer.
            QCOMPARE(OrvStartup::runLogin(&center, c.args, &handle), c.accepted);
            QVERIFY2(elapsed.elapsed() < 5000, c.name);
            QCOMPARE(center.state() == StateLoggedIn, c.accepted);
            QTest::qWait(200); // a loss reported late would show its dialog now
            QVERIFY2(modals.isEmpty(), qPrintable(QString(c.name) + ": " + modals.join(' ')));
            handle.setUnattended(true); // ending the test's session is no loss to report
            center.stopWorker();
        }
    }

    void missingPortFallsBackToTheSuggestedOne()
    {
        QFile f("config.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // No ServerPort line is written, so the dialog must fall back to 8999. The other fields
        // come from the file, and the password from the constructor argument.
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
        // Only the address and user are saved, never the password.
        QVERIFY(!ini.contains("admin123"));
    }

    void titleDoubleClickTogglesMaximised()
    {
        InfoCenterMgr window(nullptr, 0);
        window.show();
        QVERIFY(!window.isMaximizedWindow());
        // The double click lands at (200, 10), inside the title bar. Maximised, the margin is 0;
        // restored, it is 6.
        QTest::mouseDClick(window.titleBar(), Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(window.isMaximizedWindow());
        QCOMPARE(window.contentsMargins().left(), 0);
        QTest::mouseDClick(window.titleBar(), Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(!window.isMaximizedWindow());
        QCOMPARE(window.contentsMargins().left(), 6);
    }

    void restoredWindowMarginsFollowTheFrameStyle_data()
    {
        QTest::addColumn<QByteArray>("noCompositor");
        QTest::addColumn<int>("margin");
        // With ORV_NO_COMPOSITOR set to 1 the frame is a 1-pixel border without translucency. With
        // 0 it is a 6-pixel shadow margin on a translucent window.
        QTest::newRow("plain border") << QByteArray("1") << 1;
        QTest::newRow("shadow") << QByteArray("0") << 6;
    }

    void restoredWindowMarginsFollowTheFrameStyle()
    {
        QFETCH(QByteArray, noCompositor);
        QFETCH(int, margin);
        CompositorOverride env(noCompositor);
        InfoCenterMgr window(nullptr, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *grip = window.findChild<QSizeGrip *>(QStringLiteral("sizeGrip"));
        QVERIFY(grip);
        const QMargins restored(margin, margin, margin, margin);
        QCOMPARE(window.contentsMargins(), restored);
        QVERIFY(grip->isVisible());
        // A translucent background is expected exactly when the margin is wider than 1, that is,
        // in the shadow case.
        QCOMPARE(window.testAttribute(Qt::WA_TranslucentBackground), margin > 1);
        window.maxWindow();
        QCOMPARE(window.contentsMargins(), QMargins());
        QVERIFY(!grip->isVisible()); // nothing to resize while the window fills the screen
        window.normalWindow();
        QCOMPARE(window.contentsMargins(), restored);
        QVERIFY(grip->isVisible());
    }

    void smallestWindowKeepsFormButtonsApart()
    {
        AppStyleSheet sheet;
        QVERIFY(sheet.loaded());
        // A form with a row of actions as wide as the amplifier form's.
        OrvFormRegistry::registerForm(OrvFormNames::Player, [](QWidget *parent) {
            auto *form = new QWidget(parent);
            form->setObjectName("wideForm");
            auto *column = new QVBoxLayout(form);
            column->addWidget(new QTableWidget(5, 10, form), 1);
            auto *actions = new QHBoxLayout;
            for (const char *text : {"扬声器检测", "打开功放", "关闭功放", "音量：", "阈值设置",
                                     "默认设置", "传输设置", "编辑", "删除", "刷新"}) {
                auto *b = new QPushButton(QString::fromUtf8(text), form);
                b->setObjectName(QString::fromUtf8(text));
                actions->addWidget(b);
            }
            column->addLayout(actions);
            return form;
        });
        struct Unregister
        {
            // The destructor clears the registration even when a QVERIFY returns early, so later
            // tests do not get this wide form.
            ~Unregister() { OrvFormRegistry::registerForm(OrvFormNames::Player, nullptr); }
        } unregister;
        InfoCenterMgr window(nullptr, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize minimum = window.minimumSize();
        // Fits a 1024x768 screen, and a restored window can be made that small.
        QVERIFY(minimum.width() <= 1024 && minimum.height() <= 768);
        QVERIFY(minimum.width() >= 800 && minimum.height() >= 560);
        // resize(1, 1) is clamped to the minimum size. The poll waits until the window has
        // actually shrunk to it.
        window.resize(1, 1);
        QVERIFY(QTest::qWaitFor([&] { return window.size() == minimum; }, 2000));

        bool someRowScrolls = false;
        // For each of the first four categories, the page must be a scroll area. The visible form
        // buttons, plus the caption if there is one, must be whole, fully in view vertically and
        // free of overlap.
        for (int category = 0; category < 4; ++category) {
            window.categoryList()->setCurrentRow(category);
            QWidget *page = window.pageStack()->currentWidget();
            QVERIFY(page);
            QApplication::processEvents();
            const QString where = QStringLiteral("category %1").arg(category);
            auto *scroll = qobject_cast<QScrollArea *>(page);
            QVERIFY2(scroll, qPrintable(where));
            QWidget *viewport = scroll->viewport();
            QList<QWidget *> parts;
            for (QToolButton *b : page->findChildren<QToolButton *>()) {
                if (b->property("formButton").toBool() && b->isVisibleTo(page))
                    parts << b;
            }
            QVERIFY2(parts.size() >= 3, qPrintable(where));
            if (auto *caption = page->findChild<QLabel *>(QStringLiteral("pageCaption")))
                parts << caption;
            for (int i = 0; i < parts.size(); ++i) {
                // Every rectangle is mapped into viewport coordinates, so checks against the
                // viewport height and between parts share one origin.
                const QRect a(parts[i]->mapTo(viewport, QPoint()), parts[i]->size());
                // Whole buttons: never squeezed below what their text and icon need, and
                // the full height in view.
                QVERIFY2(parts[i]->width() >= parts[i]->minimumSizeHint().width(),
                         qPrintable(where + ' ' + parts[i]->objectName()));
                QVERIFY2(a.top() >= 0 && a.bottom() < viewport->height(),
                         qPrintable(where + ' ' + parts[i]->objectName()));
                for (int j = i + 1; j < parts.size(); ++j) {
                    const QRect b(parts[j]->mapTo(viewport, QPoint()), parts[j]->size());
                    QVERIFY2(!a.intersects(b), qPrintable(QStringLiteral("%1: %2 and %3 overlap")
                                                              .arg(where, parts[i]->objectName(),
                                                                   parts[j]->objectName())));
                }
            }
            // A row wider than the window scrolls to its last button.
            QScrollBar *bar = scroll->horizontalScrollBar();
            if (bar->isVisible()) {
                someRowScrolls = true;
                bar->setValue(bar->maximum());
                QApplication::processEvents();
                QToolButton *last = nullptr;
                for (QWidget *w : parts) {
                    auto *b = qobject_cast<QToolButton *>(w);
                    // Picks the tool button with the greatest x, which is the rightmost one. At
                    // least three buttons were verified, so last is never null here.
                    if (b && (!last || b->x() > last->x()))
                        last = b;
                }
                const QRect shown(last->mapTo(viewport, QPoint()), last->size());
                QVERIFY2(viewport->rect().contains(shown), qPrintable(where));
            }
        }
        // Eight terminal families do not fit beside the category list at the smallest width.
        QVERIFY(someRowScrolls);

        // The form's own buttons stay whole and apart; the form scrolls instead.
        window.categoryList()->setCurrentRow(1);
        QWidget *form = window.form(InfoCenterMgr::PlayerForm);
        QCOMPARE(form->objectName(), QString("wideForm"));
        QCOMPARE(window.currentForm(), form);
        QApplication::processEvents();
        const auto buttons = form->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 10);
        for (int i = 0; i < buttons.size(); ++i) {
            QVERIFY2(buttons[i]->width() >= buttons[i]->minimumSizeHint().width(),
                     qPrintable(buttons[i]->objectName()));
            for (int j = i + 1; j < buttons.size(); ++j) {
                QVERIFY2(!buttons[i]->geometry().intersects(buttons[j]->geometry()),
                         qPrintable(buttons[i]->objectName() + " / " + buttons[j]->objectName()));
            }
        }
        QVERIFY(form->width() >= form->minimumSizeHint().width());
        // The window must still be at its minimum size, so the wide form made its page scroll
        // instead of enlarging the window.
        QCOMPARE(window.size(), minimum);
    }

    void clockDateAndTimeShareOneFont()
    {
        AppStyleSheet sheet;
        QVERIFY(sheet.loaded());
        InfoCenterMgr window(nullptr, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel *date = window.clockDateLabel();
        QLabel *time = window.clockTimeLabel();
        QCOMPARE(date->font(), time->font());
        // QFontInfo reports the font actually resolved. Equal requested fonts could still resolve
        // differently, so the family and boldness are compared as well.
        QCOMPARE(QFontInfo(date->font()).family(), QFontInfo(time->font()).family());
        QCOMPARE(date->fontInfo().bold(), time->fontInfo().bold());
    }

    void unbuiltPageShowsAnIconAndALine()
    {
        InfoCenterMgr window(nullptr, 0);
        // Nothing is registered for the media form, so it must show the placeholder page with an
        // icon pixmap and a line of text.
        window.showMediaInfoForm();
        QWidget *page = window.form(InfoCenterMgr::MediaForm);
        QCOMPARE(page->objectName(), QString("unavailableForm"));
        auto *icon = page->findChild<QLabel *>(QStringLiteral("unavailableIcon"));
        auto *text = page->findChild<QLabel *>(QStringLiteral("unavailableText"));
        QVERIFY(icon && text);
        QVERIFY(!icon->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(!text->text().isEmpty());
    }

    void categoriesOpenTheirFirstFormAndMarkTheButton()
    {
        InfoCenterMgr window(nullptr, 0);
        window.show();
        // Category 1 opens its first form, Player. That form has no registration here, so it is
        // the placeholder, and its button is disabled as the current one.
        window.categoryList()->setCurrentRow(1);
        QCOMPARE(window.pageStack()->currentIndex(), 1);
        QWidget *player = window.form(InfoCenterMgr::PlayerForm);
        QVERIFY(player);
        QCOMPARE(window.currentForm(), player);
        QCOMPARE(player->objectName(), QString("unavailableForm")); // not built yet: no crash
        QVERIFY(!window.formButton(InfoCenterMgr::PlayerForm)->isEnabled());

        // Clicking the Mic button moves the marking: Player's button is enabled again and Mic's is
        // disabled.
        window.formButton(InfoCenterMgr::MicForm)->click();
        QVERIFY(window.formButton(InfoCenterMgr::PlayerForm)->isEnabled());
        QVERIFY(!window.formButton(InfoCenterMgr::MicForm)->isEnabled());

        window.categoryList()->setCurrentRow(0);
        QCOMPARE(window.currentForm(), window.form(InfoCenterMgr::SsTaskForm));
        window.categoryList()->setCurrentRow(1);
        // Switching categories and back returns the very same Player widget, and row 4 of the
        // category list is hidden.
        QCOMPARE(window.currentForm(), player); // kept for the life of the window
        QVERIFY(window.categoryList()->item(4)->isHidden());
    }

    void registeredFormIsCreatedOnce()
    {
        int created = 0;
        // created counts factory calls. Showing the region form twice, with the media form in
        // between, must call the factory only once.
        OrvFormRegistry::registerForm(OrvFormNames::Region, [&](QWidget *parent) {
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
        QCOMPARE(window.form(InfoCenterMgr::MediaForm)->objectName(), QString("unavailableForm"));
        // Registering a null factory removes the name, as has() confirms.
        OrvFormRegistry::registerForm(OrvFormNames::Region, nullptr);
        QVERIFY(!OrvFormRegistry::has(OrvFormNames::Region));
    }

    void everyFormSlotHasItsOwnRegistryName()
    {
        // Each slot opens what is registered under its own name, and only that.
        QSet<QString> names;
        // Each slot gets a label named after its own registry name. The set size equals FormCount
        // only when no two slots share a name.
        for (int i = 0; i < InfoCenterMgr::FormCount; ++i) {
            const auto slot = static_cast<InfoCenterMgr::FormSlot>(i);
            const char *name = InfoCenterMgr::formName(slot);
            QVERIFY(name && *name);
            names.insert(QString::fromLatin1(name));
            OrvFormRegistry::registerForm(name, [name](QWidget *parent) {
                auto *w = new QLabel(parent);
                w->setObjectName(QString::fromLatin1(name));
                return w;
            });
        }
        QCOMPARE(names.size(), int(InfoCenterMgr::FormCount));
        {
            // The window lives in an inner scope, so it is destroyed before the registrations are
            // removed below.
            InfoCenterMgr window(nullptr, 0);
            for (int i = 0; i < InfoCenterMgr::FormCount; ++i) {
                const auto slot = static_cast<InfoCenterMgr::FormSlot>(i);
                window.formButton(slot)->click();
                QCOMPARE(window.currentForm()->objectName(),
                         QString::fromLatin1(InfoCenterMgr::formName(slot)));
            }
        }
        for (const QString &n : names)
            OrvFormRegistry::registerForm(n.toStdString(), nullptr);
    }

    void clockShowsLocalTimeThenSwitchesToServerTime()
    {
        {
            OrvManageCenter idle; // no answer will ever come
            InfoCenterMgr window(&idle, 0);
            // With no answer from the server, the clock stays on local time: serverTime is 0 and
            // the date label shows today's local date.
            window.clockTick();
            QCOMPARE(window.serverTime(), 0);
            QCOMPARE(window.clockDateLabel()->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        }
        auto center = loggedInCenter();
        QVERIFY(center);
        InfoCenterMgr window(center.get(), 0); // sends the server-time query
        // Waits until the centre's time text has changed from "----", meaning the server's answer
        // has arrived.
        QVERIFY(QTest::qWaitFor([&] { return center->systemTimeText() != "----"; }, 3000));
        const qint64 t = QString::fromStdString(center->systemTimeText()).toLongLong();
        const QString shownBefore = window.clockTimeLabel()->text();
        // If no tick has taken the answer yet, the next tick stores t + 1 but leaves the label
        // unchanged. For example, t = 1000 gives serverTime 1001, and the label still shows the
        // earlier time.
        if (window.serverTime() == 0) {
            window.clockTick(); // the answer is taken, shown from the next tick
            QCOMPARE(window.serverTime(), t + 1);
            QCOMPARE(window.clockTimeLabel()->text(), shownBefore);
        }
        const qint64 next = window.serverTime() + 1;
        // From then on each tick advances the server time by one second and shows it.
        window.clockTick();
        QCOMPARE(window.clockTimeLabel()->text(),
                 QDateTime::fromSecsSinceEpoch(next).toString("hh:mm:ss"));
        center->stopWorker();
    }

    void lateTimeReplyReachesTheClockWhileAnotherRequestIsPending()
    {
        auto center = loggedInCenter();
        QVERIFY(center);
        // With a 300 ms delay, the time reply arrives while the keep-alive below is waiting. The
        // blocking request must not swallow it.
        m_server->setReplyDelayMs(300);        // every answer comes after the next request went out
        InfoCenterMgr window(center.get(), 0); // sends the server-time query
        QCOMPARE(window.serverTime(), 0);
        // What the first form does next: a blocking request of its own.
        const RequestResult rc = center->sendAndWait(
            OrvCommandRequest::keepAlive(center->nextCSeq()), RequestKinds::KeepAlive);
        m_server->setReplyDelayMs(0);
        QCOMPARE(rc, RequestAccepted);
        QVERIFY(QTest::qWaitFor([&] { return center->systemTimeText() != "----"; }, 2000));
        const qint64 t = QString::fromStdString(center->systemTimeText()).toLongLong();
        // The simulator runs on this machine, so its time must be within 5 s of the local clock.
        QVERIFY(qAbs(t - QDateTime::currentSecsSinceEpoch()) < 5);
        window.clockTick();
        QCOMPARE(window.serverTime(), t + 1);
        center->stopWorker();
    }

    void conflictDialogListsTerminalsAsReceived()
    {
        auto center = loggedInCenter();
        QVERIFY(center);
        OrvNetLosssHandle handle(center.get());
        DialogWatcher watcher;
        // The first push is a JSON object, not a list, and must produce no dialog. The second
        // lists two terminals, which must appear in the order received.
        m_server->pushTerminalConflict(R"({"terminalId":"007"})"); // not a list: no dialog
        m_server->pushTerminalConflict(
            R"([{"ip":"10.0.0.9","name":"Yard","terminalId":"9","type":"6"},)"
            R"({"ip":"10.0.0.7","name":"","terminalId":"007","type":"6"}])");
        QVERIFY(QTest::qWaitFor([&] { return !watcher.texts.isEmpty(); }, 3000));
        QTest::qWait(200);
        // The terminal with an empty name is shown under its id. Each line ends with \r\n.
        QCOMPARE(watcher.texts,
                 QStringList{QString::fromUtf8("设备ID冲突，请重新设置!\r\n\r\n"
                                               "  ID:9 Name:Yard IP:10.0.0.9\r\n"
                                               "  ID:007 Name:007 IP:10.0.0.7\r\n")});
        center->stopWorker();
    }

    void twoQuickConflictsShowOneDialog()
    {
        auto center = loggedInCenter();
        QVERIFY(center);
        OrvNetLosssHandle handle(center.get());
        DialogWatcher watcher;
        // Closing after 600 ms keeps the first dialog up while the second conflict arrives. The
        // 1200 ms wait afterwards gives any second dialog time to appear.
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

    // While the server is asked the dialog says so; 取消 ends the attempt and leaves the
    // dialog ready for another try, × ends it and closes the dialog. Neither waits for the
    // unanswered login.
    void waitingDialogCanBeCancelledOrClosed()
    {
        const struct
        {
            const char *name;
            bool viaClose;
        } cases[] = {{"取消", false}, {"×", true}};
        for (const auto &c : cases) {
            // A silent simulator accepts the connection but never answers, so the login stays
            // pending until the operator acts.
            m_server->setSilent(true);
            OrvManageCenter center;
            OrvNetLosssHandle handle(&center);
            LoginDialog dialog(&center, QString());
            fillLogin(dialog, "admin123");
            dialog.show();
            // Only LOGIN messages sent after this count show that the attempt really reached the
            // server.
            const int loginsBefore = countOf(m_server->received(), "LOGIN DBP/1.0");
            QString statusWhileWaiting;
            bool fieldsResting = false;
            bool buttonsUsable = false;
            // A zero-delay timer runs while on_login_clicked is waiting. It samples the dialog's
            // state once the LOGIN has arrived, then presses the case's button.
            QTimer::singleShot(0, [&] {
                QVERIFY(QTest::qWaitFor(
                    [&] { return countOf(m_server->received(), "LOGIN DBP/1.0") > loginsBefore; },
                    5000));
                statusWhileWaiting =
                    dialog.statusLabel()->isVisible() ? dialog.statusLabel()->text() : QString();
                fieldsResting =
                    !dialog.loginButton()->isEnabled() && !dialog.serverEdit()->isEnabled();
                buttonsUsable =
                    dialog.cancelButton()->isEnabled() && dialog.closeButton()->isEnabled();
                QTest::mouseClick(c.viaClose ? dialog.closeButton() : dialog.cancelButton(),
                                  Qt::LeftButton);
            });
            DialogWatcher watcher;
            QElapsedTimer elapsed;
            elapsed.start();
            dialog.on_login_clicked();
            QVERIFY2(elapsed.elapsed() < 5000, c.name);
            QCOMPARE(statusWhileWaiting,
                     QString::fromUtf8("正在连接 127.0.0.1:%1…").arg(m_server->port()));
            QVERIFY2(fieldsResting, c.name);
            QVERIFY2(buttonsUsable, c.name);
            QVERIFY2(!dialog.waiting(), c.name);
            QVERIFY2(!dialog.loginAccepted(), c.name);
            QCOMPARE(dialog.isVisible(), !c.viaClose);
            if (c.viaClose)
                QCOMPARE(dialog.result(), int(QDialog::Rejected));
            else
                QVERIFY(dialog.loginButton()->isEnabled() && dialog.serverEdit()->isEnabled());
            // After cancelling, the centre must reach StateClosed within 5 s, and no message
            // dialog may appear during the following 200 ms.
            QVERIFY(QTest::qWaitFor([&] { return center.state() == StateClosed; }, 5000));
            QTest::qWait(200);
            QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join('|')));
            m_server->setSilent(false);
        }
    }

    // A server that takes the connection and then never answers is given up after 20 s (on
    // the session clock, here a manual one), one that closes the connection at once; either
    // way the operator is told, naming the server, and the dialog stays open.
    void unansweredOrClosedLoginIsToldAndTheDialogStays()
    {
        const QString server = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
        const struct
        {
            const char *name;
            bool dropConnection; // else: let the manual clock run past the login limit
            QString message;
        } cases[] = {
            {"no answer in 20 s", false,
             QString::fromUtf8("服务器 %1 在20秒内没有应答登录，请检查服务器后重试!").arg(server)},
            {"closed by the server", true,
             QString::fromUtf8("服务器 %1 关闭了连接，请检查服务器后重试!").arg(server)},
        };
        for (const auto &c : cases) {
            m_server->setSilent(true);
            // A manual clock with a fixed starting value. The centre measures the 20 s login limit
            // on it, so time only moves when advance is called.
            orv::ManualClock clock(1'600'000'000);
            OrvManageCenter center;
            center.setClock(&clock);
            OrvNetLosssHandle handle(&center);
            LoginDialog dialog(&center, QString());
            fillLogin(dialog, "admin123");
            dialog.show();
            const int loginsBefore = countOf(m_server->received(), "LOGIN DBP/1.0");
            bool waitingAt19 = false;
            QTimer::singleShot(0, [&] {
                // The login goes out once the whole-second clock has moved past the start.
                QVERIFY(QTest::qWaitFor(
                    [&] { return center.loginHandler()->phase() == PhaseLoggingIn; }, 5000));
                clock.advance(1);
                QVERIFY(QTest::qWaitFor(
                    [&] { return countOf(m_server->received(), "LOGIN DBP/1.0") > loginsBefore; },
                    5000));
                if (c.dropConnection) {
                    m_server->dropConnections();
                    return;
                }
                // Advancing by 1 and then 18 puts the clock 19 s past the start, where the dialog
                // must still be waiting. One more second reaches 20, and the login must be given
                // up.
                clock.advance(18);
                QTest::qWait(300);
                waitingAt19 = dialog.waiting() && center.state() == StateLoggingIn;
                clock.advance(1);
                // A dialog that would wait on regardless fails below instead of hanging.
                QTimer::singleShot(5000, &dialog, [&] {
                    if (dialog.waiting())
                        dialog.cancelButton()->click();
                });
            });
            DialogWatcher watcher;
            QElapsedTimer elapsed;
            elapsed.start();
            dialog.on_login_clicked();
            QVERIFY2(elapsed.elapsed() < 6000, c.name);
            if (!c.dropConnection)
                QVERIFY2(waitingAt19, c.name);
            QCOMPARE(watcher.texts, QStringList{c.message});
            QVERIFY2(dialog.isVisible() && !dialog.loginAccepted(), c.name);
            // The status line repeats the message, naming the server, and the login button is
            // usable again.
            QCOMPARE(dialog.statusLabel()->text(), c.message);
            QVERIFY(dialog.loginButton()->isEnabled());
            m_server->setSilent(false);
            center.stopWorker();
            center.setClock(nullptr);
        }
    }

    // A refused port or an empty server field is told with its own message; the dialog stays
    // open, no connection-loss dialog follows, and the corrected address logs in.
    void unreachableOrEmptyServerKeepsTheDialogOpen()
    {
        // closedPort gives a port nobody listens on. The empty-server case is refused with its own
        // message, which names no address.
        const int refusedPort = closedPort();
        const struct
        {
            const char *name;
            QString server;
            int port;
            QString message;
        } cases[] = {
            {"refused port", "127.0.0.1", refusedPort,
             QString::fromUtf8("无法连接服务器 127.0.0.1:%1，请检查地址和端口!").arg(refusedPort)},
            {"empty server", QString(), refusedPort,
             QString::fromUtf8("服务器地址不能为空，请输入!")},
        };
        for (const auto &c : cases) {
            OrvManageCenter center;
            OrvNetLosssHandle handle(&center);
            LoginDialog dialog(&center, QString());
            fillLogin(dialog, "admin123");
            dialog.serverEdit()->setText(c.server);
            dialog.portEdit()->setText(QString::number(c.port));
            dialog.show();
            DialogWatcher watcher;
            dialog.on_login_clicked();
            QTest::qWait(300); // a loss reported late would show its dialog now
            QCOMPARE(watcher.texts, QStringList{c.message});
            QVERIFY2(dialog.isVisible() && !dialog.loginAccepted(), c.name);

            // The operator corrects it in the same dialog.
            dialog.serverEdit()->setText("127.0.0.1");
            dialog.portEdit()->setText(QString::number(m_server->port()));
            dialog.on_login_clicked();
            QVERIFY2(dialog.loginAccepted(), c.name);
            // Still exactly one message, so the successful login after the correction showed none.
            QCOMPARE(watcher.texts.size(), 1);
            center.stopWorker();
        }
    }

    // The simulator stops under a logged-in main window: the offer to reconnect or quit shows;
    // a reconnect while it is still down fails and offers again with the reason; once it is
    // back, reconnecting logs in with the same address and user, keeps the window and its
    // forms, and tells them to reload.
    void connectionLossOffersReconnectThatKeepsTheForms()
    {
        sim::SimOptions o;
        o.port = 0;
        o.verbose = false;
        // A simulator of its own, so stopping and restarting it leaves the shared m_server running
        // for other tests.
        auto server = std::make_unique<sim::SimServer>(o);
        QVERIFY(server->start());
        const uint16_t port = server->port();
        OrvManageCenter center;
        center.setServer("127.0.0.1", port);
        center.setUser("admin", "admin123");
        center.startWorker();
        QVERIFY(QTest::qWaitFor([&] { return center.state() == StateLoggedIn; }, 5000));
        OrvNetLosssHandle handle(&center);
        InfoCenterMgr window(&center, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.formButton(InfoCenterMgr::MicForm)->click();
        QWidget *openForm = window.currentForm();
        QSignalSpy restored(OrvSessionEvents::instance(), &OrvSessionEvents::sessionRestored);

        const QString serverText = QStringLiteral("127.0.0.1:%1").arg(port);
        QStringList offers;
        QPointer<BaseMessageDialog> firstOffer;
        bool buttonsRight = false;
        // Returns the current modal dialog only when it is a reconnect offer other than not_. A
        // deleted earlier offer reads as null there.
        auto offerUp = [&](const QPointer<BaseMessageDialog> &not_) {
            BaseMessageDialog *d = modalMessage();
            return d && d != not_ && d->objectName() == QLatin1String("reconnectOffer") ? d
                                                                                        : nullptr;
        };
        // Step one checks the offer's buttons and confirms while the server is still down, which
        // must fail and offer again. Step two restarts the server and confirms again.
        StepPilot pilot({
            [&] { // the loss: reconnect while the server is still down
                BaseMessageDialog *d = offerUp(nullptr);
                if (!d)
                    return false;
                firstOffer = d;
                offers << d->message();
                buttonsRight = d->confirmButton()->isVisible() && d->cancelButton()->isVisible() &&
                               d->confirmButton()->text() == QString::fromUtf8("重新连接") &&
                               d->cancelButton()->text() == QString::fromUtf8("退出");
                d->confirmButton()->click();
                return true;
            },
            [&] { // offered again with the reason; the server is back
                BaseMessageDialog *d = offerUp(firstOffer);
                if (!d)
                    return false;
                offers << d->message();
                // The server restarts on the same port, so the centre's saved address reaches it.
                // A failed start adds a marker that makes the offers comparison fail.
                o.port = port;
                server = std::make_unique<sim::SimServer>(o);
                if (!server->start())
                    offers << "restart failed";
                d->confirmButton()->click();
                return true;
            },
        });
        server->stop(); // the connection drops and nobody listens any more
        // Waits until both steps are done and the session has been reported restored exactly once.
        QVERIFY(QTest::qWaitFor([&] { return pilot.done() && restored.count() == 1; }, 15000));
        QVERIFY(buttonsRight);
        QCOMPARE(
            offers,
            (QStringList{
                OrvNetLosssHandle::lossText(serverText, QString()),
                OrvNetLosssHandle::lossText(
                    serverText,
                    QString::fromUtf8("无法连接服务器 %1，请检查地址和端口!").arg(serverText))}));
        QCOMPARE(center.state(), StateLoggedIn);
        QCOMPARE(center.loginInfo().name, std::string("admin"));
        // The restarted simulator sees a single login, and the window keeps the form that was open
        // before the loss.
        QCOMPARE(server->loginCount(), 1);
        QVERIFY(window.isVisible());
        QCOMPARE(window.currentForm(), openForm);
        QTest::qWait(200);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(server->violations().empty());

        // Logged in again, a second loss is offered again; 退出 closes the windows.
        bool offeredAgain = false;
        // A second drop must offer again. Answering 退出 must hide the window, and no further
        // restore is reported.
        StepPilot quit({[&] {
            BaseMessageDialog *d = offerUp(nullptr);
            if (!d)
                return false;
            offeredAgain = true;
            d->cancelButton()->click();
            return true;
        }});
        server->dropConnections();
        QVERIFY(QTest::qWaitFor([&] { return quit.done() && !window.isVisible(); }, 5000));
        QVERIFY(offeredAgain);
        QCOMPARE(restored.count(), 1);
    }

    // Cancelling a reconnect under way goes back to the offer without a reason; 退出 then
    // closes every window as the console always did after a loss.
    void cancelledReconnectOffersAgainAndQuitCloses()
    {
        auto center = loggedInCenter();
        QVERIFY(center);
        OrvNetLosssHandle handle(center.get());
        InfoCenterMgr window(center.get(), 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList seen;
        // Returns the current modal message dialog only if its object name matches, otherwise
        // null.
        auto up = [](const char *name) {
            BaseMessageDialog *d = modalMessage();
            return d && d->objectName() == QLatin1String(name) ? d : nullptr;
        };
        QPointer<BaseMessageDialog> first;
        StepPilot pilot({
            [&] {
                BaseMessageDialog *d = up("reconnectOffer");
                if (!d)
                    return false;
                first = d;
                seen << d->message();
                d->confirmButton()->click();
                return true;
            },
            [&] {
                BaseMessageDialog *d = up("reconnectProgress");
                if (!d)
                    return false;
                // The progress dialog must not show a confirm button. If it did, "+confirm" would
                // be appended and the comparison below would fail.
                seen << d->message() + (d->confirmButton()->isVisible() ? "+confirm" : "");
                d->cancelButton()->click();
                return true;
            },
            [&] {
                // The offer after the cancel must be a new dialog, not the first one, carrying the
                // same loss text without a reason.
                BaseMessageDialog *d = up("reconnectOffer");
                if (!d || d == first)
                    return false;
                seen << d->message();
                d->cancelButton()->click();
                return true;
            },
        });
        // The reconnect reaches a server that connects but never answers, so the progress dialog
        // stays up long enough for the pilot to cancel it.
        m_server->setSilent(true); // the reconnect connects but is never answered
        m_server->dropConnections();
        QVERIFY(QTest::qWaitFor([&] { return pilot.done() && !window.isVisible(); }, 8000));
        m_server->setSilent(false);
        const QString lost = OrvNetLosssHandle::lossText(
            QStringLiteral("127.0.0.1:%1").arg(m_server->port()), QString());
        QCOMPARE(seen,
                 (QStringList{lost,
                              QString::fromUtf8("正在重新连接 127.0.0.1:%1…").arg(m_server->port()),
                              lost}));
        // After 退出 the centre must not be logged in again.
        QVERIFY(center->state() != StateLoggedIn);
    }
};

QTEST_MAIN(TstShell)
#include "tst_shell.moc"
