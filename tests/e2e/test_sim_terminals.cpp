// The simulator's terminal side seen from the wire: table reads, write packets with the rows
// they push, refusals and violations, removal, live state changes.

#include "../common/SimClient.h"

#include "SimServer.h"
#include "SimStore.h"
#include "SimTerminals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace simclient;
using Members = std::vector<std::pair<std::string, std::string>>;

// Statement that both AllCallMicList and AllCallM12List send. It unions terminalId, name and type
// from four terminal tables, ordered by terminalId. The expected ids are therefore the ascending
// terminalIds of those four tables, which idsOf builds.
const char *const kUnionCall =
    "select terminalId,name,type from mic02 union select terminalId,name,type from mic04 union "
    "select terminalId,name,type from mic11 union select terminalId,name,type from m12 order by "
    "terminalId";
// Statement for AllPlayTerminalList. It adds the exten column and unions mic02, mic04 and ipamp,
// still ordered by terminalId.
const char *const kUnionPlay =
    "select terminalId,name,type,exten from mic02 union select terminalId,name,type,exten from "
    "mic04 union select terminalId,name,type,exten from ipamp order by terminalId";

// Builds a packet of the given Packet-Type whose body is the compact JSON object made from the
// member pairs. The caller chooses cseq, so exchange can hand in the next free CSeq.
std::string postJson(int cseq, const std::string &type, const Members &members)
{
    return post(cseq, type, compact(object(members)));
}

// Rows as "a/b/c" per row (the named members in order), rows joined by " | ".
std::string render(const Json::Value &rows, const std::vector<std::string> &members)
{
    // Rows are only separated, not terminated, by " | ", so an empty array renders as "". The "m12
    // regions emptied" case relies on that.
    std::string out;
    for (const Json::Value &row : rows) {
        if (!out.empty())
            out += " | ";
        // A "/" goes before every member but the first. For example, members {"name", "broVol"} on
        // a row with name "North Field" and broVol "35" render as "North Field/35".
        for (size_t i = 0; i < members.size(); ++i)
            out += (i ? "/" : "") + row[members[i]].asString();
    }
    return out;
}

// Every reply and push body in these tests must pass this: an array whose elements are objects
// whose members are all JSON strings. An empty array passes; a bare object or a number anywhere
// fails.
bool allStrings(const Json::Value &rows)
{
    if (!rows.isArray())
        return false;
    for (const Json::Value &row : rows) {
        if (!row.isObject())
            return false;
        for (const std::string &name : row.getMemberNames()) {
            if (!row[name].isString())
                return false;
        }
    }
    return true;
}

// One table push as readPush takes it apart. subtype is the Packet-Subtype, which the tests
// compare with a table name. body is the raw body text, kept so it can be compared byte for byte
// with the store's JSON. rows is that body parsed.
struct Push
{
    std::string subtype;
    std::string body;
    Json::Value rows;
};

// Each test gets its own server and a logged-in client. cseq is the CSeq the next request will
// carry, and only exchange advances it.
class SimTerminalsTest : public ::testing::Test
{
protected:
    // Seed 1 without live changes. Tests that need another seed or live mode call startServer
    // again, which replaces both server and client.
    void SetUp() override { startServer(1); }

    void startServer(uint64_t seed, bool live = false)
    {
        // The client is dropped before the server it is connected to, and both are dropped before
        // the new server starts.
        client.reset();
        server.reset();
        sim::SimOptions o;
        // Port 0 is passed; the client connects to whatever server->port() reports after start.
        o.port = 0;
        o.verbose = false;
        o.speakerCheckMs = 100;
        // The seed passed in decides the sequence of live changes; SameSeedSameLiveChanges depends
        // on it.
        o.liveSeed = seed;
        o.live = live;
        o.liveIntervalMs = 50;
        server = std::make_unique<sim::SimServer>(o);
        std::string error;
        // A fatal assertion here returns only from startServer, so the failure is recorded while
        // the calling test goes on.
        ASSERT_TRUE(server->start(&error)) << error;
        client = std::make_unique<Client>(server->port());
        ASSERT_TRUE(client->connected());
        // Login uses CSeq 1, so its reply must be exactly ok(1) and the first request after it
        // uses 2.
        client->send(login(1));
        std::string reply = client->readMessage();
        // rfind at position 0 is a starts-with test. In live mode, server pushes, which start with
        // the POST line, are skipped until the login reply arrives.
        while (live && reply.rfind("POST DBP/1.0\r\n", 0) == 0)
            reply = client->readMessage(); // a live change may come first
        ASSERT_EQ(reply, ok(1));
        // Reset here as well as at the field, because startServer can run several times within one
        // test.
        cseq = 2;
    }

    // Takes the next CSeq, builds the message with it, sends it, and returns the first message
    // read as the reply. A push is therefore expected only after the reply and is read separately
    // with readPush. used, when given, receives the CSeq so the caller can check that the reply
    // carries it.
    std::string exchange(const std::function<std::string(int)> &message, int *used = nullptr)
    {
        const int n = cseq++;
        if (used)
            *used = n;
        client->send(message(n));
        return client->readMessage();
    }

    // Sends the message and reads its reply: "DBP/1.0 200 OK" or "DBP/1.0 400 FAILED" with the
    // message's CSeq and no body.
    ::testing::AssertionResult answered(const std::function<std::string(int)> &message,
                                        bool accepted)
    {
        // The expected reply is built from the CSeq that exchange actually used.
        int n = 0;
        const std::string reply = exchange(message, &n);
        const std::string want = accepted ? ok(n) : failed(n);
        // The comparison is by whole string, so a body, an extra header or a different CSeq each
        // count as a failure.
        if (reply == want)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "reply \"" << reply << "\" where \"" << want << "\" belongs";
    }

