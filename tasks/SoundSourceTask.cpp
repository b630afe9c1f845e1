/*
 * Converts the server's sound-source rows into SoundSourceTask records, and turns a task plus an
 * action into request words and a body. parseSoundSourceRows reads every JSON row into a task and
 * also splits the terminal ids and execution times. ssTaskActionWord, ssTaskPacketType and
 * ssTaskBody build a request from an action value. sourceTypeName and taskStatusName map numbers
 * to untranslated display texts.
 */
#include "SoundSourceTask.h"

#include "OrvTaskText.h"

#include <OrvJson.h>

#include <QtGlobal>

namespace orv::task {

bool parseSoundSourceRows(const std::string &body, std::vector<SoundSourceTask> *out)
{
    Json::Value rows;
    if (!parseJsonRows(body, &rows))
        return false;
    std::vector<SoundSourceTask> tasks;
    tasks.reserve(rows.size());
    for (const Json::Value &row : rows) {
        auto text = [&row](const char *member) { return orv::jsonString(row, member); };
        // Numeric members are read as strings and converted with toInt32.
        auto number = [&row](const char *member) { return toInt32(orv::jsonString(row, member)); };
        SoundSourceTask t;
        t.id = number("sourceId");
        t.name = text("name");
        const bool named = !t.name.empty();
        // Example: an unnamed row with terminalId "3 5" becomes "Task_3 5", and its timer plan id
        // is forced to -1 whatever the row holds.
        if (!named)
            t.name = "Task_" + text("terminalId");
        t.status = number("status");
        t.sourceCategory = number("sourceCategory");
        t.sourceType = number("sourceType");
        t.timerPlanId = named ? number("timerPlanId") : -1;
        t.sourceContent = text("sourceContent");
        t.playVol = number("playVol");
        t.playTimes = number("playTimes");
        t.duration = number("duration");
        t.openAmp = number("openAmp");
        t.week = number("week");
        t.startDate = number("startDate");
        t.endDate = number("endDate");
        t.executeTime = text("executeTime");
        t.terminalId = text("terminalId");
        t.terminals = splitIds(t.terminalId);
        t.execTimes = decodeExecuteTimes(t.executeTime);
        tasks.push_back(std::move(t));
    }
    *out = std::move(tasks);
    return true;
}

const char *ssTaskActionWord(int action)
{
    static const char *const kWords[] = {"Add", "Mod", "Del", "Start", "Stop"};
    // Indexing by action relies on SsTaskAdd being 0 and the values running consecutively to
    // SsTaskStop; -1 or 5 gives nullptr.
    return action >= SsTaskAdd && action <= SsTaskStop ? kWords[action] : nullptr;
}

const char *ssTaskPacketType(int action)
{
    if (action >= SsTaskAdd && action <= SsTaskDelete)
        return "SoundSource";
    if (action == SsTaskStart || action == SsTaskStop)
        return "SoundSourceSwitch";
    return nullptr;
}

Json::Value ssTaskBody(const SoundSourceTask &t, int action)
{
    const char *word = ssTaskActionWord(action);
    // An unknown action yields a null Json value, which callers can test before sending.
    if (!word)
        return Json::Value();
    Json::Value body(Json::objectValue);
    body["Action"] = word;
    body["Id"] = std::to_string(t.id);
    // Start and stop carry only Action and Id.
    if (action == SsTaskStart || action == SsTaskStop)
        return body;
    // Numbers go out as decimal strings, for example playVol 70 as "70".
    body["Name"] = t.name;
    body["SourceCategory"] = std::to_string(t.sourceCategory);
    body["SourceType"] = std::to_string(t.sourceType);
    body["TimerPlanId"] = std::to_string(t.timerPlanId);
    body["SourceContent"] = t.sourceContent;
    body["PlayVol"] = std::to_string(t.playVol);
    body["PlayTimes"] = std::to_string(t.playTimes);
    body["Duration"] = std::to_string(t.duration);
    body["OpenAmp"] = std::to_string(t.openAmp);
    body["Week"] = std::to_string(t.week);
    body["StartDate"] = std::to_string(t.startDate);
    body["EndDate"] = std::to_string(t.endDate);
    body["ExecuteTime"] = t.executeTime;
    body["TerminalId"] = t.terminalId;
    return body;
}

const char *sourceTypeName(int sourceType)
{
    // QT_TRANSLATE_NOOP only marks the source texts; callers must translate the returned pointer
    // themselves.
    static const char *const kNames[] = {QT_TRANSLATE_NOOP("OrvSsTask", "No Broadcast"),
                                         QT_TRANSLATE_NOOP("OrvSsTask", "File Play Broadcast"),
                                         QT_TRANSLATE_NOOP("OrvSsTask", "Cap Broadcast"),
                                         QT_TRANSLATE_NOOP("OrvSsTask", "TTS Broadcast"),
                                         QT_TRANSLATE_NOOP("OrvSsTask", "Mic Broadcast")};
    // Index 0 is never returned: 0 or 7 both show as "File Play Broadcast".
    return sourceType >= 1 && sourceType <= 4 ? kNames[sourceType] : kNames[1];
}

const char *taskStatusName(int status)
{
    static const char *const kNames[] = {
        QT_TRANSLATE_NOOP("OrvSsTask", "Unknow"), QT_TRANSLATE_NOOP("OrvSsTask", "Running"),
        QT_TRANSLATE_NOOP("OrvSsTask", "Idle"), QT_TRANSLATE_NOOP("OrvSsTask", "Illegality")};
    // Negative status values and values of 3 or more map to "Illegality".
    return status >= 0 && status <= 2 ? kNames[status] : kNames[3];
}

} // namespace orv::task
