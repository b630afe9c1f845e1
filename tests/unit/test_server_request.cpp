/*
 * Checks that parsing a message reads CSeq, Id, Packet-Type, Packet-Subtype and Content-Length
 * from its CRLF-ended lines and keeps the text after the blank line as body. Each parse starts
 * again from -1 and empty strings.
 */
#include <OrvServerRequest.h>

#include <gtest/gtest.h>

namespace {

TEST(ServerRequest, ReadsHeadersAndBody)
{
    OrvServerRequest r;
    r.parse("POST DBP/1.0\r\nCSeq: 17\r\nPacket-Type:SqlConfig\r\nPacket-Subtype:mic02\r\n"
            "Content-Length:4\r\n\r\n[{}]");
    EXPECT_EQ(r.cseq, 17);
    EXPECT_EQ(r.packetType, "SqlConfig");
    EXPECT_EQ(r.packetSubtype, "mic02");
    EXPECT_EQ(r.contentLength, 4);
    EXPECT_EQ(r.body, "[{}]");
    EXPECT_EQ(r.id, -1);
}

struct LineCase
{
    const char *name;
    std::string message;
    int cseq;
    int id;
    std::string type;
    std::string subtype;
};

TEST(ServerRequest, EdgeCases)
{
    // Body lines are examined too, so "note Id: 99" sets id; Content-Length:14 counts "note Id:
    // 99\r\nx". Numbers past the int range clamp to 2147483647, the int maximum.
    const LineCase cases[] = {
        {"blank after the subtype colon stays in the value",
         "POST DBP/1.0\r\nPacket-Type:SqlConfig\r\nPacket-Subtype: mic02\r\n\r\n", -1, -1,
         "SqlConfig", " mic02"},
        {"body line with Id: overwrites the id",
         "POST DBP/1.0\r\nId: 3\r\nContent-Length:14\r\n\r\nnote Id: 99\r\nx", -1, 99, "", ""},
        {"unterminated last line is not examined",
         "DBP/1.0 200 OK\r\nCSeq: 5\r\n\r\nCSeq: 6", 5, -1, "", ""},
        {"later line overwrites earlier", "X\r\nCSeq: 1\r\nCSeq: 2\r\n\r\n", 2, -1, "", ""},
        {"CSeq without blank and with leading blanks",
         "GET DBP/1.0\r\nCSeq:8\r\nId:   12\r\n\r\n", 8, 12, "", ""},
        {"first known name in a line wins", "CSeq: 4 Id: 9\r\n\r\n", 4, -1, "", ""},
        {"Data lines are skipped", "GET DBP/1.0\r\nData: Id 9\r\n\r\n", -1, -1, "", ""},
        {"names are tried in a fixed order", "Data: CSeq: 9\r\n\r\n", 9, -1, "", ""},
        {"no CSeq parses as -1", "DBP/1.0 200 OK\r\n\r\n", -1, -1, "", ""},
        {"huge numbers clamp", "CSeq: 99999999999999\r\n\r\n", 2147483647, -1, "", ""},
    };
    for (const LineCase &c : cases) {
        OrvServerRequest r;
        r.parse(c.message);
        EXPECT_EQ(r.cseq, c.cseq) << c.name;
        EXPECT_EQ(r.id, c.id) << c.name;
        EXPECT_EQ(r.packetType, c.type) << c.name;
        EXPECT_EQ(r.packetSubtype, c.subtype) << c.name;
    }
}

TEST(ServerRequest, ParseResetsEarlierValues)
{
    OrvServerRequest r;
    r.parse("POST DBP/1.0\r\nCSeq: 3\r\nPacket-Type:A\r\n\r\nbody");
    // The second parse keeps nothing from the first.
    r.parse("DBP/1.0 200 OK\r\n\r\n");
    EXPECT_EQ(r.cseq, -1);
    EXPECT_EQ(r.packetType, "");
    EXPECT_EQ(r.body, "");
}

} // namespace
