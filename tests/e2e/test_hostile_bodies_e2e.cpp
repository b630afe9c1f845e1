// Bodies nested far too deep, from a hostile server to the console and from a hostile client to
// the simulator: each is dropped or refused, and the session or server answers the next message.
#include "../common/SimClient.h"

#include <OrvBroadcast.h>
#include <OrvCommandRequest.h>
#include <OrvJson.h>
#include <OrvLevel.h>
#include <OrvManageCenter.h>
#include <OrvPlayTermListMgr.h>
#include <OrvSsTaskDataMgr.h>
#include <OrvTaskInstall.h>
#include <OrvTerminalInstall.h>
#include <SimServer.h>

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

using simclient::waitFor;

// Every received block goes to the debug log; these bodies would flood the test output.
const bool kQuiet = [] {
    QLoggingCategory::setFilterRules("default.debug=false");
    return true;
}();

std::string nestedArrays(size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string nestedObjects(size_t depth)
{
    std::string s;
    for (size_t i = 0; i < depth; ++i)
        s += "{\"a\":";
    s += "1";
    s += std::string(depth, '}');
    return s;
}

// An XML document whose root element opens depth elements inside each other.
std::string nestedXml(const std::string &root, size_t depth)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><" + root + ">";
    for (size_t i = 0; i < depth; ++i)
        s += "<e>";
    for (size_t i = 0; i < depth; ++i)
        s += "</e>";
    return s + "</" + root + ">";
}

struct Deep
{
    const char *name;
    std::string body;
};

std::vector<Deep> deepBodies()
{
    return {{"1,000 arrays", nestedArrays(1000)},
            {"100,000 arrays", nestedArrays(100000)},
            {"100,000 objects", nestedObjects(100000)},
            {"100,000 arrays in a row", "[" + nestedArrays(100000) + "]"}};
}

TEST(HostileBodies, JsonAndXmlReadersRefuseDeepNestingWithoutThrowing)
{
    for (const Deep &d : deepBodies()) {
        Json::Value v;
        EXPECT_NO_THROW(EXPECT_FALSE(orv::parseJson(d.body, &v)) << d.name) << d.name;
        EXPECT_TRUE(v.isNull()) << d.name;
    }
    // What the console really receives still parses.
    Json::Value v;
    EXPECT_TRUE(orv::parseJson(nestedArrays(orv::kMaxJsonDepth - 1), &v));
    for (size_t depth : {size_t(1000), size_t(100000)}) {
        std::vector<OrvLevel> levels;
        EXPECT_FALSE(orv::task::parseLevelList(nestedXml("LevelList", depth), &levels)) << depth;
        std::vector<OrvBroadcast> broadcasts;
        EXPECT_FALSE(orv::task::parseBroadcastList(nestedXml("BroadcastList", depth), &broadcasts))
            << depth;
    }
}

// A logged-in console with the terminal and task managers, against the simulator.
class HostileServer : public ::testing::Test
{
protected:
    static sim::SimOptions options()
    {
        sim::SimOptions o;
        o.port = 0;
        o.verbose = false;
        return o;
    }
    HostileServer() : server(options()) {}
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        orvInstallTerminalManagers(&center);
        orvInstallTaskManagers(&center);
        center.setServer("127.0.0.1", server.port());
        center.setConnectionLossCallback([this] { ++losses; });
        center.setTerminalConflictCallback([this](int, const std::string &body) {
            // What the shell's handler does with it.
            Json::Value v;
            const bool parsed = orv::parseJson(body, &v);
            std::lock_guard<std::mutex> lock(mutex);
            conflicts.push_back(parsed);
        });
        ASSERT_EQ(center.setUser("admin", "admin123"), 0);
        center.startWorker();
        ASSERT_TRUE(waitFor([&] { return center.state() == StateLoggedIn; }, 10000));
    }
    void TearDown() override
    {
        EXPECT_EQ(losses.load(), 0); // the session never ended on its own
        center.stopWorker();
        EXPECT_TRUE(server.violations().empty()) << simclient::joined(server.violations());
    }
    // The session is alive: a request makes the round trip.
    void expectSessionAnswers(const std::string &what)
    {
        EXPECT_EQ(center.state(), StateLoggedIn) << what;
        EXPECT_EQ(center.sendAndWait(OrvCommandRequest::keepAlive(center.nextCSeq()),
                                     RequestKinds::KeepAlive),
                  RequestAccepted)
            << what;
    }
    // A reply the console does not wait for, as the server sends the time.
    void pushUnmatchedReply(const std::string &body)
    {
        server.push("DBP/1.0 200 OK\r\nCSeq: 999999\r\nContent-Length:" +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    sim::SimServer server;
    OrvManageCenter center;
    std::atomic<int> losses{0};
    std::mutex mutex;
    std::vector<bool> conflicts;
};

TEST_F(HostileServer, DeepTerminalConflictPushIsDropped)
{
    for (const Deep &d : deepBodies()) {
        const size_t before = [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return conflicts.size();
        }();
        server.pushTerminalConflict(d.body);
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return conflicts.size() == before + 1;
        })) << d.name;
        {
            std::lock_guard<std::mutex> lock(mutex);
            EXPECT_FALSE(conflicts.back()) << d.name;
        }
        expectSessionAnswers(d.name);
    }
}

