/*
 * Builds and sends the call service group exchanges: a table read of the group rows, and one
 * "CallService" write whose Action text picks add, modify or delete. requestList and write hand a
 * packet builder to the inherited send path, which supplies the cseq. Replies come back through
 * handleListReply for the list kind and through isWriteKind for the write kind, so the base can
 * report write results.
 */
#include "OrvMicGroupManage.h"

#include "OrvTermRows.h"

#include <OrvManageCenter.h>

OrvMicGroupManage::OrvMicGroupManage(OrvManageCenter *center)
    // Servers that announce changed group rows do so like the terminal tables.
    : OrvTermFamilyManage(center, OrvManageCenter::MicGroupManage, std::string(), {},
                          "SqlConfig_callservergroup")
{}

const char *OrvMicGroupManage::actionText(int action)
{
    switch (action) {
    case ActionAdd: return "Add";
    case ActionMod: return "Mod";
    case ActionDel: return "Del";
    default: return nullptr;
    }
}

std::string OrvMicGroupManage::buildList(int cseq) const
{
    return buildTableRead(cseq, ListName, ListSql);
}

std::string OrvMicGroupManage::buildGroupWrite(int cseq, const OrvCallServiceGroup &group,
                                               int action) const
{
    const char *text = actionText(action);
    // write rejects unknown actions before building, so the empty result matters only to direct
    // callers.
    if (!text)
        return std::string();
    Json::Value body(Json::objectValue);
    body["Action"] = text;
    // Numbers travel as decimal strings, e.g. groupId 7 becomes "7"; the members are joined by
    // orvJoinIds into one text.
    body["Id"] = std::to_string(group.groupId);
    body["Name"] = group.name;
    body["Mic11Id"] = orvJoinIds(group.members);
    body["CallWaitRule"] = std::to_string(group.callWaitRule);
    body["RingTime"] = std::to_string(group.ringTime);
    return buildWrite(cseq, "CallService", body);
}

int OrvMicGroupManage::requestList()
{
    return requestRows(TermKinds::MicGroupList, [this](int cseq) { return buildList(cseq); });
}

int OrvMicGroupManage::write(const OrvCallServiceGroup &group, int action)
{
    if (!actionText(action))
        return -1;
    return send(TermKinds::CallService,
                [&](int cseq) { return buildGroupWrite(cseq, group, action); });
}

bool OrvMicGroupManage::parseRows(const std::string &body,
                                  std::vector<OrvCallServiceGroup> *out) const
{
    return orvParseCallServiceGroupRows(body, out);
}

bool OrvMicGroupManage::handleListReply(RequestKind kind, const std::string &body)
{
    // Returning false for other kinds lets the base go on to its write check.
    if (kind != TermKinds::MicGroupList)
        return false;
    deliverRows(kind, body);
    return true;
}

bool OrvMicGroupManage::isWriteKind(RequestKind kind) const
{
    return kind == TermKinds::CallService;
}