    // The next message must be a table push in exactly the server's form.
    bool readPush(Push *p)
    {
        // regex_match must cover the whole head. That pins the header order and spelling, a CSeq
        // without leading zero, Packet-Type SqlConfig, and a subtype of lowercase letters and
        // digits.
        const std::string msg = client->readMessage();
        static const std::regex head("POST DBP/1\\.0\r\nCSeq: [1-9][0-9]*\r\n"
                                     "Packet-Type:SqlConfig\r\nPacket-Subtype:([a-z0-9]+)\r\n"
                                     "Content-Length:([0-9]+)\r\n\r\n");
        std::smatch m;
        const std::string h = headOf(msg);
        if (!std::regex_match(h, m, head)) {
            ADD_FAILURE() << "not a table push: " << msg;
            return false;
        }
        p->subtype = m[1];
        p->body = bodyOf(msg);
        // size() counts bytes, so multibyte names such as the Chinese LED text count by their
        // encoded length. EXPECT keeps going, so the rows are still checked after a length
        // mismatch.
        EXPECT_EQ(std::to_string(p->body.size()), m[2].str());
        // Fails when the body is not JSON or when any row member is not a string.
        if (!parseJson(p->body, &p->rows) || !allStrings(p->rows)) {
            ADD_FAILURE() << "push rows are not an array of string members: " << p->body;
            return false;
        }
        return true;
    }

    // Reads the store directly, not over the wire. Pushes and replies are compared byte for byte
    // with this text, so both must render rows the same way.
    std::string storeJson(const std::string &sql)
    {
        std::string json;
        std::string error;
        EXPECT_TRUE(server->store().queryJson(sql, {}, &json, &error)) << error << ": " << sql;
        return json;
    }

    // If the text does not parse, the failure is recorded and a null Json::Value is returned,
    // whose size() is 0.
    Json::Value storeRows(const std::string &sql)
    {
        Json::Value rows;
        EXPECT_TRUE(parseJson(storeJson(sql), &rows));
        return rows;
    }

    // Used to put terminals into a given state before a request. A failing statement stops only
    // this helper.
    void exec(const std::string &sql)
    {
        std::string error;
        ASSERT_TRUE(server->store().exec(sql, &error)) << error << ": " << sql;
    }

    // Every terminal, book, binding and group row, to show that a refused request changed
    // nothing.
    std::string dump()
    {
        // One JSON text per table, one per line. Two equal dumps show that none of these tables
        // changed, but tables outside this list are not covered.
        std::string all;
        for (const char *t : {"mic11", "m12", "mic02", "mic04", "capm03", "firealarm", "ipamp",
                              "tts01", "m02buttoncall", "m04buttoncall", "m11call", "m11monitor",
                              "m11transfercall", "m11broadcast", "m11soundsource", "m12call",
                              "m12broadcast", "m12soundsource", "callservergroup"})
            all += storeJson(std::string("select * from ") + t) + "\n";
        return all;
    }

    // Polls the server's violation texts, with 1000 passed as the wait limit, until one contains
    // part. Matching a substring lets each case give only the distinctive piece of its message.
    bool hasViolation(const std::string &part)
    {
        return waitFor(
            [&] {
                for (const std::string &v : server->violations()) {
                    if (v.find(part) != std::string::npos)
                        return true;
                }
                return false;
            },
            1000);
    }

    // Owned by the fixture. startServer replaces both; client is reset first.
    std::unique_ptr<sim::SimServer> server;
    std::unique_ptr<Client> client;
    int cseq = 2;
};

