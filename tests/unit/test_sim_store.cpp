/*
 * Tests cover sim::SimStore, an SQLite store seeded with demo rows for the statements the console
 * sends, and the demo data helpers behind it. SimStoreDemo opens one store for the whole suite;
 * its tests either only read or send statements that must be refused, then check the counts stayed
 * put. SimStoreDir gives each test a private temporary directory for stores kept on disk. The
 * checks cover select, which takes one read-only SELECT and returns a JSON array of objects with
 * string values, and the bound-parameter exec, query and queryJson calls. They also cover how open
 * creates, keeps or rebuilds server.db, the consistency and determinism of the demo rows, and
 * concurrent use.
 */
#include "SimDemoData.h"
#include "SimStore.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A parse failure is a non-fatal EXPECT that reports the parser's errors and the first 200
// characters of the text, so the caller's own assertions decide whether the test goes on.
Json::Value parseJson(const std::string &text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        << errors << "\n" << text.substr(0, 200);
    return value;
}

// Replaces each "%d" of the console's statement template by the next argument.
std::string fill(const std::string &format, const std::vector<int> &args)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // compare clips its count at the end of the string, so a trailing '%' is copied as is.
        // Once the arguments run out, any further '%d' stays literal. The extra ++i skips the 'd'.
        // Example: 'limit %d, %d;' with {0, 100} becomes 'limit 0, 100;'.
        if (format.compare(i, 2, "%d") == 0 && next < args.size()) {
            out += std::to_string(args[next++]);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string scalar(sim::SimStore &store, const std::string &sql)
{
    std::vector<sim::SimStore::Row> rows;
    std::string error;
    EXPECT_TRUE(store.query(sql, &rows, &error)) << sql << ": " << error;
    return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0].second;
}

// Splits on whitespace and converts each piece with atoi, so '1 2' gives {1, 2} and a piece that
// is not a number gives 0.
std::vector<int> splitIds(const std::string &text)
{
    std::vector<int> ids;
    std::istringstream in(text);
    for (std::string part; in >> part;)
        ids.push_back(std::atoi(part.c_str()));
    return ids;
}

// One store opened with an empty path serves every test of this fixture, and the demo tests below
// find its seeded rows in it. It is created once in SetUpTestSuite and deleted in
// TearDownTestSuite, so a change one test made would be visible to the next.
class SimStoreDemo : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_store = new sim::SimStore;
        std::string error;
        ASSERT_TRUE(s_store->open("", &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_store;
        s_store = nullptr;
    }
    static sim::SimStore *s_store;
};
sim::SimStore *SimStoreDemo::s_store = nullptr;

// A private directory per test, removed afterwards.
class SimStoreDir : public testing::Test
{
protected:
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
    // std::string. A null return means no directory was made, and the test stops.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "simstore-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // The error_code overload keeps a failed removal from throwing during teardown.
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path m_dir;
};

// Every statement the console sends for table reads and logs, with sample parameters, and the
// members its row parsers read.
struct ConsoleStatement
{
    // Statement text with '%d' slots, which fill replaces with args in order.
    const char *format;
    std::vector<int> args;
    // Members every returned row must contain; rows may hold more.
    std::vector<const char *> members;
    // Bounds on the row count: equal where the demo data fixes it, a range for the per-terminal
    // child tables.
    int minRows;
    int maxRows;
};

