#pragma once

#include "OrvTermRegistry.h"

#include <OrvManageCenter.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace orv {

// Pauses between tries of a request that answered RequestBusy (nothing was sent).
constexpr int kListRetryMs = 10;
constexpr int kWriteRetryMs = 100;
// A busy answer means another request took the channel first; this many in a row means the
// channel is stuck, and the caller gets the busy answer as a failure.
constexpr int kMaxBusyTries = 100;

// Runs attempt until it answers something other than RequestBusy, pausing between tries.
int retryWhileBusy(const std::function<int()> &attempt, int pauseMs);

} // namespace orv

// The registry part every list manager shares, and access to its family manager through the
// centre. A list manager must not outlive its centre.
template <class T, bool Sorted = false> class OrvTermListBase
{
public:
    using Registry = OrvTermRegistry<T, Sorted>;
    using Locked = typename Registry::Locked;

    explicit OrvTermListBase(OrvManageCenter *center) : m_center(center) {}
    virtual ~OrvTermListBase() = default;

    OrvManageCenter *center() const { return m_center; }

    // A copy of the record with that id, or nothing.
    std::optional<T> find(int id) const { return m_registry.find(id); }
    // Copies the record with that id into out; false when there is none.
    bool get(int id, T *out) const { return m_registry.get(id, out); }
    // Copies of every record in registry order.
    std::vector<T> records() const { return m_registry.snapshot(); }
    size_t count() const { return m_registry.size(); }
    // The list locked for iteration; it unlocks when the returned object goes away (or on
    // unlock()). Do not send requests while holding it.
    Locked lockList() const { return m_registry.lock(); }

protected:
    // Runs a write and applies its effect on the registry when the server accepts it. The effect
    // runs from the reply handler on the session worker, ahead of the rows the server pushes
    // after the reply, so a pushed row is never overwritten by the older local copy; should the
    // request end accepted without its reply being seen, the effect runs here instead.
    int writeAndApply(RequestKind kind, const std::function<int()> &attempt,
                      std::function<void()> effect, int pauseMs)
    {
        {
            std::lock_guard<std::mutex> lock(m_expectMutex);
            m_expectKind = kind;
            m_expectEffect = std::move(effect);
        }
        const int result = orv::retryWhileBusy(attempt, pauseMs);
        std::function<void()> pending;
        {
            std::lock_guard<std::mutex> lock(m_expectMutex);
            pending = std::move(m_expectEffect);
            m_expectEffect = nullptr;
        }
        if (result == RequestAccepted && pending)
            pending();
        return result;
    }
    // From the write-reply listener (session worker).
    void writeReplied(RequestKind kind, bool ok)
    {
        std::function<void()> effect;
        {
            std::lock_guard<std::mutex> lock(m_expectMutex);
            if (!m_expectEffect || kind != m_expectKind)
                return;
            effect = std::move(m_expectEffect);
            m_expectEffect = nullptr;
        }
        if (ok)
            effect();
    }

    template <class M> M *manage(int slot) const
    {
        return m_center ? m_center->managerAs<M>(slot) : nullptr;
    }

    OrvManageCenter *m_center;
    Registry m_registry;

private:
    std::mutex m_expectMutex;
    RequestKind m_expectKind = 0;         // under m_expectMutex
    std::function<void()> m_expectEffect; // under m_expectMutex
};