// Each packet is answered with its CSeq, changes the store and pushes the full changed rows of
// its table, exactly as a read of that table returns them.
TEST_F(SimTerminalsTest, WritePacketsChangeTheStoreAndPushTheirRows)
{
    // Amplifier 7 gets the type text 'IP' before the monitor and transfer books name it as
    // IpAmp_7. Their expected type number is still 2.
    exec("update ipamp set type = 'IP' where terminalId = 7");
    // where is appended after "where" in a select on table, so it may also carry an "order by".
    // members picks what render shows, and expected is the same text for the push and for the
    // store.
    struct Case
    {
        const char *what;
        std::function<std::string(int)> message;
        const char *table;
        std::string where; // selects the pushed rows in the store
        std::vector<std::string> members;
        std::string expected;
    };
    // Captures type and members by value, so the message can be rebuilt later with whatever CSeq
    // exchange hands it.
    auto packet = [](const char *type, Members m) {
        return [type, m](int n) { return postJson(n, type, m); };
    };
    // Books take their orderId from token order; for example, "Mic02_141 M12_121 Mic11_102" gives
    // orderIds 1, 2 and 3. SetFRTrigger replaces entry Channel of the "!!!"-separated list:
    // channel 2 turns the third entry into "West Stairs#$%3". On terminal 193, channel 3 lies past
    // a two-entry list, so an empty "#$%0" entry is put in before "Roof". The CallService Add with
    // Id "0" is expected under groupId 4.
    const std::vector<Case> cases = {
        {"talk station settings",
         packet("ModTalkTerminal", {{"BellVol", "11"},
                                    {"BroVol", "12"},
                                    {"CallVol", "13"},
                                    {"CapVol", "14"},
                                    {"Id", "101"},
                                    {"Name", "前台 Desk"},
                                    {"PttMode", "1"}}),
         "mic11",
         "terminalId = 101",
         {"name", "bellVol", "broVol", "callVol", "capVol", "pttMode"},
         "前台 Desk/11/12/13/14/1"},
        {"mic02 settings",
         packet("ModTalkTerminal", {{"BellVol", "0"},
                                    {"BroVol", "100"},
                                    {"CallVol", "50"},
                                    {"CapVol", "20"},
                                    {"Id", "141"},
                                    {"Name", "Hall Paging"}}),
         "mic02",
         "terminalId = 141",
         {"name", "broVol", "capVol"},
         "Hall Paging/100/20"},
        {"m12 rename",
         packet("ModTalkTerminal", {{"BellVol", "0"},
                                    {"BroVol", "0"},
                                    {"CallVol", "0"},
                                    {"CapVol", "0"},
                                    {"Id", "121"},
                                    {"Name", "Gate 2"}}),
         "m12",
         "terminalId = 121",
         {"name"},
         "Gate 2"},
        {"amplifier name and volume",
         packet("IpAmpSet", {{"BroVol", "35"}, {"Id", "3"}, {"Name", "North Field"}}),
         "ipamp",
         "terminalId = 3",
         {"name", "broVol"},
         "North Field/35"},
        {"mic04 volume",
         packet("IpAmpSet", {{"BroVol", "44"}, {"Id", "161"}, {"Name", "Front Desk Paging"}}),
         "mic04",
         "terminalId = 161",
         {"broVol"},
         "44"},
        {"mic04 LED",
         packet("ModM04Led", {{"DisplayTime", "15"},
                              {"Id", "162"},
                              {"LedColor", "28"},
                              {"LedTxt", "请安静"},
                              {"SwitchMode", "4"}}),
         "mic04",
         "terminalId = 162",
         {"ledColor", "switchMode", "displayTime", "ledTxt"},
         "28/4/15/请安静"},
        {"capture unit",
         packet("CapM03Set",
                {{"CapSamplerate", "32000"}, {"CapVol", "8"}, {"Id", "181"}, {"Name", "A"}}),
         "capm03",
         "terminalId = 181",
         {"name", "capVol", "capSamplerate"},
         "A/8/32000"},
        {"fire alarm name",
         packet("SetFRName", {{"Id", "192"}, {"Name", "Main Panel"}, {"TriggerType", "0"}}),
         "firealarm",
         "terminalId = 192",
         {"name", "triggerType"},
         "Main Panel/0"},
        {"fire alarm channel",
         packet("SetFRTrigger", {{"Channel", "2"},
                                 {"ChannelName", "West Stairs"},
                                 {"Id", "192"},
                                 {"SourceId", "3"},
                                 {"StopPlay", "1"},
                                 {"TriggerSwitch", "0"}}),
         "firealarm",
         "terminalId = 192",
         {"broadcast", "broadcastTrigger", "stopBroadcast"},
         "Lobby#$%2!!!East Wing#$%2!!!West Stairs#$%3!!!Basement#$%0/3/4"},
        {"fire alarm channel past the list",
         packet("SetFRTrigger", {{"Channel", "3"},
                                 {"ChannelName", "Roof"},
                                 {"Id", "193"},
                                 {"SourceId", "0"},
                                 {"StopPlay", "0"},
                                 {"TriggerSwitch", "1"}}),
         "firealarm",
         "terminalId = 193",
         {"broadcast", "broadcastTrigger"},
         "宿舍A#$%2!!!宿舍B#$%2!!!#$%0!!!Roof#$%0/11"},
        {"TTS name",
         packet("TTs01Name", {{"Id", "202"}, {"Name", "Unit Two"}}),
         "tts01",
         "terminalId = 202",
         {"name"},
         "Unit Two"},
        {"amplifier power off",
         packet("IpAmpPower", {{"Id", "2"}, {"Power", "0"}}),
         "ipamp",
         "terminalId = 2",
         {"power"},
         "0"},
        {"amplifier power on",
         packet("IpAmpPower", {{"Id", "2"}, {"Power", "1"}}),
         "ipamp",
         "terminalId = 2",
         {"power"},
         "1"},
        {"amplifier thresholds",
         [](int n) { return playTermConfig(n, 5, 70, 55, 90); },
         "ipamp",
         "terminalId = 5",
         {"warnTempThreshold", "fanTempThreshold", "maxVol"},
         "70/55/90"},
        {"mic02 buttons",
         [](int n) {
             // Built by hand because ButtonCalls is an array of objects, which a flat Members list
             // cannot express.
             Json::Value b(Json::objectValue);
             b["Action"] = "Mod";
             b["Id"] = "145";
             b["AlarmCall"] = " ";
             b["ButtonCalls"].append(object({{"CallServiceGroup", "0"},
                                             {"Mic11", "103"},
                                             {"StartCall", "ButtonPopUp"},
                                             {"StopCall", "ButtonLongPress"}}));
             b["ButtonCalls"].append(object({{"CallServiceGroup", "2"},
                                             {"Mic11", "0"},
                                             {"StartCall", "AlarmShortPress"},
                                             {"StopCall", "AlarmLongPress"}}));
             b["ButtonCalls"].append(object({{"CallServiceGroup", "0"},
                                             {"Mic11", "0"},
                                             {"StartCall", "Alarm2ShortPress"},
                                             {"StopCall", "Alarm2LongPress"}}));
             // Three buttons are sent, yet the expectation holds four rows ordered by rowid. The
             // fourth renders with empty start and stop calls and 0/0.
             return post(n, "M02ButtonCall", compact(b));
         },
         "m02buttoncall",
         "terminalId = 145 order by rowid",
         {"startCall", "stopCall", "mic11Id", "groupId"},
         "ButtonPopUp/ButtonLongPress/103/0 | AlarmShortPress/AlarmLongPress/0/2 | "
         "Alarm2ShortPress/Alarm2LongPress/0/0 | //0/0"},
        {"mic04 button",
         packet("M04ButtonCall", {{"Action", "Mod"},
                                  {"CallServiceGroup", "3"},
                                  {"Id", "163"},
                                  {"Mic11", "0"},
                                  {"StartCall", "ButtonPushDown"},
                                  {"StopCall", "ButtonLongPress"}}),
         "m04buttoncall",
         "terminalId = 163",
         {"startCall", "stopCall", "mic11Id", "groupId"},
         "ButtonPushDown/ButtonLongPress/0/3"},
        {"talk station call book",
         packet("M11CallBook",
                {{"Action", "Mod"}, {"Contacts", "Mic02_141 M12_121 Mic11_102"}, {"Id", "101"}}),
         "m11call",
         "terminalId = 101 order by orderId",
         {"contactId", "contactType", "orderId"},
         "141/5/1 | 121/7/2 | 102/6/3"},
        {"monitor book of an unconfigured station",
         packet("M11MonitorBook",
                {{"Action", "Mod"}, {"Id", "110"}, {"Monitor", "Mic04_161 IpAmp_7"}}),
         "m11monitor",
         "terminalId = 110 order by orderId",
         {"monitorId", "monitorType", "orderId"},
         "161/21/1 | 7/2/2"},
        {"transfer book",
         packet("M11CallTransfer",
                {{"Action", "Mod"}, {"CallTransfer", "M12_122 IpAmp_7"}, {"Id", "101"}}),
         "m11transfercall",
         "terminalId = 101 order by orderId",
         {"transferId", "transferType"},
         "122/7 | 7/2"},
        {"talk station regions",
         packet("M11BroadBook", {{"Action", "Mod"}, {"Id", "101"}, {"RegionId", "3 1"}}),
         "m11broadcast",
         "terminalId = 101 order by orderId",
         {"regionId", "orderId"},
         "3/1 | 1/2"},
        {"talk station sound sources",
         packet("M11SoundSource", {{"Action", "Mod"}, {"Id", "101"}, {"SoundSource", "2 5 1"}}),
         "m11soundsource",
         "terminalId = 101 order by orderId",
         {"sourceId", "orderId"},
         "2/1 | 5/2 | 1/3"},
        {"m12 call book",
         packet("M12CallBook",
                {{"Action", "Mod"}, {"Contacts", "Mic11_101 M12_122"}, {"Id", "121"}}),
         "m12call",
         "terminalId = 121 order by orderId",
         {"contactId", "contactType"},
         "101/6 | 122/7"},
        {"m12 regions emptied",
         packet("M12BroadBook", {{"Action", "Mod"}, {"Id", "121"}, {"RegionId", ""}}),
         "m12broadcast",
         "terminalId = 121",
         {"regionId"},
         ""},
        {"m12 sound sources",
         packet("M12SoundSource", {{"Action", "Mod"}, {"Id", "122"}, {"SoundSource", "4"}}),
         "m12soundsource",
         "terminalId = 122",
         {"sourceId", "orderId"},
         "4/1"},
        {"new call service group",
         packet("CallService", {{"Action", "Add"},
                                {"CallWaitRule", "2"},
                                {"Id", "0"},
                                {"Mic11Id", "104 108"},
                                {"Name", "Night Shift"},
                                {"RingTime", "25"}}),
         "callservergroup",
         "groupId = 4",
         {"name", "callWaitRule", "ringTime", "terminalId"},
         "Night Shift/2/25/104 108"},
        {"changed call service group",
         packet("CallService", {{"Action", "Mod"},
                                {"CallWaitRule", "4"},
                                {"Id", "2"},
                                {"Mic11Id", ""},
                                {"Name", "Security"},
                                {"RingTime", "60"}}),
         "callservergroup",
         "groupId = 2",
         {"name", "callWaitRule", "ringTime", "terminalId"},
         "Security/4/60/"},
    };
    // Each case must produce, in this order: an OK reply, exactly one push, and then silence.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_TRUE(answered(k.message, true));
        Push p;
        // ASSERT ends the test here, because any later push would be read against the wrong case.
        ASSERT_TRUE(readPush(&p));
        EXPECT_EQ(p.subtype, k.table);
        const std::string sql = std::string("select * from ") + k.table + " where " + k.where;
        EXPECT_EQ(render(p.rows, k.members), k.expected);
        // The push and the store must agree on the rendered members as well as on the full body
        // checked next.
        EXPECT_EQ(render(storeRows(sql), k.members), k.expected);
        EXPECT_EQ(p.body, storeJson(sql)); // the full rows, nothing left out
        // A 30 quiet period shows that no second push followed for the same packet.
        EXPECT_TRUE(client->quietFor(30)) << "one push per changed table";
    }
    // Checked once after all cases, because none of these valid packets may be reported.
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

