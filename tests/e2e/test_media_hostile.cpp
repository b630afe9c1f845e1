// The media protocol under failure: no server, no answer, paths that climb out of the root,
// requests off their template, and replies that lie.

#include "MediaFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <poll.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace mediatest;

namespace {

// Opens a blocking TCP connection to the given IPv4 address and port and returns its descriptor. A
// refused or failed connect closes the socket and returns -1, so callers can tell "nothing
// listens" apart from a live peer.
int connectTo(int port, const char *addr = "127.0.0.1")
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, addr, &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends bytes as one client and returns all it gets until the server closes (or 5 s pass).
std::string rawExchange(int port, const QByteArray &bytes)
{
    // A failed connect gives a marker text rather than an empty string. Callers check that a reply
    // starts with the Error command, so a server that cannot be reached fails those checks visibly
    // instead of matching by accident.
    int fd = connectTo(port);
    if (fd < 0)
        return "<no connection>";
    ::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
    std::string out;
    char buf[4096];
    // Reads until the server closes (recv returns 0), recv fails, or 5 s pass with no new data.
    // The 5 s wait restarts after every chunk, so a reply that trickles in can take longer than 5
    // s in total.
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            break;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

// A server that answers every connection with the bytes its script gives, then closes.
class FakeServer
{
public:
    // Binding to port 0 on loopback lets the kernel choose a free port, and getsockname reads that
    // port back. The accept thread starts last, after the socket and m_port are ready, because
    // loop() uses m_fd from its first pass.
    explicit FakeServer(std::function<void(int fd)> script) : m_script(std::move(script))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 8);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        // m_stop and m_connections are initialised before the constructor body runs, so the thread
        // never sees them unset.
        m_thread = std::thread([this] { loop(); });
    }
    // Setting m_stop and shutting down the listening socket wake the thread out of its poll; it
    // also rechecks m_stop at least every 100 ms. The join comes before close so the thread never
    // polls a descriptor that has already been closed.
    ~FakeServer()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }
    // Counts accepted connections. It is atomic because the accept thread increments it while the
    // test thread reads it.
    int connections() const { return m_connections; }

    // MSG_NOSIGNAL makes a write to a client that has already gone away return an error instead of
    // raising SIGPIPE and killing the test process.
    static void sendAll(int fd, const QByteArray &b)
    {
        ::send(fd, b.constData(), static_cast<size_t>(b.size()), MSG_NOSIGNAL);
    }

private:
    // Serves one connection at a time. It first drains the request and then discards it: the
    // script never sees what was asked and only writes its canned bytes to the descriptor. Closing
    // the connection afterwards is how clients learn the reply has ended, which is what makes
    // cut-off and no-length replies work.
    void loop()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                continue;
            ++m_connections;
            std::string req;
            char buf[4096];
            // Reading stops at the blank line that ends a header, at 64 KiB, after 2 s of silence,
            // or when the client closes. A request that never sends "\r\n\r\n" therefore delays
            // the script by up to 2 s.
            while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 2000) <= 0)
                    break;
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                req.append(buf, static_cast<size_t>(n));
            }
            m_script(c);
            ::close(c);
        }
    }

    std::function<void(int)> m_script;
    int m_fd = -1;
    int m_port = 0;
    // Atomic because the destructor sets it on the test thread while loop() reads it on the server
    // thread.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// ---- no server, no answer ---------------------------------------------------------------------

struct FailCase
{
    const char *what;
    std::function<void(TcpSocketClient &, const QString &tmp)> queue;
    // Zero selects expectFailure's transfer branch, which looks at the progress rows of id 77
    // instead of the error list.
    int code;     // ftpError code, or 0 for a transfer row (progress -1)
    QString path; // ftpError path
    // For the rename cases this equals the last argument given to queueRename: 0 for a file and 1
    // for a folder.
    int status;   // ftpError status
};

