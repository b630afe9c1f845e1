/*
 * Builds the region list query and the "BroadRegion" action posts, and sends them through the
 * centre as blocking requests. It turns the list reply and the delete hook into OrvRegionEvent
 * calls on the one listener.
 */
#include "OrvRegionManage.h"

#include "OrvTaskKinds.h"

#include <OrvCommandRequest.h>
#include <OrvJson.h>
#include <OrvManageCenter.h>

// Registers kinds 140 to 143 with the base under the name "Region".
OrvRegionManage::OrvRegionManage(OrvManageCenter *center)
    : OrvBaseMgr("Region", {140, 141, 142, 143}), m_center(center)
{}

std::string OrvRegionManage::buildListRequest(int cseq)
{
    return OrvCommandRequest::configQuery(cseq, "RegionList", "select * from region");
}

std::string OrvRegionManage::buildActionRequest(int cseq, const OrvRegion &region, int code)
{
    const char *word = orv::task::regionActionWord(code);
    if (!word)
        return std::string();
    Json::Value body(Json::objectValue);
    body["Action"] = word;
    // Id goes as decimal text, and TerminalId as the blank-separated member ids: members 3 and 17
    // give "3 17".
    body["Id"] = std::to_string(region.id);
    body["Name"] = region.name;
    body["TerminalId"] = region.terminalIdText();
    return OrvCommandRequest::typedPost(cseq, "BroadRegion", orv::writeJson(body));
}

int OrvRegionManage::requestList()
{
    if (!m_center)
        return -1;
    return m_center->request(OrvManageCenter::RegionManage, TaskKinds::RegionList,
                             buildListRequest);
}

int OrvRegionManage::sendAction(const OrvRegion &region, int code)
{
    if (!m_center || !orv::task::regionActionWord(code))
        return -1;
    return m_center->request(OrvManageCenter::RegionManage, TaskKinds::RegionAction,
                             [&](int cseq) { return buildActionRequest(cseq, region, code); });
}

void OrvRegionManage::onReplySuccess(RequestKind kind, const std::string &body)
{
    // Actions (142) deliver nothing: the registry applies a sent action itself, and the
    // server reports deletions with a "Region" delete message.
    if (kind != TaskKinds::RegionList)
        return;
    OrvRegionEvent event;
    event.code = TaskKinds::RegionList;
    // An unparsable or empty list calls no one, so the listener's last list stays in place.
    if (orv::task::parseRegionRows(body, &event.regions) && !event.regions.empty())
        listener.call(event);
}

void OrvRegionManage::onDeleteHook(int id)
{
    OrvRegionEvent event;
    event.code = TaskKinds::RegionDeleted;
    event.id = id;
    listener.call(event);
}