// A message that does not match the packet tables is refused, reported, and changes nothing.
TEST_F(SimTerminalsTest, MalformedPacketsAreRefusedAndReported)
{
    // A valid ModTalkTerminal for terminal 101. Each case below departs from it or from cap in one
    // point, so the violation can name that point.
    const Members talk = {{"BellVol", "1"}, {"BroVol", "2"}, {"CallVol", "3"},
                          {"CapVol", "4"},  {"Id", "101"},   {"Name", "Desk"}};
    // Works on its own copy. It replaces the value of every member with that name, or appends the
    // member if none exists.
    auto with = [](Members m, const std::string &name, const std::string &value) {
        bool found = false;
        for (auto &member : m) {
            if (member.first == name) {
                member.second = value;
                found = true;
            }
        }
        if (!found)
            m.emplace_back(name, value);
        return m;
    };
    // Erase-remove on a copy, which drops every member with that name.
    auto without = [](Members m, const std::string &name) {
        m.erase(std::remove_if(m.begin(), m.end(), [&](const auto &x) { return x.first == name; }),
                m.end());
        return m;
    };
    // A valid CapM03Set for terminal 181.
    const Members cap = {
        {"CapSamplerate", "16000"}, {"CapVol", "8"}, {"Id", "181"}, {"Name", "A"}};
    struct Case
    {
        const char *what;
        std::function<std::string(int)> message;
        const char *violation;
    };
    auto packet = [](const char *type, Members m) {
        return [type, m](int n) { return postJson(n, type, m); };
    };
    // Each case is expected to get a 400 reply, a violation containing the given text, and no
    // push.
    const std::vector<Case> cases = {
        {"wrong member name",
         packet("ModTalkTerminal", with(without(talk, "BroVol"), "BroVolume", "2")),
         "unknown member \"BroVolume\""},
        {"missing member", packet("IpAmpPower", {{"Id", "2"}}), "missing member \"Power\""},
        {"number instead of string",
         [cap](int n) {
             // A member that is a JSON number cannot be written through Members, whose values are
             // strings, so CapVol is overwritten with the number 8.
             Json::Value v = object(cap);
             v["CapVol"] = 8;
             return post(n, "CapM03Set", compact(v));
         },
         "JSON value of CapVol is not a string"},
        {"volume out of range", packet("ModTalkTerminal", with(talk, "CapVol", "101")),
         "\"CapVol\" is \"101\", not a decimal from 0 to 100"},
        {"id with a leading zero", packet("CapM03Set", with(cap, "Id", "0181")),
         "\"Id\" is \"0181\""},
        {"id of another family", packet("CapM03Set", with(cap, "Id", "101")),
         "\"Id\" 101 names a terminal of mic11, not of capm03"},
        {"push-to-talk for a panel",
         packet("ModTalkTerminal", with(with(talk, "Id", "141"), "PttMode", "1")),
         "only talk stations"},
        {"empty name", packet("ModTalkTerminal", with(talk, "Name", "")), "\"Name\" is empty"},
        {"sample rate", packet("CapM03Set", with(cap, "CapSamplerate", "8000")),
         "\"CapSamplerate\" is \"8000\""},
        {"LED colour",
         packet("ModM04Led", {{"DisplayTime", "5"},
                              {"Id", "162"},
                              {"LedColor", "255"},
                              {"LedTxt", ""},
                              {"SwitchMode", "2"}}),
         "\"LedColor\" is \"255\""},
        {"monitor token with the type text of an amplifier",
         packet("M11MonitorBook", {{"Action", "Mod"}, {"Id", "101"}, {"Monitor", "IP_7"}}),
         "terminal 7 has the type"},
        {"book with two blanks",
         packet("M12CallBook",
                {{"Action", "Mod"}, {"Contacts", "Mic11_101  M12_122"}, {"Id", "121"}}),
         "single blanks"},
        {"book action",
         packet("M11BroadBook", {{"Action", "Add"}, {"Id", "101"}, {"RegionId", "1"}}),
         "\"Action\" is \"Add\""},
        {"book naming a target twice",
         packet("M11SoundSource", {{"Action", "Mod"}, {"Id", "101"}, {"SoundSource", "2 2"}}),
         "a second time"},
        {"m04 button calling an amplifier",
         packet("M04ButtonCall", {{"Action", "Mod"},
                                  {"CallServiceGroup", "0"},
                                  {"Id", "163"},
                                  {"Mic11", "3"},
                                  {"StartCall", "ButtonPushDown"},
                                  {"StopCall", "ButtonLongPress"}}),
         "names a terminal of ipamp, not of mic11"},
        {"mic02 buttons out of order",
         [](int n) {
             // Three identical ButtonPopUp buttons. The expected violation names the StartCall of
             // button 2.
             Json::Value b(Json::objectValue);
             b["Action"] = "Mod";
             b["Id"] = "145";
             b["AlarmCall"] = " ";
             for (int i = 0; i < 3; ++i)
                 b["ButtonCalls"].append(object({{"CallServiceGroup", "0"},
                                                 {"Mic11", "0"},
                                                 {"StartCall", "ButtonPopUp"},
                                                 {"StopCall", "ButtonLongPress"}}));
             return post(n, "M02ButtonCall", compact(b));
         },
         "\"StartCall\" of button 2 is \"ButtonPopUp\""},
        {"call service action",
         packet("CallService", {{"Action", "Edit"},
                                {"CallWaitRule", "0"},
                                {"Id", "1"},
                                {"Mic11Id", ""},
                                {"Name", "G"},
                                {"RingTime", "30"}}),
         "\"Action\" is \"Edit\""},
        {"channel name with a separator",
         packet("SetFRTrigger", {{"Channel", "0"},
                                 {"ChannelName", "A!!!B"},
                                 {"Id", "191"},
                                 {"SourceId", "0"},
                                 {"StopPlay", "0"},
                                 {"TriggerSwitch", "0"}}),
         "separator of the channel list"},
        {"talk station removed by its one-character type code",
         packet("RemoveDevice", {{"Id", "110"}, {"Type", std::string(1, '\x06')}}),
         "the type text of a talk station"},
        {"amplifier removed with another type",
         packet("RemoveDevice", {{"Id", "23"}, {"Type", "Mic11"}}),
         "\"Type\" is \"Mic11\" where terminal 23 needs"},
        {"maximum volume", [](int n) { return playTermConfig(n, 5, 70, 55, 101); },
         "\"MaxVol\" is \"101\""},
        {"list read with another statement",
         [](int n) { return configQuery(n, "MicList", "select * from mic11"); },
         "SQL refused (list MicList reads"},
        {"book read with a statement of another list",
         [](int n) {
             // A statement on m11call sent under the FixMonitorList subtype.
             return configQuery(n, "FixMonitorList", "select * from m11call where terminalId = 1");
         },
         "SQL refused (list FixMonitorList"},
        {"m12 name write with the volumes of a talk station",
         packet("ModTalkTerminal", with(talk, "Id", "121")),
         "\"CapVol\" is \"4\" for an m12 terminal, which takes \"0\" only"},
        {"m12 name write with one volume",
         packet("ModTalkTerminal", {{"BellVol", "0"},
                                    {"BroVol", "7"},
                                    {"CallVol", "0"},
                                    {"CapVol", "0"},
                                    {"Id", "122"},
                                    {"Name", "Gate"}}),
         "\"BroVol\" is \"7\" for an m12 terminal"},
        {"fire alarm with an empty name",
         packet("SetFRName", {{"Id", "191"}, {"Name", ""}, {"TriggerType", "0"}}),
         "\"Name\" is empty"},
        {"select under a subtype no list uses",
         [](int n) { return configQuery(n, "AmpList", "select * from ipamp"); },
         "unknown Packet-Subtype \"AmpList\""},
        {"log table read as a configuration list",
         [](int n) { return configQuery(n, "SqlLog", "select * from talklog"); },
         "unknown Packet-Subtype \"SqlLog\""},
        {"unknown one-terminal word", [](int n) { return dataQuery(n, "Cap", 181); },
         "unknown Data \"Cap\""},
        {"re-read with a body", [](int n) { return post(n, "Terminal", "{}\n"); },
         "Packet-Type \"Terminal\" carries a body"},
    };
    // Terminals 110 and 23 are taken offline first. Their RemoveDevice cases are then refused
    // because of the Type member alone, since RequestsTheStateDoesNotAllowAreRefusedQuietly shows
    // an online removal refused without any violation.
    exec("update mic11 set status = 0 where terminalId = 110");
    exec("update ipamp set status = 0 where terminalId = 23");
    // Taken after that setup, so the final comparison covers only what the refused packets might
    // have changed.
    const std::string before = dump();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Cleared for every case, so hasViolation cannot match a text left over from an earlier
        // one.
        server->clearViolations();
        EXPECT_TRUE(answered(k.message, false));
        EXPECT_TRUE(hasViolation(k.violation)) << joined(server->violations());
        EXPECT_TRUE(client->quietFor(30)) << "nothing is pushed";
    }
    // The refused packets together left every dumped table as it was.
    EXPECT_EQ(dump(), before);
}

