// The console's session core against the simulator: login, upkeep, blocking requests, loss.
#include <OrvCommandRequest.h>
#include <OrvManageCenter.h>
#include <SimServer.h>
#include <SimStore.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Polls every 10 ms until the deadline and then checks one last time. A condition that becomes
// true right at the deadline still counts.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Counts the messages that begin with startLine. compare over the first startLine.size()
// characters is a prefix test, and a shorter message compares unequal.
int countOf(const std::vector<std::string> &messages, const std::string &startLine)
{
    int n = 0;
    for (const std::string &m : messages)
        n += m.compare(0, startLine.size(), startLine) == 0;
    return n;
}

class SessionE2E : public ::testing::Test
{
protected:
    // Port 0 lets the operating system choose a free port; the test reads the chosen one back
    // through server.port().
    SessionE2E() : server(options()) {}
    static sim::SimOptions options()
    {
        sim::SimOptions o;
        o.port = 0;
        o.verbose = false;
        return o;
    }
    // The server has to be running before the centre is pointed at it, since the port is only
    // known after start(). The loss counter is reset and the callback installed before any test
    // can start the worker.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        center.setServer("127.0.0.1", server.port());
        lossCalls = 0;
        center.setConnectionLossCallback([this] { ++lossCalls; });
    }
    void TearDown() override
    {
        // The worker is stopped first, so no new traffic arrives while violations are read.
        // front() is only evaluated when the expectation fails, that is when the list is not
        // empty.
        center.stopWorker();
        EXPECT_TRUE(server.violations().empty()) << server.violations().front();
    }
    // The login goes out once the whole-second clock has moved past the connect time.
    bool login(orv::ManualClock *manual = nullptr)
    {
        EXPECT_EQ(center.setUser("admin", "admin123"), 0);
        center.startWorker();
        // With a manual clock nothing moves on its own, so the clock is advanced by one second
        // once the login phase is reached.
        if (manual) {
            waitFor([&] { return center.loginHandler()->phase() == PhaseLoggingIn; });
            manual->advance(1);
        }
        // Waits for either end state, then succeeds only on logged in. A refusal or a closed
        // session returns false at once rather than after the full timeout.
        return waitFor([&] {
            return center.state() == StateLoggedIn || center.state() == StateClosed;
        }) && center.state() == StateLoggedIn;
    }

    sim::SimServer server;
    OrvManageCenter center;
    std::atomic<int> lossCalls{0};
};

TEST_F(SessionE2E, LoginAcceptedAndServerTimeArrives)
{
    ASSERT_TRUE(login());
    EXPECT_EQ(center.loginStatus(), LoginStatusAccepted);
    EXPECT_EQ(center.loginHandler()->phase(), PhaseLoggedIn);
    EXPECT_EQ(server.loginCount(), 1);
    // 0 means the query was sent. The time text reads "----" until the reply arrives.
    ASSERT_EQ(center.sendSystemTimeQuery(), 0);
    ASSERT_TRUE(waitFor([&] { return center.systemTimeText() != "----"; }));
    // The server time is taken as whole seconds and must be within 5 s of this machine's wall
    // clock. std::stoll throws if the text is not a number.
    const long long serverTime = std::stoll(center.systemTimeText());
    EXPECT_NEAR(serverTime, static_cast<long long>(std::time(nullptr)), 5);
}

TEST_F(SessionE2E, LoginRefusedEndsQuietly)
{
    // The wrong password must end the attempt without calling the loss callback, since no session
    // ever existed.
    ASSERT_EQ(center.setUser("admin", "wrong"), 0);
    center.startWorker();
    ASSERT_TRUE(waitFor([&] { return center.state() == StateClosed; }));
    EXPECT_EQ(center.loginStatus(), LoginStatusRefused);
    EXPECT_EQ(lossCalls.load(), 0);
    // A second attempt with the right password works on the same centre.
    EXPECT_TRUE(login());
}

TEST_F(SessionE2E, UnreachableServerEndsQuietlyWithItsReason)
{
    // The login dialog reports it and lets the operator correct the address; it is no loss of
    // a session that never was.
    center.setServer("127.0.0.1", 1); // nothing listens on port 1
    center.setUser("admin", "admin123");
    center.startWorker();
    ASSERT_TRUE(waitFor([&] { return center.state() == StateClosed; }, 5000));
    // The login status stays pending because no answer ever arrived.
    EXPECT_EQ(center.loginHandler()->failure(), FailureUnreachable);
    EXPECT_EQ(center.loginStatus(), LoginStatusPending);
    EXPECT_EQ(lossCalls.load(), 0);
}