TEST_F(HostileServer, DeepSystemTimeReplyLeavesTheTimeAlone)
{
    for (const Deep &d : deepBodies()) {
        pushUnmatchedReply("{\"SystemTime\":\"1700000000\"}\n");
        ASSERT_TRUE(waitFor([&] { return center.systemTimeText() == "1700000000"; }));
        pushUnmatchedReply(d.body);
        // The time reply after it is still read; the deep one changed nothing before it.
        pushUnmatchedReply("{\"SystemTime\":\"1700000001\"}\n");
        ASSERT_TRUE(waitFor([&] { return center.systemTimeText() == "1700000001"; })) << d.name;
        expectSessionAnswers(d.name);
    }
}

TEST_F(HostileServer, DeepTerminalListReplyFailsTheRequestOnly)
{
    OrvPlayTermListMgr amps(&center);
    ASSERT_EQ(amps.requestList(), RequestAccepted);
    const size_t demoAmps = amps.count();
    ASSERT_GT(demoAmps, 0u);
    std::string body;
    server.registerQueryHandler("TerminalList", [&body](const sim::SimRequest &, sim::SimStore &) {
        sim::SimReply r;
        r.body = body;
        return r;
    });
    for (const Deep &d : deepBodies()) {
        body = d.body;
        EXPECT_EQ(amps.requestList(), -1) << d.name; // accepted, but the rows did not parse
        EXPECT_EQ(amps.count(), demoAmps) << d.name;
        expectSessionAnswers(d.name);
    }
}

TEST_F(HostileServer, DeepTaskListReplyAndXmlSetMessageAreDropped)
{
    OrvSsTaskDataMgr tasks(&center);
    ASSERT_EQ(tasks.requestList(), RequestAccepted);
    const size_t demoTasks = tasks.snapshot().size();
    std::string body;
    server.registerQueryHandler("SoundSourceList",
                                [&body](const sim::SimRequest &, sim::SimStore &) {
                                    sim::SimReply r;
                                    r.body = body;
                                    return r;
                                });
    for (const Deep &d : deepBodies()) {
        body = d.body;
        tasks.requestList();
        EXPECT_EQ(tasks.snapshot().size(), demoTasks) << d.name;
        expectSessionAnswers(d.name);
    }
    // tinyxml2 stops at its own depth limit with an error: a scheme set message that deep.
    for (size_t depth : {size_t(1000), size_t(100000)}) {
        sim::SimPush set("", "", nestedXml("Scheme", depth));
        set.startLine = "SET DBP/1.0";
        server.pushMessage(set);
        expectSessionAnswers("XML " + std::to_string(depth));
    }
}

TEST(HostileClient, DeepBodyBeforeLoginIsRefusedAndTheServerGoesOn)
{
    sim::SimOptions o;
    o.port = 0;
    o.verbose = false;
    sim::SimServer server(o);
    ASSERT_TRUE(server.start());
    simclient::Client c(server.port());
    ASSERT_TRUE(c.connected());
    int cseq = 1;
    for (const Deep &d : deepBodies()) {
        server.clearViolations();
        c.send(simclient::post(cseq, "TestPost", d.body + "\n"));
        EXPECT_EQ(c.readMessage(5000), simclient::failed(cseq)) << d.name;
        const std::vector<std::string> v = server.violations();
        ASSERT_FALSE(v.empty()) << d.name;
        // 1,000 levels are still within the reader's limit; deeper is no JSON to the server.
        if (d.body.size() > 4000) {
            EXPECT_NE(simclient::joined(v).find("invalid JSON body"), std::string::npos)
                << simclient::joined(v);
        }
        ++cseq;
    }
    // The same client logs in, and another one is served as well.
    c.send(simclient::login(cseq));
    EXPECT_EQ(c.readMessage(), simclient::ok(cseq));
    simclient::Client other(server.port());
    other.send(simclient::login(1));
    EXPECT_EQ(other.readMessage(), simclient::ok(1));
}

} // namespace
