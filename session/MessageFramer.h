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
// and framing resumes at the next header block. The buffer grows with the bytes that actually
// arrived (a declared length reserves nothing), and after a big message it shrinks back to at
// most kKeepCapacity.
class MessageFramer
{
public:
    // The view points into the framer's buffer and is valid only during the call.
    using Sink = std::function<void(std::string_view message)>;
    // The message is the receiver's; a big one is the framer's former buffer, handed over
    // without a copy.
    using TakingSink = std::function<void(std::string &&message)>;

    static constexpr size_t kMaxHeaderBytes = 64 * 1024;
    static constexpr size_t kMaxBodyBytes = 256u * 1024 * 1024;
    // What the buffer may keep between messages.
    static constexpr size_t kKeepCapacity = 256 * 1024;
    // From this size on a message handed to a TakingSink takes the buffer along.
    static constexpr size_t kHandOverBytes = 64 * 1024;

    // Appends size bytes (any bytes, NUL included) and hands every completed message to sink.
    void feed(const char *data, size_t size, const Sink &sink);
    void feed(const std::string &bytes, const Sink &sink) { feed(bytes.data(), bytes.size(), sink); }
    void feedTaking(const char *data, size_t size, const TakingSink &sink);

    void reset();

    // 0 want headers, 1 want body (2, complete, is passed through within feed).
    int state() const { return m_state; }
    long long expectedLength() const { return m_expected; }
    size_t bufferedBytes() const { return m_buf.size() - m_pos; }
    // The memory the buffer holds now.
    size_t capacity() const { return m_buf.capacity(); }
    // Header blocks thrown away by the limits above.
    unsigned long discardedMessages() const { return m_discarded; }

private:
    // deliver(start, end) hands over the message at [start, end); m_pos is already past it.
    template <class Deliver> void run(const char *data, size_t size, Deliver deliver);
    void append(const char *data, size_t size);
    void dropConsumed();
    void compact();

    std::string m_buf;
    size_t m_pos = 0;       // first byte not yet consumed
    size_t m_scanFrom = 0;  // where the search for the header end resumes
    size_t m_bodyStart = 0; // state 1: first body byte
    int m_state = 0;
    long long m_expected = 0;
    unsigned long m_discarded = 0;
};