// Built once and shared by both failure tests. Each case's queue lambda queues exactly one command
// on the given client. The transfer cases always use id 77, because expectFailure looks that id
// up.
const std::vector<FailCase> &failCases()
{
    static const std::vector<FailCase> cases = {
        {"list", [](TcpSocketClient &c, const QString &) { c.queueListDir("/media/Music"); },
         MediaErrorList, "Music", -1},
        {"delete file",
         [](TcpSocketClient &c, const QString &) { c.queueDelete("/media/Music/a.mp3", 0); },
         MediaErrorDeleteFile, "a.mp3", -1},
        {"delete folder",
         [](TcpSocketClient &c, const QString &) { c.queueDelete("/media/Bells", 1); },
         MediaErrorDeleteDir, "Bells", -1},
        {"create folder",
         [](TcpSocketClient &c, const QString &) { c.queueCreateDir("/media/New"); },
         MediaErrorCreateDir, "New", -1},
        {"rename file",
         [](TcpSocketClient &c, const QString &) {
             c.queueRename("/media/a.mp3", "/media/b.mp3", 0);
         },
         MediaErrorRename, "a.mp3", 0},
        {"rename folder",
         [](TcpSocketClient &c, const QString &) { c.queueRename("/media/Bells", "/media/B", 1); },
         MediaErrorRename, "Bells", 1},
        {"download",
         [](TcpSocketClient &c, const QString &t) {
             c.queueDownload("/media/Bells/Noon Bell.mp3", t + "/dl.mp3", 77);
         },
         0, QString(), -1},
        {"upload",
         [](TcpSocketClient &c, const QString &t) {
             // The upload source has to exist locally, so the failure being tested is the missing
             // server and not a missing file. Its 100000 bytes are written before the upload is
             // queued.
             writeFile(t + "/up.mp3", pseudoRandom(100000, 5));
             c.queueUpload(t + "/up.mp3", "/media/Music/up.mp3", 77);
         },
         0, QString(), -1},
    };
    return cases;
}

// Checks only the last progress row or the last error. This matters when one Recorder is reused
// across cases, since errors from earlier cases are still in its list. A failed download must also
// leave no dl.mp3 behind in the temporary directory.
void expectFailure(Recorder &r, const FailCase &c, const QString &tmp)
{
    if (c.code == 0) {
        std::vector<Recorder::Progress> p = r.progressOf(77);
        ASSERT_FALSE(p.empty()) << c.what;
        EXPECT_EQ(p.back().status, -1) << c.what;
        EXPECT_FALSE(QFileInfo::exists(tmp + "/dl.mp3")) << c.what;
        return;
    }
    std::vector<Recorder::Error> e = r.errorList();
    ASSERT_FALSE(e.empty()) << c.what;
    EXPECT_EQ(e.back().code, c.code) << c.what;
    EXPECT_EQ(e.back().path, c.path) << c.what;
    EXPECT_EQ(e.back().status, c.status) << c.what;
}

// Each case gets a fresh client and Recorder. quickTimeouts is not used here, so the client keeps
// its long default waits. Finishing in under 1000 ms therefore shows that a refused connection is
// reported at once and not after a timeout.
TEST(MediaFailures, ServerDownIsReportedAtOnceForEveryCommand)
{
    const int port = deadPort();
    for (const FailCase &c : failCases()) {
        QTemporaryDir tmp;
        TcpSocketClient client; // the real, long waits
        client.setHost(QStringLiteral("127.0.0.1"), port);
        Recorder r(client);
        client.start();
        QElapsedTimer clock;
        clock.start();
        c.queue(client, tmp.path());
        // The 15 s limit only keeps the test from hanging; the real timing check is the one on the
        // next line.
        ASSERT_TRUE(orvtest::processUntil([&] { return client.finishedCount() >= 1; }, 15000))
            << c.what;
        EXPECT_LT(clock.elapsed(), 1000) << c.what << ": a refused connection waited";
        expectFailure(r, c, tmp.path());
    }
}

