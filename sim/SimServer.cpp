/*
 * Simulates the server end of the console's DBP/1.0 protocol over TCP, so that every request is
 * checked against the exact shape the console writes. One server thread polls the listening
 * socket, an eventfd used for wake-ups and every client. Bytes flow from readConn through frame,
 * which cuts messages out of the receive buffer, to handleMessage. handleMessage parses them
 * loosely, checks headers against a Shape and JSON bodies against the console's writer, and then
 * runs the login, an SQL select or a registered handler before queueing the reply and any pushes.
 * Control methods on other threads touch shared lists under stateMutex, flip atomics, or hand work
 * to the server thread through runOnThread and wait for it. Any fault is recorded as a violation
 * and answered with a bare 400 reply.
 */
#include "SimServer.h"

#include "SimText.h"

#include "SimListener.h"
#include "SimMedia.h"
#include "SimStore.h"
#include "SimTasks.h"
#include "SimTerminals.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QMessageAuthenticationCode>
#include <QString>
#include <QTime>

#include <json/reader.h>
#include <json/writer.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cctype>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_set>

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

// Unconsumed bytes that may pile up without a CR LF CR LF before the connection is reported and
// closed.
constexpr size_t kMaxHeaderBlock = 64 * 1024;
// Largest Content-Length accepted; a larger value closes the connection, since its body could not
// be framed.
constexpr long long kMaxBody = 64LL * 1024 * 1024;
// received() keeps at most this many messages and this many bytes, dropping the oldest first.
constexpr size_t kKeepReceived = 10000;
constexpr size_t kKeepReceivedBytes = 64u * 1024 * 1024;
// Bound shared by the violation list and the notice list.
constexpr size_t kKeepViolations = 10000;
// Receive and send memory a connection keeps once its buffer is empty again.
constexpr size_t kKeepBufferCapacity = 64 * 1024;
// Pushes queued for a client that reads nothing close it at this many times the output bound.
constexpr size_t kSlowReaderFactor = 16;

// Status lines of every reply; buildReply adds the CSeq and Content-Length headers after them.
const char *const kOk = "DBP/1.0 200 OK";
const char *const kFailed = "DBP/1.0 400 FAILED";

// The start lines of every message shape the console sends, each with its CR LF.
const std::string kStartLines[] = {
    "LOGIN DBP/1.0\r\n", "ONLINE DBP/1.0\r\n", "GET DBP/1.0\r\n", "POST DBP/1.0\r\n",
    "SET DBP/1.0\r\n",
};

// Typed posts the console is known to send; only used to word the violation when no handler
// simulates one of them yet.
const std::set<std::string> kKnownPostTypes = {
    "SetFRTrigger",    "SetFRName",      "M02ButtonCall",     "M04ButtonCall",
    "ModTalkTerminal", "ModM04Led",      "IpAmpSet",          "IpAmpPower",
    "IpAmpSpkCheck",   "CapM03Set",      "CallService",       "TTs01Name",
    "RemoveDevice",    "M11CallBook",    "M11MonitorBook",    "M11BroadBook",
    "M11SoundSource",  "M11CallTransfer", "M12CallBook",      "M12BroadBook",
    "M12SoundSource",  "SoundSource",    "SoundSourceSwitch", "TimerPlan",
    "BroadRegion",     "DataBackup",     "DataRecovery",      "ModTalkManagerInfo",
    "SystemParameter",
};

// Typed posts whose body is empty ("Content-Length:0").
const std::set<std::string> kBodilessPosts = {"Terminal"};

// Typed queries: the same name as Packet-Type and Packet-Subtype, an SQL body.
const std::set<std::string> kTypedQueries = {"SqlLog"};

// Serialises console output, so lines from the server thread and control threads never interleave.
std::mutex g_printMutex;

