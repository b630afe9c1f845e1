#pragma once

#include <OrvTypes.h>

// The RequestKind codes of the task managers. A code travels with a request from the sender to
// the reply handlers; each manager answers only to its own range.
namespace TaskKinds {

// XML play tasks (OrvPlayTaskManage): 13 to 19; plan tasks (OrvPlanManage): 215 to 221.
constexpr RequestKind PlayTaskBase = 13;
constexpr RequestKind PlanTaskBase = 215;
constexpr int TaskKindSpan = 7;

// Schemes (OrvSchemeManage): list 79 + 4k, add 80 + 4k, modify 81 + 4k, delete 82 + 4k for the
// scheme kind k (0 timer plan, 1 amplifier, 2 power, 3 volume).
constexpr RequestKind SchemeFirst = 79;
constexpr RequestKind SchemeLast = 94;
constexpr RequestKind TimerPlanList = 79;
constexpr RequestKind TimerPlanAdd = 80;
constexpr RequestKind TimerPlanModify = 81;
constexpr RequestKind TimerPlanDelete = 82;

// Broadcast descriptions (OrvBroadcastManage).
constexpr RequestKind BroadcastList = 95;
constexpr RequestKind BroadcastOne = 96;
constexpr RequestKind BroadcastOther = 97;
constexpr RequestKind BroadcastLast = 98;

// Regions (OrvRegionManage). 143 is also the listener code of a "Region" delete message.
constexpr RequestKind RegionList = 140;
constexpr RequestKind RegionAction = 142;
constexpr RequestKind RegionDeleted = 143;

// Levels (OrvLevelManage): 144 to 148, only 144 carries data.
constexpr RequestKind LevelList = 144;
constexpr RequestKind LevelLast = 148;

// Sound-source tasks (OrvSsTaskManage): list 247, actions 249 + SsTaskAction (add 249, modify
// 250, delete 251, start 252, stop 253). The listener codes are 247 (list), 250 (one task) and
// 251 (delete reply).
constexpr RequestKind SsTaskList = 247;
constexpr RequestKind SsTaskActionBase = 249;
constexpr RequestKind SsTaskAdd = 249;
constexpr RequestKind SsTaskModify = 250;
constexpr RequestKind SsTaskDelete = 251;
constexpr RequestKind SsTaskStart = 252;
constexpr RequestKind SsTaskStop = 253;

} // namespace TaskKinds