// Well-formed requests that the present state does not allow are refused without a violation.
TEST_F(SimTerminalsTest, RequestsTheStateDoesNotAllowAreRefusedQuietly)
{
    // The statuses are set to suit the case names. Amplifier 4 gets 2 for the busy speaker check,
    // and amplifier 6 gets 1 for the online removal.
    exec("update ipamp set status = 2 where terminalId = 4");
    exec("update ipamp set status = 1 where terminalId = 6");
    // The removal carries the type text the store holds for terminal 6, so only its state can be
    // the reason for refusal.
    const std::string type6 =
        storeRows("select type from ipamp where terminalId = 6")[0]["type"].asString();
    struct Case
    {
        const char *what;
        std::function<std::string(int)> message;
    };
    auto packet = [](const char *type, Members m) {
        return [type, m](int n) { return postJson(n, type, m); };
    };
    // Every packet here is well formed. The refusal comes from ids that do not exist (99, 999) or
    // from the state set above.
    const std::vector<Case> cases = {
        {"no such terminal", packet("TTs01Name", {{"Id", "999"}, {"Name", "X"}})},
        {"speaker check of a busy amplifier",
         packet("IpAmpSpkCheck", {{"Id", "4"}, {"SpkCheck", "1"}})},
        {"removal of an online amplifier", packet("RemoveDevice", {{"Id", "6"}, {"Type", type6}})},
        {"region that does not exist",
         packet("M11BroadBook", {{"Action", "Mod"}, {"Id", "101"}, {"RegionId", "1 99"}})},
        {"contact removed meanwhile",
         packet("M12CallBook", {{"Action", "Mod"}, {"Contacts", "Mic11_999"}, {"Id", "121"}})},
        {"group that does not exist", packet("M04ButtonCall", {{"Action", "Mod"},
                                                               {"CallServiceGroup", "99"},
                                                               {"Id", "163"},
                                                               {"Mic11", "0"},
                                                               {"StartCall", "ButtonPushDown"},
                                                               {"StopCall", "ButtonLongPress"}})},
        {"changing a deleted group", packet("CallService", {{"Action", "Mod"},
                                                            {"CallWaitRule", "0"},
                                                            {"Id", "99"},
                                                            {"Mic11Id", ""},
                                                            {"Name", "G"},
                                                            {"RingTime", "30"}})},
        {"one terminal that does not exist", [](int n) { return dataQuery(n, "Mic", 999); }},
    };
    const std::string before = dump();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The reply must be 400 with no body, and no push may follow.
        EXPECT_TRUE(answered(k.message, false));
        EXPECT_TRUE(client->quietFor(30)) << "nothing is pushed";
    }
    EXPECT_EQ(dump(), before);
    // Unlike the malformed packets, these refusals must leave no violation at all.
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

