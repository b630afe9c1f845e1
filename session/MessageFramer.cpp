#include "MessageFramer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kHeaderEnd[] = "\r\n\r\n";
constexpr char kContentLength[] = "Content-Length:";

// Returns the declared length, -1 when absent, -2 when present but unusable.
long long declaredLength(const char *begin, const char *end)
{
    const size_t nameLen = sizeof kContentLength - 1;
    const char *hit = std::search(begin, end, kContentLength, kContentLength + nameLen);
    if (hit == end)
        return -1;
    const char *p = hit + nameLen;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    long long value = 0;
    const char *digits = p;
    while (p < end && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(MessageFramer::kMaxBodyBytes))
            return -2;
        ++p;
    }
    return p == digits ? -2 : value;
}

} // namespace

void MessageFramer::feed(const char *data, size_t size, const Sink &sink)
{
    if (size)
        m_buf.append(data, size);
    for (;;) {
        if (m_state == 0) {
            const size_t from = std::max(m_pos, m_scanFrom);
            const size_t end = m_buf.find(kHeaderEnd, from, 4);
            if (end == std::string::npos) {
                // Resume the search where a split CR LF CR LF could still begin.
                m_scanFrom = m_buf.size() >= 3 ? std::max(m_pos, m_buf.size() - 3) : m_pos;
                if (m_buf.size() - m_pos > kMaxHeaderBytes) {
                    std::printf("framer: header block over %zu bytes dropped\n", kMaxHeaderBytes);
                    m_pos = m_scanFrom;
                    ++m_discarded;
                }
                break;
            }
            const size_t bodyStart = end + 4;
            const long long len = declaredLength(m_buf.data() + m_pos, m_buf.data() + bodyStart);
            if (len == -2) {
                std::printf("framer: message with unusable Content-Length dropped\n");
                ++m_discarded;
                m_pos = bodyStart;
                continue;
            }
            if (len < 0) {
                sink(std::string_view(m_buf).substr(m_pos, bodyStart - m_pos));
                m_pos = bodyStart;
                continue;
            }
            m_expected = len;
            m_bodyStart = bodyStart;
            m_state = 1;
            // Grow once for a big body instead of doubling (and copying) along the way.
            if (m_buf.capacity() < bodyStart + static_cast<size_t>(len))
                m_buf.reserve(bodyStart + static_cast<size_t>(len));
        }
        // State 1: want the body.
        if (m_buf.size() - m_bodyStart < static_cast<size_t>(m_expected))
            break;
        const size_t msgEnd = m_bodyStart + static_cast<size_t>(m_expected);
        const size_t msgStart = m_pos;
        m_pos = msgEnd;
        m_state = 0;
        m_expected = 0;
        sink(std::string_view(m_buf).substr(msgStart, msgEnd - msgStart));
    }
    compact();
}

void MessageFramer::compact()
{
    // Dropping consumed bytes only once they are the larger part keeps appends linear overall.
    if (m_pos == 0 || (m_pos < m_buf.size() && m_pos < m_buf.size() / 2))
        return;
    m_buf.erase(0, m_pos);
    m_scanFrom = m_scanFrom > m_pos ? m_scanFrom - m_pos : 0;
    if (m_state == 1)
        m_bodyStart -= m_pos;
    m_pos = 0;
    // The buffer keeps its memory for the next big list reply, unless it grew past the body
    // limit's worth.
    if (m_buf.empty() && m_buf.capacity() > kMaxBodyBytes / 4)
        std::string().swap(m_buf);
}

void MessageFramer::reset()
{
    m_buf.clear();
    m_pos = m_scanFrom = m_bodyStart = 0;
    m_state = 0;
    m_expected = 0;
}
