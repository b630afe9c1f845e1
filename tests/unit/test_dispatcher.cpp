/*
 * Unit tests for how OrvManageCenter sorts raw protocol text into classes and routes pushes, SET
 * and DELETE messages and replies to its managers. Three RecordingMgr instances fill the mic, m02
 * and scheme slots and append each callback to a journal vector that the fixture owns, so each
 * test checks both which managers were reached and in what order by comparing the journal.
 * ReplyTest adds a LoopbackPeer, so connect() and sendAndRemember() have a socket to write to.
 * Replies are then fed straight into onMessage(), and the test reads pending counts, the system
 * time text and the OrvMgrMsg singleton.
 */
#include "../common/LoopbackPeer.h"

#include <OrvCommandRequest.h>
#include <OrvManageCenter.h>
#include <OrvMgrMsg.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A manager that writes down every call it receives into a shared journal.
class RecordingMgr : public OrvBaseMgr
{
public:
    // takesKey is the only push key this manager accepts; the name and the journal pointer are
    // kept for the entries it writes.
    RecordingMgr(std::string name, std::vector<std::string> *journal, std::string takesKey = "")
        : OrvBaseMgr(std::move(name), {100}), m_journal(journal), m_takesKey(std::move(takesKey))
    {}
    void onReplySuccess(RequestKind kind, const std::string &body) override
    {
        // Entries look like "mic:ok:101:hi": the manager name, the outcome, the request kind and
        // the body.
        m_journal->push_back(m_name + ":ok:" + std::to_string(kind) + ":" + body);
    }
    int onReplyFailure(RequestKind kind, const std::string &body) override
    {
        m_journal->push_back(m_name + ":failed:" + std::to_string(kind));
        // Records the call, then returns the base class result so the failure handling is
        // unchanged.
        return OrvBaseMgr::onReplyFailure(kind, body);
    }
    bool onPush(const std::string &key, const std::string &body) override
    {
        m_journal->push_back(m_name + ":push:" + key);
        // Returning true stops the push from reaching later managers. A mic02 push is taken by
        // "m02", so "Region" never sees it.
        return key == m_takesKey && !body.empty();
    }
    bool onSetMessage(const std::string &text) override
    {
        m_journal->push_back(m_name + ":set:" + text);
        // Always declines, so a SET is offered to every manager in order.
        return false;
    }
    void onDeleteHook(int id) override { m_journal->push_back(m_name + ":delete:" + std::to_string(id)); }

private:
    std::vector<std::string> *m_journal;
    std::string m_takesKey;
};

// Each text maps to one class. A reply status line wins even after a POST line, and "400 Error" is
// not a failure reply, so it classifies as ClassNone.
TEST(Dispatcher, ClassifiesByFirstTextFound)
{
    const struct
    {
        std::string text;
        int expected;
    } cases[] = {
        {"DBP/1.0 200 OK\r\nCSeq: 1\r\n\r\n", OrvManageCenter::ClassOk},
        {"DBP/1.0 400 FAILED\r\nCSeq: 1\r\n\r\n", OrvManageCenter::ClassFailed},
        {"POST DBP/1.0\r\nPacket-Type:SqlConfig\r\n\r\n", OrvManageCenter::ClassPost},
        {"SET DBP/1.0\r\n\r\n", OrvManageCenter::ClassSet},
        {"DELETE DBP/1.0\r\nId: 4\r\n\r\n", OrvManageCenter::ClassDelete},
        {"POST DBP/1.0\r\n\r\nDBP/1.0 200 OK", OrvManageCenter::ClassOk}, // reply wins
        {"DBP/1.0 400 Error\r\n\r\n", OrvManageCenter::ClassNone},
        {"HELLO\r\n\r\n", OrvManageCenter::ClassNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrvManageCenter::classify(c.text), c.expected) << c.text;
}

class DispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order of the setManager calls is the dispatch order the journals show: mic, m02,
        // Region.
        center.setManager(OrvManageCenter::MicManage,
                          std::make_unique<RecordingMgr>("mic", &journal, "SqlConfig_mic11"));
        center.setManager(OrvManageCenter::M02Manage,
                          std::make_unique<RecordingMgr>("m02", &journal, "SqlConfig_mic02"));
        center.setManager(OrvManageCenter::SchemeManage,
                          std::make_unique<RecordingMgr>("Region", &journal));
    }
    // journal is declared before center, so it is destroyed after it and stays valid for the
    // managers' lifetime.
    std::vector<std::string> journal;
    OrvManageCenter center;
};

