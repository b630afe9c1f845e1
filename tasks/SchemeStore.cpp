/*
 * Caches scheme lists per kind for the views. Four listeners, registered on the centre's scheme
 * manager, feed the cache, and one mutex guards it. Reads (list, find, current) answer from the
 * cache, and list sends a request only while its kind has no list yet. Writes go to the manager
 * with busy retries and reach the cache only through the listener callbacks, except add, which
 * sets current() when accepted. Each listener updates the cache under the lock and notifies the
 * kind's view interface after releasing it.
 */
#include "SchemeStore.h"

#include "OrvSchemeManage.h"
#include "OrvTaskInstall.h"
#include "OrvTaskText.h"

#include <OrvCreateViewCtrMgr.h>
#include <OrvManageCenter.h>
#include <OrvQtViewCtrl.h>

#include <algorithm>

// m_center starts null so that bind finds no earlier manager to unregister from before it stores
// center and registers.
SchemeStore::SchemeStore(OrvManageCenter *center) : m_center(nullptr)
{
    for (int k = 0; k < SchemeKindCount; ++k) {
        m_controllers[k] = OrvCreateViewCtrMgr::instance().createController();
        // Each kind's controller doubles as its default view interface until setViewInterface
        // replaces it.
        m_views[k] = m_controllers[k];
    }
    bind(center);
}

SchemeStore::~SchemeStore()
{
    // The listeners keyed on this store are removed before the controllers are deleted.
    if (OrvSchemeManage *m = manage()) {
        m->listListener.clear(this);
        m->addedListener.clear(this);
        m->updatedListener.clear(this);
        m->deletedListener.clear(this);
    }
    // The store owns only the controllers; interfaces given to setViewInterface are not deleted.
    for (OrvQtViewCtrl *c : m_controllers)
        delete c;
}

SchemeStore *SchemeStore::instance()
{
    static SchemeStore *store = new SchemeStore(orvTasksCenter()); // never destroyed
    return store;
}

void SchemeStore::bind(OrvManageCenter *center)
{
    // Clearing the old manager's listeners first keeps a rebind from leaving the store registered
    // with two managers.
    if (OrvSchemeManage *old = manage()) {
        old->listListener.clear(this);
        old->addedListener.clear(this);
        old->updatedListener.clear(this);
        old->deletedListener.clear(this);
    }
    m_center = center;
    OrvSchemeManage *m = manage();
    // Without a scheme manager the store stays unregistered, and every write returns -1.
    if (!m)
        return;
    m->listListener.set(this, [this](std::vector<OrvScheme> &l, int k) { onList(l, k); });
    m->addedListener.set(this, [this](OrvScheme &s, int k) { onAdded(s, k); });
    m->updatedListener.set(this, [this](OrvScheme &s, int k) { onUpdated(s, k); });
    m->deletedListener.set(this, [this](int id, int k) { onDeleted(id, k); });
}

OrvSchemeManage *SchemeStore::manage() const
{
    return m_center ? m_center->managerAs<OrvSchemeManage>(OrvManageCenter::SchemeManage) : nullptr;
}

bool SchemeStore::list(int kind, std::vector<OrvScheme> *out)
{
    if (kind < 0 || kind >= SchemeKindCount)
        return false;
    {
        // The lock is scoped so that it is released before the request is retried, and a listener
        // can still store a reply meanwhile.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lists[kind]) {
            if (out)
                *out = *m_lists[kind];
            return true;
        }
    }
    if (OrvSchemeManage *m = manage()) {
        // The result is ignored, and false is returned even when the request went out, so callers
        // wait for the view's list notification.
        orv::task::retryWhileBusy([m, kind] { return m->requestList(kind); },
                                  orv::task::kListRetryMs);
    }
    return false;
}

bool SchemeStore::find(int id, int kind, OrvScheme *out) const
{
    if (kind < 0 || kind >= SchemeKindCount)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // find never requests a list: before a kind's first reply it is always false.
    if (!m_lists[kind])
        return false;
    for (const OrvScheme &s : *m_lists[kind]) {
        if (s.id == id) {
            if (out)
                *out = s;
            return true;
        }
    }
    return false;
}

OrvScheme SchemeStore::current() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

int SchemeStore::add(const OrvScheme &scheme, int kind)
{
    OrvSchemeManage *m = manage();
    if (!m)
        return -1;
    const int result =
        orv::task::retryWhileBusy([&] { return m->add(scheme, kind); }, orv::task::kWriteRetryMs);
    // Only an accepted add sets current(); onAdded later overwrites it with the server's record.
    if (result == RequestAccepted) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_current = scheme;
    }
    return result;
}

