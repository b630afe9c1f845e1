#pragma once

#include "OrvBroadcast.h"
#include "OrvTaskCallback.h"

#include <OrvBaseMgr.h>

#include <vector>

// Reads the server's XML broadcast descriptions (list and single) and hands them to listeners;
// the console sends it no request. Handlers run on the session worker; listeners may move out
// of what they receive.
class OrvBroadcastManage : public OrvBaseMgr
{
public:
    OrvBroadcastManage();

    // OrvBaseMgr
    void onReplySuccess(RequestKind kind, const std::string &body) override;
    // A "BroadcastList" body: each of its broadcasts goes to the push listener in order.
    bool onSetMessage(const std::string &text) override;

    OrvTaskCallback<std::vector<OrvBroadcast> &> listListener;
    OrvTaskCallback<OrvBroadcast &> singleListener;
    OrvTaskCallback<OrvBroadcast &> pushListener;
};