TEST_F(DispatcherTest, PushGoesToManagersInOrderUntilOneTakesIt)
{
    center.onMessage("POST DBP/1.0\r\nCSeq: 1\r\nPacket-Type:SqlConfig\r\n"
                     "Packet-Subtype:mic02\r\nContent-Length:2\r\n\r\n[]");
    EXPECT_EQ(journal, (std::vector<std::string>{"mic:push:SqlConfig_mic02",
                                                 "m02:push:SqlConfig_mic02"}));
    journal.clear();
    center.onMessage("POST DBP/1.0\r\nPacket-Type:SqlConfig\r\nPacket-Subtype: mic11\r\n"
                     "Content-Length:2\r\n\r\n[]");
    // The space after the colon stays in the key. No manager matches it, so all three record the
    // push.
    EXPECT_EQ(journal.front(), "mic:push:SqlConfig_ mic11"); // the blank stays: nobody takes it
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(DispatcherTest, TerminalConflictReachesOnlyItsCallback)
{
    std::string seen;
    center.setTerminalConflictCallback([&](int, const std::string &body) { seen = body; });
    // A second registration does not replace the first, even with nullptr.
    center.setTerminalConflictCallback(nullptr); // ignored: the first stays
    center.onMessage("POST DBP/1.0\r\nPacket-Type:TerminalConflict\r\nContent-Length:2\r\n\r\n[]");
    EXPECT_EQ(seen, "[]");
    // A TerminalConflict push goes only to the callback, never to the managers.
    EXPECT_TRUE(journal.empty());
}

TEST_F(DispatcherTest, SetIsOfferedToEveryoneAndDeleteReachesAll)
{
    center.onMessage("SET DBP/1.0\r\nContent-Length:9\r\n\r\n<Scheme/>");
    EXPECT_EQ(journal, (std::vector<std::string>{"mic:set:<Scheme/>", "m02:set:<Scheme/>",
                                                 "Region:set:<Scheme/>"}));
    journal.clear();
    // A delete reaches every manager; the one named by its Packet-Type takes it.
    center.onMessage("DELETE DBP/1.0\r\nCSeq: 3\r\nPacket-Type:Region\r\nId: 4\r\n"
                     "Content-Length:0\r\n\r\n");
    // Only the manager whose name equals the Packet-Type records the delete. An unknown type
    // reaches nobody.
    EXPECT_EQ(journal, (std::vector<std::string>{"Region:delete:4"}));
    journal.clear();
    center.onMessage("DELETE DBP/1.0\r\nPacket-Type:Other\r\nId: 4\r\n\r\n");
    EXPECT_TRUE(journal.empty());
}

TEST_F(DispatcherTest, UnmatchedReplySetsTheSystemTime)
{
    // "----" is shown before any time has been received.
    EXPECT_EQ(center.systemTimeText(), "----");
    const struct
    {
        std::string message;
        std::string expected;
    } cases[] = {
        {"DBP/1.0 200 OK\r\nCSeq: 9\r\nContent-Length:28\r\n\r\n{\"SystemTime\":\"1700000000\"}\n",
         "1700000000"},
        {"DBP/1.0 400 FAILED\r\nCSeq: 9\r\nContent-Length:19\r\n\r\n{\"SystemTime\":\"5\"}\n",
         "1700000000"}, // a refusal is ignored
        {"DBP/1.0 200 OK\r\nCSeq: 9\r\n\r\n", "1700000000"}, // no JSON: unchanged
        {"DBP/1.0 200 OK\r\nCSeq: 9\r\nContent-Length:3\r\n\r\n{}\n", "----"},
    };
    // The cases run in order on one center, so each expectation builds on the previous state. The
    // last one, a JSON object without SystemTime, resets the text to "----".
    for (const auto &c : cases) {
        center.onMessage(c.message);
        EXPECT_EQ(center.systemTimeText(), c.expected) << c.message;
    }
    EXPECT_TRUE(journal.empty());
}

// Replies matched against pending entries: needs a connected socket to send through.
class ReplyTest : public DispatcherTest
{
protected:
    void SetUp() override
    {
        DispatcherTest::SetUp();
        center.setServer("127.0.0.1", peer.port());
        // connect() returns 0 when the socket to the loopback peer opens.
        ASSERT_EQ(center.connect(), 0);
    }
    LoopbackPeer peer;
};

TEST_F(ReplyTest, MatchedReplyFansOutToLoginHandlerThenManagersInOrder)
{
    // CSeq 5 is remembered with kind 100 and CSeq 6 with kind 101. The reply for CSeq 6 reaches
    // every manager with kind 101 and removes only that entry.
    ASSERT_EQ(center.sendAndRemember(OrvCommandRequest::typedPost(5, "X", "{}\n"), 100), 0);
    ASSERT_EQ(center.sendAndRemember(OrvCommandRequest::typedPost(6, "Y", "{}\n"), 101), 0);
    EXPECT_EQ(center.pendingCount(), 2);
    center.onMessage("DBP/1.0 200 OK\r\nCSeq: 6\r\nContent-Length:2\r\n\r\nhi");
    EXPECT_EQ(journal, (std::vector<std::string>{"mic:ok:101:hi", "m02:ok:101:hi",
                                                 "Region:ok:101:hi"}));
    EXPECT_EQ(center.pendingCount(), 1);
    // OrvMgrMsg is answered after either reply. It is accepted after the 200 and not after the
    // 400.
    EXPECT_TRUE(OrvMgrMsg::instance().answered());
    EXPECT_TRUE(OrvMgrMsg::instance().accepted());
    journal.clear();
    center.onMessage("DBP/1.0 400 FAILED\r\nCSeq: 5\r\n\r\n");
    EXPECT_EQ(journal, (std::vector<std::string>{"mic:failed:100", "m02:failed:100",
                                                 "Region:failed:100"}));
    EXPECT_FALSE(OrvMgrMsg::instance().accepted());
    EXPECT_EQ(center.pendingCount(), 0);
}

TEST_F(ReplyTest, UnknownCSeqIsDroppedAndOldestDuplicateAnsweredFirst)
{
    // Both entries share CSeq 7. The first reply for 7 answers the older one (kind 100) and leaves
    // the other pending.
    center.sendAndRemember(OrvCommandRequest::typedPost(7, "A", "{}\n"), 100);
    center.sendAndRemember(OrvCommandRequest::typedPost(7, "B", "{}\n"), 101);
    // A reply for a CSeq that is not pending is dropped without touching the managers or the
    // queue.
    center.onMessage("DBP/1.0 200 OK\r\nCSeq: 8\r\n\r\n");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(center.pendingCount(), 2);
    center.onMessage("DBP/1.0 200 OK\r\nCSeq: 7\r\n\r\n");
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "mic:ok:100:");
    EXPECT_EQ(center.pendingCount(), 1);
}

