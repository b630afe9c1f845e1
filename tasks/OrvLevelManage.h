#pragma once

#include "OrvLevel.h"
#include "OrvTaskCallback.h"

#include <OrvBaseMgr.h>

#include <vector>

// Reads the server's level table ("LevelList", by reply 144 or by push) and hands it to its one
// listener, the level store. Handlers run on the session worker.
class OrvLevelManage : public OrvBaseMgr
{
public:
    OrvLevelManage();

    // OrvBaseMgr
    void onReplySuccess(RequestKind kind, const std::string &body) override;
    // Taken for a "LevelList" or "Level" root; only a "LevelList" delivers.
    bool onSetMessage(const std::string &text) override;

    OrvTaskCallback<std::vector<OrvLevel> &> listener;

private:
    void deliver(const std::string &body);
};