// All cases share the fixture's client and a server that accepts but never answers. Each case has
// to add exactly one finished row counted from `before`, and it has to end the way expectFailure
// expects.
TEST_F(MediaTest, ReplyThatNeverComesEndsInAFailureAfterTheWait)
{
    server->setSilent(true);
    for (const FailCase &c : failCases()) {
        QElapsedTimer clock;
        clock.start();
        const int before = client->finishedCount();
        c.queue(*client, tmp.path());
        ASSERT_TRUE(runs(before, 1, 15000)) << c.what;
        // The lower bound of 1400 ms applies only to command rows other than list and
        // delete-folder. Transfers and those two commands are allowed to fail sooner.
        if (c.code != 0 && c.code != MediaErrorList && c.code != MediaErrorDeleteDir)
            EXPECT_GE(clock.elapsed(), 1400) << c.what;
        expectFailure(*recorder, c, tmp.path());
        // The queued listing behind an upload fails the same way.
        if (std::string(c.what) == "upload")
            ASSERT_TRUE(runs(before, 2, 15000));
    }
}

// ---- paths outside the root ---------------------------------------------------------------

class MediaPathTest : public MediaTest
{
protected:
    // Everything outside the media root, as a sorted list of paths with sizes.
    QStringList outsideSnapshot() const
    {
        // Both snapshots are compared as whole lists. Any file or directory created, removed or
        // resized outside the root, including a change in a directory's own size, makes them
        // differ.
        QStringList out;
        std::function<void(const QString &)> walk = [&](const QString &dir) {
            for (const QFileInfo &i : QDir(dir).entryInfoList(
                     QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                     QDir::Name)) {
                // The media root is skipped along with everything under it, because the server may
                // change it during the test.
                if (i.absoluteFilePath() == root)
                    continue;
                out << i.absoluteFilePath() + QLatin1Char(':') + QString::number(i.size());
                // Does not descend into a symlinked directory. Without this the walk could follow
                // a link back into a tree it has already listed, or loop forever.
                if (i.isDir() && !i.isSymLink())
                    walk(i.absoluteFilePath());
            }
        };
        walk(tmp.path());
        return out;
    }
};

TEST_F(MediaPathTest, PathsOutsideTheRootAreRefusedAndNothingOutsideIsTouched)
{
    // The victim directory sits outside the media root, beside it in the temporary directory. It
    // holds one file whose content is checked at the end, plus one subfolder.
    const QString victimDir = tmp.path() + QStringLiteral("/victim");
    ASSERT_TRUE(writeFile(victimDir + QStringLiteral("/victim.txt"), "keep me"));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/victim/sub")));
    // A link inside the tree that leads out of it.
    ASSERT_TRUE(QFile::link(victimDir, disk("link")));
    // Taken after the victim and the link exist, so only changes made by the requests count.
    const QStringList before = outsideSnapshot();

    // Each path tries a different way out of the root: parent steps, absolute paths, the root
    // itself, an empty string, and the in-root link in several spellings. The last two are built
    // with explicit lengths, 19 and 7, so the NUL and the text after it stay in the string. For
    // example, a server that stopped reading at the NUL would see only "/media/Music".
    const QString hostile[] = {
        QStringLiteral(".."),
        QStringLiteral("../x"),
        QStringLiteral("/etc/passwd"),
        QStringLiteral("a/../../b"),
        QStringLiteral("/media/.."),
        QStringLiteral("/media/../victim"),
        QStringLiteral("/media/Music/../../victim"),
        QStringLiteral("/var/tmp"),
        QStringLiteral("/"),
        QString(),
        QStringLiteral("/media/link"),
        QStringLiteral("link"),
        QStringLiteral("/link"),
        QStringLiteral("link/sub"),
        QString::fromUtf8("/media/Music\0/../..", 19),
        QString::fromUtf8("Music\0x", 7),
    };
    // Incremented for every request across all paths, so no two requests share a CSeq.
    int cseq = 1;
    for (const QString &p : hostile) {
        // Aims the file commands at the victim file through each hostile directory.
        const QString f = p + QStringLiteral("/victim.txt");
        // Puts the hostile path in every place a request carries one: listed directory, file
        // directory, upload target, rename source and rename destination. Each upload body is
        // "hello", 5 bytes to match the length passed. Two requests send ".." as a file name
        // instead, one as an upload name and one as a rename target.
        const QByteArray requests[] = {
            TcpSocketClient::buildListDir(p, cseq++),
            TcpSocketClient::buildGetFile(cseq++, f),
            TcpSocketClient::buildPostFile(p + "/new.txt", cseq++, "new.txt", 5) + "hello",
            TcpSocketClient::buildPostFile(p + "/x", cseq++, QStringLiteral(".."), 5) + "hello",
            TcpSocketClient::buildDelFile(f, cseq++),
            TcpSocketClient::buildDeleteDir(p, cseq++),
            TcpSocketClient::buildCreateDir(p, cseq++),
            TcpSocketClient::buildCreateDir(p + "/new", cseq++),
            TcpSocketClient::buildRenameDir(cseq++, p, "/renamed"),
            TcpSocketClient::buildRenameDir(cseq++, "/Music", p),
            TcpSocketClient::buildRenameFile(cseq++, p, "victim.txt", "moved.txt"),
            TcpSocketClient::buildRenameFile(cseq++, "/Music", "Light Music 03.mp3", ".."),
        };
        // Every request goes out on its own connection. rfind with position 0 is a starts-with
        // test, so the reply must begin with the Error command.
        for (const QByteArray &r : requests) {
            const std::string reply = rawExchange(server->port(), r);
            EXPECT_EQ(reply.rfind("{\"Command\":\"Error\"", 0), 0u)
                << r.toStdString() << " -> " << reply;
        }
    }
    EXPECT_EQ(outsideSnapshot(), before);
    EXPECT_EQ(readAll(victimDir + QStringLiteral("/victim.txt")), QByteArray("keep me"));
    // The Music folder and the file that a ".." rename targeted must still be in place, so refused
    // requests changed nothing inside the root either.
    EXPECT_TRUE(QFileInfo(disk("Music/Light Music 03.mp3")).isFile());
    EXPECT_TRUE(QFileInfo(disk("Music")).isDir());
}

