// The server simulator seen from the wire: the raw POSIX client of tests/common, independent of
// the console's session code, so that the simulator can judge that code.

#include "../common/SimClient.h"

#include "SimServer.h"
#include "SimStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace simclient;

// ---- message shapes only these tests send ----

std::string online(int cseq)
{
    // Keep-alive with a blank after "CSeq:" and no Packet-Type or Content-Length; the silent-mode
    // test shows that "CSeq:2" without the blank is reported as a violation.
    return "ONLINE DBP/1.0\r\nCSeq: " + num(cseq) + "\r\n\r\n";
}

std::string systemTime(int cseq)
{
    // Unlike the other shapes, this query writes "CSeq:" with no blank. The case "CSeq with blank
    // on the system-time query" expects the blank to be refused here, and Content-Length:0 means
    // no body follows.
    return "GET DBP/1.0\r\nCSeq:" + num(cseq) +
           "\r\nPacket-Type:GetSystemTime\r\nContent-Length:0\r\n\r\n";
}

std::string query(int cseq, const std::string &type, const std::string &subtype,
                  const std::string &sql)
{
    // Blanks follow only "CSeq:" and "Packet-Subtype:", as the malformed cases require.
    // Content-Length is the SQL's byte count, so "select * from ipamp" gives 19, the value the
    // hand-written subtype case uses.
    return "GET DBP/1.0\r\nCSeq: " + num(cseq) + "\r\nPacket-Type:" + type +
           "\r\nPacket-Subtype: " + subtype + "\r\nContent-Length:" + num(sql.size()) +
           "\r\n\r\n" + sql;
}

// A handler for a typed post the tests invent; real packet types get theirs from later work.
sim::SimReply testPostHandler(const sim::SimRequest &req, sim::SimStore &)
{
    // An Id of "bad" adds a violation, and the "handler finds a fault" case expects that to
    // produce failed(2). Any other Id leaves the reply default-constructed.
    sim::SimReply r;
    if (req.json["Id"].asString() == "bad")
        r.violations.push_back("Id \"bad\" is not a terminal id");
    return r;
}

// Each test gets a fresh server on an ephemeral port with the TestPost handler registered. Clients
// talk to it only through bytes on a socket.
class SimServerTest : public ::testing::Test
{
protected:
    // A 1000 ms limit for incomplete messages. MalformedMessagesAreViolations restarts with 300 ms
    // so that its stalled bodies are refused sooner.
    void SetUp() override { startServer(1000); }

    void startServer(int incompleteLimitMs)
    {
        // The previous server is destroyed before the new one is built, so only one server is
        // alive at a time when startServer is called again.
        server.reset();
        sim::SimOptions o;
        o.port = 0;
        o.verbose = false;
        o.incompleteLimitMs = incompleteLimitMs;
        server = std::make_unique<sim::SimServer>(o);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        ASSERT_NE(server->port(), 0);
        // The handler is registered after start, so a restarted server also knows TestPost.
        server->registerPostHandler("TestPost", testPostHandler);
    }

    // EXPECT rather than ASSERT, because this helper returns a value. The login uses CSeq 1, which
    // is why every test continues at 2 and why "CSeq used twice" resends 1.
    std::unique_ptr<Client> loggedIn()
    {
        auto c = std::make_unique<Client>(server->port());
        EXPECT_TRUE(c->connected());
        c->send(login(1));
        EXPECT_EQ(c->readMessage(), ok(1));
        return c;
    }

    bool hasViolation(const std::string &part)
    {
        // The wait is for up to 2000 ms because a violation can be recorded after its reply has
        // already reached the client. Any substring match counts.
        return waitFor([&] {
            for (const std::string &v : server->violations()) {
                if (v.find(part) != std::string::npos)
                    return true;
            }
            return false;
        }, 2000);
    }

    std::unique_ptr<sim::SimServer> server;
};

