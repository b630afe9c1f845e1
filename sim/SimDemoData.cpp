/*
 * Creates the simulator's SQLite database and fills it with one fixed demo school installation. A
 * single schema text defines the terminal, book, task, system and log tables. DemoBuilder then
 * inserts rows family by family, drawing every varying value from one seeded generator, so each
 * run yields the same rows apart from values derived from the chosen day. createSchema and
 * seedDemoData each run inside their own savepoint, so a failure leaves none of their rows, and
 * seeding needs the schema to exist first. The lookup helpers map family tables and type names,
 * and schemaVersion hashes the schema text.
 */
#include "SimDemoData.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <utility>

namespace sim {

namespace {

// Column names and their order are what the console's statements and row parsers use. Ids the
// simulator must compute or compare are INTEGER; everything reaches the console as text anyway.
// Times in the log tables are decimal seconds since 1970 (UTC), as the console converts them.
const char *const kSchema = R"SQL(
CREATE TABLE mic11 (
    terminalId INTEGER PRIMARY KEY,
    status INTEGER NOT NULL DEFAULT 0,
    work TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'Mic11',
    exten TEXT NOT NULL DEFAULT '',
    ver TEXT NOT NULL DEFAULT '',
    ip TEXT NOT NULL DEFAULT '',
    broVol INTEGER NOT NULL DEFAULT 60,
    capVol INTEGER NOT NULL DEFAULT 60,
    bellVol INTEGER NOT NULL DEFAULT 60,
    callVol INTEGER NOT NULL DEFAULT 60,
    pttMode INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE m12 (
    terminalId INTEGER PRIMARY KEY,
    status INTEGER NOT NULL DEFAULT 0,
    work TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'M12',
    ver TEXT NOT NULL DEFAULT '',
    ip TEXT NOT NULL DEFAULT '',
    exten TEXT NOT NULL DEFAULT '',
    broVol INTEGER NOT NULL DEFAULT 0,
    capVol INTEGER NOT NULL DEFAULT 0,
    bellVol INTEGER NOT NULL DEFAULT 0,
    callVol INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE mic02 (
    terminalId INTEGER PRIMARY KEY,
    status INTEGER NOT NULL DEFAULT 0,
    name TEXT NOT NULL DEFAULT '',
    ver TEXT NOT NULL DEFAULT '',
    ip TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'Mic02',
    exten TEXT NOT NULL DEFAULT '',
    ppt INTEGER NOT NULL DEFAULT 0,
    aec INTEGER NOT NULL DEFAULT 0,
    broVol INTEGER NOT NULL DEFAULT 60,
    capVol INTEGER NOT NULL DEFAULT 60,
    bellVol INTEGER NOT NULL DEFAULT 60,
    callVol INTEGER NOT NULL DEFAULT 60
);
CREATE TABLE mic04 (
    terminalId INTEGER PRIMARY KEY,
    status INTEGER NOT NULL DEFAULT 0,
    work TEXT NOT NULL DEFAULT '',
    exten TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    ver TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'Mic04',
    ip TEXT NOT NULL DEFAULT '',
    broVol INTEGER NOT NULL DEFAULT 60,
    capVol INTEGER NOT NULL DEFAULT 60,
    bellVol INTEGER NOT NULL DEFAULT 60,
    callVol INTEGER NOT NULL DEFAULT 60,
    ledColor INTEGER NOT NULL DEFAULT 224,
    switchMode INTEGER NOT NULL DEFAULT 2,
    displayTime INTEGER NOT NULL DEFAULT 10,
    ledTxt TEXT NOT NULL DEFAULT ''
);
CREATE TABLE capm03 (
    terminalId INTEGER PRIMARY KEY,
    status INTEGER NOT NULL DEFAULT 0,
    name TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'CAP',
    exten TEXT NOT NULL DEFAULT '',
    ver TEXT NOT NULL DEFAULT '',
    ip TEXT NOT NULL DEFAULT '',
    capVol INTEGER NOT NULL DEFAULT 60,
    capSamplerate INTEGER NOT NULL DEFAULT 16000
);
CREATE TABLE firealarm (
    terminalId INTEGER PRIMARY KEY,
    status INTEGER NOT NULL DEFAULT 0,
    name TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'FR',
    ver TEXT NOT NULL DEFAULT '',
    ip TEXT NOT NULL DEFAULT '',
    broadcast TEXT NOT NULL DEFAULT '',
    shortCircuit INTEGER NOT NULL DEFAULT 0,
    broadcastTrigger INTEGER NOT NULL DEFAULT 0,
    stopBroadcast INTEGER NOT NULL DEFAULT 0,
    triggerType INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE ipamp (
    terminalId INTEGER PRIMARY KEY,
    status INTEGER NOT NULL DEFAULT 0,
    work TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'IP',
    exten TEXT NOT NULL DEFAULT '',
    ver TEXT NOT NULL DEFAULT '',
    ip TEXT NOT NULL DEFAULT '',
    broVol INTEGER NOT NULL DEFAULT 60,
    input INTEGER NOT NULL DEFAULT 0,
    power INTEGER NOT NULL DEFAULT 0,
    ampTemp INTEGER NOT NULL DEFAULT 0,
    localTemp INTEGER NOT NULL DEFAULT 0,
    speaker INTEGER NOT NULL DEFAULT 1,
    warnTempThreshold INTEGER NOT NULL DEFAULT -1,
    fanTempThreshold INTEGER NOT NULL DEFAULT -1,
    maxVol INTEGER NOT NULL DEFAULT -1,
    defaultPower INTEGER NOT NULL DEFAULT 1,
    defaultVolumn INTEGER NOT NULL DEFAULT 60,
    isDefault INTEGER NOT NULL DEFAULT 0,
    transport_tcp INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tts01 (
    terminalId INTEGER PRIMARY KEY,
    status INTEGER NOT NULL DEFAULT 0,
    name TEXT NOT NULL DEFAULT '',
    ver TEXT NOT NULL DEFAULT '',
    ip TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'TTS01',
    exten TEXT NOT NULL DEFAULT ''
);

CREATE TABLE m02buttoncall (
    terminalId INTEGER NOT NULL,
    startCall TEXT NOT NULL DEFAULT '',
    stopCall TEXT NOT NULL DEFAULT '',
    mic11Id INTEGER NOT NULL DEFAULT 0,
    groupId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m02buttoncall_owner ON m02buttoncall(terminalId);
CREATE TABLE m04buttoncall (
    terminalId INTEGER NOT NULL,
    startCall TEXT NOT NULL DEFAULT '',
    stopCall TEXT NOT NULL DEFAULT '',
    mic11Id INTEGER NOT NULL DEFAULT 0,
    groupId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m04buttoncall_owner ON m04buttoncall(terminalId);

CREATE TABLE m11call (
    terminalId INTEGER NOT NULL,
    contactId INTEGER NOT NULL,
    contactType INTEGER NOT NULL DEFAULT 0,
    orderId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m11call_owner ON m11call(terminalId);
CREATE TABLE m11monitor (
    terminalId INTEGER NOT NULL,
    monitorId INTEGER NOT NULL,
    monitorType INTEGER NOT NULL DEFAULT 0,
    orderId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m11monitor_owner ON m11monitor(terminalId);
CREATE TABLE m11transfercall (
    terminalId INTEGER NOT NULL,
    transferId INTEGER NOT NULL,
    transferType INTEGER NOT NULL DEFAULT 0,
    orderId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m11transfercall_owner ON m11transfercall(terminalId);
CREATE TABLE m11broadcast (
    terminalId INTEGER NOT NULL,
    regionId INTEGER NOT NULL,
    orderId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m11broadcast_owner ON m11broadcast(terminalId);
CREATE TABLE m11soundsource (
    terminalId INTEGER NOT NULL,
    sourceId INTEGER NOT NULL,
    orderId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m11soundsource_owner ON m11soundsource(terminalId);

CREATE TABLE m12call (
    terminalId INTEGER NOT NULL,
    contactId INTEGER NOT NULL,
    contactType INTEGER NOT NULL DEFAULT 0,
    orderId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m12call_owner ON m12call(terminalId);
CREATE TABLE m12monitor (
    terminalId INTEGER NOT NULL,
    monitorId INTEGER NOT NULL,
    monitorType INTEGER NOT NULL DEFAULT 0,
    orderId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m12monitor_owner ON m12monitor(terminalId);
CREATE TABLE m12transfercall (
    terminalId INTEGER NOT NULL,
    transferId INTEGER NOT NULL,
    transferType INTEGER NOT NULL DEFAULT 0,
    orderId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m12transfercall_owner ON m12transfercall(terminalId);
CREATE TABLE m12broadcast (
    terminalId INTEGER NOT NULL,
    regionId INTEGER NOT NULL,
    orderId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m12broadcast_owner ON m12broadcast(terminalId);
CREATE TABLE m12soundsource (
    terminalId INTEGER NOT NULL,
    sourceId INTEGER NOT NULL,
    orderId INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX m12soundsource_owner ON m12soundsource(terminalId);

CREATE TABLE callservergroup (
    groupId INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL DEFAULT '',
    callWaitRule INTEGER NOT NULL DEFAULT 0,
    ringTime INTEGER NOT NULL DEFAULT 30,
    terminalId TEXT NOT NULL DEFAULT ''
);

CREATE TABLE region (
    regionId INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL DEFAULT '',
    terminalId TEXT NOT NULL DEFAULT ''
);

-- terminalId is only read for the default name of an unnamed plan; the demo leaves it empty.
CREATE TABLE timerplan (
    timerplanId INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL DEFAULT '',
    enable INTEGER NOT NULL DEFAULT 1,
    comment TEXT NOT NULL DEFAULT '',
    terminalId TEXT NOT NULL DEFAULT ''
);

CREATE TABLE soundsource (
    sourceId INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL DEFAULT '',
    status INTEGER NOT NULL DEFAULT 2,
    sourceCategory INTEGER NOT NULL DEFAULT 1,
    sourceType INTEGER NOT NULL DEFAULT 1,
    timerPlanId INTEGER NOT NULL DEFAULT -1,
    sourceContent TEXT NOT NULL DEFAULT '',
    playVol INTEGER NOT NULL DEFAULT 70,
    duration INTEGER NOT NULL DEFAULT 0,
    playTimes INTEGER NOT NULL DEFAULT 1,
    openAmp INTEGER NOT NULL DEFAULT 0,
    week INTEGER NOT NULL DEFAULT 0,
    startDate INTEGER NOT NULL DEFAULT 0,
    endDate INTEGER NOT NULL DEFAULT 0,
    executeTime TEXT NOT NULL DEFAULT '',
    terminalId TEXT NOT NULL DEFAULT ''
);

CREATE TABLE parameter (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL DEFAULT ''
);

-- Operator accounts; the login proof is checked against the plain password.
CREATE TABLE talkmanager (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    password TEXT NOT NULL DEFAULT '',
    level INTEGER NOT NULL DEFAULT 1,
    fullName TEXT NOT NULL DEFAULT ''
);

CREATE TABLE talklog (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    begin_time INTEGER,
    end_time INTEGER,
    callerId INTEGER,
    calledId INTEGER,
    callerName TEXT,
    calledName TEXT,
    type INTEGER,
    source_name TEXT,
    recordfile TEXT
);
-- The log database keeps its archive of the talk log under this name; here it is the same rows.
CREATE VIEW talklog_bak AS SELECT * FROM talklog;
CREATE TABLE terminallog (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date INTEGER,
    terminalId INTEGER,
    name TEXT,
    type TEXT,
    ip TEXT,
    action TEXT
);
-- Column order matters: the direct log route reads "select *" rows by position.
CREATE TABLE userlog (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    ip TEXT,
    date INTEGER,
    content TEXT
);
)SQL";

// Each name's index is its type code, as terminalTypeCode returns it: 31 names, codes 0 to 30, so
// IP is 2 and CAP is 8. Reordering the list renumbers every code written into the books.
const char *const kTypeNames[31] = {
    "01",      "PR",          "IP",        "MIC",      "MIC01",    "MIC02",     "Mic11",
    "M12",     "CAP",         "SW",        "FR",       "BROADCAST", "TALKBACKMGR",
    "CASCADESERVER", "T01",   "H00",       "H01",      "H02",      "IPD-S",     "IPD",
    "MIC05",   "MIC04",       "TTS01",     "MIC02-1",  "H03",      "H04",       "SpkChk",
    "MIC02-4", "SpkPad",      "AlarmPad",  "CL"};

// One entry per terminal family table, in the order allTerminalsSql unions them; findTerminalTable
// compares its first field with a lower-cased name.
const std::vector<TerminalTable> kTerminalTables = {
    {"mic11", "Mic11", 6, "M11_"},   {"m12", "M12", 7, "M12_"},
    {"mic02", "Mic02", 5, "M02_"},   {"mic04", "Mic04", 21, "M04_"},
    {"capm03", "CAP", 8, "Cap_"},    {"firealarm", "FR", 10, "FAlarm_"},
    {"ipamp", "IP", 2, ""},          {"tts01", "TTS01", 22, ""},
};

// Returned by demoMediaFiles; several task rows in tasks() name these files as their sound
// content.
const std::vector<std::string> kMediaFiles = {
    "上课铃.mp3",          "下课铃.mp3",          "Morning Bell.mp3",   "眼保健操.mp3",
    "Fire Evacuation.mp3", "火警疏散广播.mp3",    "Light Music 01.mp3", "Light Music 02.mp3",
    "考试开始.mp3",        "考试结束.mp3",        "National Anthem.mp3", "广播体操.mp3",
};

// The server's second state text of a terminal, by status.
const char *const kTalkWork[8] = {"Off Line",          "Idle",
                                  "Mic to Broadcast",  "Mic Call Ring",
                                  "Talkbacking",       "Monitor Terminal",
                                  "Mic Stop Service",  "Off Line"};
// Mic04 panel work texts by status, 0 to 7; terminals() indexes this with panel states drawn up to
// 7, so all eight entries are needed.
const char *const kPanelWork[8] = {"Login Out",     "Idle",         "Sound Source Broadcast",
                                   "Mic Broadcast", "Ring By Call", "Talking",
                                   "Monitor",       "EmergencyBroadcast"};
// Amplifier work texts by status; terminals() draws amplifier states only from 0 to 5, which fits
// these six entries.
const char *const kAmpWork[6] = {"Off Line",      "Idle",    "Broadcasting",
                                 "Mic Broadcast", "Warning", "EmergencyBroadcast"};

// Stores the text where the caller asked for it and returns false, so failure paths can end with
// return setError(...). A null error pointer just drops the text.
bool setError(std::string *error, const std::string &text)
{
    if (error)
        *error = text;
    return false;
}

// sqlite3_exec runs every statement in sql, so the whole schema text goes through one call and
// stops at the first failing statement.
bool execSql(sqlite3 *db, const char *sql, std::string *error)
{
    char *msg = nullptr;
    // sqlite3_exec's own allocated message is preferred; when it gives none, the connection's last
    // error is used. The allocated message is freed before it is reported.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    std::string text = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return setError(error, text);
}

// Runs body() inside a named savepoint: released on success, rolled back on failure.
template<typename Body>
bool inSavepoint(sqlite3 *db, const char *name, std::string *error, Body body)
{
    const std::string begin = std::string("SAVEPOINT ") + name;
    if (!execSql(db, begin.c_str(), error))
        return false;
    // SAVEPOINT starts a transaction when none is open and nests inside one the caller holds;
    // releasing the outermost savepoint commits it.
    if (body()) {
        const std::string release = std::string("RELEASE ") + name;
        return execSql(db, release.c_str(), error);
    }
    // ROLLBACK TO undoes the body's changes but leaves the savepoint open, so RELEASE must follow
    // it. A null error pointer keeps the body's own failure text from being overwritten.
    const std::string undo = std::string("ROLLBACK TO ") + name + "; RELEASE " + name;
    execSql(db, undo.c_str(), nullptr);
    return false;
}

// Deterministic generator (splitmix64); std distributions differ between libraries.
class Rng
{
public:
    // The same seed gives the same sequence on every platform; DemoBuilder constructs it only with
    // its one fixed seed.
    explicit Rng(uint64_t seed) : m_state(seed) {}
    // Each call advances the state by exactly one step, so the number of draws made so far decides
    // every later value. Adding or removing a single draw anywhere shifts all the rows built after
    // it.
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The result is lo plus a remainder: range(40, 90) takes next() % 51 and adds 40, giving 40 to
    // 90. This requires hi >= lo.
    int range(int lo, int hi) // inclusive
    {
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    // True for `percent` of the hundred values 0 to 99: chance(20) is true on draws 0 to 19.
    // chance(0) is never true and chance(100) always is.
    bool chance(int percent) { return range(0, 99) < percent; }
    template<typename T>
    const T &pick(const std::vector<T> &v)
    {
        return v[static_cast<size_t>(range(0, static_cast<int>(v.size()) - 1))];
    }
    // k distinct elements of v in a random order (partial shuffle of a copy).
    template<typename T>
    std::vector<T> sample(std::vector<T> v, size_t k)
    {
        // A k above the size is cut down to it, so sampling 10 from a six-element vector returns
        // all six in shuffled order. A k of zero makes no draws and returns an empty vector.
        k = std::min(k, v.size());
        for (size_t i = 0; i < k; ++i) {
            // Slot i swaps with a random slot from i to the end. The first k slots thus hold k
            // distinct elements, and exactly k draws are made whatever the size.
            const size_t j = i + static_cast<size_t>(next() % (v.size() - i));
            std::swap(v[i], v[j]);
        }
        v.resize(k);
        return v;
    }

private:
    uint64_t m_state;
};

// A bound value of an insert: integer, text or NULL.
struct Val
{
    // kind picks which of i or s Inserter::row binds; the other keeps its default.
    enum Kind { Int, Text, Null } kind;
    int64_t i = 0;
    std::string s;
    // Separate int and int64_t constructors let both small literals and 64-bit times convert
    // implicitly inside the braced value lists.
    Val(int v) : kind(Int), i(v) {}
    Val(int64_t v) : kind(Int), i(v) {}
    Val(const char *v) : kind(Text), s(v) {}
    Val(std::string v) : kind(Text), s(std::move(v)) {}
    // Built through the int constructor and then re-tagged, since no constructor produces a Null.
    static Val null()
    {
        Val v(0);
        v.kind = Null;
        return v;
    }
};

// One prepared INSERT reused for every row of a table.
class Inserter
{
public:
    // Builds "INSERT INTO table (c1, c2) VALUES (?, ?)" with one placeholder per column and
    // prepares it once. If prepare fails, the message is kept and m_stmt stays null, so every
    // row() call then returns false.
    Inserter(sqlite3 *db, const std::string &table, std::initializer_list<const char *> columns)
        : m_db(db)
    {
        std::string sql = "INSERT INTO " + table + " (";
        std::string marks;
        for (const char *c : columns) {
            // The separator goes before every column except the first; marks is empty only before
            // the first one.
            if (!marks.empty()) {
                sql += ", ";
                marks += ", ";
            }
            sql += c;
            marks += "?";
        }
        sql += ") VALUES (" + marks + ")";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            m_error = sqlite3_errmsg(m_db);
    }
    // sqlite3_finalize accepts a null statement, so an Inserter whose prepare failed can still be
    // destroyed.
    ~Inserter() { sqlite3_finalize(m_stmt); }
    // Copies are forbidden because two copies would both finalize the same statement.
    Inserter(const Inserter &) = delete;
    Inserter &operator=(const Inserter &) = delete;

    // Values bind to placeholders 1, 2, ... in the order given, so they must follow the column
    // list's order. An extra value fails with a range error, and any bind or step failure ends the
    // row with false.
    bool row(std::initializer_list<Val> values)
    {
        if (!m_stmt)
            return false;
        // Reset happens before binding rather than after stepping, so the statement is ready
        // whether the previous row succeeded or failed. Reset keeps old bindings, which every full
        // row overwrites.
        sqlite3_reset(m_stmt);
        int index = 1;
        for (const Val &v : values) {
            int rc = SQLITE_OK;
            // Text is bound with SQLITE_TRANSIENT so SQLite copies it; v lives in the caller's
            // initializer list, which ends when row() returns.
            if (v.kind == Val::Int)
                rc = sqlite3_bind_int64(m_stmt, index, v.i);
            else if (v.kind == Val::Text)
                rc = sqlite3_bind_text(m_stmt, index, v.s.data(), static_cast<int>(v.s.size()),
                                       SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_null(m_stmt, index);
            if (rc != SQLITE_OK)
                return fail();
            ++index;
        }
        // A successful INSERT ends with SQLITE_DONE. Anything else, such as a duplicate terminalId
        // or operator name, counts as a failure.
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            return fail();
        return true;
    }
    const std::string &error() const { return m_error; }

private:
    // Only the first error is kept; a later failure does not replace the earlier message.
    bool fail()
    {
        if (m_error.empty())
            m_error = sqlite3_errmsg(m_db);
        return false;
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    std::string m_error;
};

// A terminal as the books and logs need it: its id, its display name (possibly empty), its type
// name, and the type code written into contact, monitor and transfer rows.
struct Terminal
{
    int id;
    std::string name;
    std::string type;
    int typeCode;
};

// Addresses follow the id ranges of the families: amplifiers, talk terminals, panels, others.
std::string ipOf(int id)
{
    // Below 100, the last octet is id + 100 in the first subnet, so id 5 ends in 105. Higher ids
    // keep the id as the last octet, and the third octet steps from 11 to 12 to 13 at 140 and 180.
    if (id < 100)
        return "192.168.10." + std::to_string(100 + id);
    return std::string(id < 140 ? "192.168.11." : id < 180 ? "192.168.12." : "192.168.13.") +
           std::to_string(id);
}

// Formats t in UTC with gmtime_r and strftime. The 32-byte buffer holds the two formats used here,
// which produce 8 and 6 characters.
std::string utcStamp(int64_t t, const char *format)
{
    const time_t tt = static_cast<time_t>(t);
    struct tm tmv = {};
    gmtime_r(&tt, &tmv);
    char buf[32];
    strftime(buf, sizeof buf, format, &tmv);
    return buf;
}

// Builds the whole demo installation. Every insert goes through `ok`, so the first failure
// stops the rest and its reason is reported.
class DemoBuilder
{
public:
    // The seed is a constant, so every builder draws the same sequence; only m_now differs between
    // runs.
    DemoBuilder(sqlite3 *db, int64_t now) : m_db(db), m_now(now), m_rng(20240501) {}

    // The steps run in this order, and && stops at the first false. Order matters: books() samples
    // the terminals, regions and tasks that earlier steps recorded, and every step draws from the
    // shared generator, so reordering changes all later rows. The fallback text covers a failure
    // that recorded no message.
    bool run(std::string *error)
    {
        const bool done = terminals() && groupsRegionsPlans() && tasks() && books() &&
                          buttonCalls() && system() && logs();
        if (!done)
            return setError(error, m_error.empty() ? "demo data failed" : m_error);
        return true;
    }

private:
    // Passes the result through and records the inserter's error only on the first failure, so
    // run() reports the earliest reason.
    bool ok(Inserter &ins, bool result)
    {
        if (!result && m_error.empty())
            m_error = ins.error();
        return result;
    }

    // Returns offline (0) with offlinePercent chance, otherwise busyState one time in five,
    // otherwise idle (1). The caller's busyState draw has already happened, whether or not it is
    // used.
    int status(int offlinePercent, int busyState)
    {
        if (m_rng.chance(offlinePercent))
            return 0;
        return m_rng.chance(20) ? busyState : 1;
    }

    // Draws are separate statements: the operands of + are not evaluated in a fixed order.
    std::string ver(const char *family)
    {
        const int minor = m_rng.range(1, 6);
        const int patch = m_rng.range(0, 9);
        // Drawing 3 and then 7 for MIC11 gives MIC11-V2.3.7.
        return std::string(family) + "-V2." + std::to_string(minor) + "." + std::to_string(patch);
    }

    // Each family takes its own id block: stations from 101, M12 from 121, Mic02 from 141, Mic04
    // from 161, capture units from 181, amplifiers from 1 and TTS units from 201. ipOf depends on
    // these blocks. Every family except TTS is also kept in a member list for books and logs.
    bool terminals()
    {
        // The empty last name makes station 110 an unnamed one; the log labels show its id
        // instead.
        const std::vector<std::string> mic11Names = {
            "校长室对讲", "Gate Intercom", "保安室", "Reception Desk", "一号教学楼值班室",
            "Library Desk", "医务室", "Dormitory A Duty", "二号教学楼值班室", ""};
        Inserter mic11(m_db, "mic11", {"terminalId", "status", "work", "name", "type", "exten",
                                       "ver", "ip", "broVol", "capVol", "bellVol", "callVol",
                                       "pttMode"});
        for (size_t i = 0; i < mic11Names.size(); ++i) {
            const int id = 101 + static_cast<int>(i);
            // Talk stations are busy in states 2 to 5, which keeps kTalkWork[st] within its
            // entries. The busy state is drawn even when the station turns out offline or idle.
            const int st = status(20, m_rng.range(2, 5));
            if (!ok(mic11, mic11.row({id, st, kTalkWork[st],
                                      mic11Names[i], "Mic11", std::to_string(8000 + id),
                                      ver("MIC11"), ipOf(id),
                                      m_rng.range(40, 90), m_rng.range(40, 90),
                                      m_rng.range(40, 90), m_rng.range(40, 90),
                                      m_rng.range(0, 1)})))
                return false;
            // Code 6 is the position of Mic11 in kTypeNames.
            m_mic11.push_back({id, mic11Names[i], "Mic11", 6});
        }

        const std::vector<std::string> m12Names = {"Parking Entrance", "东门对讲", "Lab Building",
                                                   "食堂对讲", "West Gate"};
        // Only eight columns are set, so the M12 volumes keep the table default of 0.
        Inserter m12(m_db, "m12", {"terminalId", "status", "work", "name", "type", "ver", "ip",
                                   "exten"});
        for (size_t i = 0; i < m12Names.size(); ++i) {
            const int id = 121 + static_cast<int>(i);
            const int st = status(20, m_rng.range(2, 5));
            if (!ok(m12, m12.row({id, st, kTalkWork[st],
                                  m12Names[i], "M12", ver("M12"),
                                  ipOf(id),
                                  std::to_string(8000 + id)})))
                return false;
            m_m12.push_back({id, m12Names[i], "M12", 7});
        }

        const std::vector<std::string> mic02Names = {"广播控制台", "Principal Paging",
                                                     "教务处寻呼", "Gym Paging", ""};
        Inserter mic02(m_db, "mic02", {"terminalId", "status", "name", "ver", "ip", "type",
                                       "exten", "ppt", "aec", "broVol", "capVol", "bellVol",
                                       "callVol"});
        for (size_t i = 0; i < mic02Names.size(); ++i) {
            const int id = 141 + static_cast<int>(i);
            // Mic02 rows have no work column; their status is drawn in one expression, with busy
            // states up to 7.
            if (!ok(mic02, mic02.row({id, status(20, m_rng.range(2, 7)), mic02Names[i],
                                      ver("MIC02"), ipOf(id), "Mic02",
                                      std::to_string(8000 + id), m_rng.range(0, 1),
                                      m_rng.range(0, 1), m_rng.range(40, 90),
                                      m_rng.range(40, 90), m_rng.range(40, 90),
                                      m_rng.range(40, 90)})))
                return false;
            m_mic02.push_back({id, mic02Names[i], "Mic02", 5});
        }

        const std::vector<std::string> mic04Names = {"Front Desk Paging", "一号楼寻呼",
                                                     "二号楼寻呼", "Security Paging",
                                                     "图书馆寻呼"};
        // Indexed with the same i as mic04Names, so both lists must have the same length, five.
        const std::vector<std::string> ledTexts = {"欢迎光临", "Welcome", "请保持安静",
                                                   "Exam in progress", ""};
        const std::vector<int> ledColors = {224, 28, 252};
        Inserter mic04(m_db, "mic04", {"terminalId", "status", "work", "exten", "name", "ver",
                                       "type", "ip", "broVol", "capVol", "bellVol", "callVol",
                                       "ledColor", "switchMode", "displayTime", "ledTxt"});
        for (size_t i = 0; i < mic04Names.size(); ++i) {
            const int id = 161 + static_cast<int>(i);
            const int st = status(20, m_rng.range(2, 7));
            // Panel states reach 7, and kPanelWork has eight entries to cover them.
            if (!ok(mic04, mic04.row({id, st, kPanelWork[st],
                                      std::to_string(8000 + id), mic04Names[i], ver("MIC04"),
                                      "Mic04", ipOf(id),
                                      m_rng.range(40, 90), m_rng.range(40, 90),
                                      m_rng.range(40, 90), m_rng.range(40, 90),
                                      m_rng.pick(ledColors), m_rng.range(2, 5),
                                      m_rng.range(5, 30), ledTexts[i]})))
                return false;
            m_mic04.push_back({id, mic04Names[i], "Mic04", 21});
        }

        const std::vector<std::string> capNames = {"CD播放机采集", "Radio Tuner", "礼堂音频采集",
                                                   "Music Room Line-In"};
        const std::vector<int> rates = {16000, 24000, 32000};
        Inserter cap(m_db, "capm03", {"terminalId", "status", "name", "type", "exten", "ver",
                                      "ip", "capVol", "capSamplerate"});
        for (size_t i = 0; i < capNames.size(); ++i) {
            const int id = 181 + static_cast<int>(i);
            // A capture unit is either offline, idle or in state 2; status(20, 2) spends no extra
            // draw on the busy value.
            if (!ok(cap, cap.row({id, status(20, 2), capNames[i], "CAP",
                                  std::to_string(8000 + id), ver("CAPM03"),
                                  ipOf(id), m_rng.range(40, 90),
                                  m_rng.pick(rates)})))
                return false;
            m_cap.push_back({id, capNames[i], "CAP", 8});
        }

        const std::vector<std::string> ampNames = {
            "一号教学楼广播", "二号教学楼广播", "Playground North", "Playground South",
            "行政楼大厅", "Library Hall", "食堂", "Gym", "宿舍A栋", "宿舍B栋", "实验楼一层",
            "实验楼二层", "Main Gate", "East Gate Speaker", "停车场", "Auditorium",
            "Music Room", "医务室广播", "Swimming Pool", "篮球场", "Canteen 2F", "会议室", "",
            "Corridor 3F"};
        const std::vector<std::string> ampTypes = {"IP", "IP", "IP", "PR", "IPD", "IPD-S", "CL",
                                                   "01"};
        Inserter amp(m_db, "ipamp", {"terminalId", "status", "work", "name", "type", "exten",
                                     "ver", "ip", "broVol", "input", "power", "ampTemp",
                                     "localTemp", "speaker"});
        for (size_t i = 0; i < ampNames.size(); ++i) {
            const int id = 1 + static_cast<int>(i);
            // IP appears three times in the list, so it is drawn most often. The code is looked up
            // from the drawn name, and every name in ampTypes is in kTypeNames.
            const std::string type = m_rng.pick(ampTypes);
            // One amplifier in five is offline; of the rest, a quarter are busy in states 2 to 5
            // and the others idle. Because ?: skips unused draws, the number of draws varies from
            // row to row.
            const int st = m_rng.chance(20) ? 0 : m_rng.chance(25) ? m_rng.range(2, 5) : 1;
            // Power is on for every busy amplifier and for idle ones unless the 15% draw hits;
            // offline amplifiers are off.
            const bool on = st >= 2 || (st == 1 && !m_rng.chance(15));
            const char *work = kAmpWork[st];
            // input is 1 only while busy. ampTemp goes up to 85 only in state 4, whose work text
            // is Warning. localTemp is 0 when offline, and speaker is 1 in 85% of rows.
            if (!ok(amp, amp.row({id, st, work, ampNames[i], type,
                                  std::to_string(9000 + id), ver("AMP"),
                                  ipOf(id),
                                  m_rng.range(30, 90), st >= 2 ? 1 : 0, on ? 1 : 0,
                                  on ? m_rng.range(32, st == 4 ? 85 : 60) : 0,
                                  st == 0 ? 0 : m_rng.range(26, 45),
                                  m_rng.chance(85) ? 1 : m_rng.range(0, 3)})))
                return false;
            m_amp.push_back({id, ampNames[i], type, terminalTypeCode(type)});
        }

        const std::vector<std::string> ttsNames = {"文本转语音一号", "TTS Unit 2",
                                                   "Emergency TTS"};
        Inserter tts(m_db, "tts01", {"terminalId", "status", "name", "ver", "ip", "type",
                                     "exten"});
        // TTS units go into no member list, so no later step books or logs them.
        for (size_t i = 0; i < ttsNames.size(); ++i) {
            const int id = 201 + static_cast<int>(i);
            if (!ok(tts, tts.row({id, status(25, m_rng.range(2, 4)), ttsNames[i], ver("TTS01"),
                                  ipOf(id), "TTS01",
                                  std::to_string(8000 + id)})))
                return false;
        }
        // Fire-alarm interfaces come after the tasks they trigger (see tasks()).
        return true;
    }

    // Groups and regions get AUTOINCREMENT ids, so on fresh tables they number 1 to 3 and 1 to 6
    // in insert order. Their member lists are terminal ids separated by spaces.
    bool groupsRegionsPlans()
    {
        Inserter group(m_db, "callservergroup", {"name", "callWaitRule", "ringTime",
                                                 "terminalId"});
        if (!ok(group, group.row({"值班中心 Duty Center", 0, 30, "101 102 105"})) ||
            !ok(group, group.row({"Security Team", 4, 20, "103 107"})) ||
            !ok(group, group.row({"教学楼服务组", 1, 45, "105 106 109"})))
            return false;
        // This holds only for a table that never had rows; m_groupIds feeds the group bindings of
        // the panels.
        m_groupIds = {1, 2, 3};

        Inserter region(m_db, "region", {"name", "terminalId"});
        if (!ok(region, region.row({"一号教学楼", "1 2 11 12"})) ||
            !ok(region, region.row({"Playground", "3 4 20"})) ||
            !ok(region, region.row({"行政楼 Admin Building", "5 6 22 161"})) ||
            !ok(region, region.row({"Dormitories", "9 10"})) ||
            !ok(region, region.row({"All Outdoor", "3 4 13 14 15 19 20"})) ||
            !ok(region, region.row({"新建区域", ""})))
            return false;
        // Region 6 has no members but can still be drawn into a station's broadcast book.
        m_regionIds = {1, 2, 3, 4, 5, 6};

        // Plan ids are written explicitly because the timer tasks refer to plans 1 to 4 by number.
        Inserter plan(m_db, "timerplan", {"timerplanId", "name", "enable", "comment"});
        return ok(plan, plan.row({1, "默认方案", 1, "Default plan"})) &&
               ok(plan, plan.row({2, "夏季作息", 1, "5月1日至9月30日"})) &&
               ok(plan, plan.row({3, "Winter Schedule", 0, "October to April"})) &&
               ok(plan, plan.row({4, "考试周 Exam Week", 0, ""}));
    }

    // Inserts nineteen tasks grouped by sourceCategory (1 to 4, as the row comments name them),
    // then the fire alarms. Only the timer rows, category 3, carry a plan, validity dates, a week
    // value and execute times.
    bool tasks()
    {
        // Fixed validity dates keep the timer tasks identical whatever the day.
        const int64_t term = 1706745600;   // 2024-02-01 00:00 UTC
        const int64_t summer = 1714521600; // 2024-05-01 00:00 UTC
        const int64_t autumn = 1727740800; // 2024-10-01 00:00 UTC
        // Joins several media files into one content field. The executeTime strings below separate
        // entries with !!! and pair each label with a number using #$%.
        const std::string sep = "@#$%";
        Inserter task(m_db, "soundsource",
                      {"name", "status", "sourceCategory", "sourceType", "timerPlanId",
                       "sourceContent", "playVol", "duration", "playTimes", "openAmp", "week",
                       "startDate", "endDate", "executeTime", "terminalId"});
        // Fields follow the task column list in the same order. Name, content, executeTime and
        // terminals are Val so that literals and std::string concatenations both fit.
        struct T
        {
            Val name;
            int status, category, type, plan;
            Val content;
            int vol, duration, times, openAmp, week;
            int64_t start, end;
            Val exec, terminals;
        };
        // sourceType decides what content holds: media file names for 1, a capture unit id (181 to
        // 184) for 2, text to speak for 3, and a paging terminal id (141 or 161) for 4. The
        // terminalId lists name amplifier ids.
        const std::vector<T> rows = {
            // 1: sound-source tasks (started from stations, panels and fire alarms)
            {"上课铃声", 2, 1, 1, -1, "上课铃.mp3", 80, 0, 1, 0, 0, 0, 0, "", "1 2 3 4"},
            {"Fire Evacuation", 2, 1, 1, -1, "Fire Evacuation.mp3" + sep + "火警疏散广播.mp3",
             100, 0, 3, 5, 0, 0, 0, "", "1 2 3 4 5 6 7 8 9 10 11 12"},
            {"CD音乐转播", 2, 1, 2, -1, "181", 70, 1800, 0, 0, 0, 0, 0, "", "5 6 7"},
            {"TTS Notice", 2, 1, 3, -1, "请各位同学注意，十分钟后开始全校集会。", 75, 0, 2, 0,
             0, 0, 0, "", "1 2 3 4 20"},
            {"校长讲话", 2, 1, 4, -1, "141", 85, 0, 1, 0, 0, 0, 0, "", "1 2 5 6 16"},
            // 2: manual tasks
            {"眼保健操", 2, 2, 1, -1, "眼保健操.mp3", 70, 0, 1, 0, 31, 0, 0, "", "1 2 11 12"},
            {"Radio Relay", 1, 2, 2, -1, "182", 60, 3600, 0, 0, 127, 0, 0, "", "7 21"},
            {"Lunch Announcement", 2, 2, 3, -1, "Lunch is served in the canteen.", 65, 0, 1, 0,
             31, 0, 0, "", "7 21"},
            {"手动喊话", 2, 2, 4, -1, "161", 80, 0, 1, 0, 127, 0, 0, "", "3 4 13 14"},
            // 3: timer tasks
            {"早读铃", 2, 3, 1, 1, "Morning Bell.mp3", 80, 0, 1, 10, 31, term, 0,
             "早读#$%25200", "1 2 11 12"},
            {"上午上课", 2, 3, 1, 1, "上课铃.mp3", 80, 0, 1, 10, 31, term, 0,
             "第一节#$%28800!!!第二节#$%32400!!!第三节#$%36600!!!第四节#$%40200", "1 2 11 12"},
            {"下课铃", 2, 3, 1, 1, "下课铃.mp3", 80, 0, 1, 10, 31, term, 0,
             "第一节#$%31500!!!第二节#$%35100!!!第三节#$%39300!!!第四节#$%42900", "1 2 11 12"},
            {"午间新闻", 2, 3, 2, 2, "183", 60, 1200, 0, 30, 31, summer, autumn, "午间#$%43200",
             "5 6 7 21"},
            {"Weather Report", 2, 3, 3, 2, "Today is sunny, the high is 28 degrees.", 70, 0, 1,
             0, 31, summer, autumn, "Morning#$%27000", "3 4 13"},
            {"周末音乐", 2, 3, 1, 3, "Light Music 01.mp3" + sep + "Light Music 02.mp3", 55, 3600,
             0, 15, 96, term, autumn, "Sat AM#$%32400!!!Sat PM#$%50400", "9 10 15"},
            {"Exam Start", 2, 3, 1, 4, "考试开始.mp3", 90, 0, 2, 20, 62, term, 0,
             "Paper 1#$%30600!!!Paper 2#$%50400", "1 2 11 12 16"},
            // 4: SDK tasks
            {"SDK Paging", 2, 4, 1, -1, "National Anthem.mp3", 85, 0, 1, 0, 0, 0, 0, "",
             "1 2 3 4 5 6"},
            {"SDK TTS", 2, 4, 3, -1, "系统测试，请忽略。", 60, 0, 1, 0, 0, 0, 0, "", "22 24"},
            {"SDK Cap Relay", 3, 4, 2, -1, "184", 65, 600, 0, 0, 0, 0, 0, "", "16 17"},
        };
        for (const T &t : rows) {
            if (!ok(task, task.row({t.name, t.status, t.category, t.type, t.plan, t.content,
                                    t.vol, t.duration, t.times, t.openAmp, t.week, t.start,
                                    t.end, t.exec, t.terminals})))
                return false;
        }
        // The first five rows took AUTOINCREMENT ids 1 to 5 on the fresh table; only these
        // category-1 tasks are offered to station books.
        m_sourceTasks = {1, 2, 3, 4, 5};

        Inserter fire(m_db, "firealarm", {"terminalId", "status", "name", "type", "ver", "ip",
                                          "broadcast", "shortCircuit", "broadcastTrigger",
                                          "stopBroadcast", "triggerType"});
        // Ids 191 to 193 fall in ipOf's last block, and the written addresses match what ipOf
        // gives for them. The third alarm is offline and unnamed.
        return ok(fire, fire.row({191, 1, "一号楼消防联动", "FR", "FR-V1.4.2",
                                  "192.168.13.191",
                                  "一层烟感#$%2!!!二层烟感#$%2!!!楼梯间#$%0!!!厨房#$%4", 0, 11,
                                  3, 1})) &&
               ok(fire, fire.row({192, 1, "Main Building Fire Panel", "FR", "FR-V1.5.0",
                                  "192.168.13.192",
                                  "Lobby#$%2!!!East Wing#$%2!!!West Wing#$%1!!!Basement#$%0",
                                  5, 7, 0, 1})) &&
               ok(fire, fire.row({193, 0, "", "FR", "FR-V1.4.2", "192.168.13.193",
                                  "宿舍A#$%2!!!宿舍B#$%2", 0, 3, 3, 0}));
    }

    bool books()
    {
        // callable holds every Mic11, M12, Mic02 and Mic04; playable holds Mic02, Mic04 and
        // amplifiers; talkers holds Mic11 and M12.
        std::vector<Terminal> callable;
        for (const auto *family : {&m_mic11, &m_m12, &m_mic02, &m_mic04})
            callable.insert(callable.end(), family->begin(), family->end());
        std::vector<Terminal> playable;
        for (const auto *family : {&m_mic02, &m_mic04, &m_amp})
            playable.insert(playable.end(), family->begin(), family->end());
        std::vector<Terminal> talkers = m_mic11;
        talkers.insert(talkers.end(), m_m12.begin(), m_m12.end());

        // Copies every terminal except self, so no station lists itself as a contact or transfer
        // target.
        auto others = [](const std::vector<Terminal> &all, int self) {
            std::vector<Terminal> out;
            for (const Terminal &t : all)
                if (t.id != self)
                    out.push_back(t);
            return out;
        };
        // Each call prepares a fresh Inserter for its table. orderId counts 1, 2, ... in the order
        // sample returned, and each row carries the target's type code.
        auto typed = [this](const std::string &table, const char *idColumn,
                            const char *typeColumn, int owner, const std::vector<Terminal> &ts) {
            Inserter ins(m_db, table, {"terminalId", idColumn, typeColumn, "orderId"});
            int order = 1;
            for (const Terminal &t : ts)
                if (!ok(ins, ins.row({owner, t.id, t.typeCode, order++})))
                    return false;
            return true;
        };
        auto plain = [this](const std::string &table, const char *idColumn, int owner,
                            const std::vector<int> &ids) {
            Inserter ins(m_db, table, {"terminalId", idColumn, "orderId"});
            int order = 1;
            for (int id : ids)
                if (!ok(ins, ins.row({owner, id, order++})))
                    return false;
            return true;
        };

        // The last station was never configured: all its books stay empty.
        for (size_t i = 0; i + 1 < m_mic11.size(); ++i) {
            const int id = m_mic11[i].id;
            // Each station book gets 3 to 5 contacts, 2 to 4 monitored play terminals, 1 or 2
            // transfer targets, 1 to 3 regions and 1 to 3 tasks. Every argument list holds just
            // one draw, the size, so argument evaluation order cannot change the rows.
            if (!typed("m11call", "contactId", "contactType", id,
                       m_rng.sample(others(callable, id), static_cast<size_t>(
                                                              m_rng.range(3, 5)))) ||
                !typed("m11monitor", "monitorId", "monitorType", id,
                       m_rng.sample(playable, static_cast<size_t>(m_rng.range(2, 4)))) ||
                !typed("m11transfercall", "transferId", "transferType", id,
                       m_rng.sample(others(talkers, id), static_cast<size_t>(
                                                             m_rng.range(1, 2)))) ||
                !plain("m11broadcast", "regionId", id,
                       m_rng.sample(m_regionIds, static_cast<size_t>(m_rng.range(1, 3)))) ||
                !plain("m11soundsource", "sourceId", id,
                       m_rng.sample(m_sourceTasks, static_cast<size_t>(m_rng.range(1, 3)))))
                return false;
        }
        for (const Terminal &t : m_m12) {
            // M12 books are smaller: 2 or 3 contacts, exactly one monitored terminal and one
            // transfer target, and 1 or 2 regions and tasks.
            if (!typed("m12call", "contactId", "contactType", t.id,
                       m_rng.sample(others(callable, t.id), static_cast<size_t>(
                                                                m_rng.range(2, 3)))) ||
                !typed("m12monitor", "monitorId", "monitorType", t.id,
                       m_rng.sample(playable, 1)) ||
                !typed("m12transfercall", "transferId", "transferType", t.id,
                       m_rng.sample(others(talkers, t.id), 1)) ||
                !plain("m12broadcast", "regionId", t.id,
                       m_rng.sample(m_regionIds, static_cast<size_t>(m_rng.range(1, 2)))) ||
                !plain("m12soundsource", "sourceId", t.id,
                       m_rng.sample(m_sourceTasks, static_cast<size_t>(m_rng.range(1, 2)))))
                return false;
        }
        return true;
    }

    // Each Mic02 except the last gets four rows, one per button event pair; each Mic04 gets one. A
    // row targets either a station through mic11Id or a group through groupId, and the other stays
    // 0.
    bool buttonCalls()
    {
        Inserter m02(m_db, "m02buttoncall", {"terminalId", "startCall", "stopCall", "mic11Id",
                                             "groupId"});
        // The last panel has no bindings yet.
        for (size_t i = 0; i + 1 < m_mic02.size(); ++i) {
            const int id = m_mic02[i].id;
            // Panels at even positions, the first and third, bind the backup pair; the others get
            // a row with empty event names.
            const bool backup = i % 2 == 0;
            if (!ok(m02, m02.row({id, "ButtonPopUp", "ButtonLongPress", m_rng.pick(m_mic11).id,
                                  0})) ||
                !ok(m02, m02.row({id, "AlarmShortPress", "AlarmLongPress", 0,
                                  m_rng.pick(m_groupIds)})) ||
                !ok(m02, m02.row({id, "Alarm2ShortPress", "Alarm2LongPress",
                                  i == 1 ? m_mic11[2].id : 0, 0})) ||
                !ok(m02, m02.row({id, backup ? "BackupShortPress" : "",
                                  backup ? "BackupLongPress" : "", 0, 0})))
                return false;
        }
        Inserter m04(m_db, "m04buttoncall", {"terminalId", "startCall", "stopCall", "mic11Id",
                                             "groupId"});
        for (size_t i = 0; i < m_mic04.size(); ++i) {
            // Among the five panels, only i = 2 calls a group instead of a station.
            const bool toGroup = i % 3 == 2;
            if (!ok(m04, m04.row({m_mic04[i].id, "ButtonPushDown", "ButtonLongPress",
                                  toGroup ? 0 : m_rng.pick(m_mic11).id,
                                  toGroup ? m_rng.pick(m_groupIds) : 0})))
                return false;
        }
        return true;
    }

    // Parameters first, then three operator accounts with levels 100, 50 and 10. The admin name
    // also appears in the user log rows.
    bool system()
    {
        Inserter param(m_db, "parameter", {"name", "value"});
        Inserter user(m_db, "talkmanager", {"name", "password", "level", "fullName"});
        // Port 0 for the log server: the console reads logs through the server, not MySQL.
        return ok(param, param.row({"Record_Server", "127.0.0.1:7801"})) &&
               ok(param, param.row({"Talk_Log_Server", "127.0.0.1:0"})) &&
               ok(param, param.row({"Vad_Ptt_Time_Out", "600"})) &&
               ok(param, param.row({"System_Name", "智慧校园广播对讲系统"})) &&
               ok(user, user.row({kDemoAdminName, kDemoAdminPassword, 100, "系统管理员"})) &&
               ok(user, user.row({"operator", "op123456", 50, "Duty Operator"})) &&
               ok(user, user.row({"值班员", "duty2024", 10, "值班员"}));
    }

    // n times over the five weeks before m_now, in daytime hours, ascending.
    std::vector<int64_t> times(int n)
    {
        std::vector<int64_t> out;
        out.reserve(static_cast<size_t>(n));
        // With m_now at midnight, as seedDemoData's default gives, days 0 to 34 and seconds
        // between 07:00 and 21:00 put every time at least three hours before m_now.
        const int64_t firstDay = m_now - 35 * 86400;
        for (int i = 0; i < n; ++i) {
            const int64_t day = m_rng.range(0, 34);
            const int64_t second = m_rng.range(7 * 3600, 21 * 3600);
            out.push_back(firstDay + day * 86400 + second);
        }
        // Sorting makes times ascend, so the AUTOINCREMENT log ids follow time order.
        std::sort(out.begin(), out.end());
        return out;
    }

    bool logs()
    {
        std::vector<Terminal> callable;
        for (const auto *family : {&m_mic11, &m_m12, &m_mic02, &m_mic04})
            callable.insert(callable.end(), family->begin(), family->end());
        // Unnamed terminals are labelled by id, so station 110 appears as "110".
        auto label = [](const Terminal &t) {
            return t.name.empty() ? std::to_string(t.id) : t.name;
        };

        Inserter talk(m_db, "talklog", {"begin_time", "end_time", "callerId", "calledId",
                                        "callerName", "calledName", "type", "source_name",
                                        "recordfile"});
        // Talk log rows: kind 0 to 69 is a call (70%), 70 to 94 is paging (25%), and 95 to 99 is
        // monitoring (5%).
        for (int64_t begin : times(347)) {
            const Terminal &caller = m_rng.pick(callable);
            const int kind = m_rng.range(0, 99);
            if (kind < 70) { // a call between two terminals, answered or not
                Terminal called = m_rng.pick(callable);
                // A terminal never calls itself: a self-pick is replaced by the first station, or
                // by the second when the caller is the first.
                if (called.id == caller.id)
                    called = m_mic11[0].id == caller.id ? m_mic11[1] : m_mic11[0];
                const bool answered = m_rng.chance(85);
                // Answered calls last 8 to 600 seconds. Unanswered ones ring for a fixed 30
                // seconds and get no recording.
                const int64_t end = begin + (answered ? m_rng.range(8, 600) : 30);
                // A call from 101 to 102 at 09:15:00 UTC is stored under demoRecordDir(), in a
                // folder named by its UTC date, as 101_102_091500.mp3.
                const std::string file = answered
                    ? std::string(demoRecordDir()) + "/" + utcStamp(begin, "%Y%m%d") + "/" +
                          std::to_string(caller.id) + "_" + std::to_string(called.id) + "_" +
                          utcStamp(begin, "%H%M%S") + ".mp3"
                    : std::string();
                if (!ok(talk, talk.row({begin, end, caller.id,
                                        called.id, label(caller), label(called), 1,
                                        answered ? "呼叫对讲" : "未接听", file})))
                    return false;
            } else if (kind < 95) { // paging into regions: nobody is called
                const int64_t end = begin + m_rng.range(15, 300);
                const bool recorded = m_rng.chance(50);
                const std::string file = recorded
                    ? std::string(demoRecordDir()) + "/" + utcStamp(begin, "%Y%m%d") + "/" +
                          std::to_string(caller.id) + "_page_" + utcStamp(begin, "%H%M%S") +
                          ".mp3"
                    : std::string();
                // Paging has no called party, so calledId and calledName are NULL, not 0 or an
                // empty string.
                if (!ok(talk, talk.row({begin, end, caller.id,
                                        Val::null(), label(caller), Val::null(), 2,
                                        "寻呼广播 Paging", file})))
                    return false;
            } else { // a station listening in on a play terminal
                // Type 3 rows pair the caller with an amplifier and never carry a recording.
                const Terminal &amp = m_rng.pick(m_amp);
                if (!ok(talk, talk.row({begin, begin + m_rng.range(30, 900),
                                        caller.id, amp.id, label(caller), label(amp), 3,
                                        "Monitor", ""})))
                    return false;
            }
        }

        // The terminal log draws from every station, panel, capture unit and amplifier; TTS units
        // and fire alarms never appear in it.
        std::vector<Terminal> all = callable;
        all.insert(all.end(), m_cap.begin(), m_cap.end());
        all.insert(all.end(), m_amp.begin(), m_amp.end());
        const std::vector<std::string> actions = {"上线", "下线", "Online", "Offline",
                                                  "Volume changed"};
        const std::vector<std::string> ampActions = {"喇叭检测正常", "Speaker open circuit",
                                                     "功放温度告警", "上线", "下线"};
        Inserter term(m_db, "terminallog", {"date", "terminalId", "name", "type", "ip",
                                            "action"});
        int row = 0;
        for (int64_t t : times(412)) {
            const Terminal &who = m_rng.pick(all);
            // Now and then the server logs a device it could not identify: no type.
            const Val type = ++row % 97 == 0 ? Val::null() : Val(who.type);
            // Ids below 100 are amplifiers, and they draw from the speaker and temperature
            // actions.
            if (!ok(term, term.row({t, who.id, label(who), type,
                                    ipOf(who.id),
                                    m_rng.pick(who.id < 100 ? ampActions : actions)})))
                return false;
        }

        struct Op
        {
            const char *name;
            const char *ip;
        };
        // Each operator logs from one fixed address.
        const std::vector<Op> operators = {{kDemoAdminName, "192.168.1.20"},
                                           {"operator", "192.168.1.21"},
                                           {"值班员", "192.168.1.35"}};
        const std::vector<std::string> contents = {
            "登录系统", "退出系统", "修改终端设置", "启动任务", "停止任务", "上传媒体文件",
            "Modified system parameter Vad_Ptt_Time_Out", "Deleted region 新建区域",
            "Backup data"};
        Inserter user(m_db, "userlog", {"name", "ip", "date", "content"});
        for (int64_t t : times(263)) {
            const Op &op = m_rng.pick(operators);
            if (!ok(user, user.row({op.name, op.ip, t, m_rng.pick(contents)})))
                return false;
        }
        return true;
    }

    // Borrowed from the caller; the builder never closes it.
    sqlite3 *m_db;
    int64_t m_now;
    Rng m_rng;
    std::string m_error;
    // Filled by terminals() in insert order. Later steps index them directly, such as m_mic11[0]
    // to [2], so each family needs at least three entries.
    std::vector<Terminal> m_mic11, m_m12, m_mic02, m_mic04, m_cap, m_amp;
    // Set by hand after the inserts, matching the AUTOINCREMENT ids the rows got on fresh tables.
    std::vector<int> m_groupIds, m_regionIds, m_sourceTasks;
};

} // namespace

const std::vector<TerminalTable> &terminalTables()
{
    return kTerminalTables;
}

// Lowers the name in ASCII terms and compares it with the table names, which are all lower case,
// so "MIC11" finds mic11. Returns a pointer into the static list, or null when nothing matches.
const TerminalTable *findTerminalTable(const std::string &table)
{
    std::string lower = table;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const TerminalTable &t : kTerminalTables)
        if (lower == t.table)
            return &t;
    return nullptr;
}

// The match is exact and case-sensitive: "Mic11" gives 6, while "MIC11" or an unknown name gives
// 31, one past the last code.
int terminalTypeCode(const std::string &typeName)
{
    for (int i = 0; i < 31; ++i)
        if (typeName == kTypeNames[i])
            return i;
    return 31;
}

// Builds one SELECT per family joined by UNION ALL, each tagged with its table name as family.
// ORDER BY applies to the whole union, so rows sort by id across families. Every family table must
// have terminalId, name, type, status and ip.
std::string allTerminalsSql()
{
    std::string sql;
    for (const TerminalTable &t : kTerminalTables) {
        if (!sql.empty())
            sql += " UNION ALL ";
        sql += std::string("SELECT terminalId, name, type, status, ip, '") + t.table +
               "' AS family FROM " + t.table;
    }
    return sql + " ORDER BY terminalId";
}

int32_t schemaVersion()
{
    uint32_t h = 2166136261u; // FNV-1a over the schema text
    for (const char *p = kSchema; *p; ++p)
        h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    // Any change to kSchema, even in whitespace, changes the result. Masking to 31 bits keeps it
    // non-negative, and | 1 makes it odd, so it is never 0.
    return static_cast<int32_t>(h & 0x7fffffffu) | 1; // never 0, the value of a new file
}

// All the CREATE statements run in one savepoint, so if any fails, the tables made before it are
// rolled back. On a database that already has the tables, the first CREATE TABLE fails.
bool createSchema(sqlite3 *db, std::string *error)
{
    if (!db)
        return setError(error, "no database");
    return inSavepoint(db, "create_schema", error,
                       [&] { return execSql(db, kSchema, error); });
}

bool seedDemoData(sqlite3 *db, std::string *error, int64_t now)
{
    if (!db)
        return setError(error, "no database");
    // A zero now means today: the current time rounded down to midnight UTC, so 1000000 becomes
    // 950400. The log times then fall in whole days before it.
    if (now == 0)
        now = static_cast<int64_t>(time(nullptr)) / 86400 * 86400;
    // On failure, builder.run has already filled error; inSavepoint rolls back every inserted row
    // without overwriting that text.
    return inSavepoint(db, "seed_demo", error, [&] {
        DemoBuilder builder(db, now);
        return builder.run(error);
    });
}

const std::vector<std::string> &demoMediaFiles()
{
    return kMediaFiles;
}

// A relative directory that logs() puts at the front of every recording path.
const char *demoRecordDir()
{
    return "media/talk_record_file";
}

} // namespace sim