// The row bounds follow from the demo data. The station union counts 5 + 5 + 10 + 5 = 25 rows from
// mic02, mic04, mic11 and m12, and mic02, mic04 and ipamp give 5 + 5 + 24 = 34. The log pages
// reveal table sizes. Offset 400 of terminallog returns 12, so it holds 412 rows, and offset 200
// of userlog returns 63, so 263. Offset 300 of talklog returns 47, matching the 347 rows counted
// elsewhere.
const std::vector<ConsoleStatement> kConsoleStatements = {
    {"select * from ipamp", {},
     {"terminalId", "status", "work", "name", "type", "exten", "ver", "ip", "broVol", "input",
      "power", "ampTemp", "localTemp", "speaker"}, 24, 24},
    {"select terminalId,name,type from mic02 union select terminalId,name,type from mic04 union "
     "select terminalId,name,type from mic11 union select terminalId,name,type from m12 order by "
     "terminalId", {}, {"terminalId", "name", "type"}, 25, 25},
    {"select terminalId,name,type,exten from mic02 union select terminalId,name,type,exten from "
     "mic04 union select terminalId,name,type,exten from ipamp order by terminalId", {},
     {"terminalId", "name", "type", "exten"}, 34, 34},
    {"select * from capm03", {},
     {"terminalId", "status", "name", "type", "exten", "ver", "ip", "capVol", "capSamplerate"},
     4, 4},
    {"select terminalId,type,status,name,ip,ver, shortCircuit, broadcast, broadcastTrigger, "
     "stopBroadcast, triggerType from firealarm", {},
     {"terminalId", "type", "status", "name", "ip", "ver", "shortCircuit", "broadcast",
      "broadcastTrigger", "stopBroadcast", "triggerType"}, 3, 3},
    {"select * from Mic02", {},
     {"terminalId", "status", "name", "ver", "ip", "type", "exten", "ppt", "aec", "broVol",
      "capVol", "bellVol", "callVol"}, 5, 5},
    {"select * from m02buttoncall where terminalId = %d", {141},
     {"terminalId", "startCall", "stopCall", "mic11Id", "groupId"}, 4, 4},
    {"select * from Mic04", {},
     {"terminalId", "status", "work", "exten", "name", "ver", "type", "ip", "broVol", "capVol",
      "bellVol", "callVol", "ledColor", "switchMode", "displayTime", "ledTxt"}, 5, 5},
    {"select * from m04buttoncall where terminalId = %d", {161},
     {"terminalId", "startCall", "stopCall", "mic11Id", "groupId"}, 1, 1},
    {"select terminalId,type,status,work,name,ip,ver from m12", {},
     {"terminalId", "type", "status", "work", "name", "ip", "ver"}, 5, 5},
    {"select * from m12call where terminalId = %d", {121},
     {"terminalId", "contactId", "contactType", "orderId"}, 2, 3},
    {"select * from m12soundsource where terminalId = %d", {121},
     {"terminalId", "sourceId", "orderId"}, 1, 2},
    {"select * from m12broadcast where terminalId = %d", {121},
     {"terminalId", "regionId", "orderId"}, 1, 2},
    // The statement spells "capvol"; SQLite names a plain column reference after the table's
    // column, so the member the parser reads is present.
    {"select terminalId,type,status,work,name,ip,capvol,callVol,bellVol,broVol,pttMode from "
     "mic11", {},
     {"terminalId", "type", "status", "work", "name", "ip", "capVol", "callVol", "bellVol",
      "broVol", "pttMode"}, 10, 10},
    {"select * from m11call where terminalId = %d", {101},
     {"terminalId", "contactId", "contactType", "orderId"}, 3, 5},
    {"select * from m11transfercall where terminalId = %d", {101},
     {"terminalId", "transferId", "transferType", "orderId"}, 1, 2},
    {"select * from m11monitor where terminalId = %d", {101},
     {"terminalId", "monitorId", "monitorType", "orderId"}, 2, 4},
    {"select * from m11soundsource where terminalId = %d", {101},
     {"terminalId", "sourceId", "orderId"}, 1, 3},
    {"select * from m11broadcast where terminalId = %d", {101},
     {"terminalId", "regionId", "orderId"}, 1, 3},
    {"select * from tts01", {},
     {"terminalId", "status", "name", "ver", "ip", "type", "exten"}, 3, 3},
    {"select * from callservergroup", {},
     {"groupId", "name", "callWaitRule", "ringTime", "terminalId"}, 3, 3},
    {"select * from timerplan", {}, {"timerplanId", "name", "enable", "comment"}, 4, 4},
    {"select * from soundsource", {},
     {"sourceId", "name", "status", "sourceCategory", "sourceType", "timerPlanId",
      "sourceContent", "playVol", "playTimes", "duration", "openAmp", "week", "startDate",
      "endDate", "executeTime", "terminalId"}, 19, 19},
    {"select * from region", {}, {"regionId", "name", "terminalId"}, 6, 6},
    // Logs through the log database (direct route).
    {"select count(*) from talklog_bak;", {}, {"count(*)"}, 1, 1},
    {"select id,begin_time,end_time,callerId,calledId,callerName,calledName,type,source_name,"
     "recordfile from talklog_bak order by id desc limit %d, %d;", {0, 100},
     {"id", "begin_time", "end_time", "callerId", "calledId", "callerName", "calledName", "type",
      "source_name", "recordfile"}, 100, 100},
    {"select count(*) from terminallog;", {}, {"count(*)"}, 1, 1},
    {"select id,date,terminalId,name,type,ip,action from terminallog order by id desc limit %d, "
     "%d;", {400, 100}, {"id", "date", "terminalId", "name", "type", "ip", "action"}, 12, 12},
    {"select count(*) from userlog;", {}, {"count(*)"}, 1, 1},
    {"select * from userlog order by id desc limit %d, %d", {200, 100},
     {"id", "name", "ip", "date", "content"}, 63, 63},
    // Logs through the server ("SqlLog").
    {"select * from userlog order by id DESC limit %d, 100 ", {0},
     {"id", "date", "content", "ip", "name"}, 100, 100},
    {"select count(*) from talklog;", {}, {"count(*)"}, 1, 1},
    {"select * from talklog order by id DESC limit %d, 100", {300},
     {"id", "begin_time", "end_time", "callerId", "calledId", "callerName", "calledName", "type",
      "source_name", "recordfile"}, 47, 47},
    {"select * from terminallog order by id DESC limit %d, 100", {100},
     {"id", "date", "terminalId", "name", "type", "ip", "action"}, 100, 100},
    // System parameters.
    {"select * from parameter", {}, {"name", "value"}, 4, 4},
    {"select value from parameter where name = 'Talk_Log_Server'", {}, {"value"}, 1, 1},
};