// The accepted cases carry proofs computed outside Qt (HMAC-SHA1 over the sign text), one of
// them with a key longer than the 64-byte block.
TEST_F(SimServerTest, LoginOutcomes)
{
    // 70 bytes is longer than the 64-byte HMAC-SHA1 block, so the key is hashed before use, which
    // is the case the second proof exercises.
    const std::string longPassword(70, 'k');
    server->addAccount("longkey", longPassword);
    const std::string t = "2020-01-02 03:04:05";
    struct Case
    {
        const char *what;
        std::string name;
        std::string proof;
        bool accepted;
    };
    // The first two proofs are fixed hex computed elsewhere for time t. The refused ones come from
    // proofFor with a wrong password, an unknown user, or a capitalised name, so names are matched
    // case-sensitively.
    const Case cases[] = {
        {"demo account", "admin", "a8195372cda9889218ef98fe60f1b66760b569c7", true},
        {"long key", "longkey", "e49c50e14f79c8613b1c36b8cb390f626b01d86a", true},
        {"wrong password", "admin", proofFor("admin", "admin124", t), false},
        {"unknown user", "nobody", proofFor("nobody", "admin123", t), false},
        {"user name case", "Admin", proofFor("Admin", "admin123", t), false},
    };
    int cseq = 1;
    // Every case uses its own connection. cseq runs 1 to 5 across them, so each expected reply
    // names its own case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Client client(server->port());
        client.send(loginWithProof(cseq, c.name, c.proof, t));
        EXPECT_EQ(client.readMessage(), c.accepted ? ok(cseq) : failed(cseq));
        ++cseq;
    }
    // Two, the number of accepted cases; refused logins are not counted.
    EXPECT_EQ(server->loginCount(), 2);
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

