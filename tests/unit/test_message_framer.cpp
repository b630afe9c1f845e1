/*
 * Checks how MessageFramer cuts a byte stream into whole DBP messages. It handles messages packed
 * into one block or split anywhere across blocks, and a body sized by Content-Length or, without
 * that header, a header ending at the empty line. It also covers bad lengths, headers that never
 * end, and the buffer's size after large messages. Each case builds a fresh framer, feeds it
 * blocks and compares the messages it hands back.
 */
#include <MessageFramer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the blocks in order to one framer and copies each complete message into an owned string.
// Bytes left over between calls stay inside the framer, so split messages are joined.
std::vector<std::string> feedAll(MessageFramer &framer, const std::vector<std::string> &blocks)
{
    std::vector<std::string> out;
    for (const std::string &b : blocks)
        framer.feed(b, [&](std::string_view m) { out.emplace_back(m); });
    return out;
}

// Length trace: the start line is 16 bytes, "CSeq: 4\r\n" brings it to 25, the Content-Length line
// to 43 and the empty line to 45, and then come 5 body bytes. substr(0, 45) is therefore exactly
// the header, and substr(45, 2) is "he".
const std::string kReply = "DBP/1.0 200 OK\r\nCSeq: 4\r\nContent-Length:5\r\n\r\nhello";
// 27 bytes long, so substr(0, 26) splits it between the final CR and LF.
const std::string kKeepAliveReply = "DBP/1.0 200 OK\r\nCSeq: 5\r\n\r\n";

struct FramerCase
{
    const char *name;
    std::vector<std::string> blocks;
    std::vector<std::string> expected;
};

TEST(MessageFramer, Cases)
{
    // sizeof minus one drops the literal's own terminator, and building the string with an
    // explicit length keeps the embedded NUL.
    static const char kBin[] = "DBP/1.0 200 OK\r\nContent-Length:3\r\n\r\na\0b";
    const std::string bin(kBin, sizeof kBin - 1);
    const FramerCase cases[] = {
        {"two messages in one block", {kReply + kKeepAliveReply}, {kReply, kKeepAliveReply}},
        {"body split across blocks",
         {kReply.substr(0, 45), kReply.substr(45, 2), kReply.substr(47)},
         {kReply}},
        {"header end split across blocks",
         {kKeepAliveReply.substr(0, 26), kKeepAliveReply.substr(26)},
         {kKeepAliveReply}},
        {"byte by byte", {}, {kReply}},
        {"no Content-Length: complete at the empty line, rest starts the next",
         {kKeepAliveReply + "DBP/1.0 4"}, {kKeepAliveReply}},
        {"NUL byte inside a body is kept", {bin}, {bin}},
        {"negative Content-Length dropped, next message framed",
         {"POST DBP/1.0\r\nContent-Length:-5\r\n\r\n" + kReply}, {kReply}},
        {"non-numeric Content-Length dropped",
         {"POST DBP/1.0\r\nContent-Length:abc\r\n\r\n" + kKeepAliveReply}, {kKeepAliveReply}},
        {"absurd Content-Length dropped",
         {"POST DBP/1.0\r\nContent-Length:99999999999\r\n\r\n" + kKeepAliveReply},
         {kKeepAliveReply}},
        {"blanks before the length are skipped",
         {"DBP/1.0 200 OK\r\nContent-Length:  2\r\n\r\nokX"},
         {"DBP/1.0 200 OK\r\nContent-Length:  2\r\n\r\nok"}},
    };
    // In the last case the trailing "X" after the 2-byte body begins another message that never
    // completes, so it is never handed out.
    for (const FramerCase &c : cases) {
        MessageFramer framer;
        std::vector<std::string> blocks = c.blocks;
        // An empty block list stands for feeding kReply one byte per call.
        if (blocks.empty()) {
            for (char ch : kReply)
                blocks.emplace_back(1, ch);
        }
        EXPECT_EQ(feedAll(framer, blocks), c.expected) << c.name;
    }
}