// Each statement is filled, run through select and parsed. Every row must be a JSON object holding
// the members the console reads, and every value, numbers included, must be a string. The ASSERTs
// stop at the first statement that fails, and SCOPED_TRACE names it.
TEST_F(SimStoreDemo, SimStoreServesEveryConsoleStatement)
{
    for (const ConsoleStatement &c : kConsoleStatements) {
        const std::string sql = fill(c.format, c.args);
        SCOPED_TRACE(sql);
        std::string json, error;
        ASSERT_TRUE(s_store->select(sql, &json, &error)) << error;
        const Json::Value rows = parseJson(json);
        ASSERT_TRUE(rows.isArray());
        EXPECT_GE(static_cast<int>(rows.size()), c.minRows);
        EXPECT_LE(static_cast<int>(rows.size()), c.maxRows);
        for (const Json::Value &row : rows) {
            ASSERT_TRUE(row.isObject());
            for (const char *member : c.members)
                EXPECT_TRUE(row.isMember(member)) << "missing " << member;
            for (const std::string &name : row.getMemberNames())
                EXPECT_TRUE(row[name].isString()) << name;
        }
    }
}

TEST_F(SimStoreDemo, SimStoreSelectAdmitsOnlyOneReadOnlySelect)
{
    struct Case
    {
        std::string sql;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"select 1", true},
        {" \r\n\tSeLeCt 1", true},
        {"select 1;", true},
        {"select * from userlog order by id DESC limit 0, 100 ; \r\n ", true},
        {"", false},
        {"   \n", false},
        {";", false},
        {"selectx from ipamp", false},
        {"insert into parameter values('Extra', '1')", false},
        {"REPLACE INTO parameter VALUES('System_Name', 'x')", false},
        {"UPDATE ipamp SET status = 0", false},
        {"delete from talklog", false},
        {"DROP TABLE ipamp", false},
        {"PRAGMA writable_schema = 1", false},
        {"ATTACH DATABASE ':memory:' AS other", false},
        {"VALUES (1)", false},
        {"explain select 1", false},
        {"with t as (select 1) delete from talklog", false},
        {"select 1; delete from talklog", false},
        {"select * from ipamp; select * from mic11", false},
        {"select 1;;", false},
        {std::string("select 1\0; delete from talklog", 30), false},
        {"select * from no_such_table", false},
        {"select terminalId from", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // The 'untouched' sentinel shows that a refused call leaves the output alone, while an
        // accepted one replaces it with an array.
        std::string json = "untouched", error;
        EXPECT_EQ(s_store->select(c.sql, &json, &error), c.accepted) << error;
        if (c.accepted) {
            EXPECT_EQ(json.front(), '[');
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(json, "untouched");
        }
    }
    // Nothing that was refused reached the tables.
    EXPECT_EQ(scalar(*s_store, "select count(*) from talklog"), "347");
    EXPECT_EQ(scalar(*s_store, "select count(*) from ipamp"), "24");
    EXPECT_EQ(scalar(*s_store, "select count(*) from parameter"), "4");
    EXPECT_EQ(scalar(*s_store, "select value from parameter where name = 'System_Name'"),
              "智慧校园广播对讲系统");
}

// Every value is rendered as a JSON string whatever its SQLite type: the integer as '42', the real
// as '1.5', NULL as an empty string, the blob as its bytes and the computed -7 as '-7'. Members
// come out in name order rather than select order, with no spaces. Quotes and backslashes are
// escaped, while UTF-8 text passes through as is.
TEST(SimStoreJson, SimStoreRendersCompactStringRows)
{
    sim::SimStore store;
    std::string error, json;
    ASSERT_TRUE(store.open("", &error)) << error;
    ASSERT_TRUE(store.exec("CREATE TABLE t (i INTEGER, r REAL, s TEXT, n TEXT, b BLOB);"
                           "INSERT INTO t VALUES (42, 1.5, '一号教学楼广播 \"q\" \\', NULL, "
                           "x'414243');",
                           &error))
        << error;

    ASSERT_TRUE(store.select("select i, r, s as label, n, b, -7 as neg from t", &json, &error))
        << error;
    EXPECT_EQ(json, "[{\"b\":\"ABC\",\"i\":\"42\",\"label\":\"一号教学楼广播 \\\"q\\\" \\\\\","
                    "\"n\":\"\",\"neg\":\"-7\",\"r\":\"1.5\"}]");

    // No matching rows gives an empty array, not an error.
    ASSERT_TRUE(store.select("select * from t where i = 0", &json, &error)) << error;
    EXPECT_EQ(json, "[]");

    // union all keeps both copies, one object per row.
    ASSERT_TRUE(store.select("select i from t union all select i from t", &json, &error));
    EXPECT_EQ(json, "[{\"i\":\"42\"},{\"i\":\"42\"}]");
}

