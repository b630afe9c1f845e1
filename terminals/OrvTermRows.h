#pragma once

#include "OrvTerminal.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv {

// Strict decimal: optional sign, at least one digit, nothing else, within 32 bits.
bool parseDecimal(const std::string &text, int32_t *value);
// The plain conversion of row values: leading blanks, sign, digits up to the first other
// character; 0 when there are none; saturates at the 32-bit limits.
int32_t toInt(const std::string &text);

// One member of a received row: its name and its value as text (a string's decoded bytes, a
// number's or boolean's literal, "" for null, objects and arrays).
struct RowField
{
    std::string name;
    std::string value;
};

// One received row object: every value is read as text, a missing member as "" (0, false). When
// a name occurs twice the later member counts.
class RowReader
{
public:
    RowReader(const std::vector<RowField> &fields, size_t count) : m_fields(fields), m_count(count)
    {}
    bool has(const char *member) const { return find(member) != nullptr; }
    const std::string &text(const char *member) const;
    int32_t integer(const char *member) const { return toInt(text(member)); }
    bool flag(const char *member) const { return integer(member) != 0; }

private:
    const std::string *find(const char *member) const;

    const std::vector<RowField> &m_fields;
    size_t m_count;
};

// Reads a list reply, a JSON array, in one pass without building a document: calls row(reader)
// for each element that is an object, skips other elements, and checks the whole text. False
// (after any calls already made) when the text is not a JSON array; nesting is limited.
bool scanRows(const std::string &body, const std::function<void(const RowReader &)> &row);

// How often the quoted name "name" occurs in text.
size_t countOccurrences(const std::string &text, const char *name);

// Rows of a list reply. Elements that are not objects, and rows whose key member is not a
// decimal number, are skipped: a row without a usable id cannot be kept in a registry. False,
// and nothing in out, when the body is not a JSON array.
template <class T, class Fill>
bool parseRowsWith(const std::string &body, const char *keyMember, std::vector<T> *out, Fill fill)
{
    out->clear();
    // Every row kept names its key, so this many rows at most; one allocation for long replies.
    out->reserve(countOccurrences(body, keyMember));
    const bool ok = scanRows(body, [&](const RowReader &r) {
        int32_t key = 0;
        if (!parseDecimal(r.text(keyMember), &key))
            return;
        T record;
        fill(r, key, record);
        out->push_back(std::move(record));
    });
    if (!ok)
        out->clear();
    return ok;
}

} // namespace orv

// Per-table row parsers; each returns false (and leaves out empty) when the body does not parse.
bool orvParseIpampRows(const std::string &body, std::vector<OrvTerminal> *out);
bool orvParseMic11Rows(const std::string &body, std::vector<OrvMic> *out);
bool orvParseMic02Rows(const std::string &body, std::vector<OrvMic> *out);
bool orvParseMic04Rows(const std::string &body, std::vector<OrvMic> *out);
bool orvParseM12Rows(const std::string &body, std::vector<OrvM12> *out);
bool orvParseCapRows(const std::string &body, std::vector<OrvCap> *out);
bool orvParseFAlarmRows(const std::string &body, std::vector<OrvFAlarm> *out);
bool orvParseTtsRows(const std::string &body, std::vector<OrvTts> *out);
bool orvParseButtonCallRows(const std::string &body, std::vector<OrvMicBtnCall> *out);
bool orvParseCallServiceGroupRows(const std::string &body, std::vector<OrvCallServiceGroup> *out);
bool orvParseCandidateRows(const std::string &body, std::vector<OrvCandidate> *out);

// Book rows; the target member names depend on the book.
enum class OrvBookKind { Call, Monitor, Transfer, Region, SoundSource };
bool orvParseBookRows(const std::string &body, OrvBookKind kind, std::vector<OrvBookEntry> *out);

// Fire-alarm channels: the channel list split at "!!!", each part at "#$%"; parts that do not
// split into exactly a name and an id are skipped and keep their position (the bit index).
std::vector<OrvFAlarmChannel> orvParseFAlarmChannels(const OrvFAlarm &alarm);
// True when bit `index` of mask is set; false for indexes outside 0..31.
bool orvChannelBit(int32_t mask, int32_t index);
int32_t orvSetChannelBit(int32_t mask, int32_t index, bool on);
// The channel list with channel `index` set to name and sourceId (missing parts are added empty).
std::string orvSetFAlarmChannelText(const std::string &broadcast, int32_t index,
                                    const std::string &name, int32_t sourceId);

// Book strings: tokens joined by one blank, empty tokens left out.
std::string orvJoinBook(const std::vector<std::string> &tokens);
std::string orvJoinIds(const std::vector<int32_t> &ids);
std::vector<int32_t> orvSplitIds(const std::string &text);
// Monitor-book token: the type text when it contains "Mic", else "IpAmp"; then "_" and the id.
std::string orvMonitorToken(const OrvCandidate &candidate);
// Call-book token of the m12 editor: type text, "_", id.
std::string orvCallToken(const OrvCandidate &candidate);