// Flushes after every line, so output appears at once and in order even when stdout is a pipe.
void printLine(const std::string &line)
{
    std::lock_guard<std::mutex> lock(g_printMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Control bytes made visible, so that a violation names exactly what arrived.
std::string printable(std::string_view s, size_t max = 160)
{
    // The limit is tested before each byte, so an escape may push past max before "..." is added:
    // with max 2, the input "\r\r\r" gives "\\r..." (two escaped characters, then the ellipsis).
    std::string out;
    for (unsigned char ch : s) {
        if (out.size() >= max) {
            out += "...";
            break;
        }
        if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (ch < 0x20 || ch == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

// Strips only blanks and tabs; a stray CR or LF stays in the text, so later checks still see it.
std::string trim(const std::string &s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s)
{
    for (char &ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// At least one letter, digit or underscore and nothing else; this backs Check::Token for names
// such as Packet-Type values.
bool isToken(const std::string &s)
{
    if (s.empty())
        return false;
    for (char ch : s) {
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_')
            return false;
    }
    return true;
}

// Allows an optional minus and at most 11 characters, then range-checks in long long, so
// "-2147483648" fits while "99999999999" is refused and std::stoll never sees too many digits;
// leading zeros pass and a lone "-" fails.
bool parseLooseInt(const std::string &s, int *value)
{
    if (s.empty() || s.size() > 11)
        return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size())
        return false;
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9')
            return false;
    }
    long long v = std::stoll(s);
    if (v < INT_MIN || v > INT_MAX)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// Earliest known start line in [from, to) of s, or npos.
size_t findStartLine(const std::string &s, size_t from, size_t to)
{
    // Each start line is searched separately and the smallest hit kept; the result is an offset
    // into s, not into the range.
    if (from >= to)
        return std::string::npos;
    std::string_view range(s.data() + from, to - from);
    size_t best = std::string::npos;
    for (const std::string &line : kStartLines) {
        size_t p = range.find(line);
        if (p != std::string_view::npos && p < best)
            best = p;
    }
    return best == std::string::npos ? best : from + best;
}

// Needs the full start line with its CR LF at offset at; a comparison running past the end of s
// simply fails.
bool startsWithStartLine(const std::string &s, size_t at)
{
    for (const std::string &line : kStartLines) {
        if (s.compare(at, line.size(), line) == 0)
            return true;
    }
    return false;
}

// True when s is a start line or the beginning of one.
bool startsLikeMessage(const std::string &s)
{
    // Compares only as much as s holds, so a buffer holding "GET DB" still looks like the
    // beginning of a message to checkStalled, while "XGET DBP/1.0" does not.
    for (const std::string &line : kStartLines) {
        size_t n = std::min(s.size(), line.size());
        if (s.compare(0, n, line, 0, n) == 0)
            return true;
    }
    return false;
}

// Names a message in violations: up to the first CR LF, or the first 60 bytes when there is none.
std::string firstLineOf(std::string_view s)
{
    size_t p = s.find("\r\n");
    if (p == std::string_view::npos)
        p = std::min<size_t>(s.size(), 60);
    return std::string(s.substr(0, p));
}

// Body length for framing. Like the console's framer this takes the first "Content-Length:"
// text in the header block (blanks skipped, digits read); a header that is only misspelled in
// case or blanks still frames its body so that one mistake does not desynchronise the stream
// (the shape check reports the spelling). -1: no usable length, no body.
long long frameLength(const std::string &s, size_t from, size_t to)
{
    // The exact spelling is found anywhere in the block; only without it does the per-line search
    // accept variants such as "content-length :12".
    std::string_view block(s.data() + from, to - from);
    size_t valueAt = std::string::npos;
    size_t p = block.find("Content-Length:");
    if (p != std::string_view::npos) {
        valueAt = p + 15;
    } else {
        size_t lineStart = 0;
        while (lineStart < block.size()) {
            size_t lineEnd = block.find("\r\n", lineStart);
            if (lineEnd == std::string_view::npos)
                lineEnd = block.size();
            std::string line(block.substr(lineStart, lineEnd - lineStart));
            size_t colon = line.find(':');
            if (colon != std::string::npos &&
                lower(trim(line.substr(0, colon))) == "content-length") {
                valueAt = lineStart + colon + 1;
                break;
            }
            // When no CR LF remains, lineEnd is the block size, so adding 2 moves past the end and
            // ends the loop.
            lineStart = lineEnd + 2;
        }
    }
    if (valueAt == std::string::npos)
        return -1;
    while (valueAt < block.size() && (block[valueAt] == ' ' || block[valueAt] == '\t'))
        ++valueAt;
    long long n = 0;
    size_t digits = 0;
    // Once n passes kMaxBody it stops growing, so a long digit run cannot overflow and the caller
    // still sees a value above the limit: "99999999999" stops after eight nines at 99999999, which
    // frame rejects.
    while (valueAt < block.size() && block[valueAt] >= '0' && block[valueAt] <= '9') {
        if (n <= kMaxBody)
            n = n * 10 + (block[valueAt] - '0');
        ++valueAt;
        ++digits;
    }
    // A header with no digits after the colon gives -1, which frame treats as an empty body.
    return digits == 0 ? -1 : n;
}

// ---- received messages ----------------------------------------------------------------------

struct Header
{
    std::string line;  // as written
    std::string name;  // text before the colon as written, trimmed
    std::string key;   // name in lower case: spelling mistakes of case still find their shape
    std::string value; // text after the colon, trimmed
};

// Start line plus headers in arrival order; the order matters because checkShape compares them
// position by position. hasCSeq is set only when the CSeq value parses as an int.
struct Parsed
{
    std::string startLine;
    std::vector<Header> headers;
    std::string body;
    bool hasCSeq = false;
    int cseq = -1;

    // The first header with the key wins, so a later duplicate is invisible here but still counts
    // in checkShape's header count.
    const Header *find(const char *key) const
    {
        for (const Header &h : headers) {
            if (h.key == key)
                return &h;
        }
        return nullptr;
    }
    std::string value(const char *key) const
    {
        const Header *h = find(key);
        return h ? h->value : std::string();
    }
};

// Splits the header block (without its closing CR LF CR LF) into lines and reads every header
// loosely; the exact spelling is judged afterwards against the message shape.
Parsed parseLoose(const std::string &headerBlock)
{
    // Every line after the first becomes a Header, even one without a colon, whose whole text
    // becomes its name with an empty value; this keeps the header count honest for the shape
    // check.
    Parsed p;
    size_t at = 0;
    bool first = true;
    // The "<=" lets an empty block still yield one empty start line; after the last line at jumps
    // two past the end and the loop stops.
    while (at <= headerBlock.size()) {
        size_t end = headerBlock.find("\r\n", at);
        if (end == std::string::npos)
            end = headerBlock.size();
        std::string line = headerBlock.substr(at, end - at);
        at = end + 2;
        if (first) {
            p.startLine = line;
            first = false;
            continue;
        }
        Header h;
        h.line = line;
        size_t colon = line.find(':');
        h.name = trim(colon == std::string::npos ? line : line.substr(0, colon));
        h.key = lower(h.name);
        h.value = colon == std::string::npos ? std::string() : trim(line.substr(colon + 1));
        p.headers.push_back(h);
    }
    // A CSeq that is not a plain int leaves hasCSeq false, and the reply then carries no CSeq.
    if (const Header *h = p.find("cseq"))
        p.hasCSeq = parseLooseInt(h->value, &p.cseq);
    return p;
}

// ---- message shapes -------------------------------------------------------------------------

enum class Check { Number, Signed, Token, Exact };

// One expected header line: the prefix must match byte for byte, then the rest of the line is
// judged by check.
struct Field
{
    const char *prefix; // exact text before the value, blank included where one belongs
    Check check;
    const char *exact;  // the only value allowed, for Check::Exact
};

// Headers in the exact order and count the console writes them; name only words violation text.
struct Shape
{
    const char *name;
    std::vector<Field> fields;
};

// The prefixes fix where the console puts a blank: "CSeq: " has one, while "Packet-Type:" and
// "Content-Length:" have none, so "Packet-Type: X" is reported.
const Shape kLogin{"login",
                   {{"CSeq: ", Check::Number, nullptr},
                    {"Packet-Type:", Check::Exact, "TalkManagerLogin"},
                    {"Content-Length:", Check::Number, nullptr}}};
const Shape kKeepAlive{"keep-alive", {{"CSeq: ", Check::Number, nullptr}}};
const Shape kSystemTime{"system-time query",
                        {{"CSeq:", Check::Number, nullptr},
                         {"Packet-Type:", Check::Exact, "GetSystemTime"},
                         {"Content-Length:", Check::Exact, "0"}}};
const Shape kConfigQuery{"configuration query",
                         {{"CSeq: ", Check::Number, nullptr},
                          {"Packet-Type:", Check::Exact, "SqlConfig"},
                          {"Packet-Subtype: ", Check::Token, nullptr},
                          {"Content-Length:", Check::Number, nullptr}}};
const Shape kTypedQuery{"typed query",
                        {{"CSeq: ", Check::Number, nullptr},
                         {"Packet-Type:", Check::Token, nullptr},
                         {"Packet-Subtype: ", Check::Token, nullptr},
                         {"Content-Length:", Check::Number, nullptr}}};
const Shape kDataQuery{"one-terminal query",
                       {{"CSeq: ", Check::Number, nullptr},
                        {"Data: ", Check::Token, nullptr},
                        {"Id: ", Check::Number, nullptr}}};
const Shape kTypedPost{"typed post",
                       {{"CSeq: ", Check::Number, nullptr},
                        {"Packet-Type:", Check::Token, nullptr},
                        {"Content-Length:", Check::Number, nullptr}}};
// A SET message carries its whole request in headers with no body; the three thresholds may be
// negative.
const Shape kPlayTermConfig{"play-terminal configuration",
                            {{"Command: ", Check::Exact, "PlayTermConfig"},
                             {"CSeq: ", Check::Number, nullptr},
                             {"Id: ", Check::Number, nullptr},
                             {"Type: ", Check::Exact, "IP"},
                             {"WarnTempThreshold: ", Check::Signed, nullptr},
                             {"FanTempThreshold: ", Check::Signed, nullptr},
                             {"MaxVol: ", Check::Signed, nullptr}}};

// Trimmed, lower-cased header name before the colon, the form Header::key is compared with.
std::string keyOf(const char *prefix)
{
    std::string s(prefix);
    return lower(trim(s.substr(0, s.find(':'))));
}

std::string nameOf(const char *prefix)
{
    std::string s(prefix);
    return s.substr(0, s.find(':'));
}

// Judges the whole remaining line, so for Check::Exact a trailing blank after the value already
// fails.
bool valueOk(const std::string &value, const Field &f)
{
    switch (f.check) {
    case Check::Number:
        return isDecimal(value);
    case Check::Signed:
        return isSignedDecimal(value);
    case Check::Token:
        return isToken(value);
    case Check::Exact:
        return value == f.exact;
    }
    return false;
}

// Text shown in place of the value in "should read" messages; Exact shapes show their only allowed
// value.
const char *placeholder(const Field &f)
{
    switch (f.check) {
    case Check::Number:
    case Check::Signed:
        return "<n>";
    case Check::Token:
        return "<name>";
    case Check::Exact:
        return f.exact;
    }
    return "";
}

// Keys must first match in count and order; only then is each line compared exactly. For example,
// "CSeq:5" in a login passes the key check (key "cseq") but fails the prefix "CSeq: " and is
// reported as should read "CSeq: <n>".
void checkShape(const Shape &shape, const Parsed &p, std::vector<std::string> *faults)
{
    bool same = p.headers.size() == shape.fields.size();
    for (size_t i = 0; same && i < shape.fields.size(); ++i)
        same = p.headers[i].key == keyOf(shape.fields[i].prefix);
    if (!same) {
        // With no CSeq at all, this single fault replaces the comparison of header lists.
        if (!p.find("cseq")) {
            faults->push_back("missing CSeq header");
            return;
        }
        std::string sent;
        for (const Header &h : p.headers)
            sent += (sent.empty() ? "" : ", ") + printable(h.name, 40);
        std::string expected;
        for (const Field &f : shape.fields)
            expected += (expected.empty() ? "" : ", ") + nameOf(f.prefix);
        faults->push_back("headers [" + sent + "] where a " + shape.name + " has [" + expected +
                          "]");
        return;
    }
    for (size_t i = 0; i < shape.fields.size(); ++i) {
        const Field &f = shape.fields[i];
        const std::string &line = p.headers[i].line;
        size_t n = std::strlen(f.prefix);
        if (line.compare(0, n, f.prefix) != 0 || !valueOk(line.substr(n), f)) {
            faults->push_back("header \"" + printable(line, 80) + "\" should read \"" +
                              f.prefix + placeholder(f) + "\"");
        }
    }
}

// ---- JSON bodies ----------------------------------------------------------------------------

std::string compactJson(const Json::Value &v)
{
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    w["emitUTF8"] = true;
    return Json::writeString(w, v);
}

// The first member (path) whose value is not a string, or empty when all are strings.
std::string firstNonString(const Json::Value &v, const std::string &path)
{
    // Depth first, members in name order; paths read like "a.b[2]".
    if (v.isObject()) {
        for (const std::string &name : v.getMemberNames()) {
            std::string found = firstNonString(v[name], path.empty() ? name : path + "." + name);
            if (!found.empty())
                return found;
        }
        return std::string();
    }
    if (v.isArray()) {
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
            std::string found = firstNonString(v[i], path + "[" + std::to_string(i) + "]");
            if (!found.empty())
                return found;
        }
        return std::string();
    }
    if (v.isString())
        return std::string();
    // A non-string root, such as a bare number, is reported as "(root)".
    return path.empty() ? std::string("(root)") : path;
}

// The console writes every JSON body compactly, members in ascending order, UTF-8 as is, every
// value a string, one final LF. Anything else did not come from its writer.
bool checkJsonBody(const std::string &body, Json::Value *out, std::vector<std::string> *faults)
{
    // Strict mode refuses comments, duplicate members, trailing text and a root that is neither
    // object nor array.
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value v;
    bool parsed = false;
    try {
        parsed = reader->parse(body.data(), body.data() + body.size(), &v, &errors);
    } catch (const std::exception &e) {
        // jsoncpp throws past its nesting limit ("[[[[..."): a fault of the body like any other.
        errors = e.what();
        v = Json::Value();
    }
    if (!parsed) {
        // Keeps the first two lines of jsoncpp's error text; with no newline, npos plus one wraps
        // to 0, the second find also fails, and the whole text is kept.
        std::string first = errors.substr(0, errors.find('\n', errors.find('\n') + 1));
        faults->push_back("invalid JSON body (" + printable(trim(first), 120) + ")");
        return false;
    }
    bool ok = true;
    if (!v.isObject()) {
        faults->push_back("JSON body is not an object");
        ok = false;
    }
    // Checked even when the root is not an object, so an array of numbers reports its first
    // element as "[0]".
    std::string bad = firstNonString(v, std::string());
    if (!bad.empty()) {
        faults->push_back("JSON value of " + printable(bad, 60) + " is not a string");
        ok = false;
    }
    // Re-serialising and comparing byte for byte tests compactness, member order, escaping and the
    // final LF at once; the LF test below only picks the wording.
    if (body != compactJson(v) + "\n") {
        // True only when the body ends in a single LF; both "{...}" and "{...}\n\n" count as a
        // wrong ending.
        bool oneLf = !body.empty() && body.back() == '\n' &&
                     (body.size() < 2 || body[body.size() - 2] != '\n');
        if (!oneLf)
            faults->push_back("JSON body does not end with exactly one LF");
        else
            faults->push_back("JSON body is not compact with members in ascending order");
        ok = false;
    }
    *out = v;
    return ok;
}

bool isLoginTime(const std::string &t)
{
    // Positions 4 and 7 must be '-', position 10 a blank, positions 13 and 16 ':', and all others
    // digits; Qt then rejects impossible values such as month 13 or hour 24.
    if (t.size() != 19)
        return false;
    for (size_t i = 0; i < t.size(); ++i) {
        char want = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '#';
        if (want == '#' ? (t[i] < '0' || t[i] > '9') : t[i] != want)
            return false;
    }
    QString q = QString::fromStdString(t);
    return QDate::fromString(q.left(10), QStringLiteral("yyyy-MM-dd")).isValid() &&
           QTime::fromString(q.mid(11), QStringLiteral("hh:mm:ss")).isValid();
}

// The length and alphabet of the hex HMAC-SHA1 that login compares against.
bool isLowerHex40(const std::string &s)
{
    if (s.size() != 40)
        return false;
    for (char ch : s) {
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
            return false;
    }
    return true;
}

// For ok, CSeq 7 and body "{}" this gives "DBP/1.0 200 OK\r\nCSeq:
// 7\r\nContent-Length:2\r\n\r\n{}"; with no body the Content-Length line is left out entirely.
std::string buildReply(bool ok, bool hasCSeq, int cseq, const std::string &body)
{
    std::string r = ok ? kOk : kFailed;
    r += "\r\n";
    if (hasCSeq)
        r += "CSeq: " + std::to_string(cseq) + "\r\n";
    if (!body.empty())
        r += "Content-Length:" + std::to_string(body.size()) + "\r\n";
    r += "\r\n";
    r += body;
    return r;
}

// Per-client state, touched only on the server thread. in holds received bytes from inOff on;
// while wantBody is set, msgStart, headerEnd and bodyLen locate the message being completed as
// absolute offsets into in. Replies wait in out from outOff, or in delayed while a reply delay
// holds them back.
struct Connection
{
    int id = 0;
    int fd = -1;
    std::string in;
    size_t inOff = 0;   // first byte not yet consumed
    size_t scanPos = 0; // where the search for the end of the header block resumes
    bool wantBody = false;
    size_t msgStart = 0;
    size_t headerEnd = 0; // just past the CR LF CR LF
    size_t bodyLen = 0;
    Clock::time_point lastData;
    Clock::time_point accepted;
    std::string out;
    size_t outOff = 0;
    std::deque<std::pair<Clock::time_point, std::string>> delayed;
    size_t delayedBytes = 0;
    bool loggedIn = false;
    // Every CSeq used on this connection, kept for the used-twice check for the connection's whole
    // life.
    std::unordered_set<int> seenCSeqs;

    // Something unconsumed or a body still awaited: the stall timer applies.
    bool partial() const { return wantBody || inOff < in.size(); }
    // Bytes of replies and pushes the client has not taken yet.
    size_t pendingOutput() const { return out.size() - outOff + delayedBytes; }
};

// Holds the Impl whose loop runs on this thread, so runOnThread can tell a call from inside a
// handler and run it inline instead of waiting for itself.
thread_local const void *t_serverThreadOwner = nullptr;

} // namespace

// The atomics are written by control methods without locks and read by the server thread on each
// message, so a change takes effect from the next message. stateMutex guards the maps and lists
// that both sides read.
struct SimServer::Impl
{
    SimOptions options;
    // Opened on the first start and kept open across restarts.
    SimStore store;
    bool storeOpen = false;
    std::unique_ptr<SimMedia> media; // with a data directory only: it needs a real folder

    std::atomic<bool> refuseLogins{false};
    std::atomic<bool> silent{false};
    std::atomic<int> replyDelayMs{0};
    // CSeq of the next push, shared by the pushes that replies cause and by the push methods, so
    // all pushes are numbered in one sequence.
    std::atomic<int> pushCSeq{1};
    // Counts open descriptors; closeConn decrements it only while the fd is still valid, so
    // closing twice does not count twice.
    std::atomic<int> openConnections{0};
    std::atomic<uint16_t> boundPort{0};

    mutable std::mutex stateMutex; // accounts, handlers, observations
    std::map<std::string, std::string> accounts;
    std::map<std::string, SimHandler> postHandlers;
    std::map<std::string, SimHandler> dataHandlers;
    std::map<std::string, SimHandler> setHandlers;
    std::map<std::string, SimHandler> queryHandlers;
    std::unique_ptr<SimTerminals> terminals;
    int logins = 0;
    int messages = 0;
    std::deque<std::string> violationList;
    std::deque<std::string> receivedList;
    size_t receivedBytes = 0;
    std::deque<std::string> noticeList;
    SimStats counters; // inputBufferBytes is computed on demand

    // Server thread only: accepting pauses until then after a failed accept.
    Clock::time_point acceptPausedUntil;
    Clock::time_point lastAcceptNotice;
    int acceptFailuresUnreported = 0;
    Clock::time_point lastRefusalNotice;
    int refusalsUnreported = 0;

    // Work handed to the server thread by the control methods.
    std::mutex cmdMutex;
    std::condition_variable cmdCv;
    std::deque<std::function<void()>> cmds;
    // Each queued command takes the next cmdQueued value as its ticket, and its caller waits until
    // cmdDone reaches that ticket.
    uint64_t cmdQueued = 0;
    uint64_t cmdDone = 0;
    // False before start and after the loop exits; runOnThread then drops its function instead of
    // waiting forever.
    bool running = false; // under cmdMutex

    std::thread thread;
    std::atomic<bool> stopping{false};
    int listenFd = -1;
    int wakeFd = -1;

    // Server thread only.
    std::vector<std::unique_ptr<Connection>> conns;
    // Numbers for the "[cN]" tags and SimRequest::connection; never reused while this server
    // object lives.
    int nextConnId = 1;

    // ---- shared helpers ----

    void violation(const std::string &what, const std::string &firstLine)
    {
        // Printed before stateMutex is taken, so a slow console never holds the lock; the list
        // drops its oldest entry beyond kKeepViolations.
        std::string entry = what + " in " + printable(firstLine, 80);
        if (options.verbose)
            printLine("VIOLATION: " + entry);
        std::lock_guard<std::mutex> lock(stateMutex);
        violationList.push_back(entry);
        if (violationList.size() > kKeepViolations)
            violationList.pop_front();
    }

    // A line about connection housekeeping: always on the console (these are the lines an
    // operator needs when clients misbehave) and kept for notices().
    void notice(const std::string &line)
    {
        printLine(line);
        std::lock_guard<std::mutex> lock(stateMutex);
        noticeList.push_back(line);
        if (noticeList.size() > kKeepViolations)
            noticeList.pop_front();
    }

    // Applies a change to the counters under stateMutex, so stats() never sees a half-made update.
    template <class Change> void count(Change change)
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        change(counters);
    }

    // Records the high-water mark of unread output over all connections for stats().
    void notePending(const Connection &c)
    {
        const size_t pending = c.pendingOutput();
        std::lock_guard<std::mutex> lock(stateMutex);
        counters.maxPendingOutputBytes = std::max(counters.maxPendingOutputBytes, pending);
    }

    // The client has this much unread: read and answer nothing more from it until it catches up.
    bool outputFull(const Connection &c) const
    {
        // While true the connection is neither read nor framed; its input waits in the socket and
        // in its buffer.
        return c.pendingOutput() >= options.maxPendingOutputBytes;
    }

    void wake()
    {
        // The write adds one to the eventfd counter, which the loop drains; a failed write is
        // ignored, because a counter that cannot take more is already readable.
        uint64_t one = 1;
        ssize_t n = ::write(wakeFd, &one, sizeof one);
        (void)n;
    }

    // Runs fn on the server thread and waits for it; runs it at once when called from a handler.
    void runOnThread(std::function<void()> fn)
    {
        // A handler already runs on the server thread, and waiting for its own queue would
        // deadlock.
        if (t_serverThreadOwner == this) {
            fn();
            return;
        }
        std::unique_lock<std::mutex> lock(cmdMutex);
        // Not running: fn is dropped, and the caller returns at once without it having run.
        if (!running)
            return;
        cmds.push_back(std::move(fn));
        uint64_t ticket = ++cmdQueued;
        wake();
        // Wakes once the batch holding this ticket has run, or once the loop exits and sets
        // cmdDone to cmdQueued.
        cmdCv.wait(lock, [&] { return cmdDone >= ticket; });
    }

    // ---- server thread ----

    void closeConn(Connection &c)
    {
        // Idempotent; the Connection stays in conns until the loop's sweep removes those with fd
        // -1.
        if (c.fd < 0)
            return;
        ::close(c.fd);
        c.fd = -1;
        openConnections.fetch_sub(1);
        if (options.verbose)
            printLine("[c" + std::to_string(c.id) + "] closed");
    }

    void flush(Connection &c)
    {
        while (c.fd >= 0 && c.outOff < c.out.size()) {
            // MSG_NOSIGNAL turns a vanished peer into EPIPE instead of SIGPIPE; a zero return or
            // any other error closes the connection.
            ssize_t n = ::send(c.fd, c.out.data() + c.outOff, c.out.size() - c.outOff,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                c.outOff += static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                closeConn(c);
                return;
            }
        }
        // All sent: a big buffer is released so one large reply does not keep its memory. Partly
        // sent: the sent head is erased only beyond 1 MiB and more than half the buffer, so the
        // cost of erasing stays amortised.
        if (c.outOff == c.out.size()) {
            if (c.out.capacity() > kKeepBufferCapacity)
                std::string().swap(c.out);
            else
                c.out.clear();
            c.outOff = 0;
        } else if (c.outOff > (1u << 20) && c.outOff > c.out.size() / 2) {
            c.out.erase(0, c.outOff);
            c.outOff = 0;
        }
    }

    void sendNow(Connection &c, const std::string &bytes)
    {
        if (c.fd < 0)
            return;
        c.out += bytes;
        flush(c);
        if (c.fd >= 0)
            notePending(c);
    }

    // A push for a client: one that has left this much unread for this long is not reading at
    // all, and its queue would grow with every change on the server.
    bool slowReader(Connection &c)
    {
        // For example, with maxPendingOutputBytes at 1 MiB a client is closed once 16 MiB of
        // replies and pushes wait for it.
        if (c.fd < 0 || c.pendingOutput() < kSlowReaderFactor * options.maxPendingOutputBytes)
            return false;
        notice("[c" + std::to_string(c.id) + "] closed: " + std::to_string(c.pendingOutput()) +
               " bytes of replies and pushes left unread");
        count([](SimStats &s) { ++s.slowReadersClosed; });
        closeConn(c);
        return true;
    }

    // Keeps the order of replies and the pushes they cause while a reply delay is in force.
    void sendAt(Connection &c, Clock::time_point due, const std::string &bytes)
    {
        if (c.fd < 0)
            return;
        // Sent at once only when nothing waits ahead of it; otherwise it queues even if already
        // due, so a later message never overtakes an earlier delayed one.
        if (c.delayed.empty() && due <= Clock::now()) {
            sendNow(c, bytes);
        } else {
            c.delayed.emplace_back(due, bytes);
            c.delayedBytes += bytes.size();
            notePending(c);
        }
    }

    void releaseDue(Connection &c, Clock::time_point now)
    {
        bool any = false;
        // Leaves in queue order and stops at the first item not yet due, so an item with a shorter
        // delay still waits behind an earlier, longer one.
        while (!c.delayed.empty() && c.delayed.front().first <= now) {
            c.out += c.delayed.front().second;
            c.delayedBytes -= c.delayed.front().second.size();
            c.delayed.pop_front();
            any = true;
        }
        if (any)
            flush(c);
    }

    // Raw bytes from push() go to every connection at once, logged in or not, without the reply
    // delay.
    void pushToAll(const std::string &bytes)
    {
        for (auto &c : conns) {
            if (!slowReader(*c))
                sendNow(*c, bytes);
        }
        if (options.verbose)
            printLine("[all] >>> " + printable(bytes, 200));
    }

    bool acceptPaused(Clock::time_point now) const { return now < acceptPausedUntil; }

    // Out of descriptors (or memory) the listening socket stays readable and every accept fails
    // at once: pause accepting for a while instead of spinning on it, and say so at most once a
    // second.
    void acceptFailed(int error)
    {
        const Clock::time_point now = Clock::now();
        // Accepting pauses for acceptBackoffMs; failures within a second of the last notice are
        // counted and reported together in the next one.
        acceptPausedUntil = now + std::chrono::milliseconds(options.acceptBackoffMs);
        count([](SimStats &s) { ++s.acceptFailures; });
        ++acceptFailuresUnreported;
        if (now - lastAcceptNotice < std::chrono::seconds(1))
            return;
        lastAcceptNotice = now;
        notice("accept failed (" + std::string(std::strerror(error)) + ", " +
               std::to_string(acceptFailuresUnreported) + " time(s)); accepting again in " +
               std::to_string(options.acceptBackoffMs) + " ms");
        acceptFailuresUnreported = 0;
    }

    // Said (at most once a second) before the client sees its connection closed.
    void refuseConnection(int fd, const std::string &peer)
    {
        // The client only sees its connection closed; the notice is rate-limited like accept
        // failures, with the refusals since the last notice counted in it.
        count([](SimStats &s) { ++s.refusedConnections; });
        ++refusalsUnreported;
        const Clock::time_point now = Clock::now();
        if (now - lastRefusalNotice >= std::chrono::seconds(1)) {
            lastRefusalNotice = now;
            notice("connection from " + peer + " refused: " +
                   std::to_string(options.maxConnections) +
                   " connections open, the most served at once (" +
                   std::to_string(refusalsUnreported) + " refused since the last notice)");
            refusalsUnreported = 0;
        }
        ::close(fd);
    }

    void acceptAll()
    {
        // Drains the accept queue until it is empty: EINTR and ECONNABORTED retry, resource errors
        // pause accepting, and any other error ends this round.
        while (!acceptPaused(Clock::now())) {
            sockaddr_storage ss{};
            socklen_t len = sizeof ss;
            int fd = ::accept4(listenFd, reinterpret_cast<sockaddr *>(&ss), &len,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    acceptFailed(errno);
                return;
            }
            // openConnections counts only open descriptors, so a connection closed earlier this
            // round frees its slot at once.
            if (openConnections.load() >= options.maxConnections) {
                char host[NI_MAXHOST] = "?";
                char serv[NI_MAXSERV] = "?";
                ::getnameinfo(reinterpret_cast<sockaddr *>(&ss), len, host, sizeof host, serv,
                              sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV);
                refuseConnection(fd, std::string(host) + ":" + serv);
                continue;
            }
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Connection>();
            c->id = nextConnId++;
            c->fd = fd;
            c->lastData = Clock::now();
            c->accepted = c->lastData;
            openConnections.fetch_add(1);
            if (options.verbose) {
                char host[NI_MAXHOST] = "?";
                char serv[NI_MAXSERV] = "?";
                ::getnameinfo(reinterpret_cast<sockaddr *>(&ss), len, host, sizeof host, serv,
                              sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV);
                printLine("[c" + std::to_string(c->id) + "] connected from " + host + ":" + serv);
            }
            conns.push_back(std::move(c));
        }
    }

    void runCommands()
    {
        // A client whose connect() returned before the command counts as connected.
        if (!acceptPaused(Clock::now()))
            acceptAll();
        // Swapped out under the lock and run without it, so control threads can keep queueing
        // meanwhile; their new commands wait for the next round.
        std::deque<std::function<void()>> todo;
        {
            std::lock_guard<std::mutex> lock(cmdMutex);
            todo.swap(cmds);
        }
        for (auto &fn : todo)
            fn();
        {
            std::lock_guard<std::mutex> lock(cmdMutex);
            // Counted per batch, so every ticket in the batch is released together.
            cmdDone += todo.size();
        }
        cmdCv.notify_all();
    }

    void readConn(Connection &c)
    {
        // Reads at most about 4 MiB per call, so one fast sender cannot starve the others, and
        // stops while output is full, so a client that reads no replies is not given more work.
        char buf[65536];
        size_t total = 0;
        while (c.fd >= 0 && total < (4u << 20) && !outputFull(c)) {
            ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                c.in.append(buf, static_cast<size_t>(n));
                c.lastData = Clock::now();
                total += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            // Peer closed or failed: take what is complete, then report a torn message (what
            // waits behind unread replies is simply dropped with the connection).
            frame(c);
            // After frame only a torn tail can remain; input held behind a full output is not
            // reported.
            if (c.fd >= 0 && c.partial() && !outputFull(c)) {
                violation("connection closed in the middle of a message",
                          firstLineOf(std::string_view(c.in).substr(c.inOff)));
            }
            closeConn(c);
            return;
        }
        frame(c);
    }

    // Cuts complete messages out of the receive buffer: the header block ends at the first
    // CR LF CR LF, the body is Content-Length bytes. Each byte is scanned a bounded number of
    // times, so the cost stays linear in what arrives.
    void frame(Connection &c)
    {
        while (c.fd >= 0 && !outputFull(c)) {
            if (!c.wantBody) {
                if (c.inOff == c.in.size())
                    break;
                // Resumes where the last search stopped, so each byte is scanned for the
                // terminator a bounded number of times.
                size_t from = std::max(c.scanPos, c.inOff);
                size_t p = c.in.find("\r\n\r\n", from);
                if (p == std::string::npos) {
                    // Backs off three bytes so a CR LF CR LF split across reads is still found: a
                    // buffer ending in "\r\n\r" resumes at that final "\r\n\r".
                    c.scanPos = c.in.size() >= 3 ? std::max(c.inOff, c.in.size() - 3) : c.inOff;
                    // Counts all unconsumed bytes from inOff, not only those scanned this time.
                    if (c.in.size() - c.inOff > kMaxHeaderBlock) {
                        violation("header block longer than " + std::to_string(kMaxHeaderBlock) +
                                      " bytes",
                                  firstLineOf(std::string_view(c.in).substr(c.inOff)));
                        closeConn(c);
                    }
                    break;
                }
                c.headerEnd = p + 4;
                c.msgStart = c.inOff;
                // When no start line turns up inside the header block, msgStart stays put and
                // handleMessage reports an unknown start line.
                if (!startsWithStartLine(c.in, c.msgStart)) {
                    // Bytes left over from a body that was longer than its Content-Length.
                    size_t s = findStartLine(c.in, c.msgStart + 1, c.headerEnd);
                    if (s != std::string::npos) {
                        violation(std::to_string(s - c.msgStart) + " stray bytes \"" +
                                      printable(std::string_view(c.in).substr(
                                                    c.msgStart, s - c.msgStart),
                                                40) +
                                      "\" before the start line (Content-Length shorter than "
                                      "the previous body?)",
                                  firstLineOf(std::string_view(c.in).substr(s)));
                        c.msgStart = s;
                    }
                }
                // The length is read only from msgStart on, so skipped stray bytes are never taken
                // for a header.
                long long len = frameLength(c.in, c.msgStart, c.headerEnd);
                if (len > kMaxBody) {
                    violation("Content-Length larger than " + std::to_string(kMaxBody),
                              firstLineOf(std::string_view(c.in).substr(c.msgStart)));
                    closeConn(c);
                    break;
                }
                // A -1 result (no usable length) frames the message as having an empty body.
                c.bodyLen = len > 0 ? static_cast<size_t>(len) : 0;
                c.wantBody = true;
            }
            // Body still incomplete: wantBody and the offsets stay set, and the next read resumes
            // here.
            if (c.in.size() - c.headerEnd < c.bodyLen)
                break;
            size_t end = c.headerEnd + c.bodyLen;
            // No body the console writes holds a start line with its CR LF; one inside the body
            // is the next message, swallowed by a Content-Length that was too large.
            size_t next = findStartLine(c.in, c.headerEnd, end);
            std::string framingFault;
            if (next != std::string::npos) {
                framingFault = "body runs into the next message (Content-Length " +
                               std::to_string(c.bodyLen) + " longer than the body)";
                // The body is cut at the next start line, and what follows is framed as its own
                // message in the next turn of this loop.
                end = next;
            }
            std::string msg = c.in.substr(c.msgStart, end - c.msgStart);
            size_t headerLen = c.headerEnd - c.msgStart;
            // Consumed before handling, so a handler that throws cannot make the same message be
            // framed again.
            c.inOff = end;
            c.scanPos = end;
            c.wantBody = false;
            handleMessageSafely(c, msg, headerLen, framingFault);
        }
        compact(c);
    }

    // Nothing a client sends may end the server: a message whose handling throws is refused
    // and reported like any other fault.
    void handleMessageSafely(Connection &c, const std::string &msg, size_t headerLen,
                             const std::string &framingFault)
    {
        std::string what;
        try {
            handleMessage(c, msg, headerLen, framingFault);
            return;
        } catch (const std::exception &e) {
            what = e.what();
        } catch (...) {
            what = "unknown error";
        }
        violation("message could not be handled (" + printable(what, 120) + ")", firstLineOf(msg));
        // headerLen minus 4 is the header block without its closing empty line; the refusal
        // carries the CSeq only when one parses.
        Parsed p = parseLoose(msg.substr(0, headerLen - 4));
        if (p.hasCSeq && !silent.load())
            sendAt(c, Clock::now() + std::chrono::milliseconds(replyDelayMs.load()),
                   buildReply(false, true, p.cseq, std::string()));
    }

    void compact(Connection &c)
    {
        if (c.wantBody)
            return; // offsets of the message under construction stay valid
        if (c.inOff == c.in.size()) {
            // A big message (or a discarded partial one) does not keep its memory.
            if (c.in.capacity() > kKeepBufferCapacity)
                std::string().swap(c.in);
            else
                c.in.clear();
            c.inOff = c.scanPos = 0;
        } else if (c.inOff > 65536 && c.inOff > c.in.size() / 2) {
            c.in.erase(0, c.inOff);
            c.scanPos -= c.inOff;
            c.inOff = 0;
        }
    }

    // A message that stopped arriving: report it, refuse it when a CSeq can be read, drop it.
    void checkStalled(Connection &c, Clock::time_point now)
    {
        if (c.fd < 0 || !c.partial() || outputFull(c))
            return; // behind unread replies the rest of the input simply waits its turn
        if (now - c.lastData < std::chrono::milliseconds(options.incompleteLimitMs))
            return;
        // A message waiting for its body restarts at its own start; otherwise everything
        // unconsumed is the torn message.
        size_t start = c.wantBody ? c.msgStart : c.inOff;
        std::string text = c.in.substr(start);
        std::string what;
        std::string headerBlock;
        if (c.wantBody) {
            what = "Content-Length " + std::to_string(c.bodyLen) + " but only " +
                   std::to_string(c.in.size() - c.headerEnd) + " body bytes arrived within " +
                   std::to_string(options.incompleteLimitMs) + " ms";
            // The header block without its CR LF CR LF, so the CSeq can be read for the refusal.
            headerBlock = c.in.substr(start, c.headerEnd - 4 - start);
        } else if (!startsLikeMessage(text)) {
            what = std::to_string(text.size()) + " stray bytes after the previous message";
        } else {
            what = "no empty line ending the header block within " +
                   std::to_string(options.incompleteLimitMs) + " ms";
            // Drops the last, possibly unfinished line, so a CSeq line cut in the middle of its
            // number is not read.
            size_t lastLine = text.rfind("\r\n");
            headerBlock = lastLine == std::string::npos ? std::string() : text.substr(0, lastLine);
        }
        violation(what, firstLineOf(text));
        Parsed p = parseLoose(headerBlock);
        if (p.hasCSeq && !silent.load())
            sendAt(c, Clock::now() + std::chrono::milliseconds(replyDelayMs.load()),
                   buildReply(false, true, p.cseq, std::string()));
        // Everything buffered is discarded, and the stream starts afresh with whatever arrives
        // next.
        c.inOff = c.scanPos = c.in.size();
        c.wantBody = false;
        compact(c);
    }

    // Timed from accept, not from the last data, so a client that keeps sending without logging in
    // is still closed.
    void checkLogin(Connection &c, Clock::time_point now)
    {
        if (c.fd < 0 || c.loggedIn ||
            now - c.accepted < std::chrono::milliseconds(options.loginLimitMs))
            return;
        notice("[c" + std::to_string(c.id) + "] closed: no login within " +
               std::to_string(options.loginLimitMs) + " ms");
        count([](SimStats &s) { ++s.loginTimeouts; });
        closeConn(c);
    }

    void noteReceived(const std::string &msg)
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        ++messages;
        receivedList.push_back(msg);
        receivedBytes += msg.size();
        // Always keeps the newest message, even when it alone exceeds the byte bound.
        while (receivedList.size() > 1 &&
               (receivedList.size() > kKeepReceived || receivedBytes > kKeepReceivedBytes)) {
            receivedBytes -= receivedList.front().size();
            receivedList.pop_front();
        }
    }

    void handleMessage(Connection &c, const std::string &msg, size_t headerLen,
                       const std::string &framingFault)
    {
        // Recorded before any check, so faulty messages count and show in received() too.
        noteReceived(msg);
        std::string headerBlock = msg.substr(0, headerLen - 4);
        Parsed p = parseLoose(headerBlock);
        p.body = msg.substr(headerLen);
        const std::string tag = "[c" + std::to_string(c.id) + "] ";
        if (options.verbose) {
            std::string shown = printable(headerBlock, 400);
            // The verbose log shows header lines separated by " | " in place of their escaped CR
            // LF.
            for (size_t at = shown.find("\\r\\n"); at != std::string::npos;
                 at = shown.find("\\r\\n", at + 3))
                shown.replace(at, 4, " | ");
            if (!p.body.empty())
                shown += " || " + printable(p.body, 300);
            printLine(tag + "<<< " + shown);
        }

        std::vector<std::string> faults;
        if (!framingFault.empty())
            faults.push_back(framingFault);
        // parseLoose splits only on CR LF, so a lone LF or CR would otherwise hide inside a header
        // value; only the first is reported.
        for (size_t i = 0; i < headerBlock.size(); ++i) {
            bool lf = headerBlock[i] == '\n' && (i == 0 || headerBlock[i - 1] != '\r');
            bool cr = headerBlock[i] == '\r' &&
                      (i + 1 == headerBlock.size() || headerBlock[i + 1] != '\n');
            if (lf || cr) {
                faults.push_back("line break other than CR LF in the header block");
                break;
            }
        }

        const Shape *shape = nullptr;
        const std::string &start = p.startLine;
        std::string type = p.value("packet-type");
        // Start lines are matched exactly, so a doubled blank or a lower-case verb is an unknown
        // start line.
        if (start == "LOGIN DBP/1.0") {
            shape = &kLogin;
        } else if (start == "ONLINE DBP/1.0") {
            shape = &kKeepAlive;
        } else if (start == "GET DBP/1.0") {
            // Order matters: Packet-Type GetSystemTime first, then any Data header, then
            // SqlConfig; every other GET is a typed query.
            if (type == "GetSystemTime")
                shape = &kSystemTime;
            else if (p.find("data"))
                shape = &kDataQuery;
            else if (type == "SqlConfig")
                shape = &kConfigQuery;
            else
                shape = &kTypedQuery;
        } else if (start == "POST DBP/1.0") {
            shape = &kTypedPost;
        } else if (start == "SET DBP/1.0") {
            shape = &kPlayTermConfig;
        } else {
            faults.push_back("unknown start line");
        }
        if (shape)
            checkShape(*shape, p, &faults);

        Json::Value json;
        if (shape == &kLogin) {
            checkLoginBody(p.body, &json, &faults);
        } else if (shape == &kTypedPost && kBodilessPosts.count(type)) {
            if (!p.body.empty())
                faults.push_back("Packet-Type \"" + type + "\" carries a body");
        } else if (shape == &kTypedPost) {
            checkJsonBody(p.body, &json, &faults);
        } else if (shape == &kConfigQuery || shape == &kTypedQuery) {
            // The length 3 puts the NUL into the set; SQL bodies must be one non-empty line.
            if (p.body.empty() ||
                p.body.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
                faults.push_back("SQL body empty or with a line break or NUL");
            if (shape == &kTypedQuery) {
                if (!kTypedQueries.count(type))
                    faults.push_back("unknown Packet-Type \"" + printable(type, 40) + "\"");
                else if (p.value("packet-subtype") != type)
                    faults.push_back("Packet-Subtype differs from Packet-Type");
            }
        }

        // Recorded even for a refused message, so reusing the CSeq of a refused request is still a
        // second use.
        if (p.hasCSeq && !c.seenCSeqs.insert(p.cseq).second)
            faults.push_back("CSeq " + std::to_string(p.cseq) + " used twice on this connection");
        // Every shape but login needs a login, keep-alive included; a message with an unknown
        // start line is not held to this.
        if (shape && shape != &kLogin && !c.loggedIn)
            faults.push_back("request before a successful login");

        SimReply reply;
        // While silent, checks still run and violations are recorded, but no handler runs and
        // nothing is sent.
        bool execute = faults.empty() && !silent.load();
        if (execute) {
            if (shape == &kLogin)
                reply = login(c, json);
            else if (shape == &kKeepAlive)
                reply.ok = true;
            else if (shape == &kSystemTime)
                reply.body = "{\"SystemTime\":\"" + std::to_string(std::time(nullptr)) + "\"}";
            else if (shape == &kTypedQuery)
                reply = runSelect(p.body);
            else
                reply = runHandler(c, *shape, p, json);
        }
        // Violations from the login, select or handler join the faults, so they are logged and
        // turn the reply into a bare 400.
        for (const std::string &f : reply.violations)
            faults.push_back(f);
        for (const std::string &f : faults)
            violation(f, start);
        if (silent.load())
            return;
        // Any fault discards the reply body and its pushes.
        if (!faults.empty()) {
            reply = SimReply();
            reply.ok = false;
        }

        Clock::time_point due = Clock::now() + std::chrono::milliseconds(replyDelayMs.load());
        std::string bytes = buildReply(reply.ok, p.hasCSeq, p.cseq, reply.body);
        if (options.verbose) {
            printLine(tag + ">>> " + (reply.ok ? kOk : kFailed) +
                      (p.hasCSeq ? " CSeq " + std::to_string(p.cseq) : std::string(" no CSeq")) +
                      " (" + std::to_string(reply.body.size()) + " body bytes)");
        }
        sendAt(c, due, bytes);
        // Each push gets its own CSeq and goes to every open connection, the sender included, with
        // the reply's due time so it follows the reply; a slow reader is closed instead.
        for (const SimPush &push : reply.pushes) {
            std::string pushBytes = SimServer::buildPush(pushCSeq.fetch_add(1), push);
            if (options.verbose)
                printLine("[all] >>> " + printable(pushBytes, 200));
            for (auto &other : conns) {
                if (!slowReader(*other))
                    sendAt(*other, due, pushBytes);
            }
        }
    }

    void checkLoginBody(const std::string &body, Json::Value *json,
                        std::vector<std::string> *faults)
    {
        if (!checkJsonBody(body, json, faults) || !json->isObject())
            return;
        std::vector<std::string> names = json->getMemberNames();
        // getMemberNames lists names in ascending order, so this demands exactly these three
        // members and no more.
        if (names != std::vector<std::string>{"Name", "PassWord", "Time"}) {
            std::string sent;
            for (const std::string &n : names)
                sent += (sent.empty() ? "" : ", ") + printable(n, 40);
            faults->push_back("login members [" + sent + "] where [Name, PassWord, Time] belong");
            return;
        }
        if (!isLoginTime((*json)["Time"].asString()))
            faults->push_back("login Time \"" + printable((*json)["Time"].asString(), 40) +
                              "\" is not yyyy-MM-dd hh:mm:ss");
        if (!isLowerHex40((*json)["PassWord"].asString()))
            faults->push_back("login PassWord is not 40 lowercase hex digits");
    }

    SimReply login(Connection &c, const Json::Value &json)
    {
        SimReply reply;
        const std::string name = json["Name"].asString();
        const std::string proof = json["PassWord"].asString();
        const std::string time = json["Time"].asString();
        std::string why;
        // Checked first, so even a valid proof is refused while logins are refused.
        if (refuseLogins.load()) {
            why = "logins are refused";
        } else {
            std::string password;
            bool known = false;
            {
                std::lock_guard<std::mutex> lock(stateMutex);
                auto it = accounts.find(name);
                if (it != accounts.end()) {
                    known = true;
                    password = it->second;
                }
            }
            if (!known) {
                why = "unknown user";
            } else {
                // For name "a" and password "p" the signed text is "Name$a$PassWord$p$Time$" plus
                // the Time as sent; it is hashed as HMAC-SHA1 keyed by the password, and toHex
                // gives the lower-case hex compared with PassWord.
                const std::string sign =
                    "Name$" + name + "$PassWord$" + password + "$Time$" + time;
                QByteArray expected =
                    QMessageAuthenticationCode::hash(QByteArray::fromStdString(sign),
                                                     QByteArray::fromStdString(password),
                                                     QCryptographicHash::Sha1)
                        .toHex();
                if (expected.toStdString() != proof)
                    why = "wrong password proof";
            }
        }
        reply.ok = why.empty();
        if (reply.ok) {
            // loggedIn stays set for the connection's life; a later failed login does not clear
            // it.
            c.loggedIn = true;
            std::lock_guard<std::mutex> lock(stateMutex);
            ++logins;
        }
        if (options.verbose) {
            printLine("[c" + std::to_string(c.id) + "] login of \"" + printable(name, 40) +
                      "\" " + (reply.ok ? std::string("accepted") : "refused: " + why));
        }
        return reply;
    }

    SimReply runSelect(const std::string &sql)
    {
        SimReply reply;
        std::string json;
        std::string error;
        // The store's JSON becomes the reply body; refused SQL becomes a violation, so the reply
        // turns into a bare 400.
        if (store.select(sql, &json, &error)) {
            reply.body = json;
        } else {
            reply.ok = false;
            reply.violations.push_back("SQL refused (" + printable(error, 120) + "): " +
                                       printable(sql, 120));
        }
        return reply;
    }

    SimReply runHandler(Connection &c, const Shape &shape, const Parsed &p,
                        const Json::Value &json)
    {
        SimRequest req;
        req.connection = c.id;
        req.cseq = p.cseq;
        req.startLine = p.startLine;
        req.type = p.value("packet-type");
        req.subtype = p.value("packet-subtype");
        req.data = p.value("data");
        req.command = p.value("command");
        req.id = p.value("id");
        for (const Header &h : p.headers)
            req.headers.emplace_back(h.name, h.value);
        req.body = p.body;
        req.json = json;

        // Table chosen by shape: posts by Packet-Type, one-terminal queries by Data, SET messages
        // by Command, configuration queries by Packet-Subtype.
        const std::map<std::string, SimHandler> *table = &postHandlers;
        std::string key = req.type;
        std::string what = "Packet-Type";
        if (&shape == &kDataQuery) {
            table = &dataHandlers;
            key = req.data;
            what = "Data";
        } else if (&shape == &kPlayTermConfig) {
            table = &setHandlers;
            key = req.command;
            what = "Command";
        } else if (&shape == &kConfigQuery) {
            table = &queryHandlers;
            key = req.subtype;
            what = "Packet-Subtype";
        }
        // Copied out under the lock and called without it, so a handler may register handlers or
        // call runOnServerThread, which runs inline here.
        SimHandler handler;
        {
            std::lock_guard<std::mutex> lock(stateMutex);
            auto it = table->find(key);
            if (it != table->end())
                handler = it->second;
        }
        if (!handler) {
            SimReply reply;
            reply.ok = false;
            // Only the wording differs; both cases refuse the request.
            if (&shape == &kTypedPost && kKnownPostTypes.count(key))
                reply.violations.push_back("Packet-Type \"" + key + "\" is not simulated yet");
            else
                reply.violations.push_back("unknown " + what + " \"" + printable(key, 40) + "\"");
            return reply;
        }
        SimReply reply = handler(req, store);
        // Any violation from the handler forces a failed reply, whatever it set.
        if (!reply.violations.empty())
            reply.ok = false;
        return reply;
    }

    void loop()
    {
        t_serverThreadOwner = this;
        std::vector<pollfd> pfds;
        while (!stopping.load()) {
            Clock::time_point now = Clock::now();
            long long timeout = -1;
            // The added millisecond keeps poll from waking just before a deadline and spinning; a
            // deadline already past gives 0.
            auto consider = [&](Clock::time_point t) {
                long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - now)
                                   .count() + 1;
                ms = std::max(0LL, ms);
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            };
            pfds.clear();
            // pfds[0] is the wake eventfd, pfds[1] the listener, and pfds[i+2] the i-th connection
            // as of this build.
            pfds.push_back({wakeFd, POLLIN, 0});
            // While accepting is paused the listening socket is not watched: it stays readable.
            const bool paused = acceptPaused(now);
            // poll ignores a negative fd, so the slot keeps its index but is not watched.
            pfds.push_back({paused ? -1 : listenFd, POLLIN, 0});
            if (paused)
                consider(acceptPausedUntil);
            // Fixes how many connections have a pollfd, because acceptAll may append more during
            // this round.
            size_t watched = conns.size();
            for (auto &c : conns) {
                // A client with too many unread replies is not read until it takes them.
                const bool full = outputFull(*c);
                short events = full ? 0 : POLLIN;
                // POLLOUT only while bytes wait in out; delayed items are timed through consider
                // instead.
                if (c->outOff < c->out.size())
                    events |= POLLOUT;
                pfds.push_back({c->fd, events, 0});
                if (!c->delayed.empty())
                    consider(c->delayed.front().first);
                if (c->partial() && !full)
                    consider(c->lastData + std::chrono::milliseconds(options.incompleteLimitMs));
                if (!c->loggedIn)
                    consider(c->accepted + std::chrono::milliseconds(options.loginLimitMs));
            }
            // With no deadline the timeout stays -1, an unbounded wait; otherwise the wait is at
            // most 60 s.
            int n = ::poll(pfds.data(), pfds.size(), static_cast<int>(std::min(timeout, 60000LL)));
            // Any poll error other than EINTR ends the loop just as stopping would.
            if (n < 0 && errno != EINTR)
                break;
            if (n > 0 && (pfds[0].revents & POLLIN)) {
                uint64_t v;
                // The eventfd is non-blocking, so this drains it until read fails.
                while (::read(wakeFd, &v, sizeof v) > 0) {
                }
            }
            if (n > 0 && (pfds[1].revents & POLLIN))
                acceptAll();
            for (size_t i = 0; n > 0 && i < watched; ++i) {
                Connection &c = *conns[i];
                short re = pfds[i + 2].revents;
                if (c.fd >= 0 && (re & POLLOUT)) {
                    const bool wasFull = outputFull(c);
                    flush(c);
                    if (wasFull && c.fd >= 0 && !outputFull(c)) {
                        // Caught up: answer what waited, and time the rest from now on.
                        c.lastData = Clock::now();
                        frame(c);
                    }
                }
                // Hang-up and error go through readConn while input may be read, so complete
                // messages are still handled before the close; a full client that hung up with
                // nothing writable is closed directly.
                if (c.fd >= 0 && (re & (POLLIN | POLLHUP | POLLERR)) && !outputFull(c))
                    readConn(c);
                else if (c.fd >= 0 && (re & (POLLHUP | POLLERR)) && (re & POLLOUT) == 0)
                    closeConn(c);
            }
            // Runs after this round's I/O, so commands see the latest connection state.
            runCommands();
            now = Clock::now();
            for (auto &c : conns) {
                releaseDue(*c, now);
                checkStalled(*c, now);
                checkLogin(*c, now);
            }
            // Connections leave conns only here, so references held during the round stay valid.
            conns.erase(std::remove_if(conns.begin(), conns.end(),
                                       [](const std::unique_ptr<Connection> &c) {
                                           return c->fd < 0;
                                       }),
                        conns.end());
        }
        // On exit every client is closed, and waiting control threads are released below.
        for (auto &c : conns)
            closeConn(*c);
        conns.clear();
        std::lock_guard<std::mutex> lock(cmdMutex);
        running = false;
        cmds.clear();
        // Queued commands never run; setting cmdDone to cmdQueued wakes every caller still waiting
        // on its ticket.
        cmdDone = cmdQueued;
        cmdCv.notify_all();
    }
};

// Seeds one account so a login works before addAccount is called, and creates the terminals with
// this server.
SimServer::SimServer(const SimOptions &options) : d(std::make_unique<Impl>())
{
    d->options = options;
    d->accounts["admin"] = "admin123";
    d->terminals = std::make_unique<SimTerminals>(*this);
    installTaskHandlers(*this);
}

SimServer::~SimServer()
{
    stop();
}

bool SimServer::start(std::string *error)
{
    auto fail = [&](const std::string &why) {
        if (error)
            *error = why;
        if (d->listenFd >= 0) {
            ::close(d->listenFd);
            d->listenFd = -1;
        }
        return false;
    };
    // A running server must be stopped before it is started again.
    if (d->thread.joinable())
        return fail("already started");
    // The store is opened on the first start only and reused after a stop.
    if (!d->storeOpen) {
        std::string why;
        if (!d->store.open(d->options.dataDir, &why))
            return fail("cannot open the store: " + why);
        d->storeOpen = true;
    }

    uint16_t bound = 0;
    std::string why;
    if (!openListener(d->options.bindAddress, d->options.port, true, std::string(), &d->listenFd,
                      &bound, &why))
        return fail(why);
    // The port actually bound is kept for port().
    d->boundPort.store(bound);

    // The eventfd is created once and reused across restarts.
    if (d->wakeFd < 0)
        d->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d->wakeFd < 0)
        return fail(std::string("eventfd: ") + std::strerror(errno));
    d->stopping.store(false);
    {
        std::lock_guard<std::mutex> lock(d->cmdMutex);
        // Set before the thread exists, so runOnThread calls made before the loop starts queue
        // their work instead of being dropped.
        d->running = true;
    }
    // The media service exists only with a data directory and is created once per start, after the
    // demo media tree is in place.
    if (!d->options.dataDir.empty() && !d->media) {
        SimMediaOptions m;
        m.root = mediaRoot(d->options.dataDir);
        m.bindAddress = d->options.bindAddress;
        m.port = d->options.mediaPort;
        m.verbose = d->options.verbose;
        std::string why;
        if (!createDemoMediaTree(m.root, &why))
            return fail("demo media: " + why);
        auto media = std::make_unique<SimMedia>(m);
        if (!media->start(&why))
            return fail(why);
        d->media = std::move(media);
    }
    // The terminals start only after the server thread runs, because their worker waits on it.
    d->thread = std::thread([this] { d->loop(); });
    d->terminals->start();
    return true;
}

void SimServer::stop()
{
    d->terminals->stop(); // its worker waits on the server thread
    if (d->media) {
        d->media->stop();
        d->media.reset();
    }
    // Not started: terminals and media are already stopped above, and there is nothing more to do.
    if (!d->thread.joinable())
        return;
    d->stopping.store(true);
    d->wake();
    // The loop closes every connection and releases waiting commands before join returns.
    d->thread.join();
    if (d->listenFd >= 0) {
        ::close(d->listenFd);
        d->listenFd = -1;
    }
    if (d->wakeFd >= 0) {
        ::close(d->wakeFd);
        d->wakeFd = -1;
    }
}

uint16_t SimServer::port() const
{
    return d->boundPort.load();
}

SimMedia *SimServer::media() const
{
    return d->media.get();
}

const SimOptions &SimServer::options() const
{
    return d->options;
}

void SimServer::addAccount(const std::string &name, const std::string &password)
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    d->accounts[name] = password;
}

