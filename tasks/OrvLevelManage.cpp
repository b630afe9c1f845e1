/*
 * Feeds the single level listener from both the reply and pushed text through one
 * parse-and-deliver path.
 */
#include "OrvLevelManage.h"

#include "OrvTaskKinds.h"

#include <OrvMsgCheck.h>

// Five kinds are registered, but only the LevelList reply reaches deliver; the others are ignored.
OrvLevelManage::OrvLevelManage() : OrvBaseMgr("Level", {144, 145, 146, 147, 148}) {}

void OrvLevelManage::deliver(const std::string &body)
{
    std::vector<OrvLevel> levels;
    if (orv::task::parseLevelList(body, &levels))
        listener.call(levels);
}

void OrvLevelManage::onReplySuccess(RequestKind kind, const std::string &body)
{
    if (kind == TaskKinds::LevelList)
        deliver(body);
}

bool OrvLevelManage::onSetMessage(const std::string &text)
{
    const int root = OrvMsgCheck::classify(text);
    if (root != OrvMsgCheck::LevelList && root != OrvMsgCheck::Level)
        return false;
    deliver(text);
    return true;
}