TEST_F(MediaPathTest, ClientShowsTheRefusalOfAPathOutsideTheRoot)
{
    ASSERT_TRUE(writeFile(tmp.path() + QStringLiteral("/up.mp3"), "hello"));
    const QStringList before = outsideSnapshot();
    // Rows are counted from here because the fixture client may already have finished rows from
    // its own setup.
    int n = client->finishedCount();
    client->queueListDir(QStringLiteral("/etc"));
    client->queueCreateDir(QStringLiteral("/media/../../escape"));
    client->queueDelete(QStringLiteral("/media/../victim.txt"), 0);
    client->queueDownload(QStringLiteral("/etc/passwd"), tmp.path() + QStringLiteral("/pw"), 3);
    client->queueUpload(tmp.path() + QStringLiteral("/up.mp3"), QStringLiteral("/etc/up.mp3"), 4);
    ASSERT_TRUE(runs(n, 6)); // the upload queues a listing of "/etc" too
    std::vector<Recorder::Error> e = recorder->errorList();
    // Four errors are expected: the listing, folder creation, deletion, and the listing queued
    // behind the upload. Download and upload report through their progress rows instead, checked
    // below with ids 3 and 4.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].code, MediaErrorList);
    EXPECT_EQ(e[1].code, MediaErrorCreateDir);
    EXPECT_EQ(e[2].code, MediaErrorDeleteFile);
    EXPECT_EQ(e[3].code, MediaErrorList);
    ASSERT_FALSE(recorder->progressOf(4).empty());
    EXPECT_EQ(recorder->progressOf(4).back().status, -1);
    // Checked against the real /etc, which lies outside the temporary tree.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/etc/up.mp3")));
    ASSERT_FALSE(recorder->progressOf(3).empty());
    EXPECT_EQ(recorder->progressOf(3).back().status, -1);
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/pw")));
    EXPECT_EQ(outsideSnapshot(), before);
}

// ---- requests off their template ----------------------------------------------------------