void SimServer::registerPostHandler(const std::string &packetType, SimHandler handler)
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    d->postHandlers[packetType] = std::move(handler);
}

void SimServer::registerDataHandler(const std::string &dataName, SimHandler handler)
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    d->dataHandlers[dataName] = std::move(handler);
}

void SimServer::registerSetHandler(const std::string &command, SimHandler handler)
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    d->setHandlers[command] = std::move(handler);
}

void SimServer::registerQueryHandler(const std::string &subtype, SimHandler handler)
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    d->queryHandlers[subtype] = std::move(handler);
}

// Blocks until fn has run on the server thread; from a handler it runs inline, and when the server
// is not running fn never runs.
void SimServer::runOnServerThread(const std::function<void()> &fn)
{
    d->runOnThread(fn);
}

void SimServer::setRefuseLogins(bool refuse)
{
    d->refuseLogins.store(refuse);
}

void SimServer::setSilent(bool silent)
{
    d->silent.store(silent);
}

void SimServer::setReplyDelayMs(int ms)
{
    // Negative delays are clamped to 0.
    d->replyDelayMs.store(std::max(0, ms));
}

void SimServer::dropConnections()
{
    Impl *impl = d.get();
    // Closed on the server thread; the loop's sweep then removes them from conns.
    impl->runOnThread([impl] {
        for (auto &c : impl->conns)
            impl->closeConn(*c);
    });
}

