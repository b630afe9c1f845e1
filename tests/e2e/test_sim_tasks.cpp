// The simulator's task side seen from the wire: the task, timer plan and region tables, their
// write packets with the messages that follow a change, delete replies, refusals and violations,
// the demo media files and the XML documents pushed for tests.

#include "../common/SimClient.h"

#include "SimDemoData.h"
#include "SimServer.h"
#include "SimStore.h"
#include "SimTasks.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace simclient;
using Members = std::map<std::string, std::string>;

// Drives a SimServer over the wire with two logged-in consoles and checks the task, timer plan and
// region tables. Reads must answer rows whose every value is a string. An accepted write packet
// gets a bare OK, and then one changed row is pushed to both consoles. Plan and region deletes
// push a DELETE message instead. A refused packet leaves every table as it was and records a
// violation only when the message itself is at fault. Packets are built as string maps by
// newFileTask, newTimerTask, newManualTask and taskPacket, adjusted with with() and serialised by
// json(). After login, every client request goes through exchange() or nothingPushed(), which
// share one rising CSeq counter. The last tests cover the demo media files and the XML documents
// the simulator builds and pushes.
const std::vector<std::string> kTaskColumns = {
    "sourceId",      "name",    "status",      "sourceCategory", "sourceType", "timerPlanId",
    "sourceContent", "playVol", "duration",    "playTimes",      "openAmp",    "week",
    "startDate",     "endDate", "executeTime", "terminalId"};
// The plan id column is spelled timerplanId, while the task column is timerPlanId; the pushed rows
// carry each spelling as listed here. Order does not matter, because every list is sorted before
// it is compared with row member names.
const std::vector<std::string> kPlanColumns = {"timerplanId", "name", "enable", "comment",
                                               "terminalId"};
// Region rows have only three columns; terminalId holds blank-separated terminal ids, as in the
// "11 12 161" case below.
const std::vector<std::string> kRegionColumns = {"regionId", "name", "terminalId"};

// Member names of a task packet and the row columns that fill them, as the console maps them.
const std::vector<std::pair<std::string, std::string>> kTaskMembers = {
    {"Id", "sourceId"},
    {"Name", "name"},
    {"SourceCategory", "sourceCategory"},
    {"SourceType", "sourceType"},
    {"TimerPlanId", "timerPlanId"},
    {"SourceContent", "sourceContent"},
    {"PlayVol", "playVol"},
    {"PlayTimes", "playTimes"},
    {"Duration", "duration"},
    {"OpenAmp", "openAmp"},
    {"Week", "week"},
    {"StartDate", "startDate"},
    {"EndDate", "endDate"},
    {"ExecuteTime", "executeTime"},
    {"TerminalId", "terminalId"}};

// Every value goes in as a JSON string, so a packet built here can never carry a number member.
// That is why the "number value" refusal case writes its body by hand.
std::string json(const Members &m)
{
    Json::Value v(Json::objectValue);
    for (const auto &kv : m)
        v[kv.first] = kv.second;
    return compact(v);
}

// Takes base by value and returns the changed copy, so the builders can be layered without
// touching their input. Changes overwrite or add members first and drop removes names afterwards,
// so a name given in both ends up absent.
Members with(Members base, const Members &changes, const std::vector<std::string> &drop = {})
{
    for (const auto &kv : changes)
        base[kv.first] = kv.second;
    for (const std::string &name : drop)
        base.erase(name);
    return base;
}

// A new sound-source task playing two demo files by count, as the sound-source editor sends it.
Members newFileTask()
{
    // Plays by count: PlayTimes 2 with Duration 0, since the refusal cases show exactly one of the
    // two must be nonzero. Id 0 marks a new task, and the two file names are joined by the @#$%
    // separator that the demo-task check splits on.
    return {{"Action", "Add"},
            {"Id", "0"},
            {"Name", "测试铃声 Test"},
            {"SourceCategory", "1"},
            {"SourceType", "1"},
            {"TimerPlanId", "-1"},
            {"SourceContent", "上课铃.mp3@#$%下课铃.mp3"},
            {"PlayVol", "75"},
            {"PlayTimes", "2"},
            {"Duration", "0"},
            {"OpenAmp", "0"},
            {"Week", "0"},
            {"StartDate", "0"},
            {"EndDate", "0"},
            {"ExecuteTime", ""},
            {"TerminalId", ""}};
}

// A new timer task of plan 2 speaking a text for a minute on three amplifiers.
Members newTimerTask()
{
    // ExecuteTime holds entries joined by !!!, each a label and a second of the day joined by #$%.
    // Both 28800 and 43200 stay below 86400, which the refusal cases show is out of range.
    // Duration 60 with PlayTimes 0 keeps exactly one of time and count.
    return with(newFileTask(), {{"Name", "Timer TTS"},
                                {"SourceCategory", "3"},
                                {"SourceType", "3"},
                                {"TimerPlanId", "2"},
                                {"SourceContent", "Please line up."},
                                {"PlayTimes", "0"},
                                {"Duration", "60"},
                                {"OpenAmp", "5"},
                                {"Week", "31"},
                                {"StartDate", "1706745600"},
                                {"EndDate", "1727740800"},
                                {"ExecuteTime", "早操#$%28800!!!Noon#$%43200"},
                                {"TerminalId", "3 4 13"}});
}

// A new manual task relaying capture terminal 181.
Members newManualTask()
{
    // SourceContent is a capture terminal id; a name such as Cap_181 is refused. TimerPlanId stays
    // -1 and OpenAmp 0 from newFileTask, because a manual task with OpenAmp 5 is refused. Week 127
    // sets all seven weekday bits, one below the refused eighth bit of 128.
    return with(newFileTask(), {{"Name", "Radio 2"},
                                {"SourceCategory", "2"},
                                {"SourceType", "2"},
                                {"SourceContent", "181"},
                                {"PlayTimes", "0"},
                                {"Duration", "600"},
                                {"Week", "127"},
                                {"TerminalId", "7 21"}});
}

// True only for an array of objects whose every member is a string. A non-array, a non-object row,
// or any number, null or nested value makes it false, while an empty array passes.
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

// Sorting makes the names comparable with sorted() column lists, whatever order getMemberNames
// yields.
std::vector<std::string> namesOf(const Json::Value &row)
{
    std::vector<std::string> names = row.getMemberNames();
    std::sort(names.begin(), names.end());
    return names;
}

