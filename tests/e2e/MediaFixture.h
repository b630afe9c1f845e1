/*
 * Builds the shared setup for the media end-to-end tests. SetUp writes a demo data folder and
 * media tree into a temporary directory, starts a simulator media service on a port the system
 * picks, and points a TcpSocketClient at it with short timeouts. A Recorder hooked to the client's
 * signals collects what it reports, behind a mutex, because the worker emits on its own thread
 * while the test thread reads. Tests queue commands on the client and then wait with runs(), which
 * compares the client's finished-command count against a value taken before queueing. TearDown
 * destroys the client before it checks the server for protocol violations and stops it.
 */
#pragma once

// A media service of the simulator over a fresh demo tree, and a protocol client pointed at it.

#include "../common/QtTestEnv.h"

#include "OrvMediaTypes.h"
#include "SimMedia.h"
#include "SimTasks.h"
#include "TcpSocketClient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mediatest {

// Everything the client reports, copied under a lock (the worker emits on its own thread).
struct Recorder
{
    struct Progress
    {
        int id;
        qint64 size;
        int status;
    };
    struct Error
    {
        int code;
        QString path;
        int status;
    };
    struct Tip
    {
        QString name;
        int percent;
        int status;
    };

    explicit Recorder(TcpSocketClient &c)
    {
        // Every connection uses Qt::DirectConnection, so each lambda runs on the thread that emits
        // the signal; the mutex m is what keeps these appends from racing the getters below, which
        // the test thread calls.
        QObject::connect(
            &c, &TcpSocketClient::updateProgressIndicator, &c,
            [this](int id, qint64 size, int status) {
                std::lock_guard<std::mutex> l(m);
                progress.push_back({id, size, status});
            },
            Qt::DirectConnection);
        QObject::connect(
            &c, &TcpSocketClient::ftpError, &c,
            [this](int code, const QString &path, int status) {
                std::lock_guard<std::mutex> l(m);
                errors.push_back({code, path, status});
            },
            Qt::DirectConnection);
        QObject::connect(
            &c, &TcpSocketClient::updateRecordDownloadMsgTip, &c,
            [this](const QString &name, int percent, int status) {
                std::lock_guard<std::mutex> l(m);
                tips.push_back({name, percent, status});
            },
            Qt::DirectConnection);
        QObject::connect(
            &c, &TcpSocketClient::socketGetMediaPath, &c,
            [this](const QString &root) {
                std::lock_guard<std::mutex> l(m);
                roots.push_back(root);
            },
            Qt::DirectConnection);
        QObject::connect(
            &c, &TcpSocketClient::socketUpdateMedia, &c,
            [this] {
                std::lock_guard<std::mutex> l(m);
                ++updates;
            },
            Qt::DirectConnection);
    }
    // Filters by transfer id under the lock and returns a copy, so the caller can iterate over it
    // without holding m while the worker keeps appending.
    std::vector<Progress> progressOf(int id)
    {
        std::lock_guard<std::mutex> l(m);
        std::vector<Progress> out;
        for (const Progress &p : progress)
            if (p.id == id)
                out.push_back(p);
        return out;
    }
    // Like the other getters, returns a copy taken under the lock rather than a reference into the
    // shared vector.
    std::vector<Error> errorList()
    {
        std::lock_guard<std::mutex> l(m);
        return errors;
    }
    std::vector<Tip> tipList()
    {
        std::lock_guard<std::mutex> l(m);
        return tips;
    }
    std::vector<QString> rootList()
    {
        std::lock_guard<std::mutex> l(m);
        return roots;
    }
    int updateCount()
    {
        std::lock_guard<std::mutex> l(m);
        return updates;
    }

    std::mutex m;
    std::vector<Progress> progress;
    std::vector<Error> errors;
    std::vector<Tip> tips;
    std::vector<QString> roots;
    int updates = 0;
};

