#pragma once

#include "OrvRegion.h"
#include "OrvTaskCallback.h"

#include <OrvBaseMgr.h>

#include <string>
#include <vector>

class OrvManageCenter;

// What the region manager hands its listener: code 140 with the parsed list in regions, code
// 143 with the Id of a "Region" delete message in id. The listener may move out of it.
struct OrvRegionEvent
{
    int code = 0;
    std::vector<OrvRegion> regions;
    int id = 0;
};

// Request manager of broadcast regions: the list query, the "BroadRegion" actions, the list
// reply and the "Region" delete message. Handlers run on the session worker.
class OrvRegionManage : public OrvBaseMgr
{
public:
    explicit OrvRegionManage(OrvManageCenter *center);

    static std::string buildListRequest(int cseq);
    // Empty for a code outside 4..6.
    static std::string buildActionRequest(int cseq, const OrvRegion &region, int code);

    // Blocking requests (GUI thread): the RequestResult, -1 without a centre or for a code
    // outside 4..6.
    int requestList();
    int sendAction(const OrvRegion &region, int code);

    // OrvBaseMgr
    void onReplySuccess(RequestKind kind, const std::string &body) override;
    void onDeleteHook(int id) override;

    OrvTaskCallback<OrvRegionEvent &> listener;

private:
    OrvManageCenter *m_center;
};
