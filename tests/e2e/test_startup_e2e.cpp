// The real console started the way a script starts it, against the real simulator: with all
// three login options the outcome is in the exit code, and nobody has to close a dialog.
#include "../common/QtTestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder for the console's config.ini and its own simulator
// process, so no port or file is shared between tests.
class StartupE2E : public ::testing::Test
{
protected:
    // The simulator is given port 0 for both of its ports, so the system picks free ones. Its
    // first line of standard output is then parsed for the control port the console must use.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_sim.setProgram(QStringLiteral(ORV_SIM_BIN));
        m_sim.setArguments({"--port", "0", "--media-port", "0", "--quiet"});
        m_sim.start();
        ASSERT_TRUE(m_sim.waitForStarted(5000));
        QByteArray out;
        QElapsedTimer t;
        t.start();
        // The loop reads in 100 ms slices until a full line arrives, giving up after about 5
        // seconds. If the line never arrives, the assertion below prints whatever output was read.
        while (!out.contains('\n') && t.elapsed() < 5000) {
            m_sim.waitForReadyRead(100);
            out += m_sim.readAllStandardOutput();
        }
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"))
                .match(QString::fromUtf8(out));
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        m_simPort = m.captured(1).toInt();
    }

    // The simulator is asked to end first and killed only if it is still running after 3 seconds.
    // The final wait collects the killed process.
    void TearDown() override
    {
        m_sim.terminate();
        if (!m_sim.waitForFinished(3000))
            m_sim.kill();
        m_sim.waitForFinished(1000);
    }

    // Starts the console in the temporary folder, whose config.ini names the given port.
    void startConsole(QProcess &console, int port, const QStringList &arguments)
    {
        // config.ini is rewritten before every start, so each case in a loop can point the console
        // at a different port.
        QFile ini(m_dir.filePath("config.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Setting]\nServerPort=" + QByteArray::number(port) + "\n");
        ini.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the console's GUI start without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        console.setProcessEnvironment(env);
        console.setWorkingDirectory(m_dir.path());
        console.setProgram(QStringLiteral(ORV_CONSOLE_BIN));
        console.setArguments(arguments);
        console.start();
        ASSERT_TRUE(console.waitForStarted(5000));
    }

    QTemporaryDir m_dir;
    QProcess m_sim;
    int m_simPort = 0;
};

QStringList loginOptions(const QString &password, bool withValue = true)
{
    QStringList args{"-serverip", "127.0.0.1", "-user", "admin", "-password"};
    if (withValue)
        args << password;
    return args;
}

TEST_F(StartupE2E, RefusedOrFailedAutomaticLoginExitsWithOne)
{
    // A port nobody listens on: the connection is refused at once.
    int closedPort = 0;
    {
        // The probe takes a free port from the system and closes it when it leaves the block, so
        // connections to that port are refused at once.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const struct
    {
        const char *name;
        bool toSimulator;
        QStringList args;
        const char *message; // on standard error
    } cases[] = {
        {"wrong password", true, loginOptions("wrong1"), "用户名或者密码错误"},
        {"password option without a value", true, loginOptions(QString(), false),
         "用户名或者密码不能为空"},
        {"no server there", false, loginOptions("admin123"), "无法连接服务器 127.0.0.1:"},
    };
    for (const auto &c : cases) {
        QProcess console;
        startConsole(console, c.toSimulator ? m_simPort : closedPort, c.args);
        QElapsedTimer t;
        t.start();
        // The wait is longer than the 6 s limit checked below. A hung console is then reported as
        // too slow instead of only timing out, and it is killed so it does not outlive the test.
        const bool finished = console.waitForFinished(8000);
        if (!finished) {
            console.kill();
            console.waitForFinished(2000);
        }
        // A failed ASSERT ends the whole test, so the remaining cases are not run after a console
        // that hangs.
        ASSERT_TRUE(finished) << c.name << ": still running, waiting for somebody";
        EXPECT_LT(t.elapsed(), 6000) << c.name;
        EXPECT_EQ(console.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(console.exitCode(), 1) << c.name;
        const QString err = QString::fromUtf8(console.readAllStandardError());
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << err.toStdString();
    }
}

TEST_F(StartupE2E, AcceptedAutomaticLoginKeepsTheConsoleRunning)
{
    QProcess console;
    startConsole(console, m_simPort, loginOptions("admin123"));
    // The console still running after 3 seconds counts as an accepted login. If it ended, the
    // message shows its exit code and standard error.
    EXPECT_FALSE(console.waitForFinished(3000)) << "ended with " << console.exitCode() << ": "
                                                << console.readAllStandardError().toStdString();
    // An accepted console does not exit by itself, so it is killed here.
    console.kill();
    console.waitForFinished(3000);
}

} // namespace