TEST_F(MediaTest, RequestsOffTheirTemplateAreViolations)
{
    // Each request differs from a well-formed one in a single way. The differences are spacing,
    // member order, a number where a string goes, an extra member, a CSeq of 0 or with a leading
    // zero, a bare "\n\n" ending, bytes after the header, an unknown command, an escaped slash, a
    // JSON array, and text that is not JSON.
    const char *bad[] = {
        "{\"Command\":\"GetFileList\", \"DirName\":\"/media\",\"CSeq\":\"1\"}\r\n\r\n",
        "{\"Command\":\"GetFileList\",\"CSeq\":\"1\",\"DirName\":\"/media\"}\r\n\r\n",
        "{\"Command\":\"GetFileList\",\"DirName\":\"/media\",\"CSeq\":1}\r\n\r\n",
        "{\"Command\":\"GetFileList\",\"DirName\":\"/media\",\"CSeq\":\"1\",\"X\":\"\"}\r\n\r\n",
        "{\"Command\":\"GetFile\",\"CSeq\":\"1\",\"DirName\":\"/media/"
        "\",\"FileName\":\"a\"}\r\n\r\n",
        "{\"Command\":\"PostFile\",\"DirName\":\"/media/\",\"CSeq\":\"1\",\"FileName\":\"a\","
        "\"FileLen\":\"0\"}\r\n\r\n",
        "{\"Command\":\"GetFileRoot\",\"CSeq\":\"0\"}\r\n\r\n",
        "{\"Command\":\"GetFileRoot\",\"CSeq\":\"01\"}\r\n\r\n",
        "{\"Command\":\"GetFileRoot\",\"CSeq\":\"1\"}\n\n",
        "{\"Command\":\"GetFileRoot\",\"CSeq\":\"1\"}\r\n\r\nextra",
        "{\"Command\":\"ListAll\",\"CSeq\":\"1\"}\r\n\r\n",
        "{\"Command\":\"GetFileList\",\"DirName\":\"\\u002fmedia\",\"CSeq\":\"1\"}\r\n\r\n",
        "[\"GetFileRoot\"]\r\n\r\n",
        "not json\r\n\r\n",
    };
    for (const char *b : bad) {
        // Cleared before each request, so the wait below sees only the violation caused by this
        // request.
        server->clearViolations();
        const std::string reply = rawExchange(server->port(), QByteArray(b));
        // A text cut off is only known as such when the connection ends.
        EXPECT_TRUE(orvtest::processUntil([&] { return !server->violations().empty(); }, 3000))
            << b;
        // Picks out only the request ending in "}\n\n": it contains "\n\n" but no "\r\n\r\n". The
        // "extra" request does have "\r\n\r\n", so it still has to get an Error reply.
        if (std::string(b).find("\n\n") != std::string::npos &&
            std::string(b).find("\r\n\r\n") == std::string::npos)
            continue; // cut off: no reply is due
        EXPECT_EQ(reply.rfind("{\"Command\":\"Error\"", 0), 0u) << b << " -> " << reply;
    }
    server->clearViolations();
}

// ---- hostile replies ----------------------------------------------------------------------

struct HostileDownload
{
    const char *what;
    std::function<void(int fd)> reply;
    // When true, the last progress status must be 0 and the file must hold `content`. When false,
    // the status must be -1 and no local file may remain.
    bool ok;            // the row finishes rather than fails
    QByteArray content; // what the local file holds when it finishes
};

// The argument is copied into the header as raw JSON text. For example, "\"1000\"" gives the
// string "1000", while "5" gives the number 5, which one case expects to be treated as no FileLen
// at all.
QByteArray header(const QByteArray &fileLen)
{
    return "{\"Command\":\"GetFileReply\",\"CSeq\":\"1\",\"FileLen\":" + fileLen + "}\r\n\r\n";
}

