/*
 * Takes a received message apart into integer and text header values plus the body. parse copies
 * the body from after the first blank line, while parseTaking moves it out of the message's own
 * buffer; both clear every field first and share the same line scan. toInt reads the integer
 * values of CSeq, Id and Content-Length.
 */
#include "OrvServerRequest.h"

#include <climits>
#include <cstring>
#include <string_view>

namespace {

// A body buffer that grew past 64 KiB is released on reset, so one big list reply does not keep
// its memory for every later small message.
constexpr size_t kKeepBodyCapacity = 64 * 1024;

} // namespace

void OrvServerRequest::reset()
{
    cseq = -1;
    id = -1;
    contentLength = 0;
    packetType.clear();
    packetSubtype.clear();
    if (body.capacity() > kKeepBodyCapacity)
        std::string().swap(body);
    else
        body.clear();
    data.clear();
    extra1.clear();
    extra2.clear();
}

int32_t OrvServerRequest::toInt(const char *p, const char *end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // Digits past INT_MAX are still consumed but no longer added, so the long long cannot
        // overflow: "99999999999" stops at 9999999999 and clamps to INT_MAX, its negative to
        // INT_MIN.
        if (value <= INT_MAX)
            value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int32_t>(value);
}

void OrvServerRequest::parse(std::string_view message)
{
    reset();
    // Without a blank line the body stays empty and every line is scanned as a header line.
    const size_t headerEnd = message.find("\r\n\r\n");
    if (headerEnd != std::string_view::npos)
        body.assign(message.substr(headerEnd + 4));
    parseHeaders(message);
}

void OrvServerRequest::parseTaking(std::string &&message)
{
    reset();
    // The headers are read before the erase, which removes the header text they come from.
    parseHeaders(message);
    const size_t headerEnd = message.find("\r\n\r\n");
    if (headerEnd == std::string::npos)
        return;
    message.erase(0, headerEnd + 4);
    body = std::move(message);
}

void OrvServerRequest::parseHeaders(std::string_view message)
{

    // Every name ends in ':', so one pass over the colons of a line finds every name in it;
    // a list reply of many megabytes is then read once instead of once per name.
    enum Name { CSeq, Data, Id, ContentLength, PacketType, PacketSubtype, NameCount };
    // A name matches when the text from the line start to a colon ends with it, so "PacketId:"
    // also fills id.
    static const std::string_view kNames[NameCount] = {
        "CSeq", "Data", "Id", "Content-Length", "Packet-Type", "Packet-Subtype"};

    const char *const base = message.data();
    size_t start = 0;
    for (;;) {
        const size_t eol = message.find("\r\n", start);
        if (eol == std::string_view::npos)
            break; // an unterminated last line is not examined
        const char *lineBegin = base + start;
        const char *lineEnd = base + eol;
        start = eol + 2;

        // First occurrence of each name in the line.
        const char *found[NameCount] = {};
        const char *p = lineBegin;
        while (p < lineEnd) {
            const char *colon = static_cast<const char *>(std::memchr(p, ':', lineEnd - p));
            if (!colon)
                break;
            const std::string_view before(lineBegin, colon - lineBegin);
            for (int n = 0; n < NameCount; ++n) {
                if (!found[n] && before.size() >= kNames[n].size() &&
                    before.compare(before.size() - kNames[n].size(), kNames[n].size(),
                                   kNames[n]) == 0)
                    found[n] = colon + 1;
            }
            p = colon + 1;
        }
        // Only the first name in kNames order found in the line is applied, because of the break
        // below.
        for (int n = 0; n < NameCount; ++n) {
            if (!found[n])
                continue;
            const char *b = found[n];
            switch (n) {
            // The value runs from after the colon to the line end, so "CSeq: 12" gives 12.
            case CSeq: cseq = toInt(b, lineEnd); break;
            case Id: id = toInt(b, lineEnd); break;
            case ContentLength: contentLength = toInt(b, lineEnd); break;
            case PacketType: packetType.assign(b, lineEnd); break;
            case PacketSubtype: packetSubtype.assign(b, lineEnd); break;
            default: break; // "Data:" lines are recognised and skipped
            }
            break;
        }
    }
}
