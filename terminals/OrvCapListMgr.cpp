/*
 * Keeps the registry of capture units in step with the capture manager and reports changes through
 * Qt signals. attach registers three listeners once per owner and runs again before each request,
 * so a manager that appears later still gets them. List replies refill the whole registry;
 * terminal updates and successful writes or removals change single entries.
 */
#include "OrvCapListMgr.h"

#include "OrvCapManage.h"
#include "OrvTerminalInstall.h"

OrvCapListMgr::OrvCapListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center)
{
    attach();
}

OrvCapListMgr::~OrvCapListMgr()
{
    if (auto *m = manage<OrvCapManage>(OrvManageCenter::CapManage)) {
        m->listDelivery.clear(this);
        m->terminalUpdate.clear(this);
        m->writeReply.clear(this);
    }
}

OrvCapListMgr *OrvCapListMgr::instance()
{
    static OrvCapListMgr *mgr = new OrvCapListMgr(orvTerminalCenter());
    return mgr;
}

OrvCapManage *OrvCapListMgr::attach()
{
    auto *m = manage<OrvCapManage>(OrvManageCenter::CapManage);
    if (!m)
        return nullptr;
    // The owner check stops repeated attach calls from resetting listeners this object already
    // holds.
    if (m->listDelivery.owner() != this) {
        m->listDelivery.set(this, [this](RequestKind k, std::vector<OrvCap> &rows) {
            // The delivery listener is shared by the family's kinds; only CapList rows fill the
            // registry.
            if (k != TermKinds::CapList)
                return;
            m_registry.fill(std::move(rows));
            emit gotCapList();
        });
    }
    if (m->terminalUpdate.owner() != this) {
        m->terminalUpdate.set(this, [this](OrvCap &cap) {
            const int id = cap.terminalId;
            // A put that reports NotCreated emits no signal.
            if (m_registry.put(std::move(cap)) != Registry::NotCreated)
                emit capChanged(id);
        });
    }
    if (m->writeReply.owner() != this) {
        m->writeReply.set(
            this, [this](RequestKind k, bool ok, const std::string &) { writeReplied(k, ok); });
    }
    return m;
}

int OrvCapListMgr::requestList()
{
    OrvCapManage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([m] { return m->requestList(); }, orv::kListRetryMs);
}

int OrvCapListMgr::writeSettings(const OrvCap &cap)
{
    OrvCapManage *m = attach();
    if (!m)
        return -1;
    return writeAndApply(
        TermKinds::CapM03Set, [&] { return m->writeSettings(cap); },
        [this, cap] {
            if (m_registry.put(cap) != Registry::NotCreated)
                emit capChanged(cap.terminalId);
        },
        orv::kWriteRetryMs);
}

int OrvCapListMgr::removeTerminal(int terminalId)
{
    OrvCapManage *m = attach();
    OrvCap cap;
    // A terminal that is not in the registry returns -1 without any request being sent.
    if (!m || !m_registry.get(terminalId, &cap))
        return -1;
    return writeAndApply(
        TermKinds::RemoveDevice, [&] { return m->remove(cap); },
        [this, terminalId] {
            // capDeleted is emitted only when the registry's remove returns 0.
            if (m_registry.remove(terminalId) == 0)
                emit capDeleted(terminalId);
        },
        orv::kWriteRetryMs);
}
