#pragma once

#include "OrvTerminal.h"

#include <OrvBaseMgr.h>

#include <mutex>

// Holder of the terminal group tree. No exchange fills it yet; it answers to no kind and takes no
// push.
class OrvTerminalGroupManage : public OrvBaseMgr
{
public:
    static constexpr const char *RootName = "TerminalGroups";

    OrvTerminalGroupManage();

    // The root group, locked for the caller while the returned guard lives.
    std::unique_lock<std::mutex> lockRoot(OrvTerminalGroup **root);
    int counter1() const { return m_counter1; }
    int counter2() const { return m_counter2; }

private:
    std::mutex m_mutex;
    OrvTerminalGroup m_root;
    int m_counter1 = 0;
    int m_counter2 = 0;
};