// Only an offline terminal is removed, with the books and bindings it owns; a removal pushes
// nothing (the reply is the answer). A talk station is named by its one-character type code.
TEST_F(SimTerminalsTest, RemoveDeviceTakesOnlyOfflineTerminals)
{
    // status is written to the terminal before the request. owned lists tables whose rows for this
    // terminalId must exist beforehand and be gone after a successful removal.
    struct Case
    {
        const char *what;
        int id;
        const char *table;
        int status;
        std::string type;
        std::vector<std::string> owned; // tables whose rows of this owner go with it
        bool removed;
    };
    const std::vector<Case> cases = {
        {"offline talk station",
         105,
         "mic11",
         0,
         "Mic11",
         {"m11call", "m11monitor", "m11transfercall", "m11broadcast", "m11soundsource"},
         true},
        {"online talk station", 106, "mic11", 1, "Mic11", {"m11call"}, false},
        {"busy talk station", 107, "mic11", 4, "Mic11", {"m11call"}, false},
        {"offline m12", 123, "m12", 0, "M12", {"m12call", "m12broadcast"}, true},
        {"offline mic02", 143, "mic02", 0, "Mic02", {"m02buttoncall"}, true},
        {"online mic04", 164, "mic04", 1, "Mic04", {"m04buttoncall"}, false},
        {"offline capture unit", 183, "capm03", 0, "CAP", {}, true},
        {"offline TTS unit", 203, "tts01", 0, "TTS01", {}, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const std::string id = std::to_string(k.id);
        // The state is forced by SQL, so online, offline and the status 4 of the busy case are
        // tested without any live change.
        exec(std::string("update ") + k.table + " set status = " + std::to_string(k.status) +
             " where terminalId = " + id);
        // A precondition: without owned rows, the later check that they vanished would prove
        // nothing.
        for (const std::string &t : k.owned)
            ASSERT_GT(storeRows("select * from " + t + " where terminalId = " + id).size(), 0u);
        // removed selects the expected reply: OK when the terminal is taken, FAILED when its
        // status keeps it.
        EXPECT_TRUE(answered(
            [&](int m) {
                return postJson(m, "RemoveDevice", {{"Id", id}, {"Type", k.type}});
            },
            k.removed));
        EXPECT_TRUE(client->quietFor(30)) << "a removal pushes nothing";
        // A refused removal leaves exactly the terminal's one row.
        const size_t left = k.removed ? 0u : 1u;
        EXPECT_EQ(storeRows(std::string("select * from ") + k.table + " where terminalId = " + id)
                      .size(),
                  left);
        // Owned rows remain exactly when the terminal remains.
        for (const std::string &t : k.owned)
            EXPECT_EQ(storeRows("select * from " + t + " where terminalId = " + id).size() > 0,
                      !k.removed)
                << t;
    }

    // Deleting a call service group carries its full values and pushes nothing either.
    EXPECT_TRUE(answered(
        [](int m) {
            // A Del carries the group's full member set, yet it must answer OK and push nothing,
            // like a removal.
            return postJson(m, "CallService",
                            {{"Action", "Del"},
                             {"CallWaitRule", "4"},
                             {"Id", "2"},
                             {"Mic11Id", "103 107"},
                             {"Name", "Security Team"},
                             {"RingTime", "20"}});
        },
        true));
    EXPECT_TRUE(client->quietFor(30));
    // The group's row is gone from the store.
    EXPECT_EQ(storeRows("select * from callservergroup where groupId = 2").size(), 0u);
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

// The list reads answer exactly what the console's statements select.
TEST_F(SimTerminalsTest, ListReadsAnswerWhatTheStatementsSelect)
{
    // Collects terminalIds from the given tables and sorts them ascending. This mirrors "order by
    // terminalId" in the union statements.
    auto idsOf = [this](std::vector<std::string> tables) {
        std::vector<int> ids;
        for (const std::string &t : tables) {
            for (const Json::Value &row : storeRows("select terminalId from " + t))
                ids.push_back(std::stoi(row["terminalId"].asString()));
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // List reads give ids, the exact terminalIds in reply order, with table left null. Book reads
    // leave ids empty and give table and owner instead, so every row must belong to owner and the
    // row count must match the store.
    struct Case
    {
        const char *list;
        std::string sql;
        std::set<std::string> members;
        std::vector<int> ids; // terminalId of every row, in order; empty: owner rows only
        std::string owner;    // book reads: every row belongs to it
        const char *table;    // book reads: its rows of the owner
    };
    const std::set<std::string> callMembers = {"terminalId", "name", "type"};
    const std::set<std::string> playMembers = {"terminalId", "name", "type", "exten"};
    const std::set<std::string> callRow = {"terminalId", "contactId", "contactType", "orderId"};
    const std::set<std::string> regionRow = {"terminalId", "regionId", "orderId"};
    const std::set<std::string> sourceRow = {"terminalId", "sourceId", "orderId"};
    const std::set<std::string> buttonRow = {"terminalId", "startCall", "stopCall", "mic11Id",
                                             "groupId"};
    // FixRegionList and FixSsTaskList each appear twice, for an m11 table and an m12 table; the
    // statement, not the subtype, picks the table. The MicList statement spells capvol, while each
    // reply row must have the member capVol.
    const std::vector<Case> cases = {
        {"AllCallMicList", kUnionCall, callMembers, idsOf({"mic02", "mic04", "mic11", "m12"}), "",
         nullptr},
        {"AllCallM12List", kUnionCall, callMembers, idsOf({"mic02", "mic04", "mic11", "m12"}), "",
         nullptr},
        {"AllPlayTerminalList", kUnionPlay, playMembers, idsOf({"mic02", "mic04", "ipamp"}), "",
         nullptr},
        {"MicList",
         "select terminalId,type,status,work,name,ip,capvol,callVol,bellVol,broVol,"
         "pttMode from mic11",
         {"terminalId", "type", "status", "work", "name", "ip", "capVol", "callVol", "bellVol",
          "broVol", "pttMode"},
         idsOf({"mic11"}),
         "",
         nullptr},
        {"M12List",
         "select terminalId,type,status,work,name,ip,ver from m12",
         {"terminalId", "type", "status", "work", "name", "ip", "ver"},
         idsOf({"m12"}),
         "",
         nullptr},
        {"MicCallList",
         "select * from m11call where terminalId = 101",
         callRow,
         {},
         "101",
         "m11call"},
        {"FixMonitorList",
         "select * from m11monitor where terminalId = 101",
         {"terminalId", "monitorId", "monitorType", "orderId"},
         {},
         "101",
         "m11monitor"},
        {"FixTransferList",
         "select * from m11transfercall where terminalId = 101",
         {"terminalId", "transferId", "transferType", "orderId"},
         {},
         "101",
         "m11transfercall"},
        {"FixRegionList",
         "select * from m11broadcast where terminalId = 102",
         regionRow,
         {},
         "102",
         "m11broadcast"},
        {"FixSsTaskList",
         "select * from m11soundsource where terminalId = 102",
         sourceRow,
         {},
         "102",
         "m11soundsource"},
        {"M12CallList",
         "select * from m12call where terminalId = 121",
         callRow,
         {},
         "121",
         "m12call"},
        {"FixRegionList",
         "select * from m12broadcast where terminalId = 121",
         regionRow,
         {},
         "121",
         "m12broadcast"},
        {"FixSsTaskList",
         "select * from m12soundsource where terminalId = 121",
         sourceRow,
         {},
         "121",
         "m12soundsource"},
        {"M02ButtonCall",
         "select * from m02buttoncall where terminalId = 141",
         buttonRow,
         {},
         "141",
         "m02buttoncall"},
        {"M04ButtonCall",
         "select * from m04buttoncall where terminalId = 161",
         buttonRow,
         {},
         "161",
         "m04buttoncall"},
    };
    // Each list read is sent as a config query with the list's subtype and statement.
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.list) + ": " + k.sql);
        int n = 0;
        const std::string reply =
            exchange([&](int m) { return configQuery(m, k.list, k.sql); }, &n);
        const std::string body = bodyOf(reply);
        // The head must be exactly OK with the request's CSeq and a Content-Length equal to the
        // body's byte count.
        EXPECT_EQ(headOf(reply), "DBP/1.0 200 OK\r\nCSeq: " + num(n) +
                                     "\r\nContent-Length:" + num(body.size()) + "\r\n\r\n");
        Json::Value rows;
        ASSERT_TRUE(parseJson(body, &rows)) << body;
        ASSERT_TRUE(allStrings(rows)) << body;
        std::vector<int> ids;
        for (const Json::Value &row : rows) {
            const std::vector<std::string> names = row.getMemberNames();
            // The member names of each row must equal the expected set, with none added and none
            // left out.
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), k.members);
            ids.push_back(std::stoi(row["terminalId"].asString()));
        }
        // For book reads, a non-empty reply whose row count equals the store's rows for the owner,
        // and whose every row carries the owner's terminalId.
        if (k.table) {
            EXPECT_GT(rows.size(), 0u);
            EXPECT_EQ(rows.size(), storeRows(std::string("select * from ") + k.table +
                                             " where terminalId = " + k.owner)
                                       .size());
            for (int id : ids)
                EXPECT_EQ(std::to_string(id), k.owner);
        } else {
            // For list reads, the ids must match in count and in order.
            EXPECT_EQ(ids, k.ids);
        }
    }

    // One talk station or m12 terminal: its full row.
    for (const auto &one : {std::make_pair("Mic", 103), std::make_pair("M12", 124)}) {
        SCOPED_TRACE(one.first);
        int n = 0;
        const std::string reply =
            exchange([&](int m) { return dataQuery(m, one.first, one.second); }, &n);
        // Only the start of the head is checked here; the body is compared in full below.
        EXPECT_EQ(reply.rfind("DBP/1.0 200 OK\r\nCSeq: " + num(n) + "\r\n", 0), 0u);
        const std::string table = std::string(one.first) == "Mic" ? "mic11" : "m12";
        EXPECT_EQ(bodyOf(reply), storeJson("select * from " + table +
                                           " where terminalId = " + std::to_string(one.second)));
    }

    // "Terminal": every amplifier row in the reply, pushed nowhere.
    int n = 0;
    // Sent raw with Content-Length:0 and no body. The malformed test shows that a Terminal packet
    // carrying a body is refused.
    const std::string reply = exchange(
        [](int m) {
            return "POST DBP/1.0\r\nCSeq: " + num(m) +
                   "\r\nPacket-Type:Terminal\r\nContent-Length:0\r\n\r\n";
        },
        &n);
    Json::Value amps;
    ASSERT_TRUE(parseJson(bodyOf(reply), &amps)) << reply;
    // The reply must hold as many rows as ipamp has, and no push may follow.
    EXPECT_EQ(amps.size(), storeRows("select * from ipamp").size());
    EXPECT_TRUE(client->quietFor(30));
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