TEST_F(SimServerTest, RefuseLoginsModeThenAcceptAgain)
{
    Client c(server->port());
    // A correct login is refused while the mode is on and is not counted. The same connection then
    // logs in with CSeq 2 once the mode is off.
    server->setRefuseLogins(true);
    c.send(login(1));
    EXPECT_EQ(c.readMessage(), failed(1));
    EXPECT_EQ(server->loginCount(), 0);
    server->setRefuseLogins(false);
    c.send(login(2));
    EXPECT_EQ(c.readMessage(), ok(2));
    EXPECT_EQ(server->loginCount(), 1);
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

TEST_F(SimServerTest, KeepAliveAnsweredWithItsCSeq)
{
    auto c = loggedIn();
    c->send(online(12));
    EXPECT_EQ(c->readMessage(), ok(12));
    // Two messages: the login from loggedIn and the keep-alive. received() keeps the exact bytes.
    EXPECT_EQ(server->messageCount(), 2);
    EXPECT_EQ(server->received().back(), "ONLINE DBP/1.0\r\nCSeq: 12\r\n\r\n");
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

TEST_F(SimServerTest, SystemTimeIsNow)
{
    auto c = loggedIn();
    c->send(systemTime(2));
    std::string reply = c->readMessage();
    std::string body = bodyOf(reply);
    // The reply header is compared byte for byte. It carries "CSeq: 2" with a blank even though
    // the request had none, and its Content-Length equals the body size.
    EXPECT_EQ(reply.substr(0, reply.size() - body.size()),
              "DBP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length:" + num(body.size()) + "\r\n\r\n");
    Json::Value v;
    ASSERT_TRUE(parseJson(body, &v)) << body;
    ASSERT_TRUE(v["SystemTime"].isString()) << body;
    long long reported = std::stoll(v["SystemTime"].asString());
    // SystemTime is a decimal string of epoch seconds, accepted within 5 s of the test's clock.
    EXPECT_LE(std::llabs(reported - static_cast<long long>(std::time(nullptr))), 5);
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

TEST_F(SimServerTest, QueriesAnswerRowsOfStrings)
{
    auto c = loggedIn();
    struct Case
    {
        const char *type;
        const char *subtype;
        const char *sql;
    };
    const Case cases[] = {
        {"SqlConfig", "TerminalList", "select * from ipamp"},
        {"SqlConfig", "M02ButtonCall", "select * from m02buttoncall where terminalId = 0"},
        {"SqlLog", "SqlLog", "select count(*) as n from talklog"},
    };
    int cseq = 2;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sql);
        c->send(query(cseq, k.type, k.subtype, k.sql));
        std::string reply = c->readMessage();
        std::string body = bodyOf(reply);
        EXPECT_EQ(reply.substr(0, reply.size() - body.size()),
                  "DBP/1.0 200 OK\r\nCSeq: " + num(cseq) + "\r\nContent-Length:" +
                      num(body.size()) + "\r\n\r\n");
        Json::Value rows;
        ASSERT_TRUE(parseJson(body, &rows)) << body;
        ASSERT_TRUE(rows.isArray());
        // Only the terminal list must have rows; the other queries may return an empty array.
        if (std::string(k.subtype) == "TerminalList") {
            EXPECT_GT(rows.size(), 0u);
        }
        for (const Json::Value &row : rows) {
            ASSERT_TRUE(row.isObject());
            // Every value is a string, including the result of count(*).
            for (const std::string &name : row.getMemberNames())
                EXPECT_TRUE(row[name].isString()) << name;
        }
        ++cseq;
    }
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

TEST_F(SimServerTest, StatementsOtherThanOneSelectAreRefusedAndNotRun)
{
    auto c = loggedIn();
    c->send(query(2, "SqlConfig", "TerminalList", "select * from ipamp"));
    // The table's rows before the refused statements. Getting the same body at the end shows the
    // delete and update were not run.
    const std::string before = bodyOf(c->readMessage());
    const char *statements[] = {
        "delete from ipamp",
        "select * from ipamp; delete from ipamp",
        "update ipamp set name = 'x'",
        "select * from no_such_table",
    };
    int cseq = 3;
    for (const char *sql : statements) {
        SCOPED_TRACE(sql);
        // Violations are cleared per statement so that hasViolation matches only the one just
        // sent.
        server->clearViolations();
        c->send(query(cseq, "SqlConfig", "TerminalList", sql));
        EXPECT_EQ(c->readMessage(), failed(cseq));
        EXPECT_TRUE(hasViolation("SQL refused"));
        ++cseq;
    }
    c->send(query(cseq, "SqlConfig", "TerminalList", "select * from ipamp"));
    EXPECT_EQ(bodyOf(c->readMessage()), before);
}

// Each case runs against a fresh server; the reply list is what the client must read, in order.
TEST_F(SimServerTest, MalformedMessagesAreViolations)
{
    // 11 bytes: ten of JSON plus the LF. The byte counts expected in the cases below are derived
    // from this.
    const std::string body = "{\"Id\":\"5\"}\n";
    const std::string t = nowText();
    const std::string proof = proofFor("admin", "admin123", t);
    // The same proof in capitals, so only letter case differs and the refusal can come only from
    // the "40 lowercase hex" rule.
    std::string upperProof = proof;
    for (char &ch : upperProof)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Used raw in "headers out of order", where Packet-Type comes after Content-Length, so the
    // login is refused and loginCount stays 0.
    const std::string loginBody =
        "{\"Name\":\"admin\",\"PassWord\":\"" + proof + "\",\"Time\":\"" + t + "\"}\n";
    struct Case
    {
        const char *what;
        bool loginFirst;
        std::string bytes;
        std::vector<std::string> replies;
        const char *violation;
    };
    // Traced counts: Content-Length 8 against the 11-byte body leaves 3 stray bytes before
    // online(3). Declaring 15 leaves the server waiting with only 11, until the 300 ms limit.
    // Declaring 11 plus the keep-alive's size swallows that keep-alive, yet the expected replies
    // still include ok(3). {"Name":"a"} plus LF is 13.
    const std::vector<Case> cases = {
        {"misspelled header", true,
         "POST DBP/1.0\r\nCSeq: 2\r\nPacket-Tpye:TestPost\r\nContent-Length:" + num(body.size()) +
             "\r\n\r\n" + body,
         {failed(2)}, "headers [CSeq, Packet-Tpye, Content-Length]"},
        {"CSeq without blank on a typed post", true,
         "POST DBP/1.0\r\nCSeq:2\r\nPacket-Type:TestPost\r\nContent-Length:" + num(body.size()) +
             "\r\n\r\n" + body,
         {failed(2)}, "should read \"CSeq: <n>\""},
        {"CSeq with blank on the system-time query", true,
         "GET DBP/1.0\r\nCSeq: 2\r\nPacket-Type:GetSystemTime\r\nContent-Length:0\r\n\r\n",
         {failed(2)}, "should read \"CSeq:<n>\""},
        {"blank after Packet-Type:", true,
         "POST DBP/1.0\r\nCSeq: 2\r\nPacket-Type: TestPost\r\nContent-Length:" +
             num(body.size()) + "\r\n\r\n" + body,
         {failed(2)}, "should read \"Packet-Type:<name>\""},
        {"no blank after Packet-Subtype:", true,
         "GET DBP/1.0\r\nCSeq: 2\r\nPacket-Type:SqlConfig\r\nPacket-Subtype:TerminalList\r\n"
         "Content-Length:19\r\n\r\nselect * from ipamp",
         {failed(2)}, "should read \"Packet-Subtype: <name>\""},
        {"blank after Content-Length:", true,
         "POST DBP/1.0\r\nCSeq: 2\r\nPacket-Type:TestPost\r\nContent-Length: " +
             num(body.size()) + "\r\n\r\n" + body,
         {failed(2)}, "should read \"Content-Length:<n>\""},
        {"headers out of order", false,
         "LOGIN DBP/1.0\r\nCSeq: 2\r\nContent-Length:" + num(loginBody.size()) +
             "\r\nPacket-Type:TalkManagerLogin\r\n\r\n" + loginBody,
         {failed(2)}, "headers [CSeq, Content-Length, Packet-Type]"},
        {"missing CSeq", true, "ONLINE DBP/1.0\r\n\r\n", {"DBP/1.0 400 FAILED\r\n\r\n"},
         "missing CSeq"},
        {"Content-Length shorter than the body", true,
         "POST DBP/1.0\r\nCSeq: 2\r\nPacket-Type:TestPost\r\nContent-Length:" +
             num(body.size() - 3) + "\r\n\r\n" + body + online(3),
         {failed(2), ok(3)}, "3 stray bytes"},
        {"one CR LF too many after a keep-alive", true, online(2) + "\r\n", {ok(2)},
         "2 stray bytes after the previous message"},
        {"Content-Length longer than the body, then silence", true,
         "POST DBP/1.0\r\nCSeq: 2\r\nPacket-Type:TestPost\r\nContent-Length:" +
             num(body.size() + 4) + "\r\n\r\n" + body,
         {failed(2)}, "but only 11 body bytes arrived"},
        {"Content-Length longer than the body, then the next message", true,
         "POST DBP/1.0\r\nCSeq: 2\r\nPacket-Type:TestPost\r\nContent-Length:" +
             num(body.size() + online(3).size()) + "\r\n\r\n" + body + online(3),
         {failed(2), ok(3)}, "body runs into the next message"},
        {"invalid JSON", true, post(2, "TestPost", "{\"Id\":\"5\"\n"), {failed(2)},
         "invalid JSON body"},
        {"number as JSON value", true, post(2, "TestPost", "{\"Id\":5}\n"), {failed(2)},
         "JSON value of Id is not a string"},
        {"JSON with blanks", true, post(2, "TestPost", "{\"Id\": \"5\"}\n"), {failed(2)},
         "not compact"},
        {"JSON members out of order", true, post(2, "TestPost", "{\"b\":\"1\",\"a\":\"2\"}\n"),
         {failed(2)}, "ascending order"},
        {"JSON without its LF", true, post(2, "TestPost", "{\"Id\":\"5\"}"), {failed(2)},
         "exactly one LF"},
        {"request before login", false, online(2), {failed(2)}, "before a successful login"},
        {"unknown start line", true, "HELLO DBP/1.0\r\nCSeq: 2\r\n\r\n", {failed(2)},
         "unknown start line in HELLO DBP/1.0"},
        {"unknown Packet-Type", true, post(2, "NoSuchType", body), {failed(2)},
         "unknown Packet-Type \"NoSuchType\""},
        {"unknown typed query", true, query(2, "SqlData", "SqlData", "select 1"), {failed(2)},
         "unknown Packet-Type \"SqlData\""},
        {"CSeq used twice", true, online(1), {failed(1)}, "CSeq 1 used twice"},
        {"uppercase proof", false, loginWithProof(2, "admin", upperProof, t), {failed(2)},
         "40 lowercase hex"},
        {"login time pattern", false,
         loginWithProof(2, "admin", proofFor("admin", "admin123", "2020-1-2 3:04:05"),
                        "2020-1-2 3:04:05"),
         {failed(2)}, "is not yyyy-MM-dd hh:mm:ss"},
        {"missing login members", false,
         "LOGIN DBP/1.0\r\nCSeq: 2\r\nPacket-Type:TalkManagerLogin\r\nContent-Length:13\r\n\r\n"
         "{\"Name\":\"a\"}\n",
         {failed(2)}, "login members [Name]"},
        {"handler finds a fault", true, post(2, "TestPost", "{\"Id\":\"bad\"}\n"), {failed(2)},
         "is not a terminal id"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh server per case keeps violations, used CSeqs and login state from one case out
        // of the next. The 300 ms limit lets the "then silence" case fail inside hasViolation's
        // 2000 ms wait.
        startServer(300);
        std::unique_ptr<Client> c;
        if (k.loginFirst) {
            c = loggedIn();
        } else {
            c = std::make_unique<Client>(server->port());
        }
        c->send(k.bytes);
        for (const std::string &reply : k.replies)
            EXPECT_EQ(c->readMessage(), reply);
        EXPECT_TRUE(hasViolation(k.violation)) << joined(server->violations());
        // Cases that send without logging in first, including the malformed logins, must leave no
        // login counted.
        EXPECT_EQ(server->loginCount(), k.loginFirst ? 1 : 0);
    }
}

TEST_F(SimServerTest, TwoMessagesInOneWriteAreBothAnswered)
{
    auto c = loggedIn();
    // Both messages in a single write; the replies must come back in order.
    c->send(online(2) + systemTime(3));
    EXPECT_EQ(c->readMessage(), ok(2));
    EXPECT_EQ(c->readMessage().rfind("DBP/1.0 200 OK\r\nCSeq: 3\r\nContent-Length:", 0), 0u);
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

TEST_F(SimServerTest, MessageSplitAcrossWritesIsAnsweredOnceComplete)
{
    auto c = loggedIn();
    const std::string msg = query(2, "SqlConfig", "TerminalList", "select * from ipamp");
    // The cuts fall inside the start line, between the last header's CR LF and the blank line's CR
    // LF (find returns the first of the four bytes, so +2 lands between them), and 4 bytes before
    // the body ends.
    const size_t cuts[] = {5, msg.find("\r\n\r\n") + 2, msg.size() - 4};
    size_t from = 0;
    for (size_t cut : cuts) {
        c->send(msg.substr(from, cut - from));
        // No reply is allowed while any part of the message is still missing.
        EXPECT_TRUE(c->quietFor(100)) << "answered after " << cut << " bytes";
        from = cut;
    }
    c->send(msg.substr(from));
    EXPECT_EQ(c->readMessage().rfind("DBP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length:", 0), 0u);
    // The login plus one query, so the pieces counted as a single message.
    EXPECT_EQ(server->messageCount(), 2);
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

TEST_F(SimServerTest, SilentModeChecksButAnswersNothing)
{
    server->setSilent(true);
    Client c(server->port());
    // A valid login and a keep-alive missing the blank. Both are counted and checked, but no login
    // is recorded and nothing is answered.
    c.send(login(1) + "ONLINE DBP/1.0\r\nCSeq:2\r\n\r\n");
    EXPECT_TRUE(c.quietFor(300));
    EXPECT_EQ(server->messageCount(), 2);
    EXPECT_EQ(server->loginCount(), 0);
    EXPECT_TRUE(hasViolation("should read \"CSeq: <n>\""));
    server->setSilent(false);
    c.send(login(3));
    // The same connection logs in once silent mode is off again.
    EXPECT_EQ(c.readMessage(), ok(3));
}

TEST_F(SimServerTest, ReplyDelayHoldsTheReply)
{
    auto c = loggedIn();
    // Set after the login, so only the keep-alive's reply is held; 290 ms leaves slack for timer
    // granularity.
    server->setReplyDelayMs(300);
    auto sent = SteadyClock::now();
    c->send(online(2));
    EXPECT_EQ(c->readMessage(), ok(2));
    EXPECT_GE(SteadyClock::now() - sent, Ms(290));
}

TEST_F(SimServerTest, DropConnectionsClosesEveryClient)
{
    auto a = loggedIn();
    Client b(server->port());
    // Accepting happens on the server's side, so the test waits until both connections are
    // registered, the unlogged one included.
    ASSERT_TRUE(waitFor([&] { return server->connectionCount() == 2; }));
    server->dropConnections();
    EXPECT_TRUE(a->closedWithin(2000));
    EXPECT_TRUE(b.closedWithin(2000));
    EXPECT_EQ(server->connectionCount(), 0);
    // After a drop the server still accepts and logs in new clients.
    Client again(server->port());
    again.send(login(5));
    EXPECT_EQ(again.readMessage(), ok(5));
}

TEST_F(SimServerTest, PushesArriveExactlyAtEveryClient)
{
    auto a = loggedIn();
    Client b(server->port()); // not logged in: pushes still reach it
    ASSERT_TRUE(waitFor([&] { return server->connectionCount() == 2; }));
    // The raw push goes out byte for byte. The typed pushes get the server's own CSeqs 1 and 2,
    // which are independent of any client's numbering.
    const std::string raw = "POST DBP/1.0\r\nCSeq: 77\r\nPacket-Type:Anything\r\n\r\n";
    const std::string conflict =
        "[{\"ip\":\"192.168.1.20\",\"name\":\"\",\"terminalId\":\"17\",\"type\":\"Mic11\"}]";
    const std::string rows = "[{\"name\":\"Hall\",\"terminalId\":\"3\"}]";
    server->push(raw);
    server->pushTerminalConflict(conflict);
    server->pushSqlConfig("mic02", rows);
    const std::string expected =
        raw + "POST DBP/1.0\r\nCSeq: 1\r\nPacket-Type:TerminalConflict\r\nContent-Length:" +
        num(conflict.size()) + "\r\n\r\n" + conflict +
        "POST DBP/1.0\r\nCSeq: 2\r\nPacket-Type:SqlConfig\r\nPacket-Subtype:mic02\r\n"
        "Content-Length:" +
        num(rows.size()) + "\r\n\r\n" + rows;
    // Both clients receive the identical stream, even the one that never logged in. quietFor then
    // shows that nothing follows it.
    EXPECT_EQ(a->readBytes(expected.size()), expected);
    EXPECT_EQ(b.readBytes(expected.size()), expected);
    EXPECT_TRUE(a->quietFor(100));
}

TEST_F(SimServerTest, TypedPostReachesItsHandlerWhosePushesFollowTheReply)
{
    sim::SimRequest seen;
    // The handler copies the request into seen by reference and returns an empty-array body plus
    // one SqlConfig push built from the posted Id.
    server->registerPostHandler("TestRows", [&seen](const sim::SimRequest &req, sim::SimStore &) {
        seen = req;
        sim::SimReply r;
        r.body = "[]";
        const std::string id = req.json["Id"].asString();
        r.pushes.push_back({"SqlConfig", "mic11", "[{\"terminalId\":\"" + id + "\"}]"});
        return r;
    });
    auto a = loggedIn();
    Client b(server->port());
    ASSERT_TRUE(waitFor([&] { return server->connectionCount() == 2; }));
    // Name carries non-ASCII UTF-8 bytes, which are checked below to reach the handler unchanged.
    a->send(post(2, "TestRows", "{\"Id\":\"42\",\"Name\":\"\xe5\xa4\xa7\xe5\x8e\x85\"}\n"));
    const std::string rows = "[{\"terminalId\":\"42\"}]";
    const std::string push = "POST DBP/1.0\r\nCSeq: 1\r\nPacket-Type:SqlConfig\r\n"
                             "Packet-Subtype:mic11\r\nContent-Length:" +
                             num(rows.size()) + "\r\n\r\n" + rows;
    // The reply reaches the poster before its push. The push carries CSeq 1 because it is this
    // server's first push.
    EXPECT_EQ(a->readMessage(), "DBP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length:2\r\n\r\n[]");
    EXPECT_EQ(a->readMessage(), push);
    EXPECT_EQ(b.readMessage(), push);
    EXPECT_EQ(seen.cseq, 2);
    EXPECT_EQ(seen.type, "TestRows");
    EXPECT_EQ(seen.json["Name"].asString(), "\xe5\xa4\xa7\xe5\x8e\x85");
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

} // namespace
