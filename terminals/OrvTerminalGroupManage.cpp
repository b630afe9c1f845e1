/*
 * Destroys a group's subtrees before its members, and hands callers the root group while the
 * holder's mutex stays locked by the returned guard.
 */
#include "OrvTerminalGroupManage.h"

OrvTerminalGroup::~OrvTerminalGroup()
{
    // Children first, deepest first, then the members.
    children.clear();
    members.clear();
}

OrvTerminalGroupManage::OrvTerminalGroupManage() : OrvBaseMgr(RootName, {}), m_root(0, RootName) {}

std::unique_lock<std::mutex> OrvTerminalGroupManage::lockRoot(OrvTerminalGroup **root)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (root)
        *root = &m_root;
    return lock;
}