// Each case has its own fake server, temporary directory and client with short timeouts, and
// queues one download with id 1. Example: announcing 5 bytes and then sending 50 must finish with
// a file of exactly "zzzzz". Announcing 1000 and sending 10 before closing must fail and leave no
// partial file.
TEST(MediaHostileReplies, DownloadsSurviveLyingHeaders)
{
    // Captured by reference in one case. The vector and the loop that uses it end inside this
    // test, so the reference stays valid.
    const QByteArray fifty(50, 'z');
    const std::vector<HostileDownload> cases = {
        {"FileLen larger than what comes",
         [](int fd) { FakeServer::sendAll(fd, header("\"1000\"") + QByteArray(10, 'a')); },
         false,
         {}},
        {"FileLen of the largest 64-bit value",
         [](int fd) {
             FakeServer::sendAll(fd, header("\"9223372036854775807\"") + QByteArray(100, 'a'));
         },
         false,
         {}},
        {"FileLen past 64 bits",
         [](int fd) { FakeServer::sendAll(fd, header("\"99999999999999999999999\"")); },
         false,
         {}},
        {"negative FileLen",
         [](int fd) { FakeServer::sendAll(fd, header("\"-5\"") + "abc"); },
         false,
         {}},
        {"FileLen with text",
         [](int fd) { FakeServer::sendAll(fd, header("\"12abc\"") + "abc"); },
         false,
         {}},
        {"more bytes than FileLen",
         [&](int fd) { FakeServer::sendAll(fd, header("\"5\"") + fifty); }, true, "zzzzz"},
        {"no FileLen: what follows the header",
         [](int fd) { FakeServer::sendAll(fd, "{\"Command\":\"GetFileReply\"}\r\n\r\nabc"); }, true,
         "abc"},
        {"FileLen as a number counts as missing",
         [](int fd) { FakeServer::sendAll(fd, header("5") + "abc"); }, true, "abc"},
        {"header is no JSON",
         [](int fd) { FakeServer::sendAll(fd, "<html>\r\n\r\nabc"); },
         false,
         {}},
        {"header nested 5000 deep",
         [](int fd) {
             // 5000 opening and 5000 closing brackets: valid JSON nested deeply, but not an object
             // carrying the header's members.
             FakeServer::sendAll(fd, QByteArray(5000, '[') + QByteArray(5000, ']') + "\r\n\r\n");
         },
         false,
         {}},
        {"header without its empty line, 1 MB",
         [](int fd) { FakeServer::sendAll(fd, QByteArray(1024 * 1024, 'x')); },
         false,
         {}},
        {"refusal",
         [](int fd) {
             FakeServer::sendAll(fd, "{\"Command\":\"Error\",\"Reason\":\"no\"}\r\n\r\n");
         },
         false,
         {}},
        {"nothing at all", [](int) {}, false, {}},
    };
    // `fake` is destroyed at the end of each pass, which stops its thread before the next case
    // binds a new port.
    for (const HostileDownload &c : cases) {
        FakeServer fake(c.reply);
        QTemporaryDir tmp;
        TcpSocketClient client;
        client.setHost(QStringLiteral("127.0.0.1"), fake.port());
        client.setTimeouts(quickTimeouts());
        Recorder r(client);
        client.start();
        const QString local = tmp.path() + QStringLiteral("/f.mp3");
        client.queueDownload(QStringLiteral("/media/f.mp3"), local, 1);
        ASSERT_TRUE(orvtest::processUntil([&] { return client.finishedCount() >= 1; }, 15000))
            << c.what;
        std::vector<Recorder::Progress> p = r.progressOf(1);
        ASSERT_FALSE(p.empty()) << c.what;
        EXPECT_EQ(p.back().status, c.ok ? 0 : -1) << c.what;
        if (c.ok)
            EXPECT_EQ(readAll(local), c.content) << c.what;
        else
            EXPECT_FALSE(QFileInfo::exists(local)) << c.what << ": partial file left";
    }
}

