/*
 * Routes broadcast replies and pushes to three listeners. List replies are parsed as a list, and
 * the two single kinds as one broadcast. A pushed list is split, so the push listener is called
 * once per broadcast.
 */
#include "OrvBroadcastManage.h"

#include "OrvTaskKinds.h"

#include <OrvMsgCheck.h>

OrvBroadcastManage::OrvBroadcastManage()
    : OrvBaseMgr("Broadcast", {TaskKinds::BroadcastList, TaskKinds::BroadcastOne,
                               TaskKinds::BroadcastOther, TaskKinds::BroadcastLast})
{}

void OrvBroadcastManage::onReplySuccess(RequestKind kind, const std::string &body)
{
    if (kind == TaskKinds::BroadcastList) {
        std::vector<OrvBroadcast> list;
        // A body that does not parse reaches no listener.
        if (orv::task::parseBroadcastList(body, &list))
            listListener.call(list);
    } else if (kind == TaskKinds::BroadcastOne || kind == TaskKinds::BroadcastOther) {
        OrvBroadcast one;
        if (orv::task::parseBroadcast(body, &one))
            singleListener.call(one);
    }
}

bool OrvBroadcastManage::onSetMessage(const std::string &text)
{
    // Any other root is declined with false before any parsing.
    if (OrvMsgCheck::classify(text) != OrvMsgCheck::BroadcastList)
        return false;
    // The root holds broadcasts; read as one broadcast it would give the list element's
    // (absent) attributes and drop every description.
    std::vector<OrvBroadcast> list;
    if (!orv::task::parseBroadcastList(text, &list))
        return false;
    // Each listener gets a non-const reference and may move from it, since the local vector is
    // dropped afterwards.
    for (OrvBroadcast &b : list)
        pushListener.call(b);
    return true;
}