// The main window asks for the time while its first form's list request goes out: the time reply
// that arrives after that request went pending must still reach the clock.
TEST_F(ReplyTest, LateTimeReplyReachesTheClockWhileAnotherRequestIsPending)
{
    ASSERT_EQ(center.sendSystemTimeQuery(), 0);
    ASSERT_EQ(center.sendAndRemember(OrvCommandRequest::typedPost(50, "List", "{}\n"), 100), 0);
    std::string sent;
    // Waits up to 200 × 5 ms for the list request to reach the peer, so both requests are in the
    // captured text.
    for (int i = 0; i < 200 && sent.find("Packet-Type:List") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sent = peer.received();
    }
    const size_t at = sent.find("Packet-Type:GetSystemTime");
    ASSERT_NE(at, std::string::npos) << sent;
    // Takes the last CSeq header before the time request's Packet-Type line, which is that
    // request's own sequence number.
    const size_t cseqAt = sent.rfind("CSeq:", at);
    ASSERT_NE(cseqAt, std::string::npos);
    // The offset 5 skips "CSeq:"; stoi skips the space that follows.
    const int timeCSeq = std::stoi(sent.substr(cseqAt + 5));

    center.onMessage("DBP/1.0 200 OK\r\nCSeq: " + std::to_string(timeCSeq) +
                     "\r\nContent-Length:28\r\n\r\n{\"SystemTime\":\"1700000000\"}\n");
    EXPECT_EQ(center.systemTimeText(), "1700000000");
    EXPECT_EQ(center.pendingCount(), 1); // the list request still waits for its own reply
    ASSERT_FALSE(journal.empty());
    // Besides setting the clock, the time reply is also passed to the managers, with the kind that
    // sendSystemTimeQuery remembered.
    EXPECT_EQ(journal.front(), "mic:ok:298:{\"SystemTime\":\"1700000000\"}\n");

    // The list reply then finds its entry; the time is not touched by it.
    journal.clear();
    center.onMessage("DBP/1.0 200 OK\r\nCSeq: 50\r\nContent-Length:2\r\n\r\n[]");
    EXPECT_EQ(center.pendingCount(), 0);
    EXPECT_EQ(journal.front(), "mic:ok:100:[]");
    EXPECT_EQ(center.systemTimeText(), "1700000000");
}

TEST_F(ReplyTest, MissingManagerMakesRequestsReturnMinusOne)
{
    int built = 0;
    // CapManage has no manager in SetUp, so request() fails before it calls the builder and
    // nothing is sent.
    EXPECT_EQ(center.request(OrvManageCenter::CapManage, 75, [&](int) {
        ++built;
        return std::string();
    }), RequestManagerMissing);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(peer.received().empty());
}

} // namespace