// Returns the process's resident set size in KiB from the VmRSS line of /proc/self/status, or 0 if
// that cannot be read. Example: "VmRSS:     12345 kB" becomes "     12345 kB" after mid(6), "12345
// kB" after trim, and its first field, 12345.
long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The server announces a huge FileLen and then sends 48 MiB before closing. Resident size may not
// grow by 24 MiB or more, half of what passed through, so the body cannot be held in memory as it
// arrives. A file on disk is seen growing meanwhile, and the download ends with -1 and no file
// left because far less arrived than was announced.
TEST(MediaHostileReplies, AHugeFileLenStreamsToDiskWithFlatMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed blocks in quarantine, so the resident size says nothing here.
    GTEST_SKIP() << "memory figures are meaningless under AddressSanitizer";
#endif
    constexpr int kMiB = 1024 * 1024;
    FakeServer fake([](int fd) {
        FakeServer::sendAll(fd, header("\"10000000000000\""));
        const QByteArray block(kMiB, 'b');
        for (int i = 0; i < 48; ++i)
            FakeServer::sendAll(fd, block);
    });
    QTemporaryDir tmp;
    TcpSocketClient client;
    client.setHost(QStringLiteral("127.0.0.1"), fake.port());
    client.setTimeouts(quickTimeouts());
    Recorder r(client);
    client.start();
    const QString local = tmp.path() + QStringLiteral("/huge.bin");
    // Measured after the client has started, so its own setup is not counted as growth.
    const long before = residentKiB();
    long peak = before;
    qint64 seenOnDisk = 0;
    client.queueDownload(QStringLiteral("/media/huge.bin"), local, 1);
    ASSERT_TRUE(orvtest::processUntil(
        [&] {
            // Sampled each time the wait checks its condition. The peak is only as fine as that
            // polling rate.
            peak = std::max(peak, residentKiB());
            // A size above zero at any sample shows the bytes were written to disk while they were
            // still arriving.
            seenOnDisk = std::max(seenOnDisk, QFileInfo(local).size());
            return client.finishedCount() >= 1;
        },
        30000));
    EXPECT_LT(peak - before, 24 * 1024) << "KiB taken while 48 MiB went by";
    EXPECT_GT(seenOnDisk, 0);
    ASSERT_FALSE(r.progressOf(1).empty());
    EXPECT_EQ(r.progressOf(1).back().status, -1);
    EXPECT_FALSE(QFileInfo::exists(local));
}