void SimServer::push(const std::string &rawMessage)
{
    Impl *impl = d.get();
    // rawMessage is captured by value, so the caller's string may change once this returns.
    impl->runOnThread([impl, rawMessage] { impl->pushToAll(rawMessage); });
}

void SimServer::pushTerminalConflict(const std::string &jsonBody)
{
    SimPush p;
    p.type = "TerminalConflict";
    p.body = jsonBody;
    // The CSeq is taken at call time; through push the message reaches every connection at once,
    // ignoring the reply delay.
    push(buildPush(d->pushCSeq.fetch_add(1), p));
}

void SimServer::pushSqlConfig(const std::string &table, const std::string &jsonRows)
{
    SimPush p;
    p.subtype = table;
    p.body = jsonRows;
    push(buildPush(d->pushCSeq.fetch_add(1), p));
}

void SimServer::pushMessage(const SimPush &p)
{
    push(buildPush(d->pushCSeq.fetch_add(1), p));
}

std::string SimServer::buildPush(int cseq, const SimPush &push)
{
    // With CSeq 3, start line S, type T and body "{}" this gives "S\r\nCSeq:
    // 3\r\nPacket-Type:T\r\nContent-Length:2\r\n\r\n{}"; Subtype and Id lines appear only when
    // set.
    std::string m = push.startLine + "\r\nCSeq: " + std::to_string(cseq) + "\r\nPacket-Type:" +
                    push.type + "\r\n";
    if (!push.subtype.empty())
        m += "Packet-Subtype:" + push.subtype + "\r\n";
    if (!push.id.empty())
        m += "Id: " + push.id + "\r\n";
    m += "Content-Length:" + std::to_string(push.body.size()) + "\r\n\r\n" + push.body;
    return m;
}

