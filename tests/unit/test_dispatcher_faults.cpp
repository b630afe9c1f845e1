// What the dispatcher does when a handler throws or a body is hostile: that message is dropped,
// everything after it is dispatched as usual.
#include "../common/LoopbackPeer.h"

#include <OrvCommandRequest.h>
#include <OrvManageCenter.h>
#include <OrvServerRequest.h>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Throws from every handler while armed, like a manager whose parser met a body it cannot take.
class ThrowingMgr : public OrvBaseMgr
{
public:
    // The journal is only borrowed. It stays valid because the fixture declares the journal before
    // the center that owns this manager, so the center is destroyed first.
    explicit ThrowingMgr(std::vector<std::string> *journal)
        : OrvBaseMgr("t", {100}), m_journal(journal)
    {}
    void onReplySuccess(RequestKind, const std::string &body) override { handle("ok:" + body); }
    bool onPush(const std::string &key, const std::string &) override
    {
        handle("push:" + key);
        return true;
    }
    bool onSetMessage(const std::string &text) override
    {
        handle("set:" + text);
        return true;
    }
    void onDeleteHook(int id) override { handle("delete:" + std::to_string(id)); }

    bool armed = true;

private:
    // While armed, every entry point throws: `std::bad_alloc` when the text contains "alloc", and
    // `std::runtime_error` otherwise. This way the dispatcher meets both kinds of standard
    // exception. Once disarmed, the text is appended to the journal, which is what the tests
    // compare.
    void handle(const std::string &what)
    {
        if (armed) {
            if (what.find("alloc") != std::string::npos)
                throw std::bad_alloc();
            throw std::runtime_error("cannot take " + what);
        }
        m_journal->push_back(what);
    }
    std::vector<std::string> *m_journal;
};

class DispatcherFaults : public ::testing::Test
{
protected:
    // Ownership of the manager moves into the center, so `mgr` is kept as a raw pointer only to
    // flip `armed` later. The connection goes to the loopback peer, and a nonzero result stops the
    // test before any message is sent.
    void SetUp() override
    {
        auto m = std::make_unique<ThrowingMgr>(&journal);
        mgr = m.get();
        center.setManager(OrvManageCenter::MicManage, std::move(m));
        center.setServer("127.0.0.1", peer.port());
        ASSERT_EQ(center.connect(), 0);
    }
    LoopbackPeer peer;
    std::vector<std::string> journal;
    ThrowingMgr *mgr = nullptr;
    // The center is declared last, so it is destroyed first, before the journal and the peer that
    // its manager and connection use.
    OrvManageCenter center;
};

TEST_F(DispatcherFaults, ThrowingHandlerDropsItsMessageOnly)
{
    // The list holds two pushes, a SET and a DELETE. The second push's subtype contains "alloc",
    // so that handler throws `bad_alloc` instead of `runtime_error`.
    const std::vector<std::string> messages = {
        "POST DBP/1.0\r\nPacket-Type:SqlConfig\r\nPacket-Subtype:mic11\r\n\r\n",
        "POST DBP/1.0\r\nPacket-Type:SqlConfig\r\nPacket-Subtype:alloc\r\n\r\n",
        "SET DBP/1.0\r\nContent-Length:4\r\n\r\n<a/>",
        "DELETE DBP/1.0\r\nPacket-Type:t\r\nId: 4\r\n\r\n",
    };
    // Each message makes its handler throw while armed. `onMessage` must absorb the throw itself
    // and leave the journal untouched.
    for (const std::string &m : messages)
        EXPECT_NO_THROW(center.onMessage(m)) << m;
    EXPECT_TRUE(journal.empty());
    // After disarming, the same messages dispatch normally and in order. The push key joins type
    // and subtype with an underscore, and "Id: 4" reaches the handler as 4.
    mgr->armed = false;
    for (const std::string &m : messages)
        center.onMessage(m);
    EXPECT_EQ(journal, (std::vector<std::string>{"push:SqlConfig_mic11", "push:SqlConfig_alloc",
                                                 "set:<a/>", "delete:4"}));
}