// Checks one result at a time: accepted, refused, timed out against a silent server, and not
// connected once the worker has stopped.
TEST_F(SessionE2E, SendAndWaitResults)
{
    ASSERT_TRUE(login());
    auto query = [&](const std::string &sql) {
        return center.sendAndWait(
            OrvCommandRequest::configQuery(center.nextCSeq(), "TerminalList", sql), 3);
    };
    EXPECT_EQ(query("select * from ipamp"), RequestAccepted);
    EXPECT_EQ(query("delete from ipamp"), RequestRefused);
    server.clearViolations(); // the refused statement was reported, as it should be

    server.setSilent(true);
    const auto start = Clock::now();
    EXPECT_EQ(query("select * from ipamp"), RequestTimedOut);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // A silent server must make the call wait between 1.9 s and 3.3 s, and the request must not
    // stay pending afterwards.
    EXPECT_GE(ms, 1900);
    EXPECT_LE(ms, 3300);
    EXPECT_EQ(center.pendingCount(), 0);
    server.setSilent(false);

    center.stopWorker();
    EXPECT_EQ(center.state(), StateClosed);
    // Once the worker has stopped, the same call returns without sending anything.
    EXPECT_EQ(query("select * from ipamp"), RequestNotConnected);
}

TEST_F(SessionE2E, ABigListReplyArrivesWithinTheReplyTime)
{
    // Thousands of amplifiers make a reply of megabytes; it must not be paced by the worker.
    std::string error;
    ASSERT_TRUE(server.store().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 6999) "
        "INSERT INTO ipamp (terminalId, status, name, ip) "
        "SELECT i, '1', 'Amplifier ' || i, '10.1.' || (i / 250) || '.' || (i % 250) FROM n",
        &error))
        << error;
    ASSERT_TRUE(login());
    const auto start = Clock::now();
    EXPECT_EQ(center.sendAndWait(OrvCommandRequest::configQuery(center.nextCSeq(), "TerminalList",
                                                                "select * from ipamp"),
                                 3),
              RequestAccepted);
    // The megabyte reply must arrive in under 2 s.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
              2000);
}

// Stands in for the worker appending a keep-alive just before the request is sent.
class RacingCenter : public OrvManageCenter
{
public:
    // Runs the normal wait and then, once only, sends a keep-alive and records it as pending. The
    // flag is cleared before the send, so only one keep-alive is ever added.
    bool waitWhilePending(int64_t start, bool *timedOut) override
    {
        const bool ok = OrvManageCenter::waitWhilePending(start, timedOut);
        if (injectKeepAlive) {
            injectKeepAlive = false;
            sendAndRemember(OrvCommandRequest::keepAlive(nextCSeq()), RequestKinds::KeepAlive);
        }
        return ok;
    }
    bool injectKeepAlive = false;
};

TEST_F(SessionE2E, BusyWhenAKeepAliveSlipsInAndNothingIsSent)
{
    // `racing` is declared before `clock` and so outlives it. That is why the clock is detached
    // from it at the end.
    RacingCenter racing;
    // The clock stands still after the login, so the worker sends no keep-alive of its own.
    orv::ManualClock clock(1'600'000'000);
    racing.setClock(&clock);
    racing.setServer("127.0.0.1", server.port());
    racing.setUser("admin", "admin123");
    racing.startWorker();
    ASSERT_TRUE(waitFor([&] { return racing.loginHandler()->phase() == PhaseLoggingIn; }));
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return racing.state() == StateLoggedIn; }));
    // A server that leaves the keep-alive unanswered: its entry stays pending however fast or
    // slow the machine is, so the request must find it.
    server.setSilent(true);
    // Set only after login, so the login's own requests are not affected.
    racing.injectKeepAlive = true;
    EXPECT_EQ(racing.sendAndWait(OrvCommandRequest::configQuery(racing.nextCSeq(), "TerminalList",
                                                                "select * from ipamp"),
                                 3),
              RequestBusy);
    // Only the keep-alive stays pending; the query was never recorded.
    EXPECT_EQ(racing.pendingCount(), 1);
    // The keep-alive reached the server, the query did not.
    ASSERT_TRUE(waitFor([&] { return countOf(server.received(), "ONLINE DBP/1.0") == 1; }));
    EXPECT_EQ(countOf(server.received(), "GET DBP/1.0"), 0);
    racing.stopWorker();
    // Detached before the local clock is destroyed, because `racing` still holds a pointer to it.
    racing.setClock(nullptr);
}