// None of these pairs yields a usable file name. The remote names end in "..", "/" or ".", and the
// local targets end in "/sub/.." or "/". Each must fail with -1 without a single connection being
// made, and nothing may be created in the temporary directory, not even "sub".
TEST(MediaHostileReplies, UnusableFileNamesAreRefusedBeforeConnecting)
{
    FakeServer fake([](int fd) { FakeServer::sendAll(fd, header("\"3\"") + "abc"); });
    QTemporaryDir tmp;
    TcpSocketClient client;
    client.setHost(QStringLiteral("127.0.0.1"), fake.port());
    client.setTimeouts(quickTimeouts());
    Recorder r(client);
    client.start();
    const QString names[][2] = {
        {QStringLiteral("/media/.."), tmp.path() + QStringLiteral("/a")},
        {QStringLiteral("/media/"), tmp.path() + QStringLiteral("/b")},
        {QStringLiteral("/media/."), tmp.path() + QStringLiteral("/c")},
        {QStringLiteral("/media/ok.mp3"), tmp.path() + QStringLiteral("/sub/..")},
        {QStringLiteral("/media/ok.mp3"), tmp.path() + QStringLiteral("/")},
    };
    int id = 1;
    for (const auto &n : names)
        client.queueDownload(n[0], n[1], id++);
    // After the loop id is 6, so this waits for all five rows.
    ASSERT_TRUE(orvtest::processUntil([&] { return client.finishedCount() >= id - 1; }));
    for (int i = 1; i < id; ++i) {
        ASSERT_FALSE(r.progressOf(i).empty()) << i;
        EXPECT_EQ(r.progressOf(i).back().status, -1) << i;
    }
    EXPECT_EQ(fake.connections(), 0);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

struct HostileListing
{
    const char *what;
    QByteArray reply;
    bool callback; // the listing finishes (callback runs)
    // The first listing leaves one entry, so 1 means the broken reply did not replace the list.
    int entries;   // list size afterwards (the old list has 1 entry)
    bool error;    // ftpError (1, ..., -1)
};

// Each case first runs a good listing against its own short-lived server to leave a one-entry list
// and one callback. Then it lists "/m/dir" against the broken server. listTaskDirNow has finished
// by the time it returns, as the size check right after it shows, so no start() call or waiting is
// needed.
TEST(MediaHostileReplies, ListingsSurviveBrokenReplies)
{
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    const std::vector<HostileListing> cases = {
        {"FileList nested 5000 deep", "{\"FileList\":" + deep + "}\r\n\r\n", true, 1, false},
        {"document nested 5000 deep", deep + "\r\n\r\n", true, 1, false},
        {"entries without members",
         "{\"FileList\":[{},{\"FileName\":5,\"Size\":-1},{\"FileName\":\"/m/a\"}]}\r\n\r\n", true,
         3, false},
        {"FileList not an array", "{\"FileList\":\"a\"}\r\n\r\n", true, 1, false},
        {"refusal", "{\"Command\":\"Error\",\"Reason\":\"outside\"}\r\n\r\n", true, 1, true},
        {"cut off, 1 MB without an end", QByteArray(1024 * 1024, '{'), false, 1, true},
        {"nothing", QByteArray(), false, 1, true},
    };
    for (const HostileListing &c : cases) {
        // Captures the case by reference. The fake server is destroyed at the end of this pass,
        // before `c` goes out of scope.
        FakeServer fake([&c](int fd) { FakeServer::sendAll(fd, c.reply); });
        TcpSocketClient client;
        client.setHost(QStringLiteral("127.0.0.1"), fake.port());
        client.setTimeouts(quickTimeouts());
        Recorder r(client);
        // Atomic because the callback may run on a thread other than the test's.
        std::atomic<int> calls{0};
        client.setTaskListDone([&](const QList<OrvMediaFile_t> &) { ++calls; });
        // An old list, as a previous listing left it.
        {
            // Lives only in this block, so its thread is stopped before the broken listing runs.
            FakeServer first([](int fd) {
                FakeServer::sendAll(fd, "{\"FileList\":[{\"FileName\":\"/m/old\",\"Size\":\"1\"}]}"
                                        "\r\n\r\n");
            });
            client.setHost(QStringLiteral("127.0.0.1"), first.port());
            client.listTaskDirNow(QStringLiteral("/m"));
            ASSERT_EQ(client.taskMediaList().size(), 1) << c.what;
        }
        client.setHost(QStringLiteral("127.0.0.1"), fake.port());
        client.listTaskDirNow(QStringLiteral("/m/dir"));
        // The good listing counts one call; a listing that finishes adds the second.
        EXPECT_EQ(calls.load(), c.callback ? 2 : 1) << c.what;
        EXPECT_EQ(client.taskMediaList().size(), c.entries) << c.what;
        EXPECT_EQ(!r.errorList().empty(), c.error) << c.what;
        if (c.error) {
            EXPECT_EQ(r.errorList()[0].code, MediaErrorList);
            // The error names the last part of "/m/dir", not the full path.
            EXPECT_EQ(r.errorList()[0].path, QStringLiteral("dir"));
        }
    }
}

TEST(MediaHostileReplies, RootKeepsItsValueWhenTheReplyLacksIt)
{
    int n = 0;
    // Each connection gets the next reply in turn: a valid root, a root that is a number, the
    // wrong command, and a header nested 5000 deep. `n` is only touched on the server thread, and
    // the fake serves one connection at a time.
    FakeServer fake([&n](int fd) {
        const QByteArray replies[] = {
            "{\"Command\":\"PostFileRoot\",\"FileRoot\":\"/srv/media\"}\r\n\r\n",
            "{\"Command\":\"PostFileRoot\",\"FileRoot\":7}\r\n\r\n",
            "{\"Command\":\"Other\",\"FileRoot\":\"/wrong\"}\r\n\r\n",
            QByteArray(5000, '[') + "\r\n\r\n",
        };
        FakeServer::sendAll(fd, replies[n++ % 4]);
    });
    TcpSocketClient client;
    client.setHost(QStringLiteral("127.0.0.1"), fake.port());
    client.setTimeouts(quickTimeouts());
    Recorder r(client);
    client.start();
    for (int i = 0; i < 4; ++i)
        client.queueGetRoot();
    ASSERT_TRUE(orvtest::processUntil([&] { return client.finishedCount() >= 4; }));
    // Only the first reply carries a usable root, and the three bad ones must not overwrite it.
    EXPECT_EQ(client.mediaRoot(), QStringLiteral("/srv/media"));
    // Only two root reports are recorded, and both carry the kept value; none carries "/wrong" or
    // any other value from a bad reply.
    EXPECT_EQ(r.rootList(), (std::vector<QString>{"/srv/media", "/srv/media"}));
}

} // namespace
