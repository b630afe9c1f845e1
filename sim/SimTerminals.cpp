/*
 * Terminal side of the simulated server: it checks the console's terminal packets against the
 * store, applies them and answers with a SimReply that holds violations, a body and "SqlConfig"
 * pushes of the changed rows. Each handler builds a Request, which records faults of the message
 * as violations, records refusals of a well-formed request as a failed reply, and wraps every
 * store read, write and savepoint batch. The SimTerminals constructor registers the Impl methods
 * as post, query, data and set handlers. A worker thread started by start() sleeps on a condition
 * variable until a speaker check or a random live status change is due, and hands both to the
 * server thread. One mutex guards the pending checks, the random generator, the next live time and
 * the stop flag.
 */
#include "SimTerminals.h"

#include "SimText.h"

#include "SimDemoData.h"
#include "SimServer.h"
#include "SimStore.h"

#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;
using Row = SimStore::Row;

// ---- list reads -----------------------------------------------------------------------------

const char *const kUnionCall =
    "select terminalId,name,type from mic02 union select terminalId,name,type from mic04 union "
    "select terminalId,name,type from mic11 union select terminalId,name,type from m12 order by "
    "terminalId";
// The families a play list offers: talk panels and amplifiers, each row with its exten column.
// Like kUnionCall, "union" drops duplicate rows and the result comes ordered by terminalId.
const char *const kUnionPlay =
    "select terminalId,name,type,exten from mic02 union select terminalId,name,type,exten from "
    "mic04 union select terminalId,name,type,exten from ipamp order by terminalId";

// The statement the console sends for each terminal list. A statement that ends in "= " is
// completed by the terminal id in decimal.
struct ListSql
{
    // Subtype the console sends. Several entries may share a name ("FixSsTaskList",
    // "FixRegionList"), and listRead accepts the statement of any of them.
    const char *list;
    // The exact statement text expected. Nothing is normalised, so a different blank or letter
    // case is refused.
    const char *sql;
};

// The order of the entries only decides the order of the accepted forms in a refusal message. The
// constructor registers each distinct list name once.
const ListSql kListSql[] = {
    {"CapList", "select * from capm03"},
    {"FAlarmList", "select terminalId,type,status,name,ip,ver, shortCircuit, broadcast, "
                   "broadcastTrigger, stopBroadcast, triggerType from firealarm"},
    {"M02List", "select * from Mic02"},
    {"M02ButtonCall", "select * from m02buttoncall where terminalId = "},
    {"M04List", "select * from Mic04"},
    {"M04ButtonCall", "select * from m04buttoncall where terminalId = "},
    {"M12List", "select terminalId,type,status,work,name,ip,ver from m12"},
    {"M12CallList", "select * from m12call where terminalId = "},
    {"AllCallM12List", kUnionCall},
    {"FixSsTaskList", "select * from m12soundsource where terminalId = "},
    {"FixSsTaskList", "select * from m11soundsource where terminalId = "},
    {"FixRegionList", "select * from m12broadcast where terminalId = "},
    {"FixRegionList", "select * from m11broadcast where terminalId = "},
    {"MicList", "select terminalId,type,status,work,name,ip,capvol,callVol,bellVol,broVol,"
                "pttMode from mic11"},
    {"MicCallList", "select * from m11call where terminalId = "},
    {"AllCallMicList", kUnionCall},
    {"AllPlayTerminalList", kUnionPlay},
    {"FixTransferList", "select * from m11transfercall where terminalId = "},
    {"FixMonitorList", "select * from m11monitor where terminalId = "},
    {"TerminalList", "select * from ipamp"},
    {"TtsList", "select * from tts01"},
    {"MicGroupList", "select * from callservergroup"},
};

// ---- value forms ----------------------------------------------------------------------------

