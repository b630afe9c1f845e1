/*
 * Checks that each request builder produces exact wire text, and that the JSON helpers write and
 * read values as the protocol expects. Every request is a start line, then header lines, then an
 * empty line, then an optional body. Content-Length counts the body's bytes.
 */
#include <OrvCommandRequest.h>
#include <OrvJson.h>

#include <gtest/gtest.h>

namespace {

struct ShapeCase
{
    const char *name;
    std::string built;
    std::string expected;
};

// Content-Length:13 is the body's byte count including its final line feed: {"Name":"a"} is 12
// bytes plus the newline. The config query's 48 is the length of the SQL text. The spacing differs
// by header: "CSeq: " and "Packet-Subtype: " have a blank after the colon, "Packet-Type:" and
// "Content-Length:" have none. The system-time query writes "CSeq:" without the blank, so each
// shape has its own expected text.
TEST(MessageBuilder, EveryShapeByteForByte)
{
    const std::string body = "{\"Name\":\"a\"}\n";
    const ShapeCase cases[] = {
        {"login", OrvCommandRequest::login(3, body),
         "LOGIN DBP/1.0\r\nCSeq: 3\r\nPacket-Type:TalkManagerLogin\r\nContent-Length:13\r\n\r\n" +
             body},
        {"keep-alive", OrvCommandRequest::keepAlive(12), "ONLINE DBP/1.0\r\nCSeq: 12\r\n\r\n"},
        {"typed post", OrvCommandRequest::typedPost(7, "ModTalkTerminal", body),
         "POST DBP/1.0\r\nCSeq: 7\r\nPacket-Type:ModTalkTerminal\r\nContent-Length:13\r\n\r\n" +
             body},
        {"config query",
         OrvCommandRequest::configQuery(8, "M02ButtonCall",
                                        "select * from m02buttoncall where terminalId = 5"),
         "GET DBP/1.0\r\nCSeq: 8\r\nPacket-Type:SqlConfig\r\nPacket-Subtype: M02ButtonCall\r\n"
         "Content-Length:48\r\n\r\nselect * from m02buttoncall where terminalId = 5"},
        {"typed query", OrvCommandRequest::typedQuery(9, "SqlLog", "select 1"),
         "GET DBP/1.0\r\nCSeq: 9\r\nPacket-Type:SqlLog\r\nPacket-Subtype: SqlLog\r\n"
         "Content-Length:8\r\n\r\nselect 1"},
        {"data query", OrvCommandRequest::dataQuery(10, "TerminalList", 4),
         "GET DBP/1.0\r\nCSeq: 10\r\nData: TerminalList\r\nId: 4\r\n\r\n"},
        {"play-terminal config", OrvCommandRequest::playTermConfig(11, 21, 70, 50, 90),
         "SET DBP/1.0\r\nCommand: PlayTermConfig\r\nCSeq: 11\r\nId: 21\r\nType: IP\r\n"
         "WarnTempThreshold: 70\r\nFanTempThreshold: 50\r\nMaxVol: 90\r\n\r\n"},
        {"system time", OrvCommandRequest::systemTimeQuery(13),
         "GET DBP/1.0\r\nCSeq:13\r\nPacket-Type:GetSystemTime\r\nContent-Length:0\r\n\r\n"},
    };
    for (const ShapeCase &c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

// "ONLINE DBP/1.0\r\n" is 16 bytes, "CSeq: 12\r\n" is 10 and the closing CR LF is 2, which makes
// 28.
TEST(MessageBuilder, KeepAliveIs28Bytes)
{
    EXPECT_EQ(OrvCommandRequest::keepAlive(12).size(), 28u);
}

// The three CJK characters take 3 bytes each in UTF-8, so the body is 12 ASCII bytes plus 9, that
// is 21. A count of characters would give 15, and the header would then cut the body short.
TEST(MessageBuilder, ContentLengthCountsUtf8Bytes)
{
    const std::string body = "{\"name\":\"一号楼\"}\n"; // 9 bytes of Chinese text
    const std::string msg = OrvCommandRequest::typedPost(1, "TTs01Name", body);
    EXPECT_NE(msg.find("Content-Length:" + std::to_string(body.size()) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(body.size(), 21u);
}

// The keys are inserted as b, a, c but written as a, b, c. Non-ASCII text stays raw UTF-8, a quote
// is escaped, and the output ends with a line feed.
TEST(Json, CompactSortedUtf8WithFinalLineFeed)
{
    Json::Value v(Json::objectValue);
    v["b"] = "2";
    v["a"] = "一";
    v["c"] = "x\"y";
    EXPECT_EQ(orv::writeJson(v), "{\"a\":\"一\",\"b\":\"2\",\"c\":\"x\\\"y\"}\n");
}

// jsonString turns a number into its text and an object or an absent key into an empty string, so
// callers never need to check the type. A truncated document fails to parse.
TEST(Json, MissingOrOddMembersReadAsText)
{
    Json::Value v;
    ASSERT_TRUE(orv::parseJson("{\"s\":\"7\",\"n\":8,\"o\":{}}", &v));
    EXPECT_EQ(orv::jsonString(v, "s"), "7");
    EXPECT_EQ(orv::jsonString(v, "n"), "8");
    EXPECT_EQ(orv::jsonString(v, "o"), "");
    EXPECT_EQ(orv::jsonString(v, "missing"), "");
    EXPECT_FALSE(orv::parseJson("{\"s\":", &v));
}

} // namespace