// A speaker check reads "Checking" (3) until its result is pushed; a line found faulty stays.
TEST_F(SimTerminalsTest, SpeakerCheckPushesCheckingThenTheResult)
{
    // Both amplifiers are set online, with speaker values 1 and 2. The expected result push for
    // each is that same value again, so the check ends on the stored value.
    exec("update ipamp set status = 1, speaker = 1 where terminalId = 8");
    exec("update ipamp set status = 1, speaker = 2 where terminalId = 10");
    for (const auto &amp : {std::make_pair(8, "1"), std::make_pair(10, "2")}) {
        SCOPED_TRACE(amp.first);
        EXPECT_TRUE(answered(
            [&](int m) {
                return postJson(m, "IpAmpSpkCheck",
                                {{"Id", std::to_string(amp.first)}, {"SpkCheck", "1"}});
            },
            true));
        // Two pushes follow the OK reply, in order: first speaker 3, then the result.
        Push checking, result;
        ASSERT_TRUE(readPush(&checking));
        EXPECT_EQ(checking.subtype, "ipamp");
        EXPECT_EQ(render(checking.rows, {"terminalId", "speaker"}),
                  std::to_string(amp.first) + "/3");
        ASSERT_TRUE(readPush(&result));
        EXPECT_EQ(render(result.rows, {"terminalId", "speaker"}),
                  std::to_string(amp.first) + "/" + amp.second);
    }
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

// A live change sets a new status on one terminal and pushes exactly its row.
TEST_F(SimTerminalsTest, LiveChangePushesTheChangedRow)
{
    std::set<std::string> families;
    // Twelve changes are driven directly through liveChangeNow; this fixture's server is not in
    // live mode.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        sim::SimTerminals::LiveChange change;
        ASSERT_TRUE(server->terminals().liveChangeNow(&change));
        // A change must actually alter the status. Its push shows the new value, and the store row
        // must already hold it.
        EXPECT_NE(change.status, change.oldStatus);
        Push p;
        ASSERT_TRUE(readPush(&p));
        EXPECT_EQ(p.subtype, change.table);
        EXPECT_EQ(render(p.rows, {"terminalId", "status"}),
                  std::to_string(change.terminalId) + "/" + std::to_string(change.status));
        EXPECT_EQ(p.body, storeJson("select * from " + change.table +
                                    " where terminalId = " + std::to_string(change.terminalId)));
        // Exactly one push per change.
        EXPECT_TRUE(client->quietFor(20));
        families.insert(change.table);
    }
    // Across twelve changes with seed 1, more than two different tables must be touched.
    EXPECT_GT(families.size(), 2u);
}