// A 100000-row table is rendered in full. Counting '{' works because no generated name contains
// one, and matching the first and last objects shows the output is cut at neither end.
TEST(SimStoreJson, SimStoreRendersBigTablesWhole)
{
    sim::SimStore store;
    std::string error, json;
    ASSERT_TRUE(store.open("", &error)) << error;
    // The recursive CTE yields x from 1 up to 100000, one row each, so ids and name suffixes run 1
    // to 100000.
    ASSERT_TRUE(store.exec("CREATE TABLE big (id INTEGER PRIMARY KEY, name TEXT);"
                           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                           "WHERE x < 100000) INSERT INTO big SELECT x, '终端 ' || x FROM c;",
                           &error))
        << error;
    ASSERT_TRUE(store.select("select * from big", &json, &error)) << error;
    size_t objects = 0;
    for (size_t pos = json.find('{'); pos != std::string::npos; pos = json.find('{', pos + 1))
        ++objects;
    EXPECT_EQ(objects, 100000u);
    const std::string head = "[{\"id\":\"1\",\"name\":\"终端 1\"},{";
    EXPECT_EQ(json.compare(0, head.size(), head), 0);
    const std::string tail = "{\"id\":\"100000\",\"name\":\"终端 100000\"}]";
    ASSERT_GE(json.size(), tail.size());
    EXPECT_EQ(json.compare(json.size() - tail.size(), tail.size(), tail), 0);
}

