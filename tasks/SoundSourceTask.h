#pragma once

#include "OrvScheme.h"

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

// What a task action does; the request kind is 249 + the action.
enum SsTaskAction : int {
    SsTaskAdd = 0,    // "Add", "SoundSource"
    SsTaskModify = 1, // "Mod", "SoundSource"
    SsTaskDelete = 2, // "Del", "SoundSource"
    SsTaskStart = 3,  // "Start", "SoundSourceSwitch"
    SsTaskStop = 4,   // "Stop", "SoundSourceSwitch"
};

enum SsTaskCategory : int {
    SsCategorySoundSource = 1,
    SsCategoryManual = 2,
    SsCategoryTimer = 3,
    SsCategorySdk = 4,
};

enum SsTaskSourceType : int {
    SsSourceFiles = 1,   // SourceContent: media file names joined by "@#$%"
    SsSourceCapture = 2, // SourceContent: the capture terminal's id
    SsSourceTts = 3,     // SourceContent: the text to speak
    SsSourceMic = 4,     // set by the server, not editable in the console
};

enum SsTaskStatus : int { SsStatusUnknown = 0, SsStatusRunning = 1, SsStatusIdle = 2 };

// One row of the server's sound-source table: one task of any category.
struct SoundSourceTask
{
    int32_t id = 0;                                 // "Id" / "sourceId"; 0 means not yet stored
    std::string name;                               // "Name" / "name"
    int32_t status = SsStatusIdle;                  // not sent / "status"
    int32_t sourceCategory = SsCategorySoundSource; // "SourceCategory" / "sourceCategory"
    int32_t sourceType = SsSourceFiles;             // "SourceType" / "sourceType"
    int32_t timerPlanId = -1;                       // "TimerPlanId" / "timerPlanId"
    std::string sourceContent;                      // "SourceContent" / "sourceContent"
    int32_t playVol = 70;                           // "PlayVol" / "playVol"
    int32_t duration = 0;                           // "Duration" / "duration", seconds
    int32_t playTimes = 1;                          // "PlayTimes" / "playTimes"
    int32_t openAmp = 0;                            // "OpenAmp" / "openAmp", seconds
    int32_t week = 0;               // "Week" / "week": bit 0 Monday ... bit 6 Sunday
    int32_t startDate = 0;          // "StartDate" / "startDate", seconds since 1970 UTC
    int32_t endDate = 0;            // "EndDate" / "endDate"; 0 no end
    std::string executeTime;        // "ExecuteTime" / "executeTime", encoded execution times
    std::string terminalId;         // "TerminalId" / "terminalId", ids joined by blanks
    std::vector<int32_t> terminals; // terminalId split on reception
    std::vector<ExecuteTimeEntry> execTimes; // executeTime split on reception
};

namespace orv::task {

constexpr const char *kMediaFileSeparator = "@#$%";

// Rows of a JSON array into tasks. False (out untouched) when the body is not a JSON array.
bool parseSoundSourceRows(const std::string &body, std::vector<SoundSourceTask> *out);

// "Add", "Mod", "Del", "Start", "Stop"; nullptr for other values.
const char *ssTaskActionWord(int action);
// "SoundSource" or "SoundSourceSwitch"; nullptr for other values.
const char *ssTaskPacketType(int action);
// The request body of an action: every member for add, modify and delete, only "Action" and
// "Id" for start and stop. A null value for an unknown action.
Json::Value ssTaskBody(const SoundSourceTask &task, int action);

// Display names, source texts for the translator (context "OrvSsTask"): source types outside
// 1..4 show as "File Play Broadcast", status values outside 0..2 as "Illegality".
const char *sourceTypeName(int sourceType);
const char *taskStatusName(int status);

} // namespace orv::task
