#pragma once

#include "OrvRegion.h"

#include <QObject>

#include <mutex>
#include <vector>

class OrvManageCenter;
class OrvRegionManage;
struct OrvRegionEvent;

// The console's region list for the region page and the task editors. Listens to the region
// manager (session worker), sends region actions for the views (GUI thread) and signals
// changes; GUI-thread receivers get the signals queued.
class OrvRegionListMgr : public QObject
{
    Q_OBJECT

public:
    // Registers the listener with the centre's region manager; requests nothing.
    explicit OrvRegionListMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvRegionListMgr() override;

    // The process-wide object on the centre of the last task install. The first call (on the
    // GUI thread, once logged in) creates it and requests the region list.
    static OrvRegionListMgr *instance();

    std::vector<OrvRegion> regions() const; // a copy, in list order
    bool find(int id, OrvRegion *out) const;

    // Blocking requests (GUI thread), repeated while the channel is busy; the RequestResult
    // (-1 without a centre or manager, or for a code outside 4..6). send applies an accepted
    // action to the list at once (apply); after an accepted add it asks for the list again,
    // since only the server knows the new region's Id.
    int requestList();
    int send(const OrvRegion &region, int code);

    // Code 5 overwrites the region with the same Id (regionChanged), code 6 removes it
    // (regionDeleted); a region with an unknown Id is appended (regionChanged) for codes 4 and
    // 5, and nothing happens for code 6.
    void apply(const OrvRegion &region, int code);

    // The listener body (session worker; public for tests).
    void onEvent(OrvRegionEvent &event);

signals:
    void gotRegionList();
    void regionChanged(int id);
    void regionDeleted(int id);

private:
    OrvRegionManage *manage() const;

    OrvManageCenter *m_center;
    mutable std::mutex m_mutex;
    std::vector<OrvRegion> m_regions; // under m_mutex
};