// The seed decides the changes, so a scenario can be replayed.
TEST_F(SimTerminalsTest, SameSeedSameLiveChanges)
{
    // Restarts the server with the seed, then records six changes as "table:id:status " entries.
    // The restart gives each run the same starting state.
    auto changes = [this](uint64_t seed) {
        startServer(seed);
        std::string all;
        for (int i = 0; i < 6; ++i) {
            sim::SimTerminals::LiveChange c;
            EXPECT_TRUE(server->terminals().liveChangeNow(&c));
            all += c.table + ":" + std::to_string(c.terminalId) + ":" + std::to_string(c.status) +
                   " ";
        }
        return all;
    };
    const std::string first = changes(7);
    EXPECT_EQ(changes(7), first);
    // A different seed must give a different sequence of six changes.
    EXPECT_NE(changes(8), first);
}

// In live mode the server pushes changes unprompted; startServer has already skipped any that
// arrived before the login reply.
TEST_F(SimTerminalsTest, LiveModeChangesStatesOnItsOwn)
{
    startServer(3, true);
    Push p;
    ASSERT_TRUE(readPush(&p));
    // A live change push carries exactly one row, with a non-empty status.
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_FALSE(p.rows[0]["status"].asString().empty());
    // A second push shows that the changes keep coming after the first.
    ASSERT_TRUE(readPush(&p));
}

} // namespace
