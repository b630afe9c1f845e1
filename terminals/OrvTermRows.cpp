/*
 * Turns list replies, which are JSON arrays of row objects, into typed terminal records, and
 * converts the book and fire-alarm channel strings those records carry. scanRows runs a RowScanner
 * over the body once: each object element is decoded into a vector of name/value pairs that is
 * reused from row to row, and a RowReader view of the first count pairs is handed to the callback.
 * Each orvParse…Rows function passes such a callback to orv::parseRowsWith, which keeps only rows
 * whose key member parses as a strict decimal. A RowReader only borrows the scanner's storage, so
 * it is valid only during its callback. The channel helpers split and rebuild the "!!!"/"#$%"
 * channel text and map each channel position to one bit of the trigger and stop masks.
 */
#include "OrvTermRows.h"

#include "OrvTerminalTexts.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace orv {

// Strict form: no leading blanks, an optional sign, then digits only; "" and a bare "-" fail.
// *value is written only on success. Example: "-2147483648" accumulates 2147483648, is negated to
// INT32_MIN and is accepted, while "+2147483648" passes the loop and is rejected by the final
// range check.
bool parseDecimal(const std::string &text, int32_t *value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // Stopping once past INT32_MAX + 1 keeps v from overflowing on long digit strings, while
        // still letting INT32_MIN's magnitude through to the sign step.
        if (v > static_cast<long long>(INT32_MAX) + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// Lenient counterpart of parseDecimal, used for row values. "12ab" reads 12, "1.5" reads 1, "abc"
// and "" read 0, and " \t-7" reads -7.
int32_t toInt(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Example: "99999999999" saturates at 2147483648 and is clamped to INT32_MAX below, while
        // "-99999999999" becomes -2147483648, which is INT32_MIN itself.
        if (v > static_cast<long long>(INT32_MAX) + 1)
            v = static_cast<long long>(INT32_MAX) + 1; // saturate, keep reading digits
    }
    v = negative ? -v : v;
    return static_cast<int32_t>(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, v)));
}

// Searches backwards over only the first m_count fields. Going backwards makes a repeated name
// return the later member. Slots past m_count hold leftovers from earlier, longer rows and must
// stay unseen. The match is exact, byte for byte, including case.
const std::string *RowReader::find(const char *member) const
{
    const size_t length = std::strlen(member);
    for (size_t i = m_count; i-- > 0;) {
        const std::string &name = m_fields[i].name;
        if (name.size() == length && std::memcmp(name.data(), member, length) == 0)
            return &m_fields[i].value;
    }
    return nullptr;
}

const std::string &RowReader::text(const char *member) const
{
    // A function-level static gives a reference that outlives the call when the member is missing.
    // Because null is also stored as "", text() cannot tell null from missing; only has() can.
    static const std::string empty;
    const std::string *value = find(member);
    return value ? *value : empty;
}

namespace {

// One pass over a list reply. The fields of the current row are reused from row to row, so a
// long reply costs the same per row as a short one.
class RowScanner
{
public:
    // Only pointers into text are kept, so text must outlive the scanner.
    explicit RowScanner(const std::string &text)
        : m_p(text.data()), m_end(text.data() + text.size())
    {}