size_t utf8Length(const std::string &s)
{
    // Counts code points by skipping continuation bytes (10xxxxxx). For example, a two-byte "é"
    // counts as one character and a three-byte CJK character also counts as one.
    size_t n = 0;
    for (unsigned char ch : s) {
        if ((ch & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

// Books and member lists: tokens separated by exactly one blank, none leading or trailing; the
// empty text is the empty list.
bool splitTokens(const std::string &s, std::vector<std::string> *tokens)
{
    // Cleared first, so the vector never keeps tokens from an earlier call. On a false return it
    // holds the tokens read before the bad one.
    tokens->clear();
    if (s.empty())
        return true;
    size_t at = 0;
    for (;;) {
        size_t blank = s.find(' ', at);
        std::string token =
            s.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        // An empty token means a doubled, leading or trailing blank. For example, "a  b" stops at
        // the empty token between the blanks, " a" stops at once, and "a " stops after "a" because
        // the text past the last blank is empty.
        if (token.empty())
            return false;
        tokens->push_back(token);
        if (blank == std::string::npos)
            return true;
        at = blank + 1;
    }
}

// Linear search by column name. A column the row lacks reads as empty text, which the std::atoi
// calls below turn into 0.
std::string valueOf(const Row &row, const char *column)
{
    for (const auto &cell : row) {
        if (cell.first == column)
            return cell.second;
    }
    return std::string();
}

// Puts the separator before every part except the first. No parts give the empty string, and one
// part comes back unchanged.
std::string join(const std::vector<std::string> &parts, const char *separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? separator : "") + parts[i];
    return out;
}

// The token word of a monitor book: the type text of talk terminals, "IpAmp" for the others.
std::string monitorWord(const std::string &typeText)
{
    // Tests for "Mic" anywhere in the text, so a type such as "Mic11" is kept as it is, while an
    // amplifier's or any other type becomes "IpAmp".
    return typeText.find("Mic") != std::string::npos ? typeText : std::string("IpAmp");
}

// ---- the server's state texts, by status ----------------------------------------------------

const char *const kTalkWork[] = {"Off Line",         "Idle",        "Mic to Broadcast",
                                 "Mic Call Ring",    "Talkbacking", "Monitor Terminal",
                                 "Mic Stop Service", "Off Line"};
// Indexed by status for mic04. maxStatus gives 7 for that family, and the array has eight entries,
// so every status from 0 to 7 has a text.
const char *const kPanelWork[] = {
    "Login Out", "Idle",    "Sound Source Broadcast", "Mic Broadcast", "Ring By Call",
    "Talking",   "Monitor", "EmergencyBroadcast"};
// Indexed by status for ipamp. The six entries cover statuses 0 to 5, the range maxStatus gives
// amplifiers.
const char *const kAmpWork[] = {"Off Line",      "Idle",    "Broadcasting",
                                "Mic Broadcast", "Warning", "EmergencyBroadcast"};

// Highest status a family reports; 0 is offline, 1 idle, above 1 busy.
int maxStatus(const std::string &table)
{
    // liveChange uses the value as the top of its busy range 2..top. A family that falls through
    // to 1 only ever moves between offline and idle.
    if (table == "mic11" || table == "m12")
        return 6;
    if (table == "mic02" || table == "mic04")
        return 7;
    if (table == "capm03")
        return 2;
    if (table == "ipamp")
        return 5;
    if (table == "tts01")
        return 4;
    return 1;
}

// Only mic11, m12, mic04 and ipamp have a text array, and each array reaches the family's
// maxStatus. The other families, mic02 among them, get no work write.
const char *workText(const std::string &table, int status)
{
    if (table == "mic11" || table == "m12")
        return kTalkWork[status];
    if (table == "mic04")
        return kPanelWork[status];
    if (table == "ipamp")
        return kAmpWork[status];
    return nullptr; // the family has no work column
}

// splitmix64: the same sequence on every library, so a seed replays the same live changes.
class Rng
{
public:
    // Seeded from the server's liveSeed option, so the same seed gives the same sequence of
    // terminal picks and statuses.
    explicit Rng(uint64_t seed) : m_state(seed) {}
    uint64_t next()
    {
        // Each call advances the state by a fixed odd step, then mixes the value with two
        // xor-shift-multiply rounds and a final xor-shift. This is the splitmix64 step.
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int range(int lo, int hi) // inclusive
    {
        // Reduces the 64-bit output modulo the width of the range, so hi must not be below lo. For
        // example, range(2, 6) is 2 + next() % 5, which gives 2 to 6.
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }

private:
    uint64_t m_state;
};

// ---- one request ----------------------------------------------------------------------------

// A terminal found by id.
struct Terminal
{
    // Set by findTerminal to the family table the row was found in. table() and typeCode()
    // dereference it, so a Terminal that was never found must not call them.
    const TerminalTable *family = nullptr;
    int id = 0;
    std::string type;
    int status = 0;

    std::string table() const { return family->table; }
    int typeCode() const
    {
        // Amplifier rows map their own type text through terminalTypeCode. Every other family
        // stores its fixed family code. book() writes this number into the type column.
        return std::string(family->table) == "ipamp" ? terminalTypeCode(type) : family->typeCode;
    }
};

// Checks one request and applies it. A fault of the message (against the packet tables) is a
// violation; a request that is well formed but cannot be carried out in the present state
// (unknown terminal, terminal online, ...) is refused without one.
class Request
{
public:
    // Keeps references to the request and the store, so a Request lives only for the duration of
    // one handler call.
    Request(const SimRequest &req, SimStore &store, bool verbose)
        : m_req(req), m_store(store), m_verbose(verbose)
    {}

    // True after either kind of failure: a refusal clears ok, and a fault adds a violation.
    // Handlers use it to stop before writing.
    bool failed() const { return !m_reply.ok || !m_reply.violations.empty(); }
    SimReply &reply() { return m_reply; }

    // Prefixes the fault with the packet's label. For example, a fault becomes "ModTalkTerminal:
    // missing member \"Id\"" in the reply's violation list.
    void fault(const std::string &what) { m_reply.violations.push_back(label() + ": " + what); }

    // Only the first refusal is logged, and only in verbose mode. A later refusal finds ok already
    // false and just clears it again.
    void refuse(const std::string &why)
    {
        if (m_reply.ok && m_verbose) {
            std::printf("[sim] refused %s CSeq %d: %s\n", label().c_str(), m_req.cseq,
                        why.c_str());
            std::fflush(stdout);
        }
        m_reply.ok = false;
    }

    // The object has exactly the required members and perhaps some of the optional ones.
    bool members(const Json::Value &obj, const std::vector<const char *> &required,
                 const std::vector<const char *> &optional = {}, const std::string &where = {})
    {
        // The checks go on after the first problem, so one reply lists every unknown member and
        // every missing member. A where suffix such as " of button 2" tells nested objects apart.
        if (!obj.isObject()) {
            fault("value" + where + " is not an object");
            return false;
        }
        std::set<std::string> known(required.begin(), required.end());
        known.insert(optional.begin(), optional.end());
        bool ok = true;
        for (const std::string &name : obj.getMemberNames()) {
            if (!known.count(name)) {
                fault("unknown member " + shown(name) + where);
                ok = false;
            }
        }
        for (const char *name : required) {
            if (!obj.isMember(name)) {
                fault("missing member \"" + std::string(name) + "\"" + where);
                ok = false;
            }
        }
        return ok;
    }

    bool text(const Json::Value &obj, const char *name, std::string *out,
              const std::string &where = {})
    {
        // A member the object lacks reads as a null value. It fails the isString test, so a
        // missing member is reported as "not a string".
        const Json::Value &v = obj[name];
        if (!v.isString()) {
            fault("\"" + std::string(name) + "\"" + where + " is not a string");
            return false;
        }
        *out = v.asString();
        return true;
    }

    bool number(const Json::Value &obj, const char *name, long lo, long hi, int *out,
                const std::string &where = {})
    {
        std::string s;
        if (!text(obj, name, &s, where))
            return false;
        // Numbers arrive as JSON strings. A negative lower bound admits a sign. For example,
        // "MaxVol" with range -1..100 accepts "-1", while a volume with range 0..100 rejects it as
        // not decimal.
        bool ok = lo < 0 ? isSignedDecimal(s) : isDecimal(s);
        if (ok) {
            long v = std::stol(s);
            ok = v >= lo && v <= hi;
            *out = static_cast<int>(v);
        }
        if (!ok) {
            fault("\"" + std::string(name) + "\"" + where + " is " + shown(s) +
                  ", not a decimal from " + std::to_string(lo) + " to " + std::to_string(hi));
        }
        return ok;
    }

    // Volumes are read from the top-level request object and must lie between 0 and 100, both
    // included.
    bool volume(const char *name, int *out) { return number(m_req.json, name, 0, 100, out); }

    bool oneOf(const Json::Value &obj, const char *name, const std::vector<std::string> &allowed,
               std::string *out, const std::string &where = {})
    {
        if (!text(obj, name, out, where))
            return false;
        // The match is on the exact text, so for "CapSamplerate" the value "16000" passes but "
        // 16000" does not.
        if (std::find(allowed.begin(), allowed.end(), *out) != allowed.end())
            return true;
        fault("\"" + std::string(name) + "\"" + where + " is " + shown(*out) + ", not " +
              join(allowed, " or "));
        return false;
    }

    // A display name: not empty (the console refuses empty names), at most maxChars
    // characters where the console's field limits it.
    bool name(const char *member, size_t maxChars, std::string *out)
    {
        if (!text(m_req.json, member, out))
            return false;
        if (out->empty()) {
            fault("\"" + std::string(member) + "\" is empty");
            return false;
        }
        // The limit counts characters, not bytes. For example, a 32-character limit accepts 32
        // three-byte characters, which are 96 bytes.
        if (utf8Length(*out) > maxChars) {
            fault("\"" + std::string(member) + "\" is longer than " + std::to_string(maxChars) +
                  " characters");
            return false;
        }
        return true;
    }

    // Searches the family tables in terminalTables() order and stops at the first table that has
    // the id. A store error records a fault and returns false, the same as not found, so callers
    // use failed() to tell the two apart.
    bool findTerminal(int id, Terminal *out)
    {
        for (const TerminalTable &t : terminalTables()) {
            std::vector<Row> rows;
            // Only type and status are read. The status text is turned into a number by atoi, so
            // an empty value becomes offline (0).
            if (!query(std::string("select type, status from ") + t.table +
                           " where terminalId = ?",
                       {std::to_string(id)}, &rows))
                return false;
            if (!rows.empty()) {
                out->family = &t;
                out->id = id;
                out->type = valueOf(rows[0], "type");
                out->status = std::atoi(valueOf(rows[0], "status").c_str());
                return true;
            }
        }
        return false;
    }

    // The terminal an id names. An id of another family is the console's fault; an id that
    // names no terminal at all (removed meanwhile) is refused.
    bool terminal(int id, const std::vector<std::string> &families, Terminal *out,
                  const std::string &what)
    {
        // A store error inside findTerminal has already recorded a fault, so the refusal is only
        // added when nothing failed yet.
        if (!findTerminal(id, out)) {
            if (!failed())
                refuse(what + " " + std::to_string(id) + " is no terminal");
            return false;
        }
        // The terminal exists but in the wrong family. This counts as the console's fault, not a
        // refusal.
        if (std::find(families.begin(), families.end(), out->table()) == families.end()) {
            fault(what + " " + std::to_string(id) + " names a terminal of " + out->table() +
                  ", not of " + join(families, " or "));
            return false;
        }
        return true;
    }

    bool terminalMember(const char *member, const std::vector<std::string> &families,
                        Terminal *out)
    {
        int id = 0;
        // The id must be an unsigned decimal up to INT_MAX before the store is searched for it.
        return number(m_req.json, member, 0, INT_MAX, &id) &&
               terminal(id, families, out, "\"" + std::string(member) + "\"");
    }

    // Runs a statement that takes one id parameter. A store error records a fault and also reads
    // as "does not exist".
    bool exists(const std::string &sql, int id)
    {
        std::vector<Row> rows;
        return query(sql, {std::to_string(id)}, &rows) && !rows.empty();
    }

    bool query(const std::string &sql, const std::vector<std::string> &params,
               std::vector<Row> *rows)
    {
        std::string error;
        if (m_store.query(sql, params, rows, &error))
            return true;
        fault("simulator store error (" + error + ")");
        return false;
    }

    bool exec(const std::string &sql, const std::vector<std::string> &params = {})
    {
        std::string error;
        SimStore::ExecResult result;
        // With no parameters, the parameterless store call runs the statement. The parameterised
        // call's ExecResult is discarded here; callService calls the store directly when it needs
        // the inserted id.
        bool ok = params.empty() ? m_store.exec(sql, &error)
                                 : m_store.exec(sql, params, &result, &error);
        if (!ok)
            fault("simulator store error (" + error + ")");
        return ok;
    }

    // Runs every statement or none of them.
    bool execAll(const std::vector<std::pair<std::string, std::vector<std::string>>> &statements)
    {
        // The savepoint is named "packet". On a failure, ROLLBACK TO undoes every statement run
        // since the savepoint, and RELEASE then drops it. The errors of those two calls are not
        // checked.
        if (!exec("SAVEPOINT packet"))
            return false;
        for (const auto &s : statements) {
            if (!exec(s.first, s.second)) {
                m_store.exec("ROLLBACK TO packet");
                m_store.exec("RELEASE packet");
                return false;
            }
        }
        return exec("RELEASE packet");
    }

    // Pushes the rows of a table that a statement selects, the way the server announces changes.
    void pushRows(const std::string &table, const std::string &whereAndOrder,
                  const std::vector<std::string> &params)
    {
        std::string json;
        std::string error;
        // whereAndOrder is pasted into the statement text, while the values go in as parameters.
        // The whole result goes out as one "SqlConfig" push for the table.
        if (!m_store.queryJson("select * from " + table + " " + whereAndOrder, params, &json,
                               &error)) {
            fault("simulator store error (" + error + ")");
            return;
        }
        m_reply.pushes.push_back({"SqlConfig", table, json});
    }

    void pushTerminal(const Terminal &t)
    {
        pushRows(t.table(), "where terminalId = ?", {std::to_string(t.id)});
    }

private:
    // Names the request in faults and logs: the packet type, else "Data" with the data name, else
    // the command, else "request".
    std::string label() const
    {
        if (!m_req.type.empty())
            return m_req.type;
        if (!m_req.data.empty())
            return "Data " + m_req.data;
        if (!m_req.command.empty())
            return m_req.command;
        return "request";
    }

    const SimRequest &m_req;
    SimStore &m_store;
    bool m_verbose;
    // Starts out ok and empty. The handlers return it by copy through reply().
    SimReply m_reply;
};

// ---- books ----------------------------------------------------------------------------------

enum class Words {
    TypeText,    // the target's type text
    MonitorWord, // the type text of talk terminals, "IpAmp" for play terminals
    Either,      // the caller's choice of the two
};

struct BookSpec
{
    // Post packet type the constructor registers book() under.
    const char *packet;
    // JSON member that holds the blank-separated tokens of the book.
    const char *member;
    const char *owner; // family of the terminal whose book it is
    // Book table. Its rows for the owner are deleted and written again in token order.
    const char *table;
    // Column that gets each token's id. Every row also gets the owner's terminalId and an orderId
    // counted from 1.
    const char *idColumn;
    const char *typeColumn;           // nullptr: plain ids of regions or sound-source tasks
    std::vector<std::string> targets; // families a typed token may name
    Words words;
    // Statement that book() runs through exists() to check a plain id. It is used only when
    // typeColumn is null.
    const char *targetSql; // plain ids: statement finding one target
};

// Families a call or call-transfer book may name.
const std::vector<std::string> kCallable = {"mic02", "mic04", "mic11", "m12"};
// Families a monitor book may name: the talk panels and the amplifiers.
const std::vector<std::string> kPlayable = {"mic02", "mic04", "ipamp"};
// Families a call-transfer entry may name: every call family plus the amplifiers.
const std::vector<std::string> kTransferable = {"mic02", "mic04", "mic11", "m12", "ipamp"};
// Existence check for a region id in the region books.
const char *const kRegionSql = "select regionId from region where regionId = ?";
// Existence check for a sound-source task id in the sound-source books.
const char *const kSourceSql = "select sourceId from soundsource where sourceId = ?";

// One post packet per entry. The mic11 call book accepts either token word, while the m12 call
// book only accepts the exact type text.
const std::vector<BookSpec> kBooks = {
    {"M11CallBook", "Contacts", "mic11", "m11call", "contactId", "contactType", kCallable,
     Words::Either, nullptr},
    {"M11MonitorBook", "Monitor", "mic11", "m11monitor", "monitorId", "monitorType", kPlayable,
     Words::MonitorWord, nullptr},
    {"M11CallTransfer", "CallTransfer", "mic11", "m11transfercall", "transferId", "transferType",
     kTransferable, Words::Either, nullptr},
    {"M11BroadBook",
     "RegionId",
     "mic11",
     "m11broadcast",
     "regionId",
     nullptr,
     {},
     Words::TypeText,
     kRegionSql},
    {"M11SoundSource",
     "SoundSource",
     "mic11",
     "m11soundsource",
     "sourceId",
     nullptr,
     {},
     Words::TypeText,
     kSourceSql},
    {"M12CallBook", "Contacts", "m12", "m12call", "contactId", "contactType", kCallable,
     Words::TypeText, nullptr},
    {"M12BroadBook",
     "RegionId",
     "m12",
     "m12broadcast",
     "regionId",
     nullptr,
     {},
     Words::TypeText,
     kRegionSql},
    {"M12SoundSource",
     "SoundSource",
     "m12",
     "m12soundsource",
     "sourceId",
     nullptr,
     {},
     Words::TypeText,
     kSourceSql},
};

// Book tables a removed terminal takes with it.
const std::vector<std::pair<std::string, std::vector<std::string>>> kOwnedTables = {
    {"mic11", {"m11call", "m11monitor", "m11transfercall", "m11broadcast", "m11soundsource"}},
    {"m12", {"m12call", "m12monitor", "m12transfercall", "m12broadcast", "m12soundsource"}},
    {"mic02", {"m02buttoncall"}},
    {"mic04", {"m04buttoncall"}},
};

// Start and stop events of the three mic02 call buttons, in button order.
const std::pair<const char *, const char *> kM02Buttons[] = {
    {"ButtonPopUp", "ButtonLongPress"},
    {"AlarmShortPress", "AlarmLongPress"},
    {"Alarm2ShortPress", "Alarm2LongPress"},
};

// Talk stations are removed by their type text like every other family; the one-character type
// code a talk-station record holds is not a type name.
const std::string kMic11RemoveType = "Mic11";

// The largest size_t value. A name with this limit can never be too long, but it still must not be
// empty.
constexpr size_t kNoLimit = static_cast<size_t>(-1);

} // namespace

// ---- the terminal side of the server --------------------------------------------------------

struct SimTerminals::Impl
{
    // Kept for its options, store, thread hand-off and pushes. It must outlive the Impl.
    SimServer &server;
    bool verbose;

    std::mutex mutex; // everything below
    // Woken when a check is queued or when stop() is called, so the worker can compute its wait
    // again.
    std::condition_variable cv;
    std::thread worker;
    // Set by stop() under the mutex. The worker loop exits when it sees it.
    bool stopping = false;
    // Used by liveChange on the server thread and by liveInterval on the worker thread, so every
    // use holds the mutex.
    Rng rng;
    // When the next random status change is due. It is only used when the live option is on.
    Clock::time_point nextLive;
    struct Check
    {
        // steady_clock time after which the worker hands the check to finishCheck.
        Clock::time_point due;
        int terminalId;
        // The value finishCheck writes in place of "Checking" (3), if the speaker still reads 3
        // then.
        int result; // speaker value the check ends with
    };
    // Unordered. The worker scans all entries, both to take out the due ones and to find its next
    // wake time.
    std::vector<Check> checks;

    // Reads the verbose flag and the live seed from the server's options once, at construction.
    explicit Impl(SimServer &s)
        : server(s), verbose(s.options().verbose), rng(s.options().liveSeed)
    {}

    // ---- reads ----

    SimReply listRead(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const std::string &sql = req.body;
        std::vector<std::string> expected;
        bool match = false;
        for (const ListSql &l : kListSql) {
            if (req.subtype != l.list)
                continue;
            std::string pattern = l.sql;
            // An entry whose statement ends in "= " takes an id. Its expected form gets "%d" for
            // the refusal message.
            bool takesId = pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, "= ") == 0;
            expected.push_back(pattern + (takesId ? "%d" : ""));
            if (takesId) {
                // The id part only has to pass isSignedDecimal. For example, "select * from
                // m12call where terminalId = 17" matches, and so does "... = -3". An empty id part
                // is tested the same way.
                match = match || (sql.compare(0, pattern.size(), pattern) == 0 &&
                                  isSignedDecimal(sql.substr(pattern.size())));
            } else {
                match = match || sql == pattern;
            }
        }
        // The violation is pushed directly, without the label prefix, and lists every accepted
        // form joined by " or ".
        if (!match) {
            for (std::string &e : expected)
                e = shown(e);
            r.reply().violations.push_back("SQL refused (list " + req.subtype + " reads " +
                                           join(expected, " or ") + "): " + shown(sql));
            return r.reply();
        }
        std::string error;
        // The statement that matched is run as it was sent, and its result becomes the reply body.
        if (!store.select(sql, &r.reply().body, &error))
            r.fault("simulator store error (" + error + ")");
        return r.reply();
    }

    // One terminal's row, for the talk-station and m12 editors.
    SimReply oneTerminal(const SimRequest &req, SimStore &store, const char *family)
    {
        Request r(req, store, verbose);
        Terminal t;
        // The id comes from the request's id field, not from JSON. It must be an unsigned decimal
        // before stoi reads it.
        if (!isDecimal(req.id)) {
            r.fault("Id " + shown(req.id) + " is not a decimal");
            return r.reply();
        }
        // An id of another family is a fault, and an id that names no terminal is refused. Only a
        // found terminal gets its row as the body.
        if (r.terminal(std::stoi(req.id), {family}, &t, "Id")) {
            std::string error;
            if (!store.queryJson(std::string("select * from ") + family + " where terminalId = ?",
                                 {req.id}, &r.reply().body, &error))
                r.fault("simulator store error (" + error + ")");
        }
        return r.reply();
    }

    // ---- settings ----

    SimReply modTalkTerminal(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        // PttMode is the only optional member. Every other member must be present, and no member
        // outside the list may appear.
        if (!r.members(j, {"BellVol", "BroVol", "CallVol", "CapVol", "Id", "Name"}, {"PttMode"}))
            return r.reply();
        Terminal t;
        std::string name;
        int cap = 0, call = 0, bell = 0, bro = 0, ptt = 0;
        // Each check is placed before "&& ok", so it runs even after an earlier one failed, and
        // all the faults reach the reply together.
        bool ok = r.name("Name", kNoLimit, &name);
        ok = r.volume("CapVol", &cap) && ok;
        ok = r.volume("CallVol", &call) && ok;
        ok = r.volume("BellVol", &bell) && ok;
        ok = r.volume("BroVol", &bro) && ok;
        bool hasPtt = j.isMember("PttMode");
        if (hasPtt)
            ok = r.number(j, "PttMode", 0, 1, &ptt) && ok;
        // The terminal is only looked up once the fields are well formed, so a malformed message
        // never reaches the store.
        if (!ok || !r.terminalMember("Id", {"mic02", "mic04", "mic11", "m12"}, &t))
            return r.reply();
        // PttMode is a talk-station setting, so it is refused as a fault for the other three
        // families.
        if (hasPtt && t.table() != "mic11") {
            r.fault("\"PttMode\" for a " + t.table() + " terminal; only talk stations have it");
            return r.reply();
        }
        // An m12 terminal has no volumes: its name write carries them as "0".
        if (t.table() == "m12") {
            const std::pair<const char *, int> volumes[] = {
                {"CapVol", cap}, {"CallVol", call}, {"BellVol", bell}, {"BroVol", bro}};
            for (const auto &v : volumes) {
                if (v.second != 0)
                    r.fault("\"" + std::string(v.first) + "\" is \"" + std::to_string(v.second) +
                            "\" for an m12 terminal, which takes \"0\" only");
            }
            if (r.failed())
                return r.reply();
        }
        // The parameters follow the placeholder order: name, the four volumes, then pttMode if it
        // was sent, then the terminal id last.
        std::vector<std::string> params = {name, std::to_string(cap), std::to_string(call),
                                           std::to_string(bell), std::to_string(bro)};
        std::string sql = "update " + t.table() +
                          " set name = ?, capVol = ?, callVol = ?, bellVol = ?, broVol = ?";
        if (hasPtt) {
            sql += ", pttMode = ?";
            params.push_back(std::to_string(ptt));
        }
        params.push_back(std::to_string(t.id));
        // The changed row goes to every client as an "SqlConfig" push of the terminal's table.
        if (r.exec(sql + " where terminalId = ?", params))
            r.pushTerminal(t);
        return r.reply();
    }

    SimReply ipAmpSet(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        if (!r.members(req.json, {"BroVol", "Id", "Name"}))
            return r.reply();
        Terminal t;
        std::string name;
        int bro = 0;
        bool ok = r.name("Name", kNoLimit, &name);
        ok = r.volume("BroVol", &bro) && ok;
        // Both amplifiers and mic04 panels take this packet. The update goes to whichever family
        // table the id was found in.
        if (ok && r.terminalMember("Id", {"ipamp", "mic04"}, &t) &&
            r.exec("update " + t.table() + " set name = ?, broVol = ? where terminalId = ?",
                   {name, std::to_string(bro), std::to_string(t.id)}))
            r.pushTerminal(t);
        return r.reply();
    }

    SimReply modM04Led(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        if (!r.members(j, {"DisplayTime", "Id", "LedColor", "LedTxt", "SwitchMode"}))
            return r.reply();
        Terminal t;
        std::string color, txt;
        int mode = 0, time = 0;
        // Only the three listed colour texts pass, compared as text.
        bool ok = r.oneOf(j, "LedColor", {"224", "28", "252"}, &color);
        // Only switch modes 2 to 5 are accepted.
        ok = r.number(j, "SwitchMode", 2, 5, &mode) && ok;
        ok = r.number(j, "DisplayTime", 0, INT_MAX, &time) && ok;
        ok = r.text(j, "LedTxt", &txt) && ok;
        if (ok && r.terminalMember("Id", {"mic04"}, &t) &&
            r.exec("update mic04 set ledColor = ?, switchMode = ?, displayTime = ?, ledTxt = ? "
                   "where terminalId = ?",
                   {color, std::to_string(mode), std::to_string(time), txt, std::to_string(t.id)}))
            r.pushTerminal(t);
        return r.reply();
    }

    SimReply capM03Set(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        if (!r.members(j, {"CapSamplerate", "CapVol", "Id", "Name"}))
            return r.reply();
        Terminal t;
        std::string name, rate;
        int vol = 0;
        // Capture device names are limited to 32 characters.
        bool ok = r.name("Name", 32, &name);
        ok = r.volume("CapVol", &vol) && ok;
        ok = r.oneOf(j, "CapSamplerate", {"16000", "24000", "32000"}, &rate) && ok;
        if (ok && r.terminalMember("Id", {"capm03"}, &t) &&
            r.exec("update capm03 set name = ?, capVol = ?, capSamplerate = ? "
                   "where terminalId = ?",
                   {name, std::to_string(vol), rate, std::to_string(t.id)}))
            r.pushTerminal(t);
        return r.reply();
    }

    SimReply setFRName(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        if (!r.members(j, {"Id", "Name", "TriggerType"}))
            return r.reply();
        Terminal t;
        std::string name;
        int trigger = 0;
        bool ok = r.name("Name", kNoLimit, &name);
        ok = r.number(j, "TriggerType", 0, 1, &trigger) && ok;
        // Only a fire-alarm interface is accepted. TriggerType is either 0 or 1.
        if (ok && r.terminalMember("Id", {"firealarm"}, &t) &&
            r.exec("update firealarm set name = ?, triggerType = ? where terminalId = ?",
                   {name, std::to_string(trigger), std::to_string(t.id)}))
            r.pushTerminal(t);
        return r.reply();
    }

    // One channel of a fire-alarm interface: its name and task go into the channel list, its
    // trigger switch and stop-play setting into bit `Channel` of the two masks.
    SimReply setFRTrigger(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        if (!r.members(j,
                       {"Channel", "ChannelName", "Id", "SourceId", "StopPlay", "TriggerSwitch"}))
            return r.reply();
        Terminal t;
        std::string channelName;
        int channel = 0, source = 0, trigger = 0, stop = 0;
        bool ok = r.text(j, "ChannelName", &channelName);
        // The channel list joins channels with "!!!" and a channel's name and task with "#$%", so
        // a name holding either text would break the list.
        if (ok && (channelName.find("!!!") != std::string::npos ||
                   channelName.find("#$%") != std::string::npos)) {
            r.fault("\"ChannelName\" holds a separator of the channel list");
            ok = false;
        }
        ok = r.number(j, "Channel", 0, 31, &channel) && ok;
        ok = r.number(j, "SourceId", 0, INT_MAX, &source) && ok;
        ok = r.number(j, "TriggerSwitch", 0, 1, &trigger) && ok;
        ok = r.number(j, "StopPlay", 0, 1, &stop) && ok;
        if (!ok || !r.terminalMember("Id", {"firealarm"}, &t))
            return r.reply();
        // A source of 0 means no task and is stored without an existence check. Any other id must
        // name an existing sound-source task.
        if (source != 0 && !r.exists(kSourceSql, source)) {
            r.refuse("sound-source task " + std::to_string(source) + " does not exist");
            return r.reply();
        }
        std::vector<Row> rows;
        if (!r.query("select broadcast, broadcastTrigger, stopBroadcast from firealarm "
                     "where terminalId = ?",
                     {std::to_string(t.id)}, &rows) ||
            rows.empty())
            return r.reply();
        std::vector<std::string> channels;
        const std::string list = valueOf(rows[0], "broadcast");
        // Splits the stored list at "!!!". For example, "A#$%3!!!B#$%0" becomes ["A#$%3",
        // "B#$%0"], and an empty stored list gives no channels.
        for (size_t at = 0; !list.empty();) {
            size_t sep = list.find("!!!", at);
            channels.push_back(list.substr(at, sep == std::string::npos ? sep : sep - at));
            if (sep == std::string::npos)
                break;
            at = sep + 3;
        }
        // Pads with unnamed, taskless entries up to the channel. For example, channel 3 with two
        // entries gets two "#$%0" entries, and then entry 3 is replaced.
        while (static_cast<int>(channels.size()) <= channel)
            channels.push_back("#$%0");
        channels[static_cast<size_t>(channel)] = channelName + "#$%" + std::to_string(source);
        // Channel is at most 31, so the shift stays within 32 unsigned bits.
        const uint32_t bit = 1u << channel;
        auto setBit = [bit](const std::string &mask, bool on) {
            // The mask is stored as signed 32-bit text. Reading it through atoll and a cast to
            // uint32_t keeps the bit pattern, so "-2147483648" reads as bit 31 set, and writing it
            // back gives the same negative text.
            uint32_t m = static_cast<uint32_t>(std::atoll(mask.c_str()));
            m = on ? (m | bit) : (m & ~bit);
            return std::to_string(static_cast<int32_t>(m));
        };
        if (r.exec("update firealarm set broadcast = ?, broadcastTrigger = ?, "
                   "stopBroadcast = ? where terminalId = ?",
                   {join(channels, "!!!"), setBit(valueOf(rows[0], "broadcastTrigger"), trigger),
                    setBit(valueOf(rows[0], "stopBroadcast"), stop), std::to_string(t.id)}))
            r.pushTerminal(t);
        return r.reply();
    }

    SimReply tts01Name(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        if (!r.members(req.json, {"Id", "Name"}))
            return r.reply();
        Terminal t;
        std::string name;
        if (r.name("Name", 32, &name) && r.terminalMember("Id", {"tts01"}, &t) &&
            r.exec("update tts01 set name = ? where terminalId = ?", {name, std::to_string(t.id)}))
            r.pushTerminal(t);
        return r.reply();
    }

    // ---- amplifiers ----

    SimReply ipAmpPower(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        if (!r.members(req.json, {"Id", "Power"}))
            return r.reply();
        Terminal t;
        int power = 0;
        if (r.number(req.json, "Power", 0, 1, &power) && r.terminalMember("Id", {"ipamp"}, &t) &&
            r.exec("update ipamp set power = ? where terminalId = ?",
                   {std::to_string(power), std::to_string(t.id)}))
            r.pushTerminal(t);
        return r.reply();
    }

    // The check runs for a while: the speaker reads "Checking" (3) until the result is pushed.
    SimReply ipAmpSpkCheck(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        if (!r.members(req.json, {"Id", "SpkCheck"}))
            return r.reply();
        Terminal t;
        std::string check;
        // The only accepted request is "1", which starts a check.
        if (!r.oneOf(req.json, "SpkCheck", {"1"}, &check) ||
            !r.terminalMember("Id", {"ipamp"}, &t))
            return r.reply();
        // Only an idle amplifier (status 1) can be checked. A busy or offline one is refused.
        if (t.status != 1) {
            r.refuse("amplifier " + std::to_string(t.id) + " is not idle (status " +
                     std::to_string(t.status) + ")");
            return r.reply();
        }
        std::vector<Row> rows;
        if (!r.query("select speaker from ipamp where terminalId = ?", {std::to_string(t.id)},
                     &rows) ||
            rows.empty())
            return r.reply();
        // A line that was found open or short stays so; anything else passes.
        int before = std::atoi(valueOf(rows[0], "speaker").c_str());
        // 0 and 2 keep their value. Any other earlier value, including an unfinished 3, ends as 1.
        int result = before == 0 || before == 2 ? before : 1;
        // The amplifier is marked as checking and pushed right away, so the console shows the
        // check before its result arrives.
        if (!r.exec("update ipamp set speaker = 3 where terminalId = ?", {std::to_string(t.id)}))
            return r.reply();
        r.pushTerminal(t);
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The check becomes due speakerCheckMs after now. It is queued under the mutex because
            // the worker thread reads the same vector.
            checks.push_back(
                {Clock::now() + std::chrono::milliseconds(server.options().speakerCheckMs), t.id,
                 result});
        }
        cv.notify_all();
        return r.reply();
    }

    // Form D: the thresholds of one amplifier, carried in headers.
    SimReply playTermConfig(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        // The thresholds come as headers, so they are copied into a JSON object first, and the
        // same number checks apply. A missing header reads as null and is reported as not a
        // string.
        Json::Value values(Json::objectValue);
        for (const auto &h : req.headers)
            values[h.first] = h.second;
        int warn = 0, fan = 0, maxVol = 0;
        bool ok = r.number(values, "WarnTempThreshold", -1, INT_MAX, &warn);
        ok = r.number(values, "FanTempThreshold", -1, INT_MAX, &fan) && ok;
        // The range starts at -1, so -1 passes as a value for all three thresholds.
        ok = r.number(values, "MaxVol", -1, 100, &maxVol) && ok;
        Terminal t;
        if (!ok || !isDecimal(req.id) || !r.terminal(std::stoi(req.id), {"ipamp"}, &t, "Id"))
            return r.reply();
        if (r.exec("update ipamp set warnTempThreshold = ?, fanTempThreshold = ?, maxVol = ? "
                   "where terminalId = ?",
                   {std::to_string(warn), std::to_string(fan), std::to_string(maxVol),
                    std::to_string(t.id)}))
            r.pushTerminal(t);
        return r.reply();
    }

    // "Id" of the amplifier list packets: amplifier ids in ascending order, one blank between
    // them, at least one. The text goes into the statements as the list of an "in", so it is
    // only used once every token passed as a plain decimal.
    bool amplifierList(Request &r, const Json::Value &j, std::string *inList)
    {
        std::string text;
        std::vector<std::string> tokens;
        if (!r.text(j, "Id", &text))
            return false;
        // Empty text and doubled, leading or trailing blanks are all faults, because at least one
        // amplifier must be named.
        if (!splitTokens(text, &tokens) || tokens.empty()) {
            r.fault("\"Id\" " + shown(text) + " is not ids separated by single blanks");
            return false;
        }
        std::vector<int> ids;
        for (const std::string &token : tokens) {
            if (!isDecimal(token)) {
                r.fault("\"Id\" member " + shown(token) + " is not a decimal");
                return false;
            }
            const int id = std::stoi(token);
            // The ids must be strictly ascending, so a repeated id such as "3 3" is rejected as
            // well.
            if (!ids.empty() && id <= ids.back()) {
                r.fault("\"Id\" member " + token + " does not follow " +
                        std::to_string(ids.back()) + " in ascending order");
                return false;
            }
            ids.push_back(id);
        }
        *inList = "(" + join(tokens, ",") + ")";
        std::vector<Row> rows;
        if (!r.query("select terminalId from ipamp where terminalId in " + *inList, {}, &rows))
            return false;
        std::set<int> found;
        for (const Row &row : rows)
            found.insert(std::atoi(valueOf(row, "terminalId").c_str()));
        // An id missing from ipamp goes through terminal(). That reports another family's id as a
        // fault, or refuses an id that names nothing, and returns false in both cases.
        for (int id : ids) {
            Terminal t;
            // Not an amplifier: another family's terminal (a fault) or none (refused).
            if (!found.count(id) && !r.terminal(id, {"ipamp"}, &t, "\"Id\" member"))
                return false;
        }
        return true;
    }

    // Power-up defaults of a list of amplifiers, applied to all of them or to none.
    SimReply ipAmpDefault(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        if (!r.members(j, {"Id", "defaultPower", "defaultVolumn", "isDefault"}))
            return r.reply();
        int power = 0, volume = 0, isDefault = 0;
        bool ok = r.number(j, "defaultPower", 0, 1, &power);
        ok = r.volume("defaultVolumn", &volume) && ok;
        ok = r.number(j, "isDefault", 0, 1, &isDefault) && ok;
        std::string in;
        if (!ok || !amplifierList(r, j, &in))
            return r.reply();
        const std::string where = "where terminalId in " + in;
        // One update covers the whole list, so it applies to every amplifier or fails for all. All
        // the listed rows then go out as one push.
        if (r.exec("update ipamp set defaultPower = ?, defaultVolumn = ?, isDefault = ? " + where,
                   {std::to_string(power), std::to_string(volume), std::to_string(isDefault)}))
            r.pushRows("ipamp", where + " order by terminalId", {});
        return r.reply();
    }

    // TCP ("1") or UDP ("0") for a list of amplifiers.
    SimReply ipAmpTransport(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        if (!r.members(j, {"Id", "transport_tcp"}))
            return r.reply();
        int tcp = 0;
        std::string in;
        if (!r.number(j, "transport_tcp", 0, 1, &tcp) || !amplifierList(r, j, &in))
            return r.reply();
        const std::string where = "where terminalId in " + in;
        // The same list check and the same single update as the defaults packet, with only the
        // transport flag written.
        if (r.exec("update ipamp set transport_tcp = ? " + where, {std::to_string(tcp)}))
            r.pushRows("ipamp", where + " order by terminalId", {});
        return r.reply();
    }

    // "Terminal": every amplifier row in the reply.
    SimReply rereadAmplifiers(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        std::string error;
        // Reads every amplifier row in terminal id order. Nothing is written and nothing is
        // pushed.
        if (!store.queryJson("select * from ipamp order by terminalId", {}, &r.reply().body,
                             &error))
            r.fault("simulator store error (" + error + ")");
        return r.reply();
    }

    // ---- button calls ----

    // A binding's talk station and call service group, 0 for none.
    struct Binding
    {
        // Event names of the button press that starts the call and of the one that stops it.
        std::string start, stop;
        int mic11 = 0;
        int group = 0;
    };

    bool bindingIds(Request &r, const Json::Value &obj, const std::string &where, Binding *b)
    {
        // Both ids are checked, so both faults can be reported. A value of 0 means no station or
        // no group.
        bool ok = r.number(obj, "Mic11", 0, INT_MAX, &b->mic11, where);
        return r.number(obj, "CallServiceGroup", 0, INT_MAX, &b->group, where) && ok;
    }

    // The station must be a talk station; a station or group that no longer exists is refused.
    bool bindingTargets(Request &r, const Binding &b)
    {
        Terminal station;
        // Station 0 is skipped. Otherwise the id must name a talk station: another family is a
        // fault, and a missing terminal is refused.
        if (b.mic11 != 0 && !r.terminal(b.mic11, {"mic11"}, &station, "\"Mic11\""))
            return false;
        if (b.group != 0 &&
            !r.exists("select groupId from callservergroup where groupId = ?", b.group)) {
            r.refuse("call service group " + std::to_string(b.group) + " does not exist");
            return false;
        }
        return true;
    }

    bool replaceBindings(Request &r, const char *table, int panel,
                         const std::vector<Binding> &bindings)
    {
        const std::string id = std::to_string(panel);
        // The panel's old bindings are deleted before the new rows are inserted, all within one
        // execAll, so a failed insert leaves the earlier bindings in place.
        std::vector<std::pair<std::string, std::vector<std::string>>> statements = {
            {std::string("delete from ") + table + " where terminalId = ?", {id}}};
        for (const Binding &b : bindings) {
            statements.push_back(
                {std::string("insert into ") + table +
                     " (terminalId, startCall, stopCall, mic11Id, groupId) "
                     "values (?, ?, ?, ?, ?)",
                 {id, b.start, b.stop, std::to_string(b.mic11), std::to_string(b.group)}});
        }
        if (!r.execAll(statements))
            return false;
        // Rows are pushed in rowid order. That is the order they were inserted in, which is button
        // order with the alarm last.
        r.pushRows(table, "where terminalId = ? order by rowid", {id});
        return true;
    }

    // Three call buttons in "ButtonCalls" and the backup alarm as "AlarmCall" (start and stop
    // event joined by a blank). The console leaves "AlarmCall" out only when it holds fewer
    // than four bindings, so "AlarmCall" comes exactly with three buttons.
    SimReply m02ButtonCall(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        if (!r.members(j, {"Action", "ButtonCalls", "Id"}, {"AlarmCall"}))
            return r.reply();
        std::string action;
        bool ok = r.oneOf(j, "Action", {"Mod"}, &action);
        const Json::Value &calls = j["ButtonCalls"];
        // The button list is checked first because the loop below indexes kM02Buttons by position,
        // and that table has three entries.
        if (!calls.isArray() || calls.size() > 3) {
            r.fault("\"ButtonCalls\" is not an array of at most three buttons");
            return r.reply();
        }
        const bool alarm = j.isMember("AlarmCall");
        // AlarmCall must be present exactly when all three buttons are, so zero, one or two
        // buttons come without it.
        if (alarm != (calls.size() == 3)) {
            r.fault(alarm ? "\"AlarmCall\" without all three buttons"
                          : "three buttons without \"AlarmCall\"");
            return r.reply();
        }
        std::vector<Binding> bindings;
        // Button i must use the events at position i of kM02Buttons. For example, button 2 needs
        // "AlarmShortPress" and "AlarmLongPress". A button with bad members is skipped, but the
        // whole request is marked failed.
        for (Json::ArrayIndex i = 0; i < calls.size(); ++i) {
            const std::string where = " of button " + std::to_string(i + 1);
            const Json::Value &call = calls[i];
            Binding b;
            if (!r.members(call, {"CallServiceGroup", "Mic11", "StartCall", "StopCall"}, {},
                           where)) {
                ok = false;
                continue;
            }
            ok = r.oneOf(call, "StartCall", {kM02Buttons[i].first}, &b.start, where) && ok;
            ok = r.oneOf(call, "StopCall", {kM02Buttons[i].second}, &b.stop, where) && ok;
            ok = bindingIds(r, call, where, &b) && ok;
            bindings.push_back(b);
        }
        if (alarm) {
            std::string text;
            // "BackupShortPress BackupLongPress" is split at the blank into start and stop. " "
            // gives an empty start and an empty stop. In both cases the alarm binding has station
            // and group 0.
            if (r.oneOf(j, "AlarmCall", {"BackupShortPress BackupLongPress", " "}, &text)) {
                const size_t blank = text.find(' ');
                Binding b;
                b.start = text.substr(0, blank);
                b.stop = text.substr(blank + 1);
                bindings.push_back(b);
            } else {
                ok = false;
            }
        }
        Terminal t;
        if (!ok || !r.terminalMember("Id", {"mic02"}, &t))
            return r.reply();
        // Targets are only checked once the whole form passed, so a refusal only ever comes for a
        // well-formed message.
        for (const Binding &b : bindings) {
            if (!bindingTargets(r, b))
                return r.reply();
        }
        replaceBindings(r, "m02buttoncall", t.id, bindings);
        return r.reply();
    }

    SimReply m04ButtonCall(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        if (!r.members(j, {"Action", "CallServiceGroup", "Id", "Mic11", "StartCall", "StopCall"}))
            return r.reply();
        std::string action;
        Binding b;
        Terminal t;
        bool ok = r.oneOf(j, "Action", {"Mod"}, &action);
        ok = r.oneOf(j, "StartCall", {"ButtonPushDown"}, &b.start) && ok;
        ok = r.oneOf(j, "StopCall", {"ButtonLongPress"}, &b.stop) && ok;
        ok = bindingIds(r, j, {}, &b) && ok;
        // A panel has a single binding, so its table is replaced by this one row.
        if (ok && r.terminalMember("Id", {"mic04"}, &t) && bindingTargets(r, b))
            replaceBindings(r, "m04buttoncall", t.id, {b});
        return r.reply();
    }

    // ---- books ----

    SimReply book(const BookSpec &bookKind, const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        if (!r.members(j, {"Action", "Id", bookKind.member}))
            return r.reply();
        std::string action, text;
        std::vector<std::string> tokens;
        bool ok = r.oneOf(j, "Action", {"Mod"}, &action);
        ok = r.text(j, bookKind.member, &text) && ok;
        // An empty member is allowed: it is the empty list, and only the delete runs, which clears
        // the book.
        if (ok && !splitTokens(text, &tokens)) {
            r.fault("\"" + std::string(bookKind.member) + "\" " + shown(text) +
                    " is not tokens separated by single blanks");
            ok = false;
        }
        Terminal owner;
        if (!ok || !r.terminalMember("Id", {bookKind.owner}, &owner))
            return r.reply();

        // Each token is checked in full before anything is written.
        std::vector<std::pair<std::string, std::vector<std::string>>> statements = {
            {std::string("delete from ") + bookKind.table + " where terminalId = ?",
             {std::to_string(owner.id)}}};
        // Duplicates are found by id alone, whatever the word. For example, "Mic11_5 IpAmp_5"
        // faults on the second token.
        std::set<int> seen;
        // Counts from 1 in token order and only goes up for tokens that become rows.
        int order = 1;
        for (const std::string &token : tokens) {
            const std::string where = "token " + shown(token) + " of \"" + bookKind.member + "\"";
            std::string word;
            std::string idText = token;
            if (bookKind.typeColumn) {
                // The token splits at its first underscore. "Mic11_12" gives the word "Mic11" and
                // the id "12". "_12" and "12" both have an empty word and are faults.
                size_t us = token.find('_');
                word = us == std::string::npos ? std::string() : token.substr(0, us);
                idText = us == std::string::npos ? std::string() : token.substr(us + 1);
                if (word.empty()) {
                    r.fault(where + " is not type_id");
                    continue;
                }
            }
            // For plain-id books the whole token must be decimal. For typed books this applies to
            // the part after the underscore.
            if (!isDecimal(idText)) {
                r.fault(where + " has no decimal id");
                continue;
            }
            const int id = std::stoi(idText);
            if (!seen.insert(id).second) {
                r.fault(where + " names its target a second time");
                continue;
            }
            std::vector<std::string> params = {std::to_string(owner.id), idText};
            std::string columns = std::string("terminalId, ") + bookKind.idColumn;
            if (bookKind.typeColumn) {
                Terminal target;
                if (!r.terminal(id, bookKind.targets, &target, where + ": terminal"))
                    continue;
                const std::string typed = target.type;
                const std::string mon = monitorWord(target.type);
                // TypeText needs the stored type, MonitorWord needs monitorWord of it, and Either
                // accepts both. For example, an amplifier whose type text is "X" is written as
                // "IpAmp_7" in a monitor book.
                bool wordOk = bookKind.words == Words::TypeText      ? word == typed
                              : bookKind.words == Words::MonitorWord ? word == mon
                                                                 : word == typed || word == mon;
                if (!wordOk) {
                    r.fault(where + ": terminal " + idText + " has the type " + shown(typed));
                    continue;
                }
                columns += std::string(", ") + bookKind.typeColumn;
                // The stored type column holds the target's numeric type code, not the word from
                // the token.
                params.push_back(std::to_string(target.typeCode()));
            } else if (!r.exists(bookKind.targetSql, id)) {
                // A target that is missing is refused only when nothing has failed yet, so a store
                // error that exists() recorded as a fault is not followed by a refusal.
                if (!r.failed())
                    r.refuse(where + " names nothing that exists");
                continue;
            }
            params.push_back(std::to_string(order++));
            statements.push_back({std::string("insert into ") + bookKind.table + " (" + columns +
                                      ", orderId) values (?, ?, " +
                                      (bookKind.typeColumn ? "?, " : "") + "?)",
                                  params});
        }
        // The loop continues after each bad token so every fault is reported. Nothing is written
        // unless every token passed.
        if (!r.failed() && r.execAll(statements))
            r.pushRows(bookKind.table, "where terminalId = ? order by orderId",
                       {std::to_string(owner.id)});
        return r.reply();
    }

    // ---- call service groups ----

    SimReply callService(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        const Json::Value &j = req.json;
        if (!r.members(j, {"Action", "CallWaitRule", "Id", "Mic11Id", "Name", "RingTime"}))
            return r.reply();
        std::string action, name, members;
        int rule = 0, ring = 0, id = 0;
        bool ok = r.oneOf(j, "Action", {"Add", "Mod", "Del"}, &action);
        ok = r.number(j, "CallWaitRule", 0, 4, &rule) && ok;
        ok = r.number(j, "RingTime", 0, INT_MAX, &ring) && ok;
        // A new group has no id yet; whatever the record holds is ignored.
        ok = r.number(j, "Id", action == "Add" ? INT_MIN + 1L : 0, INT_MAX, &id) && ok;
        if (action == "Del")
            ok = r.text(j, "Name", &name) && ok; // the group's current values, whatever they are
        else
            ok = r.name("Name", 32, &name) && ok;
        // Mic11Id is kept as the raw text and stored as it is in the group's terminalId column.
        // The tokens are only used for checking.
        std::vector<std::string> tokens;
        ok = r.text(j, "Mic11Id", &members) && ok;
        if (ok && !splitTokens(members, &tokens)) {
            r.fault("\"Mic11Id\" " + shown(members) + " is not ids separated by single blanks");
            ok = false;
        }
        std::set<int> seen;
        // Stops at the first bad token, unlike the book packets, so only one member fault is
        // reported.
        for (const std::string &token : tokens) {
            if (!ok)
                break;
            Terminal station;
            if (!isDecimal(token)) {
                r.fault("\"Mic11Id\" member " + shown(token) + " is not a decimal");
                ok = false;
            } else if (!seen.insert(std::stoi(token)).second) {
                r.fault("\"Mic11Id\" names station " + token + " twice");
                ok = false;
            } else if (action != "Del" &&
                       !r.terminal(std::stoi(token), {"mic11"}, &station, "\"Mic11Id\" member")) {
                ok = false;
            }
        }
        if (!ok || r.failed())
            return r.reply();
        // Mod and Del need an existing group. Add gets its id from the insert.
        if (action != "Add" &&
            !r.exists("select groupId from callservergroup where groupId = ?", id)) {
            r.refuse("call service group " + std::to_string(id) + " does not exist");
            return r.reply();
        }
        if (action == "Del") {
            // A deleted group has no row left to push. A store error still reaches the reply as a
            // fault.
            r.exec("delete from callservergroup where groupId = ?", {std::to_string(id)});
            return r.reply();
        }
        if (action == "Add") {
            std::string error;
            SimStore::ExecResult result;
            // Calls the store directly instead of r.exec so the ExecResult, and with it the new
            // row id, is kept.
            if (!store.exec("insert into callservergroup (name, callWaitRule, ringTime, "
                            "terminalId) values (?, ?, ?, ?)",
                            {name, std::to_string(rule), std::to_string(ring), members}, &result,
                            &error)) {
                r.fault("simulator store error (" + error + ")");
                return r.reply();
            }
            id = static_cast<int>(result.lastInsertId);
        } else if (!r.exec("update callservergroup set name = ?, callWaitRule = ?, ringTime = ?, "
                           "terminalId = ? where groupId = ?",
                           {name, std::to_string(rule), std::to_string(ring), members,
                            std::to_string(id)})) {
            return r.reply();
        }
        // The added or changed group row is pushed under its final id.
        r.pushRows("callservergroup", "where groupId = ?", {std::to_string(id)});
        return r.reply();
    }

    // ---- removal ----

    // Only an offline terminal can be removed; its books and button bindings go with it. The
    // reply is the announcement: a removed row has nothing left to push.
    SimReply removeDevice(const SimRequest &req, SimStore &store)
    {
        Request r(req, store, verbose);
        if (!r.members(req.json, {"Id", "Type"}))
            return r.reply();
        std::string type;
        Terminal t;
        std::vector<std::string> all;
        // Every family is allowed, so the id only has to name some terminal.
        for (const TerminalTable &tt : terminalTables())
            all.push_back(tt.table);
        if (!r.text(req.json, "Type", &type) || !r.terminalMember("Id", all, &t))
            return r.reply();
        const bool station = t.table() == "mic11";
        // A talk station must be named "Mic11". Every other terminal must be named by the type
        // text its row holds.
        const std::string want = station ? kMic11RemoveType : t.type;
        if (type != want) {
            r.fault("\"Type\" is " + shown(type) + " where terminal " + std::to_string(t.id) +
                    " needs " + shown(want) +
                    (station ? " (the type text of a talk station)" : std::string()));
            return r.reply();
        }
        // Any status other than 0 (offline) is refused.
        if (t.status != 0) {
            r.refuse("terminal " + std::to_string(t.id) + " is online (status " +
                     std::to_string(t.status) + ")");
            return r.reply();
        }
        const std::string id = std::to_string(t.id);
        std::vector<std::pair<std::string, std::vector<std::string>>> statements = {
            {"delete from " + t.table() + " where terminalId = ?", {id}}};
        // Only mic11, m12, mic02 and mic04 own book or binding tables. Other families delete only
        // their own row.
        for (const auto &owned : kOwnedTables) {
            if (owned.first != t.table())
                continue;
            for (const std::string &table : owned.second)
                statements.push_back({"delete from " + table + " where terminalId = ?", {id}});
        }
        // Nothing is pushed. A store failure reaches the reply as a fault, and the savepoint
        // undoes the partial deletes.
        r.execAll(statements);
        return r.reply();
    }

    // ---- live states ----

    bool liveChange(LiveChange *change)
    {
        // Called on the server thread. It picks one row at random from all terminals, which come
        // with a family column naming their table.
        SimStore &store = server.store();
        std::vector<Row> rows;
        if (!store.query(allTerminalsSql(), &rows) || rows.empty())
            return false;
        LiveChange c;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The pick and the status draw use rng, so they hold the mutex the worker thread
            // shares.
            const Row &row =
                rows[static_cast<size_t>(rng.range(0, static_cast<int>(rows.size()) - 1))];
            c.table = valueOf(row, "family");
            c.terminalId = std::atoi(valueOf(row, "terminalId").c_str());
            c.oldStatus = std::atoi(valueOf(row, "status").c_str());
            const int top = maxStatus(c.table);
            // A terminal that is not idle returns to idle. An idle one goes offline with chance 1
            // in 3, or always when the family's top is 1, and otherwise takes a busy status
            // 2..top. For example, an idle amplifier becomes 2 to 5.
            if (c.oldStatus != 1)
                c.status = 1; // back online, or done with what kept it busy
            else if (top == 1 || rng.range(0, 2) == 0)
                c.status = 0;
            else
                c.status = rng.range(2, top);
        }
        const std::string id = std::to_string(c.terminalId);
        std::string sql = "update " + c.table + " set status = ?";
        std::vector<std::string> params = {std::to_string(c.status)};
        // The work text is only written for families that have a text array, and it matches the
        // new status.
        if (const char *work = workText(c.table, c.status)) {
            sql += ", work = ?";
            params.push_back(work);
        }
        if (c.table == "ipamp") { // an amplifier that plays something has an input signal
            sql += ", input = ?";
            // Busy amplifiers (status 2 or higher) report an input signal, while idle and offline
            // ones report none.
            params.push_back(c.status >= 2 ? "1" : "0");
        }
        params.push_back(id);
        // Errors are not collected. Any failure here returns false and nothing is pushed.
        bool ok = store.exec(sql + " where terminalId = ?", params, nullptr, nullptr);
        std::string json;
        if (!ok || !store.queryJson("select * from " + c.table + " where terminalId = ?", {id},
                                    &json, nullptr))
            return false;
        server.pushSqlConfig(c.table, json);
        if (change)
            *change = c;
        return true;
    }

    void finishCheck(int terminalId, int result)
    {
        SimStore &store = server.store();
        const std::string id = std::to_string(terminalId);
        std::string json;
        SimStore::ExecResult done;
        // Writes the result only while the speaker still reads 3. If the row was removed or the
        // speaker changed in the meantime, changes is not 1 and nothing is pushed.
        if (store.exec("update ipamp set speaker = ? where terminalId = ? and speaker = 3",
                       {std::to_string(result), id}, &done, nullptr) &&
            done.changes == 1 &&
            store.queryJson("select * from ipamp where terminalId = ?", {id}, &json, nullptr))
            server.pushSqlConfig("ipamp", json);
    }

    Clock::duration liveInterval()
    {
        // Between half and one and a half times the interval, so changes do not tick evenly.
        const int base = std::max(1, server.options().liveIntervalMs);
        // The draw is added to half the base. For example, a base of 1000 ms gives 500 to 1500 ms.
        // std::max keeps base at least 1, so range(0, base) is never empty.
        return std::chrono::milliseconds(base / 2 + rng.range(0, base));
    }

    void work()
    {
        // Read once when the thread starts, so later option changes do not turn live changes on or
        // off.
        const bool live = server.options().live;
        std::unique_lock<std::mutex> lock(mutex);
        if (live)
            nextLive = Clock::now() + liveInterval();
        while (!stopping) {
            const Clock::time_point now = Clock::now();
            std::vector<Check> due;
            // Moves the checks that are due to the tail and keeps the pending ones in their order
            // at the front. The due ones are then taken out of the vector.
            auto split = std::stable_partition(checks.begin(), checks.end(),
                                               [now](const Check &c) { return c.due > now; });
            due.assign(split, checks.end());
            checks.erase(split, checks.end());
            const bool liveDue = live && now >= nextLive;
            if (!due.empty() || liveDue) {
                // The mutex is released before handing work to the server thread, because
                // liveChange and ipAmpSpkCheck lock the same mutex there.
                lock.unlock();
                for (const Check &c : due) {
                    server.runOnServerThread([this, c] { finishCheck(c.terminalId, c.result); });
                }
                if (liveDue)
                    server.runOnServerThread([this] { liveChange(nullptr); });
                lock.lock();
                // The next change is timed from after the hand-off, so the gaps stay random and do
                // not drift.
                if (liveDue)
                    nextLive = Clock::now() + liveInterval();
                // Loops back to check the clock and the queue again before sleeping.
                continue;
            }
            // Sleeps until the earliest check or live change. With neither pending it waits until
            // notify_all from a new check or from stop().
            Clock::time_point wake = Clock::time_point::max();
            if (live)
                wake = nextLive;
            for (const Check &c : checks)
                wake = std::min(wake, c.due);
            if (wake == Clock::time_point::max())
                cv.wait(lock);
            else
                cv.wait_until(lock, wake);
        }
    }
};

