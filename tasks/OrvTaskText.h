#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv::task {

// At most maxBytes of text, cut at a character boundary: a UTF-8 sequence is never split (the
// server's fixed fields hold bytes, and half a character would show as garbage). Bytes that are
// not UTF-8 are cut plainly once the back-off passes the longest sequence.
std::string cutUtf8(const std::string &text, size_t maxBytes);

// Decimal parsing as every row and attribute is read: leading blanks, an optional sign, the
// digits up to the first other character; no digits read as 0; out of range saturates.
int64_t toInt64(const char *text);
int32_t toInt32(const char *text);
int16_t toInt16(const char *text);
inline int64_t toInt64(const std::string &text)
{
    return toInt64(text.c_str());
}
inline int32_t toInt32(const std::string &text)
{
    return toInt32(text.c_str());
}

// Ids separated by blanks ("3  7 " gives 3, 7); empty parts are dropped.
std::vector<int32_t> splitIds(const std::string &text);
// Ids in decimal joined by single blanks, no blank at either end.
std::string joinIds(const std::vector<int32_t> &ids);

// Every part of text between occurrences of separator (n separators give n + 1 parts).
std::vector<std::string> splitText(const std::string &text, const std::string &separator);

// Parses a body of table rows (a JSON array). When it does not parse, prints the reader's
// messages to standard output; when it parses but is no array, says so the same way.
bool parseJsonRows(const std::string &body, Json::Value *rows);

// Runs attempt until it answers something other than RequestBusy (nothing was sent), pausing
// pauseMs between tries; after kMaxBusyTries busy answers the busy answer is returned.
constexpr int kListRetryMs = 10;
constexpr int kWriteRetryMs = 100;
constexpr int kMaxBusyTries = 100;
int retryWhileBusy(const std::function<int()> &attempt, int pauseMs);

} // namespace orv::task
