#pragma once

#include "OrvTermKinds.h"
#include "OrvTermRegistry.h"

#include <OrvManageCenter.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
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

// Watches every write of the list managers: called with the write's kind as it starts, it
// returns what to call with the RequestResult once the write is done (or nothing). One place
// for the operator's feedback on writes, whichever form or dialog made them.
using WriteObserver = std::function<std::function<void(int result)>(RequestKind kind)>;
void setWriteObserver(WriteObserver observer);
std::function<void(int result)> writeStarting(RequestKind kind);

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
    //
    // Each call keeps its own expectation: a write that a timer starts while another one waits
    // for its reply (the blocking wait runs timers) must not take the first one's effect away.
    int writeAndApply(RequestKind kind, const std::function<int()> &attempt,
                      std::function<void()> effect, int pauseMs)
    {
        uint64_t token = 0;
        {
            std::lock_guard<std::mutex> lock(m_expectMutex);
            token = ++m_expectSerial;
            m_expects.push_back(Expectation{token, kind, false, std::move(effect)});
        }
        const std::function<void(int)> done = orv::writeStarting(kind);
        const int result = orv::retryWhileBusy(attempt, pauseMs);
        std::function<void()> pending;
        {
            std::lock_guard<std::mutex> lock(m_expectMutex);
            for (auto it = m_expects.begin(); it != m_expects.end(); ++it) {
                if (it->token != token)
                    continue;
                if (!it->answered)
                    pending = std::move(it->effect);
                m_expects.erase(it);
                break;
            }
        }
        if (result == RequestAccepted && pending)
            pending();
        if (done)
            done(result);
        return result;
    }
    // From the write-reply listener (session worker). Only one request is on the wire at a
    // time, and a write started during another's wait goes out after it, so the oldest
    // unanswered expectation of the kind is the one this reply answers.
    void writeReplied(RequestKind kind, bool ok)
    {
        std::function<void()> effect;
        {
            std::lock_guard<std::mutex> lock(m_expectMutex);
            auto it = std::find_if(m_expects.begin(), m_expects.end(),
                                   [kind](const auto &e) { return !e.answered && e.kind == kind; });
            if (it == m_expects.end())
                return;
            it->answered = true;
            effect = std::move(it->effect);
            it->effect = nullptr;
        }
        if (ok && effect)
            effect();
    }

    template <class M> M *manage(int slot) const
    {
        return m_center ? m_center->managerAs<M>(slot) : nullptr;
    }

    // Calls (m->*request)(args...) again while it answers busy; -1 without m.
    template <class M, class Request, class... Args>
    static int retryCall(int pauseMs, M *m, Request request, const Args &...args)
    {
        if (!m)
            return -1;
        return orv::retryWhileBusy([&] { return (m->*request)(args...); }, pauseMs);
    }

    // Installs the row, update and write-reply listeners of family manager m for owner (the
    // list manager's QObject address, which the destructor clears by).
    template <class M>
    void listenRows(M *m, const void *owner,
                    std::function<void(RequestKind, std::vector<T> &)> onList,
                    std::function<void(T &)> onUpdate)
    {
        if (m->listDelivery.owner() != owner)
            m->listDelivery.set(owner, std::move(onList));
        if (m->terminalUpdate.owner() != owner)
            m->terminalUpdate.set(owner, std::move(onUpdate));
        if (m->writeReply.owner() != owner) {
            m->writeReply.set(owner, [this](RequestKind k, bool ok, const std::string &) {
                writeReplied(k, ok);
            });
        }
    }
    template <class M> static void stopListeningRows(M *m, const void *owner)
    {
        m->listDelivery.clear(owner);
        m->terminalUpdate.clear(owner);
        m->writeReply.clear(owner);
    }

    // Replaces the whole list with rows when kind is listKind, then reports it.
    bool fillList(RequestKind kind, RequestKind listKind, std::vector<T> &rows,
                  const std::function<void()> &filled)
    {
        if (kind != listKind)
            return false;
        m_registry.fill(std::move(rows));
        filled();
        return true;
    }
    // Takes record into the registry; changed(id) unless the list was never filled.
    void putRecord(T record, const std::function<void(int)> &changed)
    {
        const int id = record.terminalId;
        if (m_registry.put(std::move(record)) != Registry::NotCreated)
            changed(id);
    }
    // A write whose acceptance puts record into the registry (see writeAndApply).
    int writeRecord(RequestKind kind, const std::function<int()> &attempt, const T &record,
                    std::function<void(int)> changed)
    {
        return writeAndApply(
            kind, attempt,
            [this, record, changed = std::move(changed)] { putRecord(record, changed); },
            orv::kWriteRetryMs);
    }
    // "RemoveDevice" of the record with that id through m; once accepted the record leaves the
    // registry (removed(id)), then also runs when given. -1 without m or such a record.
    template <class M>
    int removeRecord(M *m, int terminalId, std::function<void(int)> removed,
                     std::function<void()> also = nullptr)
    {
        T record;
        if (!m || !m_registry.get(terminalId, &record))
            return -1;
        return writeAndApply(
            TermKinds::RemoveDevice, [&] { return m->remove(record); },
            [this, terminalId, removed = std::move(removed), also = std::move(also)] {
                if (m_registry.remove(terminalId) == 0)
                    removed(terminalId);
                if (also)
                    also();
            },
            orv::kWriteRetryMs);
    }

    OrvManageCenter *m_center;
    Registry m_registry;

private:
    struct Expectation
    {
        uint64_t token;
        RequestKind kind;
        bool answered; // its reply was seen; the effect ran then (or not, when refused)
        std::function<void()> effect;
    };

    std::mutex m_expectMutex;
    std::list<Expectation> m_expects; // under m_expectMutex, oldest first
    uint64_t m_expectSerial = 0;      // under m_expectMutex
};
