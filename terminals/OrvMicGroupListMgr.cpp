/*
 * Keeps the registry of call-service groups for OrvMicGroupManage, setting the manager's list,
 * update and write-reply slots directly instead of through listenRows. attach runs before each
 * operation, so the slots are set once the manager exists. A new group is re-read from the full
 * list, while modify and delete update the registry locally through writeAndApply, and write
 * replies reach writeReplied.
 */
#include "OrvMicGroupListMgr.h"

#include "OrvMicGroupManage.h"
#include "OrvTerminalInstall.h"

OrvMicGroupListMgr::OrvMicGroupListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center)
{
    attach();
}

OrvMicGroupListMgr::~OrvMicGroupListMgr()
{
    if (auto *m = manage<OrvMicGroupManage>(OrvManageCenter::MicGroupManage)) {
        m->listDelivery.clear(this);
        m->terminalUpdate.clear(this);
        m->writeReply.clear(this);
    }
}

OrvMicGroupListMgr *OrvMicGroupListMgr::instance()
{
    static OrvMicGroupListMgr *mgr = new OrvMicGroupListMgr(orvTerminalCenter());
    return mgr;
}

OrvMicGroupManage *OrvMicGroupListMgr::attach()
{
    auto *m = manage<OrvMicGroupManage>(OrvManageCenter::MicGroupManage);
    if (!m)
        return nullptr;
    if (m->listDelivery.owner() != this) {
        m->listDelivery.set(this, [this](RequestKind k, std::vector<OrvCallServiceGroup> &rows) {
            // Replies of other kinds arriving on this slot are ignored.
            if (k != TermKinds::MicGroupList)
                return;
            m_registry.fill(std::move(rows));
            emit gotGroupList();
        });
    }
    if (m->terminalUpdate.owner() != this) {
        m->terminalUpdate.set(this, [this](OrvCallServiceGroup &group) {
            // The id is read before group is moved into the registry.
            const int id = group.groupId;
            // Any put result other than NotCreated emits groupChanged.
            if (m_registry.put(std::move(group)) != Registry::NotCreated)
                emit groupChanged(id);
        });
    }
    if (m->writeReply.owner() != this) {
        m->writeReply.set(
            this, [this](RequestKind k, bool ok, const std::string &) { writeReplied(k, ok); });
    }
    return m;
}

int OrvMicGroupListMgr::requestList()
{
    OrvMicGroupManage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([m] { return m->requestList(); }, orv::kListRetryMs);
}

int OrvMicGroupListMgr::addGroup(const OrvCallServiceGroup &group)
{
    OrvMicGroupManage *m = attach();
    if (!m)
        return -1;
    const int result = orv::retryWhileBusy(
        [&] { return m->write(group, OrvMicGroupManage::ActionAdd); }, orv::kWriteRetryMs);
    if (result == RequestAccepted)
        requestList(); // the server numbers the group; a failed re-read keeps the previous table
    return result;
}

int OrvMicGroupListMgr::modifyGroup(const OrvCallServiceGroup &group)
{
    OrvMicGroupManage *m = attach();
    if (!m)
        return -1;
    return writeAndApply(
        TermKinds::CallService, [&] { return m->write(group, OrvMicGroupManage::ActionMod); },
        [this, group] {
            // The group is copied into the lambda, so the caller's object is not needed when the
            // apply step runs.
            if (m_registry.put(group) != Registry::NotCreated)
                emit groupChanged(group.groupId);
        },
        orv::kWriteRetryMs);
}

int OrvMicGroupListMgr::deleteGroup(const OrvCallServiceGroup &group)
{
    OrvMicGroupManage *m = attach();
    if (!m)
        return -1;
    // Deletion uses the same CallService kind as add and modify; only the action value tells the
    // writes apart.
    return writeAndApply(
        TermKinds::CallService, [&] { return m->write(group, OrvMicGroupManage::ActionDel); },
        [this, group] {
            if (m_registry.remove(group.groupId) == 0)
                emit groupDeleted(group.groupId);
        },
        orv::kWriteRetryMs);
}
