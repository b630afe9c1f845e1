/*
 * Keeps the console's copy of the level table. The level manager's listener calls set on the
 * session worker, which replaces the list under the mutex and then notifies the view outside it.
 * find reads the list under the same mutex from the GUI thread. bind moves the listener
 * registration from one centre to another, and the destructor removes the registration before
 * deleting the controller.
 */
#include "LevelStore.h"

#include "OrvLevelManage.h"
#include "OrvTaskInstall.h"

#include <OrvCreateViewCtrMgr.h>
#include <OrvManageCenter.h>
#include <OrvQtViewCtrl.h>

namespace {

OrvLevelManage *levelManage(OrvManageCenter *center)
{
    // A null centre yields no manager, so bind(nullptr) only unregisters.
    return center ? center->managerAs<OrvLevelManage>(OrvManageCenter::LevelManage) : nullptr;
}

} // namespace

LevelStore::LevelStore(OrvManageCenter *center)
    : m_controller(OrvCreateViewCtrMgr::instance().createController()), m_view(m_controller)
{
    bind(center);
}

LevelStore::~LevelStore()
{
    if (OrvLevelManage *m = levelManage(m_center))
        m->listener.clear(this);
    delete m_controller;
}

LevelStore *LevelStore::instance()
{
    static LevelStore *store = new LevelStore(orvTasksCenter()); // never destroyed
    return store;
}

void LevelStore::bind(OrvManageCenter *center)
{
    // Unregistering from the old manager first leaves one registration, so after a rebind only the
    // new centre calls set.
    if (OrvLevelManage *old = levelManage(m_center))
        old->listener.clear(this);
    m_center = center;
    if (OrvLevelManage *m = levelManage(center))
        m->listener.set(this, [this](std::vector<OrvLevel> &levels) { set(levels); });
}

void LevelStore::set(const std::vector<OrvLevel> &levels)
{
    OrvViewBaseCtr *view;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_levels)
            m_levels.emplace();
        m_levels->assign(levels.begin(), levels.end());
        // The view pointer is copied under the lock and used after it is released. A notify that
        // calls back into find therefore does not wait on a mutex this thread holds.
        view = m_view;
    }
    if (view)
        view->notifyListChanged();
}

int LevelStore::find(int type, OrvLevel *out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_levels)
        return -1;
    // This is a linear scan; when two entries share a type, the first in server order is returned.
    for (const OrvLevel &l : *m_levels) {
        if (l.type == type) {
            if (out)
                *out = l;
            return 0;
        }
    }
    return -1;
}

void LevelStore::setViewInterface(OrvViewBaseCtr *view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_view = view;
}