// The parameter overloads bind each string to a '?' in order, so the quotes in the region name are
// stored as written. ExecResult gives the number of changed rows and the last inserted rowid, 7
// here because the demo holds six regions. query returns (column, value) pairs in select order,
// while queryJson renders like select, with members sorted by name.
TEST(SimStoreTrusted, SimStoreBindsParametersAndReportsChanges)
{
    sim::SimStore store;
    std::string error;
    ASSERT_TRUE(store.open("", &error)) << error;

    sim::SimStore::ExecResult result;
    ASSERT_TRUE(store.exec("INSERT INTO region (name, terminalId) VALUES (?, ?)",
                           {"O'Brien \"Hall\"", "1 2"}, &result, &error))
        << error;
    EXPECT_EQ(result.changes, 1);
    EXPECT_EQ(result.lastInsertId, 7); // six demo regions

    ASSERT_TRUE(store.exec("UPDATE ipamp SET status = ? WHERE terminalId = ?", {"0", "3"},
                           &result, &error))
        << error;
    EXPECT_EQ(result.changes, 1);

    std::vector<sim::SimStore::Row> rows;
    ASSERT_TRUE(store.query("SELECT regionId, name FROM region WHERE regionId = ?", {"7"}, &rows,
                            &error))
        << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (sim::SimStore::Row{{"regionId", "7"}, {"name", "O'Brien \"Hall\""}}));

    std::string json;
    ASSERT_TRUE(store.queryJson("select terminalId, status from ipamp where terminalId = ?", {"3"},
                                &json, &error))
        << error;
    EXPECT_EQ(json, "[{\"status\":\"0\",\"terminalId\":\"3\"}]");

    // Placeholder count mismatches and unknown tables are errors, not exceptions.
    EXPECT_FALSE(store.exec("DELETE FROM region WHERE regionId = ?", {}, &result, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(store.query("SELECT * FROM nowhere", &rows, &error));
    // The error text names the missing table.
    EXPECT_NE(error.find("nowhere"), std::string::npos);
}

// open creates the missing data/server directories and the server.db inside them, seeding the demo
// rows. exec without parameters runs both statements of its text. The inner block destroys the
// first store before the second one opens the file. The second store sees the rename and the
// deleted region while ipamp still holds 24 rows, so an existing file is not seeded again.
TEST_F(SimStoreDir, SimStoreOpenCreatesDemoStoreAndKeepsChanges)
{
    const fs::path dir = m_dir / "data" / "server";
    std::string error;
    {
        sim::SimStore store;
        ASSERT_TRUE(store.open(dir.string(), &error)) << error;
        EXPECT_TRUE(fs::exists(dir / "server.db"));
        EXPECT_EQ(scalar(store, "select count(*) from ipamp"), "24");
        ASSERT_TRUE(store.exec("UPDATE parameter SET value = 'Renamed' WHERE name = "
                               "'System_Name'; DELETE FROM region WHERE regionId = 6;",
                               &error))
            << error;
    }
    sim::SimStore again;
    ASSERT_TRUE(again.open(dir.string(), &error)) << error;
    EXPECT_EQ(scalar(again, "select value from parameter where name = 'System_Name'"), "Renamed");
    EXPECT_EQ(scalar(again, "select count(*) from region"), "5");
    EXPECT_EQ(scalar(again, "select count(*) from ipamp"), "24"); // not seeded twice
    EXPECT_EQ(scalar(again, "select count(*) from talklog"), "347");
}

// open stamps the file with sim::schemaVersion() in SQLite's user_version. When a file carries
// another stamp, here 7, open moves it aside as server.db.old and builds a new, seeded store. That
// is why ipamp has 24 rows again despite the replaced table.
TEST_F(SimStoreDir, SimStoreOpenRecreatesAStoreOfAnOlderLayout)
{
    std::string error;
    {
        sim::SimStore store;
        ASSERT_TRUE(store.open(m_dir.string(), &error)) << error;
        EXPECT_EQ(scalar(store, "pragma user_version"), std::to_string(sim::schemaVersion()));
        // What an older simulator left: other tables, another layout stamp.
        ASSERT_TRUE(store.exec("DROP TABLE ipamp; CREATE TABLE ipamp (terminalId INTEGER); "
                               "PRAGMA user_version = 7",
                               &error))
            << error;
    }
    sim::SimStore again;
    ASSERT_TRUE(again.open(m_dir.string(), &error)) << error;
    EXPECT_EQ(scalar(again, "select count(*) from ipamp"), "24");
    EXPECT_EQ(scalar(again, "pragma user_version"), std::to_string(sim::schemaVersion()));
    EXPECT_TRUE(fs::exists(m_dir / "server.db.old")); // the operator's old data is kept aside
}

// A zero-byte server.db opens like a missing one and gets the schema and demo rows, timer plan 1
// included. A path that is a regular file fails with an error, leaves isOpen false, and makes
// select and exec fail. A server.db of 4096 'G' bytes also fails to open; the same object is
// reused for that attempt after its earlier failed open.
TEST_F(SimStoreDir, SimStoreOpenTreatsAnEmptyFileAsNewAndReportsFailures)
{
    std::ofstream(m_dir / "server.db").close();
    std::string error;
    {
        sim::SimStore store;
        ASSERT_TRUE(store.open(m_dir.string(), &error)) << error;
        EXPECT_EQ(scalar(store, "select count(*) from timerplan where timerplanId = 1"), "1");
    }

    const fs::path notADir = m_dir / "plain-file";
    std::ofstream(notADir) << "x";
    sim::SimStore store;
    EXPECT_FALSE(store.open(notADir.string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(store.isOpen());
    std::string json;
    EXPECT_FALSE(store.select("select 1", &json, &error));
    EXPECT_FALSE(store.exec("select 1", &error));

    const fs::path garbage = m_dir / "garbage";
    fs::create_directory(garbage);
    std::ofstream(garbage / "server.db") << std::string(4096, 'G');
    EXPECT_FALSE(store.open(garbage.string(), &error));
    EXPECT_FALSE(error.empty());
}

// tables() lists the 30 tables in name order. Each family from terminalTables() holds at least 3
// rows, at least one of them with status above 0. Every family except ipamp holds only rows of its
// own typeName. The rows of allTerminalsSql() include at least one terminal with status 0.
TEST_F(SimStoreDemo, SimStoreDemoHasEveryFamilyWithUniqueIds)
{
    const std::vector<std::string> expected = {
        "callservergroup", "capm03",      "firealarm",      "ipamp",     "m02buttoncall",
        "m04buttoncall",   "m11broadcast", "m11call",       "m11monitor", "m11soundsource",
        "m11transfercall", "m12",         "m12broadcast",   "m12call",   "m12monitor",
        "m12soundsource",  "m12transfercall", "mic02",      "mic04",     "mic11",
        "parameter",       "region",      "soundsource",    "talklog",   "talklog_bak",
        "talkmanager",     "terminallog", "timerplan",      "tts01",     "userlog"};
    EXPECT_EQ(s_store->tables(), expected);

    for (const sim::TerminalTable &t : sim::terminalTables()) {
        SCOPED_TRACE(t.table);
        const std::string table = t.table;
        EXPECT_GE(std::stoi(scalar(*s_store, "select count(*) from " + table)), 3);
        EXPECT_NE(scalar(*s_store, "select count(*) from " + table + " where status > 0"), "0");
        if (table != "ipamp") {
            EXPECT_EQ(scalar(*s_store, "select count(*) from " + table + " where type <> '" +
                                           t.typeName + "'"),
                      "0");
        }
    }
    EXPECT_NE(scalar(*s_store, "select count(*) from (" + sim::allTerminalsSql() +
                                   ") where status = 0"),
              "0");
    // Ids are unique across families: regions and task targets name bare ids.
    EXPECT_EQ(scalar(*s_store, "select count(*) from (" + sim::allTerminalsSql() + ")"),
              scalar(*s_store, "select count(distinct terminalId) from (" +
                                   sim::allTerminalsSql() + ")"));
    // Chinese and English names, and an unnamed terminal for the console's default names.
    EXPECT_NE(scalar(*s_store, "select count(*) from mic11 where name = 'Gate Intercom'"), "0");
    EXPECT_NE(scalar(*s_store, "select count(*) from ipamp where name = '一号教学楼广播'"), "0");
    EXPECT_NE(scalar(*s_store, "select count(*) from mic11 where name = ''"), "0");
}

// Each orphan query counts rows whose reference has no target and must give 0. Call books name
// mic11, m12, mic02 or mic04 stations, monitors name mic02, mic04 or ipamp terminals, and
// transfers name mic11 or m12. Broadcast and sound-source entries name existing regions and tasks.
// Button-call rows belong to an existing mic02 or mic04 and use 0 for no station or group. Timed
// tasks (sourceCategory 3) need an executeTime and a known plan, and sourceType 2 tasks name a
// capm03 terminal in sourceContent.
TEST_F(SimStoreDemo, SimStoreDemoReferencesPointAtDemoRows)
{
    const std::string callable = "select terminalId from mic11 union select terminalId from m12 "
                                 "union select terminalId from mic02 union select terminalId "
                                 "from mic04";
    const std::string playable = "select terminalId from mic02 union select terminalId from "
                                 "mic04 union select terminalId from ipamp";
    const std::string talkers = "select terminalId from mic11 union select terminalId from m12";
    const std::vector<std::string> orphans = {
        "select count(*) from m11call where contactId not in (" + callable + ")",
        "select count(*) from m12call where contactId not in (" + callable + ")",
        "select count(*) from m11monitor where monitorId not in (" + playable + ")",
        "select count(*) from m12monitor where monitorId not in (" + playable + ")",
        "select count(*) from m11transfercall where transferId not in (" + talkers + ")",
        "select count(*) from m12transfercall where transferId not in (" + talkers + ")",
        "select count(*) from m11broadcast where regionId not in (select regionId from region)",
        "select count(*) from m12broadcast where regionId not in (select regionId from region)",
        "select count(*) from m11soundsource where sourceId not in "
        "(select sourceId from soundsource)",
        "select count(*) from m12soundsource where sourceId not in "
        "(select sourceId from soundsource)",
        "select count(*) from (select terminalId from m11call union select terminalId from "
        "m11monitor union select terminalId from m11broadcast) where terminalId not in "
        "(select terminalId from mic11)",
        "select count(*) from m02buttoncall where terminalId not in (select terminalId from mic02)"
        " or (mic11Id <> 0 and mic11Id not in (select terminalId from mic11))"
        " or (groupId <> 0 and groupId not in (select groupId from callservergroup))",
        "select count(*) from m04buttoncall where terminalId not in (select terminalId from mic04)"
        " or (mic11Id <> 0 and mic11Id not in (select terminalId from mic11))"
        " or (groupId <> 0 and groupId not in (select groupId from callservergroup))",
        "select count(*) from soundsource where sourceCategory = 3 and (executeTime = '' or "
        "timerPlanId not in (select timerplanId from timerplan))",
        "select count(*) from soundsource where sourceType = 2 and cast(sourceContent as integer)"
        " not in (select terminalId from capm03)",
    };
    for (const std::string &sql : orphans)
        EXPECT_EQ(scalar(*s_store, sql), "0") << sql;
    // m11call holds rows, so the orphan checks above do not pass merely because a table is empty.
    EXPECT_NE(scalar(*s_store, "select count(*) from m11call"), "0");
    // Every mic02 with button-call rows has exactly 4 of them, matching the 4 rows the console
    // statement gets for terminal 141.
    EXPECT_EQ(scalar(*s_store, "select count(*) from (select terminalId from m02buttoncall "
                               "group by terminalId having count(*) <> 4)"),
              "0");
    // Book types follow the target's family.
    EXPECT_EQ(scalar(*s_store, "select count(*) from m11call c join mic11 m on "
                               "c.contactId = m.terminalId where c.contactType <> 6"),
              "0");

    // Id lists held in text columns.
    std::set<int> terminals, stations;
    std::vector<sim::SimStore::Row> rows;
    // Collects every terminal id, and separately the mic11 ids, as integers to check the
    // space-separated lists below.
    ASSERT_TRUE(s_store->query(sim::allTerminalsSql(), &rows));
    for (const auto &row : rows)
        terminals.insert(std::stoi(row[0].second));
    ASSERT_TRUE(s_store->query("select terminalId from mic11", &rows));
    for (const auto &row : rows)
        stations.insert(std::stoi(row[0].second));
    const std::vector<std::pair<std::string, const std::set<int> *>> lists = {
        {"select terminalId from region", &terminals},
        {"select terminalId from soundsource", &terminals},
        {"select terminalId from callservergroup", &stations},
    };
    // Each id in a list must be a known id. A non-numeric piece becomes 0 in splitIds and fails
    // unless 0 is an id.
    for (const auto &list : lists) {
        ASSERT_TRUE(s_store->query(list.first, &rows));
        for (const auto &row : rows)
            for (int id : splitIds(row[0].second))
                EXPECT_EQ(list.second->count(id), 1u) << list.first << ": " << id;
    }
    // Fire-alarm channels start existing tasks (0 = none).
    ASSERT_TRUE(s_store->query("select broadcast from firealarm", &rows));
    for (const auto &row : rows) {
        const std::string &text = row[0].second;
        // Each '#$%' marker in a broadcast text is followed by a task number. atoi reads the
        // digits after the three marker characters and to_string normalizes them, so '#$%07' is
        // looked up as 7. Task 0 passes as none; any other task must match exactly one soundsource
        // row.
        for (size_t at = text.find("#$%"); at != std::string::npos;
             at = text.find("#$%", at + 1)) {
            const std::string task = std::to_string(std::atoi(text.c_str() + at + 3));
            EXPECT_TRUE(task == "0" ||
                        scalar(*s_store, "select count(*) from soundsource where sourceId = " +
                                             task) == "1")
                << text;
        }
    }
}

// Tasks cover four categories and four types, and two type-1 tasks hold '@#$' in their content; in
// that LIKE pattern, the leading and trailing '%' are wildcards. Each log table holds 200 to 999
// rows.
TEST_F(SimStoreDemo, SimStoreDemoCoversTasksPlansLogsAndParameters)
{
    EXPECT_EQ(scalar(*s_store, "select count(distinct sourceCategory) from soundsource"), "4");
    EXPECT_EQ(scalar(*s_store, "select count(distinct sourceType) from soundsource"), "4");
    EXPECT_EQ(scalar(*s_store, "select name from timerplan where timerplanId = 1"), "默认方案");
    EXPECT_EQ(scalar(*s_store, "select count(*) from soundsource where sourceType = 1 and "
                               "sourceContent like '%@#$%%'"),
              "2");

    for (const char *table : {"talklog", "terminallog", "userlog"}) {
        const std::string sql = std::string("select count(*) from ") + table;
        const int count = std::stoi(scalar(*s_store, sql));
        EXPECT_GE(count, 200) << table;
        EXPECT_LT(count, 1000) << table;
    }
    // Spread over weeks, before today; ids follow time so "order by id desc" is newest first.
    const std::string timeColumns[][2] = {
        {"talklog", "begin_time"}, {"terminallog", "date"}, {"userlog", "date"}};
    // A span above 21 * 86400 = 1814400 seconds means at least three weeks lie between the first
    // and last entries. The self-join pairs each row with the next id and finds none with an
    // earlier time, so ids rise with time.
    for (const auto &tc : timeColumns) {
        const std::string span = scalar(*s_store, "select max(" + tc[1] + ") - min(" + tc[1] +
                                                      ") from " + tc[0]);
        EXPECT_GT(std::stoll(span), 21 * 86400) << tc[0];
        EXPECT_EQ(scalar(*s_store, "select count(*) from " + tc[0] + " a join " + tc[0] +
                                       " b on b.id = a.id + 1 where b." + tc[1] + " < a." + tc[1]),
                  "0")
            << tc[0];
    }
    // The newest call must end before one day past the current clock.
    EXPECT_LT(std::stoll(scalar(*s_store, "select max(end_time) from talklog")),
              static_cast<long long>(time(nullptr)) + 86400);
    // Some calls have a recording under media/talk_record_file, some have an empty recordfile, and
    // some lack a called id.
    EXPECT_NE(scalar(*s_store, "select count(*) from talklog where recordfile like "
                               "'media/talk_record_file/%.mp3'"),
              "0");
    EXPECT_NE(scalar(*s_store, "select count(*) from talklog where recordfile = ''"), "0");
    EXPECT_NE(scalar(*s_store, "select count(*) from talklog where calledId is null"), "0");

    std::vector<sim::SimStore::Row> rows;
    ASSERT_TRUE(s_store->query("select name, value from parameter order by name", &rows));
    std::map<std::string, std::string> params;
    for (const auto &row : rows)
        params[row[0].second] = row[1].second;
    // Exactly four parameters exist, and the Vad_Ptt_Time_Out check bounds its value only from
    // below.
    EXPECT_EQ(params.size(), 4u);
    EXPECT_EQ(params["Talk_Log_Server"], "127.0.0.1:0"); // logs go through the server
    EXPECT_EQ(params["Record_Server"], "127.0.0.1:7801");
    EXPECT_GE(std::stoi(params["Vad_Ptt_Time_Out"]), 300);
    EXPECT_FALSE(params["System_Name"].empty());
    // The admin's stored password equals sim::kDemoAdminPassword, whatever that constant holds.
    EXPECT_EQ(scalar(*s_store, "select password from talkmanager where name = 'admin'"),
              sim::kDemoAdminPassword);
}

TEST(SimStoreDemoData, SimStoreDemoIsDeterministic)
{
    // dump creates the schema and seeds it at a given anchor time in a fresh in-memory database.
    // It then joins every column of every table, tables in name order, with '|' after each value
    // and '<null>' for NULL.
    auto dump = [](int64_t now) {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        std::string error;
        EXPECT_TRUE(sim::createSchema(db, &error)) << error;
        EXPECT_TRUE(sim::seedDemoData(db, &error, now)) << error;
        std::string all;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table' order by name",
                           -1, &stmt, nullptr);
        std::vector<std::string> tables;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        for (const std::string &table : tables) {
            sqlite3_prepare_v2(db, ("select * from " + table).c_str(), -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    const unsigned char *text = sqlite3_column_text(stmt, i);
                    all += text ? reinterpret_cast<const char *>(text) : "<null>";
                    all += '|';
                }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return all;
    };
    const std::string first = dump(1717200000);
    // The size floor makes the comparisons cover real content rather than two empty dumps. Two
    // dumps at the same anchor must match, and one a day later must differ.
    EXPECT_GT(first.size(), 10000u);
    EXPECT_EQ(first, dump(1717200000));
    EXPECT_NE(first, dump(1717200000 + 86400)); // log times follow the anchor day

    // Seeding twice into one store fails (unique ids) and leaves the first rows alone.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    std::string error;
    ASSERT_TRUE(sim::createSchema(db, &error)) << error;
    ASSERT_TRUE(sim::seedDemoData(db, &error, 1717200000)) << error;
    // The second seed returns false with an error, and the talklog count of 347 matches a single
    // seed, so the failed attempt added none.
    EXPECT_FALSE(sim::seedDemoData(db, &error, 1717200000));
    EXPECT_FALSE(error.empty());
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from talklog", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 347);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(SimStoreDemoData, SimStoreTerminalTableHelpers)
{
    // terminalTables lists eight families. findTerminalTable finds one for the spelling 'Mic02'
    // and none for 'mic1'. terminalTypeCode distinguishes letter case, giving 6 for 'Mic11' but 31
    // for 'mic11', and it gives 0 for '01'.
    ASSERT_EQ(sim::terminalTables().size(), 8u);
    const sim::TerminalTable *mic02 = sim::findTerminalTable("Mic02");
    ASSERT_NE(mic02, nullptr);
    EXPECT_STREQ(mic02->table, "mic02");
    EXPECT_STREQ(mic02->namePrefix, "M02_");
    EXPECT_EQ(sim::findTerminalTable("mic1"), nullptr);
    EXPECT_EQ(sim::terminalTypeCode("Mic11"), 6);
    EXPECT_EQ(sim::terminalTypeCode("mic11"), 31);
    EXPECT_EQ(sim::terminalTypeCode("CL"), 30);
    EXPECT_EQ(sim::terminalTypeCode("IPD-S"), 18);
    EXPECT_EQ(sim::terminalTypeCode("01"), 0);
}

// One writer updates the same row 300 times through bound parameters while one reader selects it
// 300 times on the same store. A failed call, an update that changes other than one row, or a
// result without the member counts as a failure. The counter is atomic because both threads
// increment it. After both joins, the value is the writer's last, 299 % 100 = 99.
TEST(SimStoreThreads, SimStoreServesConcurrentReadersAndWriters)
{
    sim::SimStore store;
    std::string error;
    ASSERT_TRUE(store.open("", &error)) << error;
    std::atomic<int> failures{0};
    std::thread writer([&] {
        for (int i = 0; i < 300; ++i) {
            sim::SimStore::ExecResult r;
            // A null error pointer is passed, so the call reports failure only through its return
            // value.
            if (!store.exec("UPDATE ipamp SET broVol = ? WHERE terminalId = 1",
                            {std::to_string(i % 100)}, &r, nullptr) ||
                r.changes != 1)
                ++failures;
        }
    });
    std::thread reader([&] {
        for (int i = 0; i < 300; ++i) {
            std::string json, err;
            if (!store.select("select broVol from ipamp where terminalId = 1", &json, &err) ||
                json.find("broVol") == std::string::npos)
                ++failures;
        }
    });
    writer.join();
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(scalar(store, "select broVol from ipamp where terminalId = 1"), "99");
}

} // namespace
