/*
 * Keeps the console's copy of the sound-source table and tells the views about it. Requests go
 * from the GUI thread through the sound-source manager. Its events come back on the session worker
 * into onEvent, which updates the list and its Id index under the recursive mutex and then emits
 * the matching signal. A delete works in three steps: send() records the pending task, the delete
 * reply's event reads its Id, and send() clears it once the request returns.
 */
#include "OrvSsTaskDataMgr.h"

#include "OrvSsTaskManage.h"
#include "OrvTaskInstall.h"
#include "OrvTaskKinds.h"
#include "OrvTaskText.h"

#include <OrvManageCenter.h>

OrvSsTaskDataMgr::OrvSsTaskDataMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), m_center(center)
{
    // With no centre or no sound-source manager, no listener is registered and the object never
    // receives events.
    if (OrvSsTaskManage *m = manage())
        m->listener.set(this, [this](OrvSsTaskEvent &e) { onEvent(e); });
}

OrvSsTaskDataMgr::~OrvSsTaskDataMgr()
{
    if (OrvSsTaskManage *m = manage())
        m->listener.clear(this);
}

// The function-local static is initialised once even when several threads call at once, so only
// one object is ever created and only one list request is sent.
OrvSsTaskDataMgr *OrvSsTaskDataMgr::instance()
{
    static OrvSsTaskDataMgr *mgr = [] {
        auto *created = new OrvSsTaskDataMgr(orvTasksCenter()); // never destroyed
        // When no centre is installed yet, manage() returns nullptr, this returns -1 and the list
        // stays empty until requestList() is called again.
        created->requestList();
        return created;
    }();
    return mgr;
}

OrvSsTaskManage *OrvSsTaskDataMgr::manage() const
{
    return m_center ? m_center->managerAs<OrvSsTaskManage>(OrvManageCenter::SsTaskManage) : nullptr;
}

std::vector<SoundSourceTask> OrvSsTaskDataMgr::snapshot() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_tasks;
}

bool OrvSsTaskDataMgr::find(int id, SoundSourceTask *out) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_index.find(id);
    if (it == m_index.end())
        return false;
    // A null out only tests whether the Id is present.
    if (out)
        *out = m_tasks[it->second];
    return true;
}

int OrvSsTaskDataMgr::pendingDeleteId() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_pendingDelete.id;
}

int OrvSsTaskDataMgr::requestList()
{
    OrvSsTaskManage *m = manage();
    if (!m)
        return -1;
    // At most 100 tries with 10 ms pauses, so a busy channel holds the caller for about a second
    // of pauses before the busy answer is returned.
    return orv::task::retryWhileBusy([m] { return m->requestList(); }, orv::task::kListRetryMs);
}

int OrvSsTaskDataMgr::send(const SoundSourceTask &task, int action)
{
    OrvSsTaskManage *m = manage();
    if (!m)
        return -1;
    if (action == SsTaskDelete) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // The Id has to be stored before the request goes out, because the delete reply's event
        // reads it on the worker, possibly before sendAction returns.
        m_pendingDelete = task;
    }
    const int result = orv::task::retryWhileBusy([&] { return m->sendAction(task, action); },
                                                 orv::task::kWriteRetryMs);
    if (action == SsTaskDelete) {
        // The reply, if any, has been handled by now; one that comes later is dropped by the
        // centre and must not find this Id.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_pendingDelete.id = 0;
    }
    return result;
}

void OrvSsTaskDataMgr::reindexLocked()
{
    // Rebuilt in full, because an erase shifts every later position by one.
    m_index.clear();
    m_index.reserve(m_tasks.size());
    for (size_t i = 0; i < m_tasks.size(); ++i)
        m_index.emplace(m_tasks[i].id, i); // keeps the first of equal Ids
}

void OrvSsTaskDataMgr::onEvent(OrvSsTaskEvent &event)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    switch (event.code) {
    case TaskKinds::SsTaskList:
        // The event's list is moved in; the manager's event is not used after the listener
        // returns.
        m_tasks = std::move(event.tasks);
        reindexLocked();
        emit gotTaskList();
        break;
    case TaskKinds::SsTaskModify:
        for (SoundSourceTask &t : event.tasks) {
            const int id = t.id;
            auto it = m_index.find(id);
            if (it != m_index.end()) {
                m_tasks[it->second] = std::move(t);
            } else {
                // A pushed row with an unknown Id is appended, so an added task shows up as
                // taskChanged rather than as a new list.
                m_index.emplace(id, m_tasks.size());
                m_tasks.push_back(std::move(t));
            }
            emit taskChanged(id);
        }
        break;
    case TaskKinds::SsTaskDelete: {
        const int id = m_pendingDelete.id;
        // An accepted reply counts as a success only when its body is empty. A non-empty body,
        // even on an accepted reply, is reported through taskDeleteFailed with that text.
        if (event.accepted && event.text.empty()) {
            auto it = m_index.find(id);
            // An Id of 0 or one not in the list emits nothing, so a late reply after send() has
            // cleared the pending task is silently dropped.
            if (it != m_index.end()) {
                m_tasks.erase(m_tasks.begin() + static_cast<std::ptrdiff_t>(it->second));
                reindexLocked();
                emit taskDeleted(id);
            }
        } else {
            // A refusal is a failure even without a text; the server still has the task.
            emit taskDeleteFailed(
                event.text.empty() ? QStringLiteral("Delete Error!")
                                   : QString::fromUtf8(event.text.c_str(), int(event.text.size())));
        }
        m_pendingDelete.id = 0;
        break;
    }
    default: break;
    }
}
