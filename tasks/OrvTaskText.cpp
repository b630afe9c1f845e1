/*
 * Text helpers shared by the task managers. They cover UTF-8-safe truncation, saturating decimal
 * parsing, blank-separated Id lists, splitting by a separator, a JSON row-array check, and a retry
 * loop for requests refused while the channel is busy.
 */
#include "OrvTaskText.h"

#include <OrvJson.h>
#include <OrvThread.h>
#include <OrvTypes.h>

#include <json/reader.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace orv::task {

std::string cutUtf8(const std::string &text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // The check reads text[cut]; this is valid because size() is greater than maxBytes. For
    // example, "aé" is the bytes 61 C3 A9, and with maxBytes 2 the byte A9 continues a sequence,
    // so cut steps back to 1, the lead byte C3, and the result is "a".
    size_t cut = maxBytes;
    // A cut lands inside a character when the byte after it continues a sequence (10xxxxxx).
    // Sequences are at most four bytes long, so three steps back reach the lead byte.
    for (int back = 0; back < 3 && cut > 0; ++back) {
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80)
            break;
        --cut;
    }
    // Still on a continuation byte after three steps back, or on reaching byte 0, means the text
    // is not valid UTF-8.
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        cut = maxBytes; // not UTF-8: nothing to protect
    return text.substr(0, cut);
}

int64_t toInt64(const char *text)
{
    if (!text)
        return 0;
    // Only space, tab, newline and carriage return are skipped; "12ab" reads as 12 and "ab" as 0.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    uint64_t value = 0;
    // A negative number may reach one more than INT64_MAX, so that "-9223372036854775808" is
    // exactly representable.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (; *text >= '0' && *text <= '9'; ++text) {
        const unsigned digit = unsigned(*text - '0');
        // This is the same test as value * 10 + digit > limit, written so that it cannot overflow.
        // Any longer number stops at limit, which gives INT64_MAX or INT64_MIN.
        if (value > (limit - digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 + digit;
    }
    if (negative)
        return value == limit ? std::numeric_limits<int64_t>::min() : -int64_t(value);
    return int64_t(value);
}

namespace {
template <class T> T clampTo(int64_t v)
{
    if (v < std::numeric_limits<T>::min())
        return std::numeric_limits<T>::min();
    if (v > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    return T(v);
}
} // namespace

int32_t toInt32(const char *text)
{
    return clampTo<int32_t>(toInt64(text));
}

int16_t toInt16(const char *text)
{
    // For example, "70000" reads as 70000 and is clamped to 32767.
    return clampTo<int16_t>(toInt64(text));
}

std::vector<int32_t> splitIds(const std::string &text)
{
    std::vector<int32_t> ids;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find(' ', pos);
        const size_t stop = end == std::string::npos ? text.size() : end;
        // A part between two blanks is empty and skipped; a part with no digits is still kept, as
        // 0.
        if (stop > pos)
            ids.push_back(toInt32(text.substr(pos, stop - pos)));
        // Stepping past the blank may go one past size(), which also ends the loop.
        pos = stop + 1;
    }
    return ids;
}

std::string joinIds(const std::vector<int32_t> &ids)
{
    std::string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i)
            text += ' ';
        text += std::to_string(ids[i]);
    }
    return text;
}

std::vector<std::string> splitText(const std::string &text, const std::string &separator)
{
    std::vector<std::string> parts;
    // An empty separator, or text without the separator, gives the whole text as one part. An
    // empty text gives one empty part, and "a,,b" with "," gives "a", "", "b".
    if (separator.empty()) {
        parts.push_back(text);
        return parts;
    }
    size_t pos = 0;
    for (;;) {
        const size_t at = text.find(separator, pos);
        if (at == std::string::npos) {
            parts.push_back(text.substr(pos));
            return parts;
        }
        parts.push_back(text.substr(pos, at - pos));
        pos = at + separator.size();
    }
}

bool parseJsonRows(const std::string &body, Json::Value *rows)
{
    // The shared reader: it bounds the nesting and never throws.
    Json::Value parsed;
    // On either failure, rows is left untouched.
    if (!orv::parseJson(body, &parsed)) {
        std::printf("\nreader.getFormatedErrorMessages: %s", "rows are not JSON\n");
        std::fflush(stdout);
        return false;
    }
    if (!parsed.isArray()) {
        std::printf("\nreader.getFormatedErrorMessages: %s", "rows are not a JSON array\n");
        std::fflush(stdout);
        return false;
    }
    *rows = std::move(parsed);
    return true;
}

int retryWhileBusy(const std::function<int()> &attempt, int pauseMs)
{
    for (int tries = 1;; ++tries) {
        const int result = attempt();
        // tries counts calls, so there are at most 100 calls with 99 pauses. With kWriteRetryMs,
        // that is about 9.9 s of pauses before the busy answer is returned.
        if (result != RequestBusy || tries >= kMaxBusyTries)
            return result;
        orv::sleepMs(pauseMs);
    }
}

} // namespace orv::task
