#pragma once

#include <atomic>

// The last reply seen by the dispatcher: answered and accepted. Cleared before each blocking
// request, set by the reply dispatcher. A waiting caller reads the outcome of its own request
// from its pending entry (see OrvNetManage); these flags remain for code that only needs to know
// whether the last reply was a success.
class OrvMgrMsg
{
public:
    static OrvMgrMsg &instance();

    void clear()
    {
        m_answered = false;
        m_accepted = false;
    }
    void set(bool accepted)
    {
        m_accepted = accepted;
        m_answered = true;
    }
    bool answered() const { return m_answered; }
    bool accepted() const { return m_accepted; }

private:
    OrvMgrMsg() = default;
    std::atomic<bool> m_answered{false};
    std::atomic<bool> m_accepted{false};
};
