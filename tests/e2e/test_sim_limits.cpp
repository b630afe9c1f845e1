// The simulator against clients that misbehave at the connection level: one that never reads its
// replies, one that leaves a big message unfinished, one that never logs in, too many at once,
// and a process out of descriptors. Seen from the wire with the raw client of tests/common.
#include "../common/SimClient.h"

#include "SimServer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace simclient;

std::unique_ptr<sim::SimServer> startServer(sim::SimOptions o)
{
    o.port = 0;
    o.verbose = false;
    auto s = std::make_unique<sim::SimServer>(o);
    std::string error;
    EXPECT_TRUE(s->start(&error)) << error;
    return s;
}

std::unique_ptr<Client> loggedIn(uint16_t port)
{
    auto c = std::make_unique<Client>(port);
    c->send(login(1));
    EXPECT_EQ(c->readMessage(), ok(1));
    return c;
}

bool anyContains(const std::vector<std::string> &lines, const std::string &part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &l) { return l.find(part) != std::string::npos; });
}

TEST(SimLimits, ClientThatNeverReadsIsNotAnsweredPastTheOutputBound)
{
    sim::SimOptions o;
    o.maxPendingOutputBytes = 64 * 1024;
    auto server = startServer(o);
    auto c = loggedIn(server->port());
    c->send(configQuery(2, "TerminalList", "select * from ipamp"));
    const size_t replySize = c->readMessage().size();
    ASSERT_GT(replySize, 100u);

    // Replies worth many times the bound and more than the kernel's socket buffers hold, asked
    // for in one go and not read.
    const int queries =
        static_cast<int>((32u * 1024 * 1024 + 40 * o.maxPendingOutputBytes) / replySize);
    std::string batch;
    for (int i = 0; i < queries; ++i)
        batch += configQuery(3 + i, "TerminalList", "select * from ipamp");
    std::thread writer([&] { c->send(batch); }); // blocks once the server stops reading
    EXPECT_TRUE(waitFor(
        [&] { return server->stats().maxPendingOutputBytes >= o.maxPendingOutputBytes; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const sim::SimStats s = server->stats();
    // The kernel's socket buffers take some replies; the server's own queue stays bounded.
    EXPECT_LT(s.maxPendingOutputBytes, o.maxPendingOutputBytes + 2 * replySize);
    EXPECT_LT(server->messageCount(), queries);

    // Once the client reads, every query is answered, in order.
    int answered = 0;
    while (answered < queries &&
           c->readMessage(5000).rfind("DBP/1.0 200 OK\r\nCSeq: " + num(3 + answered) + "\r\n", 0) ==
               0)
        ++answered;
    EXPECT_EQ(answered, queries);
    writer.join();
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

TEST(SimLimits, DiscardedPartialBodyGivesItsMemoryBack)
{
    sim::SimOptions o;
    o.incompleteLimitMs = 300;
    auto server = startServer(o);
    auto c = loggedIn(server->port());
    const std::string body(8 * 1000 * 1000, 'x');
    const std::string header =
        "POST DBP/1.0\r\nCSeq: 2\r\nPacket-Type:TestPost\r\nContent-Length:10000000\r\n\r\n";
    c->send(header + body);
    ASSERT_TRUE(waitFor([&] { return server->stats().inputBufferBytes >= body.size(); }));
    EXPECT_EQ(c->readMessage(3000), failed(2)); // refused once it stalled
    EXPECT_LT(server->stats().inputBufferBytes, 256u * 1024);
    EXPECT_TRUE(anyContains(server->violations(), "but only"));
}

TEST(SimLimits, ConnectionThatNeverLogsInIsClosedAfterTheLimit)
{
    sim::SimOptions o;
    o.loginLimitMs = 400;
    auto server = startServer(o);
    auto member = loggedIn(server->port());
    Client idle(server->port());
    ASSERT_TRUE(idle.connected());
    EXPECT_TRUE(idle.closedWithin(3000));
    EXPECT_TRUE(waitFor([&] { return anyContains(server->notices(), "no login within 400 ms"); }));
    EXPECT_EQ(server->stats().loginTimeouts, 1);
    // The logged-in client is still served.
    member->send("ONLINE DBP/1.0\r\nCSeq: 2\r\n\r\n");
    EXPECT_EQ(member->readMessage(), ok(2));
}

TEST(SimLimits, ConnectionsOverTheCapAreRefusedWithANotice)
{
    sim::SimOptions o;
    o.maxConnections = 3;
    auto server = startServer(o);
    auto member = loggedIn(server->port());
    Client second(server->port());
    Client third(server->port());
    ASSERT_TRUE(waitFor([&] { return server->connectionCount() == 3; }));
    Client fourth(server->port());
    EXPECT_TRUE(fourth.closedWithin(3000));
    EXPECT_TRUE(
        waitFor([&] { return anyContains(server->notices(), "refused: 3 connections open"); }));
    EXPECT_EQ(server->stats().refusedConnections, 1);
    member->send("ONLINE DBP/1.0\r\nCSeq: 2\r\n\r\n");
    EXPECT_EQ(member->readMessage(), ok(2));
}

int openDescriptors()
{
    int n = 0;
    if (DIR *d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
        n -= 3; // ".", ".." and the directory itself
    }
    return n;
}

// The server runs in a child process whose descriptor limit is then lowered to what it has open,
// so that every further accept fails with EMFILE. A server that spins on the readable listening
// socket burns a whole core; one that backs off hardly any.
TEST(SimLimits, AcceptBacksOffWhenDescriptorsRunOut)
{
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sim::SimOptions o;
        o.port = 0;
        o.verbose = false;
        o.acceptBackoffMs = 100;
        sim::SimServer server(o);
        if (!server.start())
            _exit(2);
        const uint16_t port = server.port();
        char go = 0;
        if (::write(toParent[1], &port, sizeof port) != sizeof port ||
            ::read(toChild[0], &go, 1) != 1) // the parent's member client is in
            _exit(3);
        rlimit lim{};
        ::getrlimit(RLIMIT_NOFILE, &lim);
        lim.rlim_cur = static_cast<rlim_t>(openDescriptors());
        ::setrlimit(RLIMIT_NOFILE, &lim);
        if (::write(toParent[1], &go, 1) != 1 || ::read(toChild[0], &go, 1) != 1)
            _exit(4); // the parent's flood is waiting in the backlog
        rusage before{};
        rusage after{};
        ::getrusage(RUSAGE_SELF, &before);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        ::getrusage(RUSAGE_SELF, &after);
        auto ms = [](const rusage &r) {
            return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000L +
                   (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
        };
        const long result[3] = {ms(after) - ms(before), server.stats().acceptFailures,
                                static_cast<long>(server.notices().size())};
        if (::write(toParent[1], result, sizeof result) != sizeof result)
            _exit(5);
        ::read(toChild[0], &go, 1); // the parent's member has been answered
        server.stop();
        _exit(0);
    }
    uint16_t port = 0;
    ASSERT_EQ(::read(toParent[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    auto member = loggedIn(port);
    char go = 1;
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    ASSERT_EQ(::read(toParent[0], &go, 1), 1);
    std::vector<std::unique_ptr<Client>> flood;
    for (int i = 0; i < 10; ++i)
        flood.push_back(std::make_unique<Client>(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    // While the flood waits, the member is served.
    member->send("ONLINE DBP/1.0\r\nCSeq: 2\r\n\r\n");
    EXPECT_EQ(member->readMessage(), ok(2));
    long result[3] = {};
    ASSERT_EQ(::read(toParent[0], result, sizeof result), static_cast<ssize_t>(sizeof result));
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_LT(result[0], 300) << "CPU ms in one second while accept fails";
    EXPECT_GE(result[1], 1) << "accept failures";
    EXPECT_LE(result[1], 30) << "accept failures";
    EXPECT_GE(result[2], 1) << "notices";
}

} // namespace
