#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Cuts the received byte stream into DBP/1.0 messages: the header block ends at the first
// CR LF CR LF; when it names a "Content-Length:" the message continues with exactly that many
// body bytes. A receive may complete zero, one or several messages.
//
// Bounded against a misbehaving peer: a header block longer than kMaxHeaderBytes is dropped, and a
// header block whose Content-Length is negative, not a number or above kMaxBodyBytes is dropped
// and framing resumes at the next header block.
class MessageFramer
{
public:
    // The view points into the framer's buffer and is valid only during the call.
    using Sink = std::function<void(std::string_view message)>;

    static constexpr size_t kMaxHeaderBytes = 64 * 1024;
    static constexpr size_t kMaxBodyBytes = 256u * 1024 * 1024;

    // Appends size bytes (any bytes, NUL included) and hands every completed message to sink.
    void feed(const char *data, size_t size, const Sink &sink);
    void feed(const std::string &bytes, const Sink &sink) { feed(bytes.data(), bytes.size(), sink); }

    void reset();

    // 0 want headers, 1 want body (2, complete, is passed through within feed).
    int state() const { return m_state; }
    long long expectedLength() const { return m_expected; }
    size_t bufferedBytes() const { return m_buf.size() - m_pos; }
    // Header blocks thrown away by the limits above.
    unsigned long discardedMessages() const { return m_discarded; }

private:
    void compact();

    std::string m_buf;
    size_t m_pos = 0;       // first byte not yet consumed
    size_t m_scanFrom = 0;  // where the search for the header end resumes
    size_t m_bodyStart = 0; // state 1: first body byte
    int m_state = 0;
    long long m_expected = 0;
    unsigned long m_discarded = 0;
};