TEST_F(DispatcherFaults, ReplyWhoseHandlerThrowsStillReleasesTheWaitingRequest)
{
    ASSERT_EQ(center.sendAndRemember(OrvCommandRequest::typedPost(5, "X", "{}\n"), 100), 0);
    // The reply carries CSeq 5, which matches the remembered request. Its handler throws, yet the
    // pending entry must still be removed, so the pending count drops to 0.
    EXPECT_NO_THROW(center.onMessage("DBP/1.0 200 OK\r\nCSeq: 5\r\nContent-Length:2\r\n\r\nhi"));
    EXPECT_EQ(center.pendingCount(), 0);
    mgr->armed = false;
    // A second request and reply, run after disarming, show what a normal delivery records. The
    // body passed is the 2 bytes named by Content-Length, and the journal holds only "ok:ho", so
    // the throwing reply left no trace.
    ASSERT_EQ(center.sendAndRemember(OrvCommandRequest::typedPost(6, "Y", "{}\n"), 100), 0);
    center.onMessage("DBP/1.0 200 OK\r\nCSeq: 6\r\nContent-Length:2\r\n\r\nho");
    EXPECT_EQ(journal, std::vector<std::string>{"ok:ho"});
}

TEST_F(DispatcherFaults, DeepUnmatchedReplyLeavesTheSystemTime)
{
    // This reply has no CSeq. Its body is 27 bytes of JSON: 1 + 12 + 1 + 12 + 1. It sets the
    // system time that the later loop must keep.
    center.onMessage("DBP/1.0 200 OK\r\nContent-Length:27\r\n\r\n{\"SystemTime\":\"1700000000\"}");
    // Bodies of 1,000 and 100,000 nested empty arrays must neither throw nor crash the parser, and
    // must not replace the system time recorded above.
    for (size_t depth : {size_t(1000), size_t(100000)}) {
        const std::string body = std::string(depth, '[') + std::string(depth, ']');
        EXPECT_NO_THROW(center.onMessage(
            "DBP/1.0 200 OK\r\nContent-Length:" + std::to_string(body.size()) + "\r\n\r\n" + body));
        EXPECT_EQ(center.systemTimeText(), "1700000000") << depth;
    }
}

// Cutting the body out in place reads the same as copying it out.
TEST(ServerRequestTaking, SameFieldsAsParse)
{
    // A 200,000-byte body, large enough for the capacity check at the end to be meaningful.
    const std::string big(200 * 1000, 'r');
    // The cases are: a full push with a body; a reply with no body; a reply with the big body;
    // text with no blank line ending the header; and a DELETE whose body looks like a header. In
    // that last case, the "Id: 10" after the blank line must not become the id.
    const std::vector<std::string> messages = {
        "POST DBP/1.0\r\nCSeq: 17\r\nPacket-Type:SqlConfig\r\nPacket-Subtype:mic02\r\n"
        "Content-Length:3\r\n\r\n[]\n",
        "DBP/1.0 200 OK\r\nCSeq: 4\r\n\r\n",
        "DBP/1.0 200 OK\r\nCSeq: 5\r\nContent-Length:" + std::to_string(big.size()) + "\r\n\r\n" +
            big,
        "no header end\r\nCSeq: 2\r\n",
        "DELETE DBP/1.0\r\nId: 9\r\n\r\nId: 10\r\n",
    };
    for (const std::string &m : messages) {
        OrvServerRequest copied;
        copied.parse(m);
        OrvServerRequest taken;
        // `parseTaking` is given a temporary copy, so `m` stays intact for the comparisons and for
        // `parse` above.
        taken.parseTaking(std::string(m));
        EXPECT_EQ(taken.cseq, copied.cseq) << m;
        EXPECT_EQ(taken.id, copied.id) << m;
        EXPECT_EQ(taken.contentLength, copied.contentLength) << m;
        EXPECT_EQ(taken.packetType, copied.packetType) << m;
        EXPECT_EQ(taken.packetSubtype, copied.packetSubtype) << m;
        EXPECT_TRUE(taken.body == copied.body) << m;
    }
    // A big body's memory is not kept for the next message.
    OrvServerRequest r;
    // A big body is taken first, then a bodyless message is parsed into the same object. The
    // body's capacity must fall back below 200,000 bytes, not stay reserved.
    r.parseTaking(std::string(messages[2]));
    r.parse(messages[1]);
    EXPECT_LT(r.body.capacity(), big.size());
}

} // namespace