// A file that cannot be opened yields the marker bytes "<missing>" instead of an empty array, so a
// missing file never compares equal to an empty one.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first. Returns true only when the file opened and every byte was
// written, so an empty array succeeds and leaves a zero-length file.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Each byte comes from a linear congruential state, taking bits 16 to 23 of it. The same size and
// seed always give the same bytes, so a test can write a payload and later compare a copy against
// it.
inline QByteArray pseudoRandom(int size, unsigned seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = static_cast<char>(seed >> 16);
    }
    return b;
}

// A port on which nothing listens (bound, then closed).
inline int deadPort()
{
    // The zeroed address has port 0, so bind picks a free loopback port. getsockname reads that
    // port back, and the socket is closed before returning, which frees the port again.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Short waits so that the failure cases end quickly; the real ones are far longer.
inline TcpSocketClient::Timeouts quickTimeouts()
{
    TcpSocketClient::Timeouts t;
    t.reply = 1500;
    t.replyLong = 1500;
    t.uploadPaceMs = 0;
    return t;
}

class MediaTest : public ::testing::Test
{
protected:
    // Order matters here. The demo data is created before mediaRoot() names its tree folder. The
    // server is started before port() is read. The Recorder is connected before client->start(),
    // so signals emitted once the worker runs are captured.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dataDir = tmp.path() + QStringLiteral("/data");
        std::string why;
        ASSERT_TRUE(sim::createDemoMedia(dataDir.toStdString(), &why)) << why;
        root = QString::fromStdString(sim::mediaRoot(dataDir.toStdString()));
        ASSERT_TRUE(sim::createDemoMediaTree(root.toStdString(), &why)) << why;
        sim::SimMediaOptions o;
        o.root = root.toStdString();
        // Port 0 lets the service choose a free port, which server->port() reports after start().
        o.port = 0;
        o.verbose = false;
        o.idleLimitMs = 5000;
        server = std::make_unique<sim::SimMedia>(o);
        ASSERT_TRUE(server->start(&why)) << why;
        client = std::make_unique<TcpSocketClient>();
        client->setHost(QStringLiteral("127.0.0.1"), server->port());
        client->setTimeouts(quickTimeouts());
        client->setViewRoot(QStringLiteral("/media"));
        recorder = std::make_unique<Recorder>(*client);
        client->start();
    }

    // The client is reset first, so its worker is gone before the server is inspected and stopped.
    // front() is only evaluated when the EXPECT fails, which happens only when the list is
    // non-empty.
    void TearDown() override
    {
        client.reset();
        if (server) {
            EXPECT_TRUE(server->violations().empty())
                << "protocol violation: " << server->violations().front();
            server->stop();
        }
    }

    // Waits until the worker has run n more commands than before.
    bool runs(int before, int n = 1, int timeoutMs = 10000)
    {
        // The baseline is taken before queueing, so a command that finishes before this call still
        // counts. For example, before=3 and n=2 waits until finishedCount() reaches 5, or until 10
        // s pass.
        return orvtest::processUntil([&] { return client->finishedCount() >= before + n; },
                                     timeoutMs);
    }
    // Queues GetRoot and waits for it, so that renames know the server's root.
    void fetchRoot()
    {
        const int before = client->finishedCount();
        client->queueGetRoot();
        ASSERT_TRUE(runs(before));
        ASSERT_EQ(client->mediaRoot(), QStringLiteral("/media"));
    }
    // Maps a path relative to the media root onto the disk, so tests can check the server's files
    // directly. For example, "Music/a.mp3" becomes root + "/Music/a.mp3".
    QString disk(const QString &rel) const { return root + QLatin1Char('/') + rel; }

    QTemporaryDir tmp;
    QString dataDir;
    QString root;
    std::unique_ptr<sim::SimMedia> server;
    std::unique_ptr<TcpSocketClient> client;
    std::unique_ptr<Recorder> recorder;
};

} // namespace mediatest
