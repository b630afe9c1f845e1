/*
 * Maps an XML body to the index of its root element's name in a table whose order matches the
 * header's enum, and maps an index back to that name. classify finds the name after the second "<"
 * and searches the table for it; rootName reads the table at an index.
 */
#include "OrvMsgCheck.h"

#include <cstring>

namespace {
// Index i holds the name of enum value i, so classify returns the table position itself; any
// change to this order must be made in the header enum too.
const char *const kRoots[] = {
    "BroadcastList", "Broadcast", "CapList", "Cap", "FireList", "Fire", "MicList", "Mic",
    "SpchkTermList", "SpchkTerm",
    "TaskList", "Task", "AmpTaskList", "AmpTask", "PowerTaskList", "PowerTask", "VolumeTaskList",
    "VolumeTask", "BroadcastRegions", "Region",
    "SchemeList", "Scheme", "AmpSchemeList", "AmpScheme", "PowerSchemeList", "PowerScheme",
    "VolumeSchemeList", "VolumeScheme", "SwitchPowerList", "SwitchPower",
    "TerminalList", "UserList", "User", "DeletePlayTask", "DeleteAmpTask", "DeletePowerTask",
    "DeleteVolumeTask", "LevelList", "Level", "Login",
    "ServiceLogList", "Server", "ServerList", "TalkbackList", "Talkback", "TtsList", "TtsInfo",
    "PlanTaskList", "PlanTask", "DeletePlanTask", "MicGroupList", "MicGroup",
};
constexpr int kCount = sizeof kRoots / sizeof kRoots[0];
// Keeps the table's length equal to Unknown, so no listed name can map to the no-match value.
static_assert(kCount == 52, "root table has 52 names");
} // namespace

int OrvMsgCheck::classify(const std::string &body)
{
    if (body.empty())
        return Unknown;
    const size_t first = body.find('<');
    if (first == std::string::npos)
        return Unknown;
    const size_t second = body.find('<', first + 1);
    if (second == std::string::npos)
        return Unknown;
    const size_t nameStart = second + 1;
    // Example: for <?xml version="1.0"?><Mic id="3"> the second "<" opens Mic and the name ends at
    // the blank, giving "Mic", index 7; with no blank, "/" or ">" after it, the name runs to the
    // end of the body.
    const size_t nameEnd = body.find_first_of(" />", nameStart);
    const std::string name =
        body.substr(nameStart, nameEnd == std::string::npos ? std::string::npos
                                                             : nameEnd - nameStart);
    if (name.empty())
        return Unknown;
    // Exact, case-sensitive comparison, so "mic" or "Mic2" gives Unknown.
    for (int i = 0; i < kCount; ++i) {
        if (name == kRoots[i])
            return i;
    }
    return Unknown;
}

const char *OrvMsgCheck::rootName(int index)
{
    // Unknown (52) is outside the table as well and yields nullptr.
    return index >= 0 && index < kCount ? kRoots[index] : nullptr;
}
