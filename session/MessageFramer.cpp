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

template <class Deliver> void MessageFramer::run(const char *data, size_t size, Deliver deliver)
{
    if (size)
        append(data, size);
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
                const size_t start = m_pos;
                m_pos = bodyStart;
                deliver(start, bodyStart);
                continue;
            }
            // Nothing is reserved for the declared body: a header alone must not cost its
            // Content-Length in memory. The buffer grows as the bytes come (see append).
            m_expected = len;
            m_bodyStart = bodyStart;
            m_state = 1;
        }
        // State 1: want the body.
        if (m_buf.size() - m_bodyStart < static_cast<size_t>(m_expected))
            break;
        const size_t msgEnd = m_bodyStart + static_cast<size_t>(m_expected);
        const size_t msgStart = m_pos;
        m_pos = msgEnd;
        m_state = 0;
        m_expected = 0;
        deliver(msgStart, msgEnd);
    }
    compact();
}

void MessageFramer::feed(const char *data, size_t size, const Sink &sink)
{
    run(data, size, [&](size_t start, size_t end) {
        sink(std::string_view(m_buf).substr(start, end - start));
    });
}

void MessageFramer::feedTaking(const char *data, size_t size, const TakingSink &sink)
{
    run(data, size, [&](size_t start, size_t end) {
        if (end - start < kHandOverBytes) {
            sink(m_buf.substr(start, end - start));
            return;
        }
        // The message leaves with the buffer; what follows it starts a fresh one.
        std::string message;
        message.swap(m_buf);
        m_buf.assign(message, end, std::string::npos);
        m_scanFrom = 0;
        m_pos = 0;
        message.resize(end);
        message.erase(0, start);
        sink(std::move(message));
    });
}

void MessageFramer::append(const char *data, size_t size)
{
    const size_t kept = m_buf.size() - m_pos;
    if (m_buf.size() + size <= m_buf.capacity()) {
        m_buf.append(data, size);
        return;
    }
    // Doubling keeps appends linear overall; while a body is awaited the growth stops at the
    // message's declared end, so the last step fits the message instead of up to twice it.
    size_t target = std::max(kept + size, 2 * kept);
    if (m_state == 1) {
        // These bytes complete the message (or bring it nearer its end): no room beyond.
        const size_t declaredEnd = m_bodyStart - m_pos + static_cast<size_t>(m_expected);
        target = declaredEnd >= kept + size ? std::min(target, declaredEnd) : kept + size;
    }
    // A fresh string reserves exactly what is asked (growing one in place may round up to
    // twice its capacity); consumed bytes are left behind on the way.
    std::string grown;
    grown.reserve(target);
    grown.append(m_buf, m_pos, kept);
    grown.append(data, size);
    m_buf.swap(grown);
    m_scanFrom = m_scanFrom > m_pos ? m_scanFrom - m_pos : 0;
    if (m_state == 1)
        m_bodyStart -= m_pos;
    m_pos = 0;
}

void MessageFramer::dropConsumed()
{
    m_buf.erase(0, m_pos);
    m_scanFrom = m_scanFrom > m_pos ? m_scanFrom - m_pos : 0;
    if (m_state == 1)
        m_bodyStart -= m_pos;
    m_pos = 0;
}

void MessageFramer::compact()
{
    // A buffer that grew for a big message gives the memory back once the message is gone.
    const size_t kept = m_buf.size() - m_pos;
    if (m_buf.capacity() > kKeepCapacity && kept <= kKeepCapacity / 2 &&
        (m_state == 0 || m_bodyStart - m_pos + static_cast<size_t>(m_expected) <= kKeepCapacity)) {
        std::string small;
        small.reserve(std::max(kept, static_cast<size_t>(4096)));
        small.append(m_buf, m_pos, kept);
        m_scanFrom = m_scanFrom > m_pos ? m_scanFrom - m_pos : 0;
        if (m_state == 1)
            m_bodyStart -= m_pos;
        m_pos = 0;
        m_buf.swap(small);
        return;
    }
    // Dropping consumed bytes only once they are the larger part keeps appends linear overall.
    if (m_pos == 0 || (m_pos < m_buf.size() && m_pos < m_buf.size() / 2))
        return;
    dropConsumed();
}

void MessageFramer::reset()
{
    std::string().swap(m_buf);
    m_pos = m_scanFrom = m_bodyStart = 0;
    m_state = 0;
    m_expected = 0;
}