// Takes its argument by value, so the constant column lists stay untouched.
std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

class SimTasksTest : public ::testing::Test
{
protected:
    // Port 0 and media port 0 let the server pick free ports, and the client reads its port back
    // through server->port(). The data directory lies inside a fresh temporary directory, so no
    // test sees another's store.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dataDir = tmp.path().toStdString() + "/data";
        sim::SimOptions o;
        o.port = 0;
        o.verbose = false;
        o.dataDir = dataDir;
        o.mediaPort = 0;
        server = std::make_unique<sim::SimServer>(o);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        // Both connections log in with CSeq 1. Only client sends requests afterwards, while
        // observer just reads pushes.
        client = connect();
        observer = connect();
        ASSERT_TRUE(client && observer);
    }

    std::unique_ptr<Client> connect()
    {
        // Returns nullptr when the socket does not connect or the login reply is anything but
        // ok(1); SetUp's assertion turns that into a failed test.
        auto c = std::make_unique<Client>(server->port());
        if (!c->connected())
            return nullptr;
        c->send(login(1));
        if (c->readMessage() != ok(1))
            return nullptr;
        return c;
    }

    // Sends a message built for the next CSeq and returns the reply.
    std::string exchange(const std::function<std::string(int)> &message, int *used)
    {
        *used = cseq++;
        // *used is set before sending so the caller can build the expected reply with the same
        // CSeq. The counter advances even when the reply turns out wrong.
        client->send(message(*used));
        return client->readMessage();
    }

    std::string sendPost(const std::string &type, const std::string &body, int *used)
    {
        // The lambda lets exchange choose the CSeq that post() writes into the header.
        return exchange([&](int n) { return post(n, type, body); }, used);
    }

    // The reply is exactly the status line with the request's CSeq and no body.
    ::testing::AssertionResult answered(const std::string &type, const std::string &body,
                                        bool accepted)
    {
        int n = 0;
        const std::string reply = sendPost(type, body, &n);
        // A refusal is compared with failed(n) as a whole, so a refused packet here must answer
        // with no body. Task deletes carry a reason text and are checked separately.
        const std::string want = accepted ? ok(n) : failed(n);
        if (reply == want)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "reply \"" << reply << "\" where \"" << want << "\" belongs";
    }

    // Nothing was pushed: the reply to a keep-alive is the next message.
    ::testing::AssertionResult nothingPushed()
    {
        // Uses the same counter as the requests. A push queued before this keep-alive is read
        // instead of the OK and fails the check, so only pushes to client are detected, not to
        // observer.
        const int n = cseq++;
        client->send("ONLINE DBP/1.0\r\nCSeq: " + num(n) + "\r\n\r\n");
        const std::string next = client->readMessage();
        if (next == ok(n))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "unexpected message: " << next;
    }

    // The next message of a client must be a table push of that subtype, written exactly as the
    // server writes it (no blank after "Packet-Subtype:"); its rows are returned.
    Json::Value readTablePush(Client &c, const std::string &subtype)
    {
        const std::string msg = c.readMessage();
        // The pattern pins the exact spelling: no blank after the colon of Packet-Type,
        // Packet-Subtype and Content-Length, a blank after CSeq's colon, and a CSeq without a
        // leading zero.
        static const std::regex head("POST DBP/1\\.0\r\nCSeq: [1-9][0-9]*\r\n"
                                     "Packet-Type:SqlConfig\r\nPacket-Subtype:([a-z]+)\r\n"
                                     "Content-Length:([0-9]+)\r\n\r\n");
        std::smatch m;
        const std::string h = headOf(msg);
        Json::Value rows;
        // On a mismatch the failure is recorded and a null value comes back; its size is 0, so a
        // caller asserting one row stops there.
        if (!std::regex_match(h, m, head)) {
            ADD_FAILURE() << "not a table push: " << msg;
            return rows;
        }
        EXPECT_EQ(m[1].str(), subtype);
        // Content-Length must equal the body's byte count. A UTF-8 name such as 测试铃声 counts three
        // bytes per character, not one.
        EXPECT_EQ(m[2].str(), std::to_string(bodyOf(msg).size()));
        // Both the JSON parse and the all-strings rule must hold for the rows to count.
        EXPECT_TRUE(parseJson(bodyOf(msg), &rows) && allStrings(rows)) << bodyOf(msg);
        return rows;
    }

    // The next message must be a DELETE message naming what was removed and its Id.
    void expectDeleteMessage(Client &c, const std::string &name, const std::string &id)
    {
        const std::string msg = c.readMessage();
        // name and id go into the pattern as they are, so they must hold no regex metacharacters;
        // the callers pass letters and digits. The whole message must match, with an empty body
        // after Content-Length:0.
        const std::regex form("DELETE DBP/1\\.0\r\nCSeq: [1-9][0-9]*\r\nPacket-Type:" + name +
                              "\r\nId: " + id + "\r\nContent-Length:0\r\n\r\n");
        EXPECT_TRUE(std::regex_match(msg, form)) << msg;
        // The console classifies by the first of these texts it finds anywhere in a message.
        EXPECT_EQ(msg.find("POST DBP/1.0"), std::string::npos);
        EXPECT_EQ(msg.find("SET"), std::string::npos);
    }

    std::vector<sim::SimStore::Row> rows(const std::string &sql,
                                         const std::vector<std::string> &params = {})
    {
        std::vector<sim::SimStore::Row> out;
        std::string error;
        // Reads the server's store directly, bypassing the wire. A failed query is an EXPECT
        // failure and yields no rows.
        EXPECT_TRUE(server->store().query(sql, params, &out, &error)) << error << ": " << sql;
        return out;
    }

    std::string scalar(const std::string &sql, const std::vector<std::string> &params = {})
    {
        const auto r = rows(sql, params);
        // Gives an empty string when there is no row or the first row has no cells, and otherwise
        // the first cell's value as text. For example, a count(*) comes back as "0", which is why
        // two counts are concatenated and compared with "00" below.
        return r.empty() || r.front().empty() ? std::string() : r.front().front().second;
    }

    std::string taskId(const std::string &name)
    {
        // Looks a demo task up by name. If several rows match, only the first id is used, and a
        // missing name fails the test and returns an empty id.
        const std::string id = scalar("select sourceId from soundsource where name = ?", {name});
        EXPECT_FALSE(id.empty()) << name;
        return id;
    }

    // The packet the console builds from its copy of a stored task.
    Members taskPacket(const std::string &action, const std::string &id)
    {
        // Each cell of a row is a column-name and value pair, which the loop below matches against
        // kTaskMembers.
        const auto r = rows("select * from soundsource where sourceId = ?", {id});
        Members m{{"Action", action}};
        for (const auto &member : kTaskMembers) {
            m[member.first] = id; // an unknown id keeps the id and empty values
            if (member.first != "Id")
                m[member.first] = "";
            // Each member scans the whole row for its column. status has no pair in kTaskMembers,
            // so it never reaches the packet; a Status member would be refused as unknown.
            for (const auto &cell : r.empty() ? sim::SimStore::Row() : r.front()) {
                if (cell.first == member.second)
                    m[member.first] = cell.second;
            }
        }
        // For an unknown id the numeric members get 1, so a packet for task 999 is still well
        // formed. Its refusal then comes from the state ("does not exist"), not from a malformed
        // value.
        if (r.empty()) {
            for (const char *n :
                 {"SourceCategory", "SourceType", "TimerPlanId", "PlayVol", "PlayTimes",
                  "Duration", "OpenAmp", "Week", "StartDate", "EndDate"})
                m[n] = "1";
        }
        return m;
    }

    // Every row of the task-side tables, to show that a refused request changed nothing.
    std::string dump()
    {
        std::string all;
        // Covers m11soundsource, m12soundsource, m11broadcast, m12broadcast and firealarm as well
        // as the three edited tables, so a change that reached any related table would show.
        for (const char *t : {"soundsource", "timerplan", "region", "m11soundsource",
                              "m12soundsource", "m11broadcast", "m12broadcast", "firealarm"}) {
            std::string json;
            std::string error;
            EXPECT_TRUE(
                server->store().queryJson(std::string("select * from ") + t, {}, &json, &error));
            // The JSON text of each table is joined by newlines and compared as one string, so a
            // change in row order also counts as a change.
            all += json + "\n";
        }
        return all;
    }

    bool hasViolation(const std::string &part)
    {
        // Matches by substring, so callers pass just a distinctive part of the violation text.
        for (const std::string &v : server->violations()) {
            if (v.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    QTemporaryDir tmp;
    std::string dataDir;
    std::unique_ptr<sim::SimServer> server;
    std::unique_ptr<Client> client;
    std::unique_ptr<Client> observer; // a second console: every push reaches it too
    // Both connections used CSeq 1 at login, so the client's own requests start at 2.
    int cseq = 2;
};

// ---- table reads ------------------------------------------------------------------------------

TEST_F(SimTasksTest, TableReadsAnswerRowsOfStrings)
{
    struct Case
    {
        const char *subtype;
        const char *sql;
        const std::vector<std::string> *columns;
        unsigned minRows;
    };
    // The minimum row counts are those of the demo data; only the first row's member names are
    // compared with the columns.
    const Case cases[] = {
        {"SoundSourceList", "select * from soundsource", &kTaskColumns, 19},
        {"schemelist", "select * from timerplan", &kPlanColumns, 4},
        {"RegionList", "select * from region", &kRegionColumns, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subtype);
        int n = 0;
        const std::string reply =
            exchange([&](int k) { return configQuery(k, c.subtype, c.sql); }, &n);
        // rfind at position 0 checks that the head begins with the status line and the request's
        // CSeq, while further header lines may follow.
        ASSERT_EQ(headOf(reply).rfind("DBP/1.0 200 OK\r\nCSeq: " + num(n) + "\r\n", 0), 0u)
            << reply;
        Json::Value rows;
        ASSERT_TRUE(parseJson(bodyOf(reply), &rows) && allStrings(rows)) << reply;
        ASSERT_GE(rows.size(), c.minRows);
        EXPECT_EQ(namesOf(rows[0]), sorted(*c.columns));
    }
    EXPECT_TRUE(server->violations().empty());
}

TEST_F(SimTasksTest, TableReadWithOtherSqlIsAViolation)
{
    const std::string before = dump();
    int n = 0;
    // Adding " where 1" is enough to get the query refused and recorded; the rows are unchanged,
    // as the dump comparison shows.
    const std::string sql = "select * from soundsource where 1";
    const std::string reply =
        exchange([&](int k) { return configQuery(k, "SoundSourceList", sql); }, &n);
    EXPECT_EQ(reply, failed(n));
    // The violation text names the list subtype whose SQL was refused.
    EXPECT_TRUE(hasViolation("SQL refused (list SoundSourceList"));
    EXPECT_EQ(dump(), before);
}

// Every category and source type has a demo task, and what the tasks name exists.
TEST_F(SimTasksTest, DemoTasksCoverEveryKindAndNameWhatExists)
{
    std::set<std::string> categories, types;
    bool running = false;
    // Cells are read by position in this select list: 0 category, 1 type, 2 content, 3 status, 4
    // plan id.
    for (const auto &r : rows("select sourceCategory, sourceType, sourceContent, status, "
                              "timerPlanId from soundsource")) {
        categories.insert(r[0].second);
        types.insert(r[1].second);
        running = running || r[3].second == "1";
        const std::string &content = r[2].second;
        // For type 1, the content is file names joined by @#$%, and each must exist under the
        // media root. For "a@#$%b" the loop takes a, moves at past the four-character separator,
        // then takes b to the end.
        if (r[1].second == "1") {
            size_t at = 0;
            for (;;) {
                const size_t sep = content.find("@#$%", at);
                const std::string file =
                    content.substr(at, sep == std::string::npos ? std::string::npos : sep - at);
                EXPECT_TRUE(std::filesystem::exists(sim::mediaRoot(dataDir) + "/" + file)) << file;
                if (sep == std::string::npos)
                    break;
                at = sep + 4;
            }
        } else if (r[1].second == "2") {
            // For type 2, the content must be the terminalId of exactly one capm03 row.
            EXPECT_EQ(scalar("select count(*) from capm03 where terminalId = ?", {content}), "1")
                << content;
        } else if (r[1].second == "3") {
            EXPECT_FALSE(content.empty());
        }
        // A category-3 task must name a timer plan that exists.
        if (r[0].second == "3") {
            EXPECT_EQ(
                scalar("select count(*) from timerplan where timerplanId = ?", {r[4].second}),
                "1");
        }
    }
    EXPECT_EQ(categories, (std::set<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(types, (std::set<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(running);
    // At least one category-3 task sits on plan 1, so plan 1 is in use.
    EXPECT_NE(scalar("select count(*) from soundsource where timerPlanId = 1 and "
                     "sourceCategory = 3"),
              "0");
}

// ---- media ------------------------------------------------------------------------------------

TEST_F(SimTasksTest, DemoMediaFilesAreMpegAudioAndKeptOnRestart)
{
    const std::string root = sim::mediaRoot(dataDir);
    for (const std::string &name : sim::demoMediaFiles()) {
        SCOPED_TRACE(name);
        std::ifstream in(root + "/" + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // At least 16 frames of 72 bytes each.
        ASSERT_GE(bytes.size(), 72u * 16);
        // Every 72 bytes a frame header: sync, MPEG-2 Layer III, 16 kbit/s, 16 kHz.
        for (size_t at = 0; at < bytes.size(); at += 72) {
            ASSERT_EQ(static_cast<unsigned char>(bytes[at]), 0xFF) << at;
            ASSERT_EQ(static_cast<unsigned char>(bytes[at + 1]) & 0xFE, 0xF2) << at;
        }
        // No partial frame may remain at the end.
        EXPECT_EQ(bytes.size() % 72, 0u);
    }

    // A changed file survives a restart; a missing one is not brought back once the store
    // exists.
    const std::string first = root + "/" + sim::demoMediaFiles()[0];
    const std::string second = root + "/" + sim::demoMediaFiles()[1];
    // Truncates the first file to the six bytes of "edited". Its size after the restart therefore
    // shows whether the server rewrote it.
    std::ofstream(first, std::ios::binary | std::ios::trunc) << "edited";
    std::filesystem::remove(second);
    // Both connections and the old server are released before a second server opens the same data
    // directory.
    client.reset();
    observer.reset();
    server.reset();
    sim::SimOptions o;
    o.port = 0;
    o.verbose = false;
    o.dataDir = dataDir;
    o.mediaPort = 0;
    server = std::make_unique<sim::SimServer>(o);
    // Starting again over the existing store neither rewrites the edited file nor restores the
    // removed one.
    ASSERT_TRUE(server->start());
    EXPECT_EQ(std::filesystem::file_size(first), 6u);
    EXPECT_FALSE(std::filesystem::exists(second));

    // A data directory without its media root gets the files again.
    std::filesystem::remove_all(root);
    server.reset();
    server = std::make_unique<sim::SimServer>(o);
    // The files are back right after construction, before any start() call.
    EXPECT_TRUE(std::filesystem::exists(second));
}

// ---- write packets and the pushes that follow -------------------------------------------------

TEST_F(SimTasksTest, AppliedPacketsPushTheChangedRow)
{
    const std::string relay = taskId("Radio Relay"); // running
    const std::string eyes = taskId("眼保健操");     // idle manual task
    struct Case
    {
        const char *what;
        const char *type;
        Members members;
        const char *subtype;
        Members row; // expected members of the pushed row ("?" only checks presence)
    };
    // Cases run in order against one store, so later cases see earlier changes: "Eye Exercise" is
    // started after it was modified, and the running relay is started again before it is stopped.
    // The expected ids 5 and 7 follow the demo plans and regions.
    const std::vector<Case> cases = {
        {"new file task",
         "SoundSource",
         newFileTask(),
         "soundsource",
         {{"sourceId", "?"},
          {"name", "测试铃声 Test"},
          {"status", "2"},
          {"sourceCategory", "1"},
          {"sourceType", "1"},
          {"timerPlanId", "-1"},
          {"sourceContent", "上课铃.mp3@#$%下课铃.mp3"},
          {"playVol", "75"},
          {"duration", "0"},
          {"playTimes", "2"},
          {"openAmp", "0"},
          {"week", "0"},
          {"startDate", "0"},
          {"endDate", "0"},
          {"executeTime", ""},
          {"terminalId", ""}}},
        {"new timer task",
         "SoundSource",
         newTimerTask(),
         "soundsource",
         {{"name", "Timer TTS"},
          {"sourceCategory", "3"},
          {"sourceType", "3"},
          {"timerPlanId", "2"},
          {"sourceContent", "Please line up."},
          {"duration", "60"},
          {"playTimes", "0"},
          {"openAmp", "5"},
          {"week", "31"},
          {"startDate", "1706745600"},
          {"endDate", "1727740800"},
          {"executeTime", "早操#$%28800!!!Noon#$%43200"},
          {"terminalId", "3 4 13"},
          {"status", "2"}}},
        {"new manual capture task",
         "SoundSource",
         newManualTask(),
         "soundsource",
         {{"sourceType", "2"}, {"sourceContent", "181"}, {"terminalId", "7 21"}}},
        {"modified manual task",
         "SoundSource",
         with(taskPacket("Mod", eyes), {{"Name", "Eye Exercise"}, {"PlayVol", "55"}}),
         "soundsource",
         {{"sourceId", eyes}, {"name", "Eye Exercise"}, {"playVol", "55"}, {"status", "2"}}},
        {"start idle task",
         "SoundSourceSwitch",
         {{"Action", "Start"}, {"Id", eyes}},
         "soundsource",
         {{"sourceId", eyes}, {"status", "1"}}},
        {"start running task again",
         "SoundSourceSwitch",
         {{"Action", "Start"}, {"Id", relay}},
         "soundsource",
         {{"sourceId", relay}, {"status", "1"}}},
        {"stop running task",
         "SoundSourceSwitch",
         {{"Action", "Stop"}, {"Id", relay}},
         "soundsource",
         {{"sourceId", relay}, {"status", "2"}}},
        {"new timer plan",
         "TimerPlan",
         {{"Action", "Add"},
          {"Comment", "假期"},
          {"Enable", "1"},
          {"Id", "-1"},
          {"Name", "Holiday 假期"}},
         "timerplan",
         {{"timerplanId", "5"},
          {"name", "Holiday 假期"},
          {"enable", "1"},
          {"comment", "假期"},
          {"terminalId", ""}}},
        {"enabled timer plan",
         "TimerPlan",
         {{"Action", "Mod"},
          {"Comment", "October to April"},
          {"Enable", "1"},
          {"Id", "3"},
          {"Name", "Winter"}},
         "timerplan",
         {{"timerplanId", "3"}, {"name", "Winter"}, {"enable", "1"}}},
        {"new region",
         "BroadRegion",
         {{"Action", "Add"}, {"Id", "0"}, {"Name", "Labs"}, {"TerminalId", "11 12 161"}},
         "region",
         {{"regionId", "7"}, {"name", "Labs"}, {"terminalId", "11 12 161"}}},
        {"regrouped region",
         "BroadRegion",
         {{"Action", "Mod"}, {"Id", "6"}, {"Name", "Empty no more"}, {"TerminalId", "4 9"}},
         "region",
         {{"regionId", "6"}, {"name", "Empty no more"}, {"terminalId", "4 9"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The bare OK comes first, and then the push reaches both connections, client before
        // observer.
        ASSERT_TRUE(answered(c.type, json(c.members), true));
        for (Client *who : {client.get(), observer.get()}) {
            const Json::Value pushed = readTablePush(*who, c.subtype);
            ASSERT_EQ(pushed.size(), 1u);
            const Json::Value &row = pushed[0];
            for (const auto &kv : c.row) {
                ASSERT_TRUE(row.isMember(kv.first)) << kv.first;
                if (kv.second != "?") {
                    EXPECT_EQ(row[kv.first].asString(), kv.second) << kv.first;
                }
            }
            const std::string table = c.subtype;
            // The pushed row must carry exactly the full column set of its table, not just the
            // members changed.
            const auto *columns = table == "soundsource" ? &kTaskColumns
                                  : table == "timerplan" ? &kPlanColumns
                                                         : &kRegionColumns;
            EXPECT_EQ(namesOf(row), sorted(*columns));
        }
        // Confirms each accepted packet produced one push and nothing further.
        EXPECT_TRUE(nothingPushed());
    }
    // An accepted packet must leave no violation behind, so joined() lists any that appeared.
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

// ---- deletes ----------------------------------------------------------------------------------

TEST_F(SimTasksTest, TaskDeleteAnswersEmptyOnSuccessAndATextOnFailure)
{
    struct Case
    {
        const char *what;
        std::string id;
        bool deleted;
        const char *text; // part of the failure text
    };
    // The running relay and the fire-alarm task are refused by state, while 999 goes through
    // taskPacket's defaults for unknown ids.
    const std::vector<Case> cases = {
        {"idle task", taskId("CD音乐转播"), true, ""},
        {"running task", taskId("Radio Relay"), false, "running"},
        {"task a fire alarm starts", taskId("Fire Evacuation"), false, "fire alarm"},
        {"unknown task", "999", false, "does not exist"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = dump();
        int n = 0;
        // The delete packet carries every member, copied from the stored row by taskPacket.
        const std::string reply = sendPost("SoundSource", json(taskPacket("Del", c.id)), &n);
        if (c.deleted) {
            EXPECT_EQ(reply, ok(n));
            EXPECT_EQ(scalar("select count(*) from soundsource where sourceId = ?", {c.id}), "0");
            // The two counts are concatenated as text, so "00" means both station tables lost the
            // task as well.
            EXPECT_EQ(scalar("select count(*) from m11soundsource where sourceId = ?", {c.id}) +
                          scalar("select count(*) from m12soundsource where sourceId = ?", {c.id}),
                      "00");
        } else {
            const std::string text = bodyOf(reply);
            // A refused task delete carries its reason as a body whose Content-Length is the byte
            // count of that text.
            EXPECT_EQ(headOf(reply), "DBP/1.0 400 FAILED\r\nCSeq: " + num(n) +
                                         "\r\nContent-Length:" + num(text.size()) + "\r\n\r\n");
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
            EXPECT_EQ(dump(), before);
        }
        // A task delete pushes nothing in either outcome, unlike plan and region deletes.
        EXPECT_TRUE(nothingPushed());
    }
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

TEST_F(SimTasksTest, TimerPlanDeleteRefusedForDefaultAndUsedPlans)
{
    const std::string before = dump();
    // Only the start of each reply is checked, so a refusal text after the header is allowed here.
    for (const char *id : {"1", "2"}) {
        SCOPED_TRACE(id);
        int n = 0;
        const std::string reply = sendPost(
            "TimerPlan",
            json({{"Action", "Del"}, {"Comment", ""}, {"Enable", "1"}, {"Id", id}, {"Name", "x"}}),
            &n);
        EXPECT_EQ(reply.rfind("DBP/1.0 400 FAILED\r\nCSeq: " + num(n) + "\r\n", 0), 0u) << reply;
        EXPECT_TRUE(nothingPushed());
    }
    // One dump before both refusals shows that neither changed anything.
    EXPECT_EQ(dump(), before);

    // Once its tasks are gone a plan can go; the server announces it as "SchemeData".
    for (const auto &r : rows("select sourceId from soundsource where timerPlanId = 4")) {
        ASSERT_TRUE(answered("SoundSource", json(taskPacket("Del", r[0].second)), true));
    }
    ASSERT_TRUE(answered("TimerPlan",
                         json({{"Action", "Del"},
                               {"Comment", ""},
                               {"Enable", "0"},
                               {"Id", "4"},
                               {"Name", "考试周 Exam Week"}}),
                         true));
    // The plan's removal reaches both consoles as a DELETE with Packet-Type SchemeData and the
    // plan's id.
    expectDeleteMessage(*client, "SchemeData", "4");
    expectDeleteMessage(*observer, "SchemeData", "4");
    EXPECT_EQ(scalar("select count(*) from timerplan where timerplanId = 4"), "0");
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

TEST_F(SimTasksTest, RegionAddModifyDeleteWithTheRegionDeleteMessage)
{
    ASSERT_TRUE(answered(
        "BroadRegion",
        json({{"Action", "Add"}, {"Id", "-1"}, {"Name", "Gyms"}, {"TerminalId", ""}}), true));
    // Both pushes are read so the next step starts with empty queues; the new id is taken from the
    // pushed row.
    const Json::Value added = readTablePush(*client, "region");
    readTablePush(*observer, "region");
    ASSERT_EQ(added.size(), 1u);
    const std::string id = added[0]["regionId"].asString();
    EXPECT_EQ(added[0]["terminalId"].asString(), "");

    ASSERT_TRUE(answered(
        "BroadRegion",
        json({{"Action", "Mod"}, {"Id", id}, {"Name", "Gyms"}, {"TerminalId", "8 20"}}), true));
    // Modifying the region pushes the whole row again, now with the new terminal list.
    EXPECT_EQ(readTablePush(*client, "region")[0]["terminalId"].asString(), "8 20");
    readTablePush(*observer, "region");

    // A region the stations' broadcast books name: the books lose it too.
    for (const std::string &region : {id, std::string("1")}) {
        SCOPED_TRACE(region);
        ASSERT_TRUE(answered(
            "BroadRegion",
            json({{"Action", "Del"}, {"Id", region}, {"Name", "x"}, {"TerminalId", ""}}), true));
        expectDeleteMessage(*client, "Region", region);
        expectDeleteMessage(*observer, "Region", region);
        EXPECT_EQ(scalar("select count(*) from region where regionId = ?", {region}), "0");
        // "00" is the two counts concatenated, so neither station broadcast table keeps the
        // region.
        EXPECT_EQ(scalar("select count(*) from m11broadcast where regionId = ?", {region}) +
                      scalar("select count(*) from m12broadcast where regionId = ?", {region}),
                  "00");
    }
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

// ---- refusals ---------------------------------------------------------------------------------

// Faults of the message: refused with "DBP/1.0 400 FAILED", recorded, nothing changed or pushed.
TEST_F(SimTasksTest, MalformedPacketsAreRefusedAndRecorded)
{
    const std::string eyes = taskId("眼保健操");
    struct Case
    {
        const char *what;
        const char *type;
        std::string body;
        const char *violation;
    };
    // Base packets that pass on their own; each case changes or drops one member, so the refusal
    // is due to that change.
    const Members task = newFileTask();
    const Members plan = {
        {"Action", "Add"}, {"Comment", ""}, {"Enable", "1"}, {"Id", "-1"}, {"Name", "P"}};
    const Members region = {{"Action", "Add"}, {"Id", "0"}, {"Name", "R"}, {"TerminalId", "1"}};
    // Each case pairs a packet with a substring of the violation it must record. Delete and switch
    // packets are checked member by member just like additions.
    const std::vector<Case> cases = {
        {"task member missing", "SoundSource", json(with(task, {}, {"Week"})),
         "missing member \"Week\""},
        {"unknown task member", "SoundSource", json(with(task, {{"Status", "2"}})),
         "unknown member \"Status\""},
        {"number value", "SoundSource",
         "{\"Action\":\"Add\",\"Duration\":0,\"EndDate\":\"0\",\"ExecuteTime\":\"\",\"Id\":\"0\","
         "\"Name\":\"n\",\"OpenAmp\":\"0\",\"PlayTimes\":\"1\",\"PlayVol\":\"70\","
         "\"SourceCategory\":\"1\",\"SourceContent\":\"a.mp3\",\"SourceType\":\"1\","
         "\"StartDate\":\"0\",\"TerminalId\":\"\",\"TimerPlanId\":\"-1\",\"Week\":\"0\"}\n",
         "Duration is not a string"},
        {"unknown action", "SoundSource", json(with(task, {{"Action", "Remove"}})),
         "\"Action\" is \"Remove\""},
        {"new task with an id", "SoundSource", json(with(task, {{"Id", "5"}})),
         "\"Id\" of a new task is \"5\""},
        {"volume above 100", "SoundSource", json(with(task, {{"PlayVol", "101"}})),
         "\"PlayVol\" is \"101\""},
        {"leading zero", "SoundSource", json(with(task, {{"PlayVol", "070"}})),
         "\"PlayVol\" is \"070\""},
        {"time and count", "SoundSource", json(with(task, {{"Duration", "30"}})),
         "exactly one of \"Duration\" and \"PlayTimes\""},
        {"neither time nor count", "SoundSource", json(with(task, {{"PlayTimes", "0"}})),
         "exactly one of"},
        {"eighth weekday bit", "SoundSource", json(with(task, {{"Week", "128"}})),
         "\"Week\" is \"128\""},
        {"empty name", "SoundSource", json(with(task, {{"Name", ""}})), "\"Name\" is empty"},
        {"33 characters", "SoundSource", json(with(task, {{"Name", std::string(33, 'x')}})),
         "longer than 32"},
        {"two blanks", "SoundSource", json(with(task, {{"TerminalId", "1  2"}})),
         "separated by single blanks"},
        {"trailing blank", "SoundSource", json(with(task, {{"TerminalId", "1 2 "}})),
         "separated by single blanks"},
        {"terminal twice", "SoundSource", json(with(task, {{"TerminalId", "1 2 1"}})),
         "terminal 1 a second time"},
        {"time of day past midnight", "SoundSource",
         json(with(newTimerTask(), {{"ExecuteTime", "x#$%86400"}})), "time of day"},
        {"three-piece time", "SoundSource",
         json(with(newTimerTask(), {{"ExecuteTime", "a#$%1#$%2"}})), "label and seconds"},
        {"timer task without times", "SoundSource",
         json(with(newTimerTask(), {{"ExecuteTime", ""}})), "at least one execution time"},
        {"manual task with a schedule", "SoundSource",
         json(with(newManualTask(), {{"OpenAmp", "5"}})), "a manual task has"},
        {"manual task without terminals", "SoundSource",
         json(with(newManualTask(), {{"TerminalId", ""}})), "names no terminal"},
        {"microphone task", "SoundSource",
         json(with(task, {{"SourceType", "4"}, {"SourceContent", "141"}})), "set by the server"},
        {"empty file name", "SoundSource", json(with(task, {{"SourceContent", "a.mp3@#$%"}})),
         "media file names"},
        {"capture of a name", "SoundSource",
         json(with(newManualTask(), {{"SourceContent", "Cap_181"}})), "not a terminal id"},
        {"empty speech", "SoundSource",
         json(with(task, {{"SourceType", "3"}, {"SourceContent", ""}})),
         "text-to-speech task is empty"},
        {"plan of a sound-source task", "SoundSource", json(with(task, {{"TimerPlanId", "2"}})),
         "\"TimerPlanId\" of a task of category 1"},
        {"category changed", "SoundSource",
         json(with(taskPacket("Mod", eyes), {{"SourceCategory", "4"}, {"ExecuteTime", "a#$%1"}})),
         "is of category 2, not 4"},
        {"delete with a word for a number", "SoundSource",
         json(with(taskPacket("Del", eyes), {{"PlayVol", "loud"}})), "\"PlayVol\" is \"loud\""},
        {"switch with a name", "SoundSourceSwitch",
         json({{"Action", "Start"}, {"Id", eyes}, {"Name", "x"}}), "unknown member \"Name\""},
        {"switch pause", "SoundSourceSwitch", json({{"Action", "Pause"}, {"Id", eyes}}),
         "\"Action\" is \"Pause\""},
        {"switch without id", "SoundSourceSwitch", json({{"Action", "Stop"}}),
         "missing member \"Id\""},
        {"new plan with an id", "TimerPlan", json(with(plan, {{"Id", "0"}})),
         "\"Id\" of a new timer plan is \"0\""},
        {"new plan disabled", "TimerPlan", json(with(plan, {{"Enable", "0"}})),
         "\"Enable\" of a new timer plan"},
        {"plan without comment", "TimerPlan", json(with(plan, {}, {"Comment"})),
         "missing member \"Comment\""},
        {"plan without name", "TimerPlan",
         json(with(plan, {{"Action", "Mod"}, {"Id", "2"}, {"Name", ""}})), "\"Name\" is empty"},
        {"long comment", "TimerPlan", json(with(plan, {{"Comment", std::string(65, 'c')}})),
         "longer than 64"},
        {"new region with an id", "BroadRegion", json(with(region, {{"Id", "3"}})),
         "\"Id\" is \"3\""},
        {"leading blank", "BroadRegion", json(with(region, {{"TerminalId", " 1"}})),
         "separated by single blanks"},
        {"unknown region member", "BroadRegion", json(with(region, {{"Level", "1"}})),
         "unknown member \"Level\""},
        {"region without name", "BroadRegion", json(with(region, {{"Name", ""}})),
         "\"Name\" is empty"},
    };
    // One dump before all cases shows that none of them changed any table.
    const std::string before = dump();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Violations are cleared per case, so the expected text must come from this packet and not
        // an earlier one.
        server->clearViolations();
        EXPECT_TRUE(answered(c.type, c.body, false));
        EXPECT_TRUE(hasViolation(c.violation)) << joined(server->violations());
        EXPECT_TRUE(nothingPushed());
    }
    EXPECT_EQ(dump(), before);
}

// Well-formed requests the present state does not allow: refused without a violation.
TEST_F(SimTasksTest, RequestsTheStateForbidsAreRefusedWithoutViolation)
{
    const std::string relay = taskId("Radio Relay");
    const std::string weekend = taskId("周末音乐"); // plan 3 is disabled
    struct Case
    {
        const char *what;
        const char *type;
        Members members;
    };
    // Each packet is well formed, but the store forbids it. A timer task with TimerPlanId -1 lands
    // here, whereas a plan id on a category-1 task counts as malformed.
    const std::vector<Case> cases = {
        {"modify a running task", "SoundSource",
         with(taskPacket("Mod", relay), {{"Name", "Relay"}})},
        {"modify an unknown task", "SoundSource",
         with(newFileTask(), {{"Action", "Mod"}, {"Id", "999"}})},
        {"unknown terminal", "SoundSource", with(newFileTask(), {{"TerminalId", "1 999"}})},
        {"terminal that plays nothing", "SoundSource",
         with(newFileTask(), {{"TerminalId", "181"}})},
        {"capture id of an amplifier", "SoundSource",
         with(newManualTask(), {{"SourceContent", "5"}})},
        {"unknown timer plan", "SoundSource", with(newTimerTask(), {{"TimerPlanId", "99"}})},
        {"timer task of no plan", "SoundSource", with(newTimerTask(), {{"TimerPlanId", "-1"}})},
        {"start under a disabled plan",
         "SoundSourceSwitch",
         {{"Action", "Start"}, {"Id", weekend}}},
        {"start an unknown task", "SoundSourceSwitch", {{"Action", "Start"}, {"Id", "999"}}},
        {"modify an unknown plan",
         "TimerPlan",
         {{"Action", "Mod"}, {"Comment", ""}, {"Enable", "1"}, {"Id", "99"}, {"Name", "P"}}},
        {"modify an unknown region",
         "BroadRegion",
         {{"Action", "Mod"}, {"Id", "99"}, {"Name", "R"}, {"TerminalId", ""}}},
        {"delete an unknown region",
         "BroadRegion",
         {{"Action", "Del"}, {"Id", "99"}, {"Name", "R"}, {"TerminalId", ""}}},
        {"region of an unknown terminal",
         "BroadRegion",
         {{"Action", "Add"}, {"Id", "0"}, {"Name", "R"}, {"TerminalId", "999"}}},
    };
    const std::string before = dump();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Refused with a bare failed(n), with no violation and no push.
        EXPECT_TRUE(answered(c.type, json(c.members), false));
        EXPECT_TRUE(nothingPushed());
    }
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(server->violations().empty()) << joined(server->violations());
}

// ---- XML documents for tests ------------------------------------------------------------------

struct XmlShape
{
    // Name of the first start element in the document.
    std::string root;
    std::vector<std::string> elements;                  // every element name in document order
    std::map<std::string, std::string> firstAttributes; // of the first child of the root
    // Parser error text, empty when the document was read to the end without error.
    std::string error;
};

XmlShape readXml(const std::string &xml)
{
    XmlShape s;
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    // The root opens at depth 1 and its children at depth 2.
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            const std::string name = r.name().toString().toStdString();
            // Only the first start element sets root.
            if (s.elements.empty())
                s.root = name;
            // firstAttributes stays empty until a depth-2 element with attributes appears. A first
            // child without attributes therefore leaves the slot to the next child.
            if (depth == 2 && s.firstAttributes.empty()) {
                for (const QXmlStreamAttribute &a : r.attributes())
                    s.firstAttributes[a.name().toString().toStdString()] =
                        a.value().toString().toStdString();
            }
            s.elements.push_back(name);
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    // Elements read before an error stay in the result alongside the error text.
    if (r.hasError())
        s.error = r.errorString().toStdString();
    return s;
}

int count(const std::vector<std::string> &v, const std::string &name)
{
    // Counts exact name matches in the flat element list, at any depth.
    return static_cast<int>(std::count(v.begin(), v.end(), name));
}

TEST(SimTaskXml, DocumentsAreWellFormedWithTheClassifiersRootNames)
{
    sim::SimTaskXml odd;
    // Holds an ampersand, angle brackets, both quote kinds and a newline, so escaping must survive
    // the parse.
    odd.name = "A&B <\"quoted\"> 'single'\nnext line";
    const std::vector<sim::SimTaskXml> tasks = sim::demoPlayTasks();
    struct Case
    {
        const char *what;
        std::string xml;
        const char *root;
        const char *child; // each child of the root, counted
        int children;
    };
    // The first field of schemeXml selects the root: 0 Scheme, 1 AmpScheme, 2 PowerScheme and 3
    // VolumeScheme. Counting "x" there only asserts that no element has that name.
    const std::vector<Case> cases = {
        {"level list", sim::levelListXml(sim::demoLevels()), "LevelList", "Level", 5},
        {"task list", sim::taskListXml(tasks), "TaskList", "Task", 2},
        {"plan task list", sim::taskListXml(tasks, true), "PlanTaskList", "PlanTask", 2},
        {"one task", sim::taskXml(tasks[0]), "Task", "exec", 1},
        {"one plan task", sim::taskXml(tasks[1], true), "PlanTask", "TtsInfo", 1},
        {"broadcast list", sim::broadcastListXml(sim::demoBroadcasts()), "BroadcastList",
         "Broadcast", 2},
        {"one broadcast", sim::broadcastXml(sim::demoBroadcasts()[0]), "Broadcast", "r", 2},
        {"empty task list", sim::taskListXml({}), "TaskList", "Task", 0},
        {"timer plan", sim::schemeXml({0, 7, "夏季 & Summer", 1, 0, 0, ""}), "Scheme", "x", 0},
        {"amplifier scheme", sim::schemeXml({1, 2, "Amp", 0, 0, 0, ""}), "AmpScheme", "x", 0},
        {"power scheme", sim::schemeXml({2, 2, "Power", 0, 0, 0, ""}), "PowerScheme", "x", 0},
        {"volume scheme", sim::schemeXml({3, 2, "Vol", 0, 0, 0, ""}), "VolumeScheme", "x", 0},
        {"odd characters", sim::taskXml(odd), "Task", "terminals", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The prolog must be written exactly like this, followed at once by the root's opening tag
        // with no newline between.
        EXPECT_EQ(c.xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><" +
                                  std::string(c.root),
                              0),
                  0u)
            << c.xml;
        const XmlShape s = readXml(c.xml);
        EXPECT_EQ(s.error, "");
        EXPECT_EQ(s.root, c.root);
        // xmlRootName must agree with what a real parser reads as the root.
        EXPECT_EQ(sim::xmlRootName(c.xml), c.root);
        EXPECT_EQ(count(s.elements, c.child), c.children);
    }

    // The console drops task elements that lack "exec", "files" or "terminals".
    const XmlShape list = readXml(sim::taskListXml(tasks));
    for (const char *part : {"exec", "files", "terminals"})
        EXPECT_EQ(count(list.elements, part), 2) << part;
    // The first task child carries the first demo task's attributes.
    EXPECT_EQ(list.firstAttributes.at("name"), "上课铃声");
    EXPECT_EQ(list.firstAttributes.at("src_type"), "1");

    // Attribute values come back exactly as given.
    const XmlShape levels = readXml(sim::levelListXml({{4, odd.name, 2, 4}}));
    EXPECT_EQ(levels.firstAttributes,
              (std::map<std::string, std::string>{
                  {"id", "4"}, {"name", odd.name}, {"lv", "2"}, {"type", "4"}}));
}

TEST_F(SimTasksTest, XmlPushesAndServerMessagesReachEveryClient)
{
    const std::string levels = sim::levelListXml(sim::demoLevels());
    const std::string scheme = sim::schemeXml({0, 2, "夏季作息", 0, 0, 0, ""});
    const std::string tasks = sim::taskListXml(sim::demoPlayTasks(), true);
    // Without type arguments pushXml posts with Packet-Type LevelList and no subtype, while
    // sendSetXml sends the same kind of body under SET with Packet-Type Scheme.
    sim::pushXml(*server, levels);
    sim::sendSetXml(*server, scheme);
    sim::pushXml(*server, tasks, "Task", "List");
    sim::pushDeleteMessage(*server, "VolumeScheme", 12);
    // Each console receives the four messages in the order they were sent.
    for (Client *who : {client.get(), observer.get()}) {
        const std::string a = who->readMessage();
        // Content-Length is the byte count of the XML body, which includes multi-byte UTF-8
        // characters.
        const std::regex post("POST DBP/1\\.0\r\nCSeq: [0-9]+\r\nPacket-Type:LevelList\r\n"
                              "Content-Length:" +
                              num(levels.size()) + "\r\n\r\n");
        EXPECT_TRUE(std::regex_match(headOf(a), post)) << a;
        EXPECT_EQ(bodyOf(a), levels);

        const std::string b = who->readMessage();
        const std::regex set("SET DBP/1\\.0\r\nCSeq: [0-9]+\r\nPacket-Type:Scheme\r\n"
                             "Content-Length:" +
                             num(scheme.size()) + "\r\n\r\n");
        EXPECT_TRUE(std::regex_match(headOf(b), set)) << b;
        EXPECT_EQ(bodyOf(b), scheme);
        // The SET message must not contain "POST DBP/1.0" anywhere, since the console classifies a
        // message by the first such text it finds.
        EXPECT_EQ(b.find("POST DBP/1.0"), std::string::npos);

        const std::string c = who->readMessage();
        // With type and subtype given, both header lines appear in this order.
        EXPECT_NE(headOf(c).find("\r\nPacket-Type:Task\r\nPacket-Subtype:List\r\n"),
                  std::string::npos)
            << c;
        EXPECT_EQ(bodyOf(c), tasks);

        // The delete message carries the number 12 as its Id text.
        expectDeleteMessage(*who, "VolumeScheme", "12");
    }
}

} // namespace