// Twenty-one seconds bring one more keep-alive, which the live server answers. The server then
// falls silent: 299 s of silence keep the session, and 301 s in total end it with one loss
// callback.
TEST_F(SessionE2E, KeepAliveEveryTwentySecondsAndSilenceLimit)
{
    orv::ManualClock clock(1'600'000'000);
    center.setClock(&clock);
    ASSERT_TRUE(login(&clock));
    const int onlineAtLogin = countOf(server.received(), "ONLINE DBP/1.0");

    clock.advance(21);
    ASSERT_TRUE(waitFor([&] {
        return countOf(server.received(), "ONLINE DBP/1.0") == onlineAtLogin + 1;
    }));
    // The answered keep-alive must leave nothing pending before the silence starts.
    ASSERT_TRUE(waitFor([&] { return center.pendingCount() == 0; }));

    // A reply after 299 s of silence keeps the session.
    server.setSilent(true);
    clock.advance(299);
    // Real time for the worker to act on the clock step. If it were going to close the session
    // wrongly, it would do so within this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(center.state(), StateLoggedIn);

    // More than 300 s without an answer ends it, with the connection-loss callback.
    clock.advance(2);
    ASSERT_TRUE(waitFor([&] { return center.state() == StateClosed; }));
    EXPECT_EQ(lossCalls.load(), 1);
    // The fixture's centre outlives this local clock, so it is detached here.
    center.setClock(nullptr);
}

// The first second releases the login. Eighteen more make 19 s after connecting, still waiting,
// and one more makes 20 s, when the attempt ends as no answer. Exactly one login is sent the whole
// time, and no loss is reported.
TEST_F(SessionE2E, UnansweredLoginIsGivenUpAfterTheLoginLimit)
{
    orv::ManualClock clock(1'600'000'000);
    center.setClock(&clock);
    server.setSilent(true);
    center.setUser("admin", "admin123");
    center.startWorker();
    ASSERT_TRUE(waitFor([&] { return center.loginHandler()->phase() == PhaseLoggingIn; }));
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return countOf(server.received(), "LOGIN DBP/1.0") == 1; }));
    clock.advance(18); // 19 s after connecting: still waiting
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(center.state(), StateLoggingIn);
    EXPECT_EQ(center.loginHandler()->failure(), FailureNone);
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return center.state() == StateClosed; }));
    EXPECT_EQ(center.loginHandler()->failure(), FailureNoAnswer);
    EXPECT_EQ(center.loginStatus(), LoginStatusPending);
    EXPECT_EQ(countOf(server.received(), "LOGIN DBP/1.0"), 1);
    EXPECT_EQ(lossCalls.load(), 0);
    center.setClock(nullptr);
}

// The server receives the login but never answers, then drops the connection. The attempt must end
// as closed within 4 s, without a loss callback.
TEST_F(SessionE2E, ServerClosingDuringTheLoginIsReportedAsClosed)
{
    server.setSilent(true);
    center.setUser("admin", "admin123");
    center.startWorker();
    ASSERT_TRUE(waitFor([&] { return countOf(server.received(), "LOGIN DBP/1.0") == 1; }));
    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return center.state() == StateClosed; }, 4000));
    EXPECT_EQ(center.loginHandler()->failure(), FailureClosed);
    EXPECT_EQ(lossCalls.load(), 0);
    server.setSilent(false);
    // The next attempt starts with no reason left over.
    ASSERT_TRUE(login());
    EXPECT_EQ(center.loginHandler()->failure(), FailureNone);
}

// Neither a deliberate stop after login nor a cancel during an attempt counts as losing the
// connection.
TEST_F(SessionE2E, StoppingTheWorkerIsNoConnectionLoss)
{
    ASSERT_TRUE(login());
    center.stopWorker();
    EXPECT_EQ(center.state(), StateClosed);
    EXPECT_EQ(lossCalls.load(), 0);
    // A cancelled attempt neither waits nor reports.
    center.startWorker();
    center.cancelWorker();
    ASSERT_TRUE(waitFor([&] { return center.state() == StateClosed; }));
    EXPECT_EQ(lossCalls.load(), 0);
}

// An established session that is cut from the server side closes within 4 s and reports the loss
// exactly once.
TEST_F(SessionE2E, DroppedConnectionEndsTheSessionPromptly)
{
    ASSERT_TRUE(login());
    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return center.state() == StateClosed; }, 4000));
    EXPECT_EQ(lossCalls.load(), 1);
}

TEST_F(SessionE2E, TerminalConflictPushReachesTheCallback)
{
    // The callback runs on another thread. `calls` is atomic for the wait, and `body` is guarded
    // by the mutex, which is taken again before it is read.
    std::atomic<int> calls{0};
    std::string body;
    std::mutex m;
    center.setTerminalConflictCallback([&](int, const std::string &b) {
        std::lock_guard<std::mutex> lock(m);
        body = b;
        ++calls;
    });
    ASSERT_TRUE(login());
    const std::string conflict =
        "[{\"ip\":\"10.0.0.7\",\"name\":\"\",\"terminalId\":\"7\",\"type\":\"6\"}]";
    server.pushTerminalConflict(conflict);
    ASSERT_TRUE(waitFor([&] { return calls.load() == 1; }));
    std::lock_guard<std::mutex> lock(m);
    // Only the terminal id is checked, so the test does not depend on how the rest of the JSON is
    // laid out.
    EXPECT_NE(body.find("\"terminalId\":\"7\""), std::string::npos);
}

} // namespace
