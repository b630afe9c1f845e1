#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// One listener callback installed by the view layer. Set and cleared on the GUI thread, called on
// the session worker; a call holds the slot's mutex, so clearing waits for a running call and the
// owner can go away safely afterwards.
template <class... Args> class OrvCallbackSlot
{
public:
    using Function = std::function<void(Args...)>;

    void set(const void *owner, Function function)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_function = std::move(function);
        m_owner.store(m_function ? owner : nullptr);
    }
    // Clears the slot only when owner installed the callback that is there now.
    void clear(const void *owner)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_owner.load() != owner)
            return;
        m_function = nullptr;
        m_owner.store(nullptr);
    }
    const void *owner() const { return m_owner.load(); }
    bool call(Args... args)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_function)
            return false;
        m_function(args...);
        return true;
    }

private:
    std::mutex m_mutex;
    Function m_function;
    std::atomic<const void *> m_owner{nullptr};
};