TEST(MessageFramer, WaitsForTheLastBodyByte)
{
    MessageFramer framer;
    EXPECT_TRUE(feedAll(framer, {kReply.substr(0, kReply.size() - 1)}).empty());
    // State 1 means the header is complete and the framer is waiting for 5 body bytes, of which 4
    // have arrived.
    EXPECT_EQ(framer.state(), 1);
    EXPECT_EQ(framer.expectedLength(), 5);
    EXPECT_EQ(feedAll(framer, {kReply.substr(kReply.size() - 1)}),
              std::vector<std::string>{kReply});
    EXPECT_EQ(framer.state(), 0);
    EXPECT_EQ(framer.bufferedBytes(), 0u);
}

TEST(MessageFramer, EndlessHeaderIsCappedAndFramingRecovers)
{
    MessageFramer framer;
    // Each block is a quarter of the header limit, and eight blocks feed twice the limit without
    // any CR LF CR LF. The buffer must stay within the limit plus one block, and at least one
    // discard must be counted.
    const std::string junk(MessageFramer::kMaxHeaderBytes / 4, 'x');
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(feedAll(framer, {junk}).empty());
    EXPECT_LE(framer.bufferedBytes(), MessageFramer::kMaxHeaderBytes + junk.size());
    EXPECT_GE(framer.discardedMessages(), 1u);
    // Junk before a real header block only pollutes that block's start line; the stream
    // resynchronises on its CR LF CR LF and the next message is clean.
    const auto got = feedAll(framer, {"\r\n\r\n" + kReply});
    // The first message is whatever junk was still buffered up to the empty line. Only the second
    // one has to equal kReply.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], kReply);
}

// A header alone must not cost the Content-Length it declares.
TEST(MessageFramer, DeclaredLengthReservesNothing)
{
    MessageFramer framer;
    // The declared body is the largest the framer accepts, but only a few bytes follow it. The
    // framer's capacity must still stay below 64 KiB.
    const std::string header = "DBP/1.0 200 OK\r\nCSeq: 3\r\nContent-Length:" +
                               std::to_string(MessageFramer::kMaxBodyBytes) + "\r\n\r\n";
    EXPECT_TRUE(feedAll(framer, {header + "[{\"a\""}).empty());
    EXPECT_EQ(framer.state(), 1);
    EXPECT_LT(framer.capacity(), 64u * 1024);
}

// A message of some megabytes, fed in receive-sized blocks through either sink: it arrives whole
// and in order with what follows it, the handed-over text is not much bigger than the message,
// and the framer's buffer shrinks back afterwards.
TEST(MessageFramer, BigMessageLeavesNoBigBufferBehind)
{
    // A 3,000,000-byte body is fed in 4096-byte blocks, between a keep-alive reply before it and
    // kReply after it.
    const std::string body(3 * 1000 * 1000, 'x');
    const std::string big =
        "DBP/1.0 200 OK\r\nCSeq: 9\r\nContent-Length:" + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    const std::string stream = kKeepAliveReply + big + kReply;
    for (bool taking : {false, true}) {
        MessageFramer framer;
        std::vector<std::string> got;
        size_t bigCapacity = 0;
        for (size_t off = 0; off < stream.size(); off += 4096) {
            const size_t n = std::min<size_t>(4096, stream.size() - off);
            if (taking) {
                // feedTaking hands over owned strings. The big message's capacity is recorded to
                // check that its storage did not overshoot the declared length by much.
                framer.feedTaking(stream.data() + off, n, [&](std::string &&m) {
                    if (m.size() == big.size())
                        bigCapacity = m.capacity();
                    got.push_back(std::move(m));
                });
            } else {
                framer.feed(stream.data() + off, n,
                            [&](std::string_view m) { got.emplace_back(m); });
            }
        }
        ASSERT_EQ(got.size(), 3u) << taking;
        EXPECT_EQ(got[0], kKeepAliveReply);
        EXPECT_TRUE(got[1] == big) << taking;
        EXPECT_EQ(got[2], kReply);
        // After a big message the retained buffer must fall back to kKeepCapacity or less for both
        // feed methods.
        EXPECT_LE(framer.capacity(), MessageFramer::kKeepCapacity) << taking;
        if (taking) { // the buffer's growth stopped at the declared end
            EXPECT_LT(bigCapacity, big.size() + 64 * 1024);
        }
    }
}

} // namespace
