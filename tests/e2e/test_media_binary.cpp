// The simulator binary's media service: "--media-port 0" picks a port and says which, and a
// session of commands runs against it without a violation on its output.

#include "MediaFixture.h"

#include <QProcess>
#include <QRegularExpression>

using namespace mediatest;

namespace {

TEST(MediaBinary, FreePortIsPrintedAndServesTheDataFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // ORV_SIM_BIN is a compile-time macro naming the simulator executable. Port 0 for both
    // services lets it choose free ports. The data folder does not exist yet, and the reads below
    // show the binary fills it with the demo media.
    QProcess sim;
    sim.setProgram(QStringLiteral(ORV_SIM_BIN));
    sim.setArguments({"--port", "0", "--media-port", "0", "--data", tmp.path() + "/data"});
    sim.start();
    ASSERT_TRUE(sim.waitForStarted(5000));
    QByteArray out;
    const QRegularExpression line(QStringLiteral("media files on 127\\.0\\.0\\.1:(\\d+)\\n"));
    QRegularExpressionMatch m;
    QElapsedTimer t;
    t.start();
    // Standard output arrives in pieces, so it is accumulated and matched again after each wait of
    // up to 100 ms. This stops once the announcement line appears or 10 s pass, and the port is
    // taken from the line's captured digits.
    while (!(m = line.match(QString::fromUtf8(out))).hasMatch() && t.elapsed() < 10000) {
        sim.waitForReadyRead(100);
        out += sim.readAllStandardOutput();
    }
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    const int port = m.captured(1).toInt();
    ASSERT_GT(port, 0);
    ASSERT_NE(port, 8906);

    TcpSocketClient client;
    client.setHost(QStringLiteral("127.0.0.1"), port);
    client.setViewRoot(QStringLiteral("/media"));
    client.setTimeouts(quickTimeouts());
    Recorder r(client);
    client.start();
    client.queueGetRoot();
    client.queueListDir(QStringLiteral("/media/talk_record_file"));
    const QString local = tmp.path() + QStringLiteral("/call.mp3");
    client.queueDownload(QStringLiteral("/media/talk_record_file/20260106-143010_8103_8101.mp3"),
                         local, 0);
    client.queueCreateDir(QStringLiteral("/media/From Binary"));
    // Waits until four commands have finished, one for each command queued above, or until 20 s
    // pass, before any result is read.
    ASSERT_TRUE(orvtest::processUntil([&] { return client.finishedCount() >= 4; }, 20000));
    EXPECT_EQ(client.mediaRoot(), QStringLiteral("/media"));
    // The talk_record_file folder of the demo data holds two recordings, and the earlier-dated one
    // is listed first.
    ASSERT_EQ(client.mediaList().size(), 2);
    EXPECT_EQ(client.mediaList()[0].name, QStringLiteral("20260105-081502_8101_8102.mp3"));
    EXPECT_EQ(readAll(local),
              readAll(tmp.path() + "/data/media/talk_record_file/20260106-143010_8103_8101.mp3"));
    EXPECT_FALSE(readAll(local).isEmpty());
    EXPECT_TRUE(QFileInfo(tmp.path() + "/data/media/From Binary").isDir());
    EXPECT_TRUE(r.errorList().empty());

    // Output is read once more after the process ends, so lines printed late are included in the
    // violation and GetFile checks.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    out += sim.readAllStandardOutput();
    EXPECT_FALSE(out.contains("VIOLATION")) << out.toStdString();
    EXPECT_TRUE(out.contains("GetFile")) << "each request is printed";
}

} // namespace