int SchemeStore::modify(const OrvScheme &scheme, int kind)
{
    OrvSchemeManage *m = manage();
    if (!m)
        return -1;
    // The cache stays unchanged here; the change arrives through onUpdated.
    return orv::task::retryWhileBusy([&] { return m->modify(scheme, kind); },
                                     orv::task::kWriteRetryMs);
}

int SchemeStore::toggle(OrvScheme *scheme, int kind)
{
    OrvSchemeManage *m = manage();
    if (!m || !scheme)
        return -1;
    // Example: enable 0 becomes 1, and 1 or 5 becomes 0. The caller's record keeps the new value
    // even when the request fails.
    scheme->enable = scheme->enable == 0 ? 1 : 0;
    // Inverted once: the retries send the same record.
    return orv::task::retryWhileBusy([&] { return m->modify(*scheme, kind); },
                                     orv::task::kWriteRetryMs);
}

int SchemeStore::remove(const OrvScheme &scheme, int kind)
{
    OrvSchemeManage *m = manage();
    if (!m)
        return -1;
    return orv::task::retryWhileBusy([&] { return m->remove(scheme, kind); },
                                     orv::task::kWriteRetryMs);
}

OrvQtViewCtrl *SchemeStore::viewController(int kind) const
{
    return kind >= 0 && kind < SchemeKindCount ? m_controllers[kind] : nullptr;
}

void SchemeStore::setViewInterface(int kind, OrvViewBaseCtr *view)
{
    if (kind < 0 || kind >= SchemeKindCount)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_views[kind] = view;
}

OrvViewBaseCtr *SchemeStore::view(int kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // kind is not range-checked here; the listener bodies check it before calling.
    return m_views[kind];
}

bool SchemeStore::putLocked(const OrvScheme &scheme, int kind)
{
    // Before its first list reply a kind has no list; one made here from a single scheme would
    // pass for the whole list and the full one would never be asked for.
    if (!m_lists[kind])
        return false;
    std::vector<OrvScheme> &l = *m_lists[kind];
    auto it =
        std::find_if(l.begin(), l.end(), [&](const OrvScheme &s) { return s.id == scheme.id; });
    if (it != l.end()) {
        *it = scheme;
        return true;
    }
    // An append also returns false, so onUpdated reports it as an add.
    l.push_back(scheme);
    return false;
}

void SchemeStore::onList(const std::vector<OrvScheme> &list, int kind)
{
    if (kind < 0 || kind >= SchemeKindCount)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first reply creates the list; from then on putLocked and onDeleted edit it in place.
        m_lists[kind] = list;
    }
    // view() takes m_mutex again, so it must run after the scope above; std::mutex is not
    // recursive.
    if (OrvViewBaseCtr *v = view(kind))
        v->notifyListChanged();
}

void SchemeStore::onAdded(const OrvScheme &scheme, int kind)
{
    if (kind < 0 || kind >= SchemeKindCount)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_current = scheme;
        // The return value is ignored: an add that overwrote an existing Id, or that found no
        // list, still notifies an add.
        putLocked(scheme, kind);
    }
    if (OrvViewBaseCtr *v = view(kind))
        v->notifyAdded(scheme.id);
}

void SchemeStore::onUpdated(const OrvScheme &scheme, int kind)
{
    if (kind < 0 || kind >= SchemeKindCount)
        return;
    bool replaced;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_current = scheme;
        replaced = putLocked(scheme, kind);
    }
    if (OrvViewBaseCtr *v = view(kind)) {
        // Example: an update for Id 7 that is not in the list appends it and sends notifyAdded(7).
        if (replaced)
            v->notifyUpdated(scheme.id);
        else
            v->notifyAdded(scheme.id);
    }
}

void SchemeStore::onDeleted(int id, int kind)
{
    if (kind < 0 || kind >= SchemeKindCount)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A delete that arrives before the first list reply only notifies the view.
        if (m_lists[kind]) {
            std::vector<OrvScheme> &l = *m_lists[kind];
            auto it =
                std::find_if(l.begin(), l.end(), [id](const OrvScheme &s) { return s.id == id; });
            // Only the first entry with that Id is erased.
            if (it != l.end())
                l.erase(it);
        }
    }
    if (OrvViewBaseCtr *v = view(kind))
        v->notifyRemoved(id);
}