    // Needs '[' after blanks and comma-separated elements up to ']'. A trailing comma such as
    // "[1,]" fails because a value is expected after each ','. Callbacks already made on earlier
    // rows are not undone when a later part of the text fails.
    bool scan(const std::function<void(const RowReader &)> &row)
    {
        skipBlanks();
        if (!take('['))
            return false;
        skipBlanks();
        if (!take(']')) {
            for (;;) {
                skipBlanks();
                if (peek() == '{') {
                    size_t count = 0;
                    if (!object(&count))
                        return false;
                    // The reader refers to m_fields, which the next object() call overwrites, so
                    // the callback must copy what it needs.
                    row(RowReader(m_fields, count));
                } else if (!skipValue(1)) {
                    return false;
                }
                skipBlanks();
                if (take(']'))
                    break;
                if (!take(','))
                    return false;
            }
        }
        // Blanks and NUL padding may follow; anything else means the reply is not what it says.
        while (m_p < m_end && (isBlank(*m_p) || *m_p == '\0'))
            ++m_p;
        // True only when the whole text, apart from the allowed padding, was consumed.
        return m_p == m_end;
    }

private:
    // Bounds the recursion of skipValue, so a reply nested deeper than this fails as a whole.
    static constexpr int kMaxDepth = 64;

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // Returns '\0' at the end so callers can test the next character without a bounds check. A
    // real NUL inside the text matches no branch and fails the same way.
    char peek() const { return m_p < m_end ? *m_p : '\0'; }
    bool take(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    void skipBlanks()
    {
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
    }

    // A row object: its members into m_fields[0, count).
    bool object(size_t *count)
    {
        // The caller has already checked for '{' with peek, so it is consumed unchecked here.
        // *count must start at 0.
        ++m_p; // '{'
        skipBlanks();
        if (take('}'))
            return true;
        for (;;) {
            skipBlanks();
            // The vector grows only when a row has more members than any earlier row. Reused slots
            // keep their string capacity, which keeps the cost per row flat.
            if (*count == m_fields.size())
                m_fields.emplace_back();
            // The reference is taken after emplace_back, so growing the vector cannot leave it
            // dangling.
            RowField &f = m_fields[*count];
            if (!string(&f.name))
                return false;
            skipBlanks();
            if (!take(':'))
                return false;
            skipBlanks();
            if (!value(&f.value))
                return false;
            // The count advances only after both name and value have parsed, so a failed member is
            // never exposed.
            ++*count;
            skipBlanks();
            if (take('}'))
                return true;
            if (!take(','))
                return false;
        }
    }

    // A member value as the row reads it.
    bool value(std::string *out)
    {
        // Strings are decoded, objects and arrays are validated but read as "", and other scalars
        // keep their literal text, so 12.5e3 stays "12.5e3" and true stays "true".
        const char c = peek();
        if (c == '"')
            return string(out);
        // The slot may still hold a value from an earlier row.
        out->clear();
        if (c == '{' || c == '[')
            return skipValue(2);
        const char *start = m_p;
        if (!skipScalar())
            return false;
        // Only "null" can pass skipScalar starting with 'n', and at least one character was
        // consumed, so *start is readable and tells null apart.
        if (*start != 'n') // null reads as ""
            out->assign(start, static_cast<size_t>(m_p - start));
        return true;
    }

    // Validates one value without storing it, recursing once per nesting level. Object members
    // must each have a string name and a ':' before their value.
    bool skipValue(int depth)
    {
        if (depth > kMaxDepth)
            return false;
        const char c = peek();
        if (c == '"')
            return string(nullptr);
        if (c != '{' && c != '[')
            return skipScalar();
        const char close = c == '{' ? '}' : ']';
        ++m_p;
        skipBlanks();
        if (take(close))
            return true;
        for (;;) {
            skipBlanks();
            if (c == '{') {
                if (!string(nullptr))
                    return false;
                skipBlanks();
                if (!take(':'))
                    return false;
                skipBlanks();
            }
            if (!skipValue(depth + 1))
                return false;
            skipBlanks();
            if (take(close))
                return true;
            if (!take(','))
                return false;
        }
    }

    // m_p moves only on a full match, so "nul" at the end fails and leaves the cursor unchanged.
    // Text such as "trueX" matches here and then fails at the caller's separator check.
    bool literal(const char *word)
    {
        const char *p = m_p;
        for (; *word; ++word, ++p) {
            if (p == m_end || *p != *word)
                return false;
        }
        m_p = p;
        return true;
    }

    // Succeeds only when at least one digit was consumed.
    bool digits()
    {
        const char *start = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p > start;
    }

    // true, false, null or a number.
    bool skipScalar()
    {
        // Follows JSON number grammar: "-0.5e+3" passes, while "+1" and ".5" fail. For "012", only
        // the 0 is taken here, and the caller then fails at "12".
        const char c = peek();
        if (c == 't')
            return literal("true");
        if (c == 'f')
            return literal("false");
        if (c == 'n')
            return literal("null");
        take('-');
        // A lone 0 is taken by itself; otherwise at least one digit is required.
        if (!take('0') && !digits())
            return false;
        if (take('.') && !digits())
            return false;
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        return true;
    }

    // Writes cp as 1 to 4 UTF-8 bytes. Example: U+00E9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
    // Values from hex4 stay at or below 0xFFFF, and surrogate pairs reach at most 0x10FFFF.
    static void appendUtf8(std::string *out, uint32_t cp)
    {
        if (cp < 0x80) {
            *out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out += static_cast<char>(0xC0 | (cp >> 6));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out += static_cast<char>(0xE0 | (cp >> 12));
            *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (cp >> 18));
            *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Needs four hex digits in either case. On failure the cursor has already moved, but the whole
    // parse is abandoned anyway.
    bool hex4(uint32_t *value)
    {
        if (m_end - m_p < 4)
            return false;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_p++;
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        *value = v;
        return true;
    }

    // A string with its escapes decoded into out (or only checked when out is null).
    bool string(std::string *out)
    {
        if (!take('"'))
            return false;
        if (out)
            out->clear();
        for (;;) {
            // Plain runs between escapes are copied in one append rather than byte by byte.
            const char *run = m_p;
            while (m_p < m_end && *m_p != '"' && *m_p != '\\')
                ++m_p;
            if (out)
                out->append(run, static_cast<size_t>(m_p - run));
            // A string that reaches the end without a closing quote fails.
            if (m_p == m_end)
                return false;
            if (*m_p++ == '"')
                return true;
            if (m_p == m_end)
                return false;
            const char e = *m_p++;
            char plain = 0;
            switch (e) {
            case '"': plain = '"'; break;
            case '\\': plain = '\\'; break;
            case '/': plain = '/'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!hex4(&cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (!take('\\') || !take('u') || !hex4(&low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                if (out)
                    appendUtf8(out, cp);
                // The code point was already appended, so the single-byte append below is skipped.
                continue;
            }
            // Any other escape letter, like a bare backslash before some other character, fails
            // the string.
            default: return false;
            }
            if (out)
                *out += plain;
        }
    }

    // Read cursor; it only moves forward, never past m_end.
    const char *m_p;
    const char *m_end;
    // Row storage shared by every row of one reply; only the first count entries of each row are
    // meaningful.
    std::vector<RowField> m_fields;
};

} // namespace

// Counts non-overlapping matches of the name in double quotes. Matches inside string values are
// counted too, so the result is an upper bound on the rows. Example: two rows that each name
// terminalId give 2.
size_t countOccurrences(const std::string &text, const char *name)
{
    const std::string quoted = std::string("\"") + name + "\"";
    size_t count = 0;
    for (size_t at = text.find(quoted); at != std::string::npos;
         at = text.find(quoted, at + quoted.size()))
        ++count;
    return count;
}

// A fresh scanner per reply, so field storage is never shared between calls.
bool scanRows(const std::string &body, const std::function<void(const RowReader &)> &row)
{
    RowScanner scanner(body);
    return scanner.scan(row);
}

} // namespace orv

using orv::RowReader;

// Rows keyed by terminalId, with the already-parsed id passed to the callback. Members that are
// missing read as "" or 0, except the guarded ones below, which keep whatever OrvTerminal holds by
// default.
bool orvParseIpampRows(const std::string &body, std::vector<OrvTerminal> *out)
{
    return orv::parseRowsWith(body, "terminalId", out,
                              [](const RowReader &r, int32_t id, OrvTerminal &t) {
                                  t.terminalId = id;
                                  t.status = r.integer("status");
                                  t.work = r.text("work");
                                  // The name text, a prefix choice and the id all go to
                                  // orvDefaultName; this table uses TermPrefix::None.
                                  t.name = orvDefaultName(r.text("name"), TermPrefix::None, id);
                                  t.type = r.text("type");
                                  t.exten = r.text("exten");
                                  t.ver = r.text("ver");
                                  t.ip = r.text("ip");
                                  t.broVol = r.integer("broVol");
                                  t.input = r.flag("input");
                                  t.power = r.flag("power");
                                  t.ampTemp = r.integer("ampTemp");
                                  t.localTemp = r.integer("localTemp");
                                  t.speaker = r.integer("speaker");
                                  // Servers that keep the thresholds report them; otherwise they
                                  // stay "not set".
                                  if (r.has("warnTempThreshold"))
                                      t.warnTempThreshold = r.integer("warnTempThreshold");
                                  if (r.has("fanTempThreshold"))
                                      t.fanTempThreshold = r.integer("fanTempThreshold");
                                  if (r.has("maxVol"))
                                      t.maxVol = r.integer("maxVol");
                                  if (r.has("defaultPower"))
                                      t.defaultPower = r.integer("defaultPower");
                                  if (r.has("defaultVolumn"))
                                      t.defaultVolume = r.integer("defaultVolumn");
                                  if (r.has("isDefault"))
                                      t.isDefault = r.integer("isDefault");
                                  if (r.has("transport_tcp"))
                                      t.transportTcp = r.integer("transport_tcp");
                              });
}

// Unlike the other tables, the type text is passed through orvTerminalTypeCode and
// OrvMic::codeType rather than stored as is. pttMode keeps its default when the reply omits it.
bool orvParseMic11Rows(const std::string &body, std::vector<OrvMic> *out)
{
    return orv::parseRowsWith(body, "terminalId", out,
                              [](const RowReader &r, int32_t id, OrvMic &m) {
                                  m.terminalId = id;
                                  m.status = r.integer("status");
                                  m.work = r.text("work");
                                  m.name = orvDefaultName(r.text("name"), TermPrefix::M11, id);
                                  m.type = OrvMic::codeType(orvTerminalTypeCode(r.text("type")));
                                  m.exten = r.text("exten");
                                  m.ver = r.text("ver");
                                  m.ip = r.text("ip");
                                  m.broVol = r.integer("broVol");
                                  // The station list selects the column as "capvol"; a reply that
                                  // names it so would otherwise read 0 and the next settings write
                                  // would zero the capture volume.
                                  m.capVol = r.integer(r.has("capVol") ? "capVol" : "capvol");
                                  m.bellVol = r.integer("bellVol");
                                  m.callVol = r.integer("callVol");
                                  if (r.has("pttMode"))
                                      m.pttMode = r.integer("pttMode");
                              });
}

// Fills the same OrvMic record as the Mic11 table but with ppt and aec flags, and it reads no work
// member.
bool orvParseMic02Rows(const std::string &body, std::vector<OrvMic> *out)
{
    return orv::parseRowsWith(body, "terminalId", out,
                              [](const RowReader &r, int32_t id, OrvMic &m) {
                                  m.terminalId = id;
                                  m.status = r.integer("status");
                                  m.name = orvDefaultName(r.text("name"), TermPrefix::M02, id);
                                  m.ver = r.text("ver");
                                  m.ip = r.text("ip");
                                  m.type = r.text("type");
                                  m.exten = r.text("exten");
                                  m.ppt = r.flag("ppt");
                                  m.aec = r.flag("aec");
                                  m.broVol = r.integer("broVol");
                                  m.capVol = r.integer("capVol");
                                  m.bellVol = r.integer("bellVol");
                                  m.callVol = r.integer("callVol");
                              });
}

// The OrvMic variant that also carries the LED text and its display settings.
bool orvParseMic04Rows(const std::string &body, std::vector<OrvMic> *out)
{
    return orv::parseRowsWith(body, "terminalId", out,
                              [](const RowReader &r, int32_t id, OrvMic &m) {
                                  m.terminalId = id;
                                  m.status = r.integer("status");
                                  m.work = r.text("work");
                                  m.exten = r.text("exten");
                                  m.name = orvDefaultName(r.text("name"), TermPrefix::M04, id);
                                  m.ver = r.text("ver");
                                  m.type = r.text("type");
                                  m.ip = r.text("ip");
                                  m.broVol = r.integer("broVol");
                                  m.capVol = r.integer("capVol");
                                  m.bellVol = r.integer("bellVol");
                                  m.callVol = r.integer("callVol");
                                  m.ledColor = r.integer("ledColor");
                                  m.switchMode = r.integer("switchMode");
                                  m.displayTime = r.integer("displayTime");
                                  m.ledTxt = r.text("ledTxt");
                              });
}

// Identity and state members only; no volumes are read for this table.
bool orvParseM12Rows(const std::string &body, std::vector<OrvM12> *out)
{
    return orv::parseRowsWith(body, "terminalId", out,
                              [](const RowReader &r, int32_t id, OrvM12 &m) {
                                  m.terminalId = id;
                                  m.status = r.integer("status");
                                  m.work = r.text("work");
                                  m.name = orvDefaultName(r.text("name"), TermPrefix::M12, id);
                                  m.type = r.text("type");
                                  m.ver = r.text("ver");
                                  m.ip = r.text("ip");
                              });
}

// Capture terminals, whose volume and sample rate are read as integers.
bool orvParseCapRows(const std::string &body, std::vector<OrvCap> *out)
{
    return orv::parseRowsWith(body, "terminalId", out,
                              [](const RowReader &r, int32_t id, OrvCap &c) {
                                  c.terminalId = id;
                                  c.status = r.integer("status");
                                  c.name = orvDefaultName(r.text("name"), TermPrefix::Cap, id);
                                  c.type = r.text("type");
                                  c.exten = r.text("exten");
                                  c.ver = r.text("ver");
                                  c.ip = r.text("ip");
                                  c.capVol = r.integer("capVol");
                                  c.capSamplerate = r.integer("capSamplerate");
                              });
}

// broadcast keeps the raw channel text for orvParseFAlarmChannels, while broadcastTrigger and
// stopBroadcast are bit masks indexed by channel position.
bool orvParseFAlarmRows(const std::string &body, std::vector<OrvFAlarm> *out)
{
    return orv::parseRowsWith(body, "terminalId", out,
                              [](const RowReader &r, int32_t id, OrvFAlarm &f) {
                                  f.terminalId = id;
                                  f.status = r.integer("status");
                                  f.name = orvDefaultName(r.text("name"), TermPrefix::FAlarm, id);
                                  f.type = r.text("type");
                                  f.ver = r.text("ver");
                                  f.ip = r.text("ip");
                                  f.broadcast = r.text("broadcast");
                                  f.shortCircuit = r.integer("shortCircuit");
                                  f.broadcastTrigger = r.integer("broadcastTrigger");
                                  f.stopBroadcast = r.integer("stopBroadcast");
                                  f.triggerType = r.integer("triggerType");
                              });
}

// TTS rows use TermPrefix::None for their default names.
bool orvParseTtsRows(const std::string &body, std::vector<OrvTts> *out)
{
    return orv::parseRowsWith(body, "terminalId", out,
                              [](const RowReader &r, int32_t id, OrvTts &t) {
                                  t.terminalId = id;
                                  t.status = r.integer("status");
                                  t.name = orvDefaultName(r.text("name"), TermPrefix::None, id);
                                  t.ver = r.text("ver");
                                  t.ip = r.text("ip");
                                  t.type = r.text("type");
                                  t.exten = r.text("exten");
                              });
}

// Button-call rows have no name or status. mic11Id and groupId read 0 when they are absent.
bool orvParseButtonCallRows(const std::string &body, std::vector<OrvMicBtnCall> *out)
{
    return orv::parseRowsWith(body, "terminalId", out,
                              [](const RowReader &r, int32_t id, OrvMicBtnCall &b) {
                                  b.terminalId = id;
                                  b.startCall = r.text("startCall");
                                  b.stopCall = r.text("stopCall");
                                  b.mic11Id = r.integer("mic11Id");
                                  b.groupId = r.integer("groupId");
                              });
}

// Keyed by groupId instead of terminalId. Here the terminalId member holds the blank-separated
// member ids, and any non-numeric tokens in it are dropped.
bool orvParseCallServiceGroupRows(const std::string &body, std::vector<OrvCallServiceGroup> *out)
{
    return orv::parseRowsWith(body, "groupId", out,
                              [](const RowReader &r, int32_t id, OrvCallServiceGroup &g) {
                                  g.groupId = id;
                                  g.name = r.text("name");
                                  g.callWaitRule = r.integer("callWaitRule");
                                  g.ringTime = r.integer("ringTime");
                                  g.members = orvSplitIds(r.text("terminalId"));
                              });
}

// The default-name prefix is chosen from the row's own type through orvNamePrefixOfType.
bool orvParseCandidateRows(const std::string &body, std::vector<OrvCandidate> *out)
{
    return orv::parseRowsWith(body, "terminalId", out,
                              [](const RowReader &r, int32_t id, OrvCandidate &c) {
                                  c.terminalId = id;
                                  c.type = r.text("type");
                                  c.exten = r.text("exten");
                                  c.name = orvDefaultName(r.text("name"),
                                                          orvNamePrefixOfType(c.type), id);
                              });
}

// kind only chooses which members hold the target id and type. For Region and SoundSource there is
// no type member, so targetType becomes -1.
bool orvParseBookRows(const std::string &body, OrvBookKind kind, std::vector<OrvBookEntry> *out)
{
    const char *target = "contactId";
    const char *targetType = "contactType";
    switch (kind) {
    case OrvBookKind::Call: break;
    case OrvBookKind::Monitor:
        target = "monitorId";
        targetType = "monitorType";
        break;
    case OrvBookKind::Transfer:
        target = "transferId";
        targetType = "transferType";
        break;
    case OrvBookKind::Region:
        target = "regionId";
        targetType = nullptr;
        break;
    case OrvBookKind::SoundSource:
        target = "sourceId";
        targetType = nullptr;
        break;
    }
    return orv::parseRowsWith(body, "terminalId", out,
                              [&](const RowReader &r, int32_t id, OrvBookEntry &e) {
                                  e.terminalId = id;
                                  e.targetId = r.integer(target);
                                  e.targetType = targetType ? r.integer(targetType) : -1;
                                  e.orderId = r.integer("orderId");
                              });
}

namespace {

// Always yields at least one part, and n separators give n + 1 parts, some possibly empty.
// Example: "a!!!b!!!" gives "a", "b", "". sep must not be empty, or from never advances.
std::vector<std::string> splitAt(const std::string &text, const std::string &sep)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        if (at == std::string::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

const char *const kChannelSeparator = "!!!";
const char *const kChannelFieldSeparator = "#$%";

} // namespace

// An empty text gives no channels rather than one empty part. A channel's index is its position in
// the split, so skipped parts leave gaps. Example: "A#$%3!!!B#$%x" gives A with source 3 at index
// 0 and B with source 0 at index 1.
std::vector<OrvFAlarmChannel> orvParseFAlarmChannels(const OrvFAlarm &alarm)
{
    std::vector<OrvFAlarmChannel> channels;
    if (alarm.broadcast.empty())
        return channels;
    const std::vector<std::string> parts = splitAt(alarm.broadcast, kChannelSeparator);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::vector<std::string> fields = splitAt(parts[i], kChannelFieldSeparator);
        // A part with no "#$%", with more than one, or an empty part does not yield a channel.
        if (fields.size() != 2)
            continue;
        OrvFAlarmChannel c;
        c.terminalId = alarm.terminalId;
        c.index = static_cast<int32_t>(i);
        c.name = fields[0];
        c.sourceId = orv::toInt(fields[1]);
        c.triggerSwitch = orvChannelBit(alarm.broadcastTrigger, c.index) ? 1 : 0;
        c.stopPlay = orvChannelBit(alarm.stopBroadcast, c.index) ? 1 : 0;
        channels.push_back(std::move(c));
    }
    return channels;
}

// The mask is shifted as unsigned, so bit 31 reads like any other bit. Example: mask 5 has bits 0
// and 2 set and bit 1 clear.
bool orvChannelBit(int32_t mask, int32_t index)
{
    if (index < 0 || index > 31)
        return false;
    return (static_cast<uint32_t>(mask) >> index) & 1u;
}

// Out-of-range indexes return the mask unchanged. Example: mask 5 with index 1 on gives 7, and
// with index 0 off gives 4. Setting bit 31 on 0 gives INT32_MIN.
int32_t orvSetChannelBit(int32_t mask, int32_t index, bool on)
{
    if (index < 0 || index > 31)
        return mask;
    const uint32_t bit = 1u << index;
    const uint32_t m = static_cast<uint32_t>(mask);
    return static_cast<int32_t>(on ? (m | bit) : (m & ~bit));
}

std::string orvSetFAlarmChannelText(const std::string &broadcast, int32_t index,
                                    const std::string &name, int32_t sourceId)
{
    // A negative index returns the text unchanged.
    if (index < 0)
        return broadcast;
    std::vector<std::string> parts;
    if (!broadcast.empty())
        parts = splitAt(broadcast, kChannelSeparator);
    // Missing positions are filled with empty parts. Example: setting index 2 to B and 7 on
    // "A#$%1" gives "A#$%1!!!!!!B#$%7". The empty part in the middle is skipped when read back but
    // keeps B at index 2.
    if (parts.size() <= static_cast<size_t>(index))
        parts.resize(static_cast<size_t>(index) + 1);
    parts[static_cast<size_t>(index)] = name + kChannelFieldSeparator + std::to_string(sourceId);
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i ? kChannelSeparator : "") + parts[i];
    return text;
}

// Leaving out empty tokens keeps the result free of double blanks and of blanks at either end.
std::string orvJoinBook(const std::vector<std::string> &tokens)
{
    std::string text;
    for (const std::string &t : tokens) {
        if (t.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += t;
    }
    return text;
}

// Example: {3, -1, 12} gives "3 -1 12", and an empty list gives "".
std::string orvJoinIds(const std::vector<int32_t> &ids)
{
    std::string text;
    for (int32_t id : ids) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(id);
    }
    return text;
}

// Reverses orvJoinIds. Each blank-separated piece is parsed strictly, so empty pieces from
// repeated or trailing blanks, and non-numeric tokens, are dropped. Example: "3  x 12" gives {3,
// 12}.
std::vector<int32_t> orvSplitIds(const std::string &text)
{
    std::vector<int32_t> ids;
    size_t from = 0;
    // Using <= gives the last piece, and an empty text, one pass; after the last piece, from is
    // size + 1 and the loop ends.
    while (from <= text.size()) {
        size_t at = text.find(' ', from);
        if (at == std::string::npos)
            at = text.size();
        int32_t id = 0;
        if (orv::parseDecimal(text.substr(from, at - from), &id))
            ids.push_back(id);
        from = at + 1;
    }
    return ids;
}

// The "Mic" test is case-sensitive. Example: type "Mic11" with id 7 gives "Mic11_7", while any
// type without "Mic" with id 7 gives "IpAmp_7".
std::string orvMonitorToken(const OrvCandidate &candidate)
{
    const bool mic = candidate.type.find("Mic") != std::string::npos;
    return (mic ? candidate.type : std::string("IpAmp")) + "_" +
           std::to_string(candidate.terminalId);
}

// The type text is used unchanged, unlike the monitor token.
std::string orvCallToken(const OrvCandidate &candidate)
{
    return candidate.type + "_" + std::to_string(candidate.terminalId);
}
