/*
 * Keeps a mutex-guarded copy of the region list, fed in two ways. The region manager's listener
 * replaces it with each list reply or drops a deleted Id, and send applies actions the server
 * accepted. Views read copies through regions and find, and learn of changes from the three
 * signals.
 */
#include "OrvRegionListMgr.h"

#include "OrvRegionManage.h"
#include "OrvTaskInstall.h"
#include "OrvTaskKinds.h"
#include "OrvTaskText.h"

#include <OrvManageCenter.h>

#include <algorithm>

OrvRegionListMgr::OrvRegionListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), m_center(center)
{
    // The listener is keyed by this, the same key the destructor clears, so events stop before the
    // object goes away.
    if (OrvRegionManage *m = manage())
        m->listener.set(this, [this](OrvRegionEvent &e) { onEvent(e); });
}

OrvRegionListMgr::~OrvRegionListMgr()
{
    if (OrvRegionManage *m = manage())
        m->listener.clear(this);
}

OrvRegionListMgr *OrvRegionListMgr::instance()
{
    // Initialised once, under the language's guarantee for function statics. Later calls return
    // the same pointer even if the first list request failed.
    static OrvRegionListMgr *mgr = [] {
        auto *created = new OrvRegionListMgr(orvTasksCenter()); // never destroyed
        created->requestList();
        return created;
    }();
    return mgr;
}

OrvRegionManage *OrvRegionListMgr::manage() const
{
    return m_center ? m_center->managerAs<OrvRegionManage>(OrvManageCenter::RegionManage) : nullptr;
}

std::vector<OrvRegion> OrvRegionListMgr::regions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_regions;
}

bool OrvRegionListMgr::find(int id, OrvRegion *out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const OrvRegion &r : m_regions) {
        if (r.id == id) {
            if (out)
                *out = r;
            return true;
        }
    }
    return false;
}

int OrvRegionListMgr::requestList()
{
    OrvRegionManage *m = manage();
    if (!m)
        return -1;
    return orv::task::retryWhileBusy([m] { return m->requestList(); }, orv::task::kListRetryMs);
}

int OrvRegionListMgr::send(const OrvRegion &region, int code)
{
    OrvRegionManage *m = manage();
    if (!m || !orv::task::regionActionWord(code))
        return -1;
    // The lambda captures region and code by reference, which holds only because the request
    // blocks until it returns.
    const int result = orv::task::retryWhileBusy([&] { return m->sendAction(region, code); },
                                                 orv::task::kWriteRetryMs);
    // Only what the server accepted may show: a refused or unanswered action changes nothing.
    if (result != RequestAccepted)
        return result;
    apply(region, code);
    if (code == RegionAdd)
        requestList();
    return result;
}

void OrvRegionListMgr::apply(const OrvRegion &region, int code)
{
    bool changed = false;
    bool deleted = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_regions.begin(), m_regions.end(),
                               [&](const OrvRegion &r) { return r.id == region.id; });
        // Codes 4 and 5 append an unknown Id. Code 4 with an Id already in the list matches
        // neither branch below and changes nothing.
        if (it == m_regions.end()) {
            // Deleting a region the list does not hold must not make it appear.
            if (code == RegionDelete)
                return;
            m_regions.push_back(region);
            changed = true;
        } else if (code == RegionModify) {
            *it = region;
            changed = true;
        } else if (code == RegionDelete) {
            m_regions.erase(it);
            deleted = true;
        }
    }
    // Emitting after the lock is released lets directly connected slots call regions or find
    // without deadlocking on the non-recursive mutex.
    if (changed)
        emit regionChanged(region.id);
    if (deleted)
        emit regionDeleted(region.id);
}

void OrvRegionListMgr::onEvent(OrvRegionEvent &event)
{
    if (event.code == TaskKinds::RegionList) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Moves the rows out of the event, which the event type allows. An empty list reply
            // never reaches this listener, so such a reply cannot clear the list.
            m_regions = std::move(event.regions);
        }
        emit gotRegionList();
    } else if (event.code == TaskKinds::RegionDeleted) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = std::find_if(m_regions.begin(), m_regions.end(),
                                   [&](const OrvRegion &r) { return r.id == event.id; });
            if (it != m_regions.end())
                m_regions.erase(it);
        }
        // Signals even when the Id was not held, so views may get a deletion for a region they
        // never showed.
        emit regionDeleted(event.id);
    }
}
