/*
 * Default behaviour for request managers: a push falls through to the SET handler, a failure
 * reports where its kind sits in the kind list, and a delete addressed to this manager's name runs
 * the hook and then the callback.
 */
#include "OrvBaseMgr.h"

#include <algorithm>

OrvBaseMgr::OrvBaseMgr(std::string name, std::vector<RequestKind> kinds)
    : m_name(std::move(name)), m_kinds(std::move(kinds))
{}

OrvBaseMgr::~OrvBaseMgr() = default;

void OrvBaseMgr::onReplySuccess(RequestKind, const std::string &) {}

bool OrvBaseMgr::onPush(const std::string &, const std::string &body)
{
    return onSetMessage(body);
}

bool OrvBaseMgr::onSetMessage(const std::string &)
{
    return false;
}

int OrvBaseMgr::onReplyFailure(RequestKind kind, const std::string &)
{
    // Example: with kinds {Login, KeepAlive}, KeepAlive gives 1 and an absent kind gives 2, the
    // list size.
    return static_cast<int>(std::find(m_kinds.begin(), m_kinds.end(), kind) - m_kinds.begin());
}

int OrvBaseMgr::onDeleteMessage(const std::string &text, int id)
{
    if (text != m_name)
        return -1;
    onDeleteHook(id);
    if (m_notify)
        m_notify(id);
    return 0;
}

void OrvBaseMgr::onDeleteHook(int) {}

int OrvBaseMgr::hasKind(RequestKind kind) const
{
    return std::find(m_kinds.begin(), m_kinds.end(), kind) != m_kinds.end() ? 0 : -1;
}
