#pragma once

#include "OrvTerminal.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// The records of one family for the views, keyed by id and guarded by one mutex. One record per
// id: a row that repeats an id replaces the earlier one. Unsorted registries keep arrival order
// (a replaced record moves to the end); sorted ones keep ascending ids. Every operation costs
// O(1) or O(log n), so a fill is linear in its rows and a pushed change does not rescan.
template <class T, bool Sorted = false> class OrvTermRegistry
{
public:
    using List = std::list<T>;
    using Index = std::conditional_t<Sorted, std::map<int32_t, typename List::iterator>,
                                     std::unordered_map<int32_t, typename List::iterator>>;

    enum PutResult { NotCreated = -1, Appended = 0, Replaced = 1 };

    // The list held locked for a view that iterates it; unlocks when destroyed.
    class Locked
    {
    public:
        explicit Locked(const OrvTermRegistry &r) : m_lock(r.m_mutex), m_items(&r.m_items) {}
        typename List::const_iterator begin() const { return m_items->begin(); }
        typename List::const_iterator end() const { return m_items->end(); }
        size_t size() const { return m_items->size(); }
        void unlock() { m_lock.unlock(); }

    private:
        std::unique_lock<std::mutex> m_lock;
        const List *m_items;
    };

    // Replace all: the registry exists from its first fill on.
    void fill(std::vector<T> &&rows)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_created = true;
        m_items.clear();
        m_index.clear();
        if constexpr (Sorted) {
            // Sort once, by id and then arrival, and append in that order: every index insert
            // is then at the end, whatever order the rows came in.
            std::vector<std::pair<int32_t, size_t>> order;
            order.reserve(rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
                order.emplace_back(orvRecordId(rows[i]), i);
            std::sort(order.begin(), order.end());
            for (size_t k = 0; k < order.size(); ++k) {
                if (k + 1 < order.size() && order[k + 1].first == order[k].first)
                    continue; // a later row with the same id wins
                m_items.push_back(std::move(rows[order[k].second]));
                m_index.emplace_hint(m_index.end(), order[k].first, std::prev(m_items.end()));
            }
        } else {
            m_index.reserve(rows.size());
            for (T &row : rows)
                putLocked(std::move(row));
        }
    }

    // Replace-or-append; nothing happens before the first fill.
    PutResult put(T record)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_created)
            return NotCreated;
        return putLocked(std::move(record));
    }

    // Calls change(record) on the stored record under the lock; the id must stay the same.
    template <class Change> bool modify(int32_t id, Change change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_index.find(id);
        if (it == m_index.end())
            return false;
        change(*it->second);
        return true;
    }

    int remove(int32_t id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_index.find(id);
        if (it == m_index.end())
            return -1;
        m_items.erase(it->second);
        m_index.erase(it);
        return 0;
    }

    std::optional<T> find(int32_t id) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_index.find(id);
        if (it == m_index.end())
            return std::nullopt;
        return *it->second;
    }

    bool get(int32_t id, T *out) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_index.find(id);
        if (it == m_index.end() || !out)
            return false;
        *out = *it->second;
        return true;
    }

    std::vector<T> snapshot() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::vector<T>(m_items.begin(), m_items.end());
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items.size();
    }

    bool created() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_created;
    }

    Locked lock() const { return Locked(*this); }

private:
    PutResult putLocked(T &&record)
    {
        const int32_t id = orvRecordId(record);
        auto it = m_index.find(id);
        if constexpr (Sorted) {
            if (it != m_index.end()) {
                *it->second = std::move(record); // same id: same place in the order
                return Replaced;
            }
            auto next = m_index.upper_bound(id);
            auto at = m_items.insert(next == m_index.end() ? m_items.end() : next->second,
                                     std::move(record));
            m_index.emplace_hint(next, id, at);
            return Appended;
        } else {
            m_items.push_back(std::move(record));
            if (it != m_index.end()) {
                m_items.erase(it->second);
                it->second = std::prev(m_items.end());
                return Replaced;
            }
            m_index.emplace(id, std::prev(m_items.end()));
            return Appended;
        }
    }

    mutable std::mutex m_mutex;
    List m_items;
    Index m_index;
    bool m_created = false;
};
