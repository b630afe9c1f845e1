#pragma once

#include <atomic>
#include <cstdint>

namespace orv {

// Whole seconds since 1970. Session timers (keep-alive, silence limit, reply time-out) read time
// only through this interface so tests can move it without waiting.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual int64_t nowSeconds() const = 0;
};

// The real clock; a process-wide object that is never destroyed.
Clock &systemClock();

// A clock that stands still until told to move.
class ManualClock : public Clock
{
public:
    explicit ManualClock(int64_t start = 0) : m_now(start) {}
    int64_t nowSeconds() const override { return m_now.load(); }
    void set(int64_t seconds) { m_now.store(seconds); }
    void advance(int64_t seconds) { m_now.fetch_add(seconds); }

private:
    std::atomic<int64_t> m_now;
};

} // namespace orv
