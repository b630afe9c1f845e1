#pragma once

#include "SoundSourceTask.h"

#include <QObject>
#include <QString>

#include <mutex>
#include <unordered_map>
#include <vector>

class OrvManageCenter;
class OrvSsTaskManage;
struct OrvSsTaskEvent;

// The console's copy of the sound-source table, behind every task page. Listens to the
// sound-source manager (session worker), sends the task actions for the views (GUI thread) and
// tells the views about changes with its signals, which reach GUI-thread receivers queued.
//
// The list and the pending-delete task are guarded by one recursive mutex: a view holds it with
// lock()/unlock() while it iterates tasks(); a slot that locks again on the same thread does not
// block. (A standard recursive mutex rather than Qt's: the race checker sees its ordering.)
class OrvSsTaskDataMgr : public QObject
{
    Q_OBJECT

public:
    // Registers the listener with the centre's sound-source manager; requests nothing.
    explicit OrvSsTaskDataMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvSsTaskDataMgr() override;

    // The process-wide object on the centre of the last task install. The first call (on the
    // GUI thread, once logged in) creates it and requests the task list.
    static OrvSsTaskDataMgr *instance();

    void lock() const { m_mutex.lock(); }
    void unlock() const { m_mutex.unlock(); }
    // The list; only while holding lock(). Send nothing while holding it: the reply's listener
    // needs the mutex before the request can complete.
    const std::vector<SoundSourceTask> &tasks() const { return m_tasks; }
    // A copy of the list, taken under the mutex.
    std::vector<SoundSourceTask> snapshot() const;
    // Copies the task with that Id into out; false when absent.
    bool find(int id, SoundSourceTask *out) const;
    int pendingDeleteId() const;

    // Blocking requests (GUI thread), repeated while the channel is busy. requestList: 247,
    // the list arrives as gotTaskList(). send: for delete, remembers a copy of task as the
    // pending-delete task first. Both return the RequestResult: 0 accepted, -1 no centre or
    // manager, 1 refused, 3 no reply in time, 4 not connected. A refused delete also arrives as
    // taskDeleteFailed.
    int requestList();
    int send(const SoundSourceTask &task, int action);

    // The listener body (session worker; public for tests).
    void onEvent(OrvSsTaskEvent &event);

signals:
    void gotTaskList();
    void taskChanged(int id);
    void taskDeleted(int id);
    void taskDeleteFailed(QString text);

private:
    OrvSsTaskManage *manage() const;
    void reindexLocked();

    OrvManageCenter *m_center;
    mutable std::recursive_mutex m_mutex;
    std::vector<SoundSourceTask> m_tasks;    // under m_mutex
    std::unordered_map<int, size_t> m_index; // Id -> first position, under m_mutex
    SoundSourceTask m_pendingDelete;         // under m_mutex
};