SimTerminals::SimTerminals(SimServer &server) : d(std::make_unique<Impl>(server))
{
    Impl *impl = d.get();
    // Wraps an Impl member function as a post handler. Impl is owned by d, so the captured pointer
    // lives as long as this object.
    auto post = [&server, impl](const char *type,
                                SimReply (Impl::*fn)(const SimRequest &, SimStore &)) {
        server.registerPostHandler(type, [impl, fn](const SimRequest &req, SimStore &store) {
            return (impl->*fn)(req, store);
        });
    };
    post("ModTalkTerminal", &Impl::modTalkTerminal);
    post("IpAmpSet", &Impl::ipAmpSet);
    post("ModM04Led", &Impl::modM04Led);
    post("CapM03Set", &Impl::capM03Set);
    post("SetFRName", &Impl::setFRName);
    post("SetFRTrigger", &Impl::setFRTrigger);
    post("TTs01Name", &Impl::tts01Name);
    post("IpAmpPower", &Impl::ipAmpPower);
    post("IpAmpSpkCheck", &Impl::ipAmpSpkCheck);
    post("IpAmpDefault", &Impl::ipAmpDefault);
    post("IpAmpTransport", &Impl::ipAmpTransport);
    post("M02ButtonCall", &Impl::m02ButtonCall);
    post("M04ButtonCall", &Impl::m04ButtonCall);
    post("CallService", &Impl::callService);
    post("RemoveDevice", &Impl::removeDevice);
    post("Terminal", &Impl::rereadAmplifiers);
    // Every book packet shares book(). The handler captures a pointer to the entry of the
    // namespace-level kBooks vector, which lives for the whole program.
    for (const BookSpec &bookKind : kBooks) {
        const BookSpec *s = &bookKind;
        server.registerPostHandler(bookKind.packet, [impl, s](const SimRequest &req, SimStore &store) {
            return impl->book(*s, req, store);
        });
    }
    // The set removes repeated subtypes, so each list name is registered once, and listRead then
    // accepts any of its statements.
    std::set<std::string> lists;
    for (const ListSql &l : kListSql)
        lists.insert(l.list);
    for (const std::string &list : lists) {
        server.registerQueryHandler(list, [impl](const SimRequest &req, SimStore &store) {
            return impl->listRead(req, store);
        });
    }
    // The talk-station and m12 editors read a single row by id through oneTerminal.
    server.registerDataHandler("Mic", [impl](const SimRequest &req, SimStore &store) {
        return impl->oneTerminal(req, store, "mic11");
    });
    server.registerDataHandler("M12", [impl](const SimRequest &req, SimStore &store) {
        return impl->oneTerminal(req, store, "m12");
    });
    // The only set handler: amplifier thresholds that arrive in headers.
    server.registerSetHandler("PlayTermConfig", [impl](const SimRequest &req, SimStore &store) {
        return impl->playTermConfig(req, store);
    });
}

SimTerminals::~SimTerminals()
{
    // Joins the worker before Impl is destroyed, so the thread never outlives the state it uses.
    stop();
}

void SimTerminals::start()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A second start while the worker runs does nothing. After stop(), the flag is cleared and a
    // new thread starts.
    if (d->worker.joinable())
        return;
    d->stopping = false;
    d->worker = std::thread([this] { d->work(); });
}

void SimTerminals::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!d->worker.joinable())
            return;
        // The flag is set under the mutex so the worker sees it when it wakes up. The join happens
        // outside the lock because the worker needs the mutex to leave its loop.
        d->stopping = true;
    }
    d->cv.notify_all();
    d->worker.join();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->worker = std::thread();
    // Pending checks are dropped, so an amplifier whose check was pending keeps reading "Checking"
    // (3).
    d->checks.clear();
}

bool SimTerminals::liveChangeNow(LiveChange *change)
{
    bool done = false;
    LiveChange c;
    // Runs liveChange through the server thread, like the worker does, and returns what the posted
    // call leaves in done and c.
    d->server.runOnServerThread([this, &done, &c] { done = d->liveChange(&c); });
    if (done && change)
        *change = c;
    return done;
}

} // namespace sim
