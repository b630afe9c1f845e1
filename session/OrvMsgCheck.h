#pragma once

#include <string>

// Classifies an XML body by the name of its root element.
class OrvMsgCheck
{
public:
    enum : int {
        BroadcastList = 0, Broadcast, CapList, Cap, FireList, Fire, MicList, Mic, SpchkTermList,
        SpchkTerm,
        TaskList = 10, Task, AmpTaskList, AmpTask, PowerTaskList, PowerTask, VolumeTaskList,
        VolumeTask, BroadcastRegions, Region,
        SchemeList = 20, Scheme, AmpSchemeList, AmpScheme, PowerSchemeList, PowerScheme,
        VolumeSchemeList, VolumeScheme, SwitchPowerList, SwitchPower,
        TerminalList = 30, UserList, User, DeletePlayTask, DeleteAmpTask, DeletePowerTask,
        DeleteVolumeTask, LevelList, Level, Login,
        ServiceLogList = 40, Server, ServerList, TalkbackList, Talkback, TtsList, TtsInfo,
        PlanTaskList, PlanTask, DeletePlanTask, MicGroupList, MicGroup,
        Unknown = 52
    };

    // The root name follows the second "<" (the first opens the XML declaration) up to the
    // first blank, "/" or ">". Empty body, no second "<", empty or unlisted name: Unknown.
    static int classify(const std::string &body);
    static const char *rootName(int index); // nullptr outside 0..51
};