int SimServer::connectionCount() const
{
    // Open descriptors, as counted by accept and closeConn.
    return d->openConnections.load();
}

int SimServer::loginCount() const
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    return d->logins;
}

int SimServer::messageCount() const
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    return d->messages;
}

std::vector<std::string> SimServer::violations() const
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    return std::vector<std::string>(d->violationList.begin(), d->violationList.end());
}

void SimServer::clearViolations()
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    d->violationList.clear();
}

std::vector<std::string> SimServer::notices() const
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    return std::vector<std::string>(d->noticeList.begin(), d->noticeList.end());
}

SimStats SimServer::stats() const
{
    SimStats s;
    {
        std::lock_guard<std::mutex> lock(d->stateMutex);
        s = d->counters;
    }
    // Buffer capacities are summed on the server thread, which alone touches conns; when the
    // server is stopped the command is dropped and inputBufferBytes stays 0.
    Impl *impl = d.get();
    size_t input = 0;
    impl->runOnThread([impl, &input] {
        for (const auto &c : impl->conns)
            input += c->in.capacity();
    });
    s.inputBufferBytes = input;
    return s;
}

std::vector<std::string> SimServer::received() const
{
    std::lock_guard<std::mutex> lock(d->stateMutex);
    return std::vector<std::string>(d->receivedList.begin(), d->receivedList.end());
}

SimStore &SimServer::store()
{
    // Shared with the handlers, which run on the server thread.
    return d->store;
}

SimTerminals &SimServer::terminals()
{
    return *d->terminals;
}

} // namespace sim
