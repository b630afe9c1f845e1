/*
 * Turns mic02 panel operations into request strings and sends them under their request kinds.
 * Panel lists go to the base row delivery, while button-call lists are parsed here and passed to
 * buttonCallDelivery, the slot the list manager fills. Button-call writes carry an ordered binding
 * list such as the one dialogBindings builds: three buttons, then the backup alarm.
 */
#include "OrvM02Manage.h"

#include "OrvTermRows.h"

#include <OrvManageCenter.h>

OrvM02Manage::OrvM02Manage(OrvManageCenter *center)
    : OrvTermFamilyManage(center, OrvManageCenter::M02Manage, std::string(), {}, "SqlConfig_mic02")
{}

std::string OrvM02Manage::buildList(int cseq) const
{
    return buildTableRead(cseq, ListName, ListSql);
}

std::string OrvM02Manage::buildButtonCallList(int cseq, int terminalId) const
{
    return buildTableRead(cseq, "M02ButtonCall", withId(ButtonCallSql, terminalId));
}

std::string OrvM02Manage::buildSettings(int cseq, const OrvMic &panel) const
{
    return buildWrite(cseq, "ModTalkTerminal",
                      talkTerminalBody(panel.terminalId, panel.name, panel.capVol, panel.callVol,
                                       panel.bellVol, panel.broVol));
}

std::string OrvM02Manage::buildButtonCalls(int cseq, int terminalId,
                                           const std::vector<OrvMicBtnCall> &bindings) const
{
    Json::Value body(Json::objectValue);
    body["Action"] = "Mod";
    body["Id"] = std::to_string(terminalId);
    Json::Value calls(Json::arrayValue);
    // The test i + 1 < size leaves out the last binding and cannot wrap for an empty vector. With
    // the four bindings from dialogBindings, entries 0 to 2 go into ButtonCalls and the fourth
    // only feeds AlarmCall.
    for (size_t i = 0; i + 1 < bindings.size(); ++i) {
        const OrvMicBtnCall &b = bindings[i];
        Json::Value call(Json::objectValue);
        call["StartCall"] = b.startCall;
        call["StopCall"] = b.stopCall;
        call["Mic11"] = std::to_string(b.mic11Id);
        call["CallServiceGroup"] = std::to_string(b.groupId);
        calls.append(call);
    }
    body["ButtonCalls"] = calls;
    // With fewer than four bindings the body carries no AlarmCall key at all.
    if (bindings.size() >= 4)
        body["AlarmCall"] = bindings[3].startCall + " " + bindings[3].stopCall;
    return buildWrite(cseq, "M02ButtonCall", body);
}

std::vector<OrvMicBtnCall> OrvM02Manage::dialogBindings(int terminalId,
                                                        const OrvM02ButtonChoice (&buttons)[3],
                                                        bool backupAlarm)
{
    // Row i of the dialog uses kEvents[i][0] as its start event and kEvents[i][1] as its stop
    // event.
    static const char *const kEvents[3][2] = {{"ButtonPopUp", "ButtonLongPress"},
                                              {"AlarmShortPress", "AlarmLongPress"},
                                              {"Alarm2ShortPress", "Alarm2LongPress"}};
    std::vector<OrvMicBtnCall> bindings;
    for (int i = 0; i < 3; ++i) {
        const OrvM02ButtonChoice &b = buttons[i];
        // An id is kept only when its box is ticked and the id is positive; for example,
        // groupTicked with groupId -1 gives 0.
        bindings.emplace_back(terminalId, kEvents[i][0], kEvents[i][1],
                              b.stationTicked && b.stationId > 0 ? b.stationId : 0,
                              b.groupTicked && b.groupId > 0 ? b.groupId : 0);
    }
    // A fourth binding is appended in both branches, so the result always has four entries and
    // buildButtonCalls always builds an AlarmCall from it.
    if (backupAlarm)
        bindings.emplace_back(terminalId, "BackupShortPress", "BackupLongPress", 0, 0);
    else
        bindings.emplace_back(terminalId, std::string(), std::string(), 0, 0);
    return bindings;
}

int OrvM02Manage::requestList()
{
    return requestRows(TermKinds::M02List, [this](int cseq) { return buildList(cseq); });
}

int OrvM02Manage::requestButtonCalls(int terminalId)
{
    return requestRows(TermKinds::M02ButtonCallList,
                       [&](int cseq) { return buildButtonCallList(cseq, terminalId); });
}

int OrvM02Manage::writeSettings(const OrvMic &panel)
{
    return send(TermKinds::M02Settings, [&](int cseq) { return buildSettings(cseq, panel); });
}

int OrvM02Manage::writeButtonCalls(int terminalId, const std::vector<OrvMicBtnCall> &bindings)
{
    return send(TermKinds::M02ButtonCall,
                [&](int cseq) { return buildButtonCalls(cseq, terminalId, bindings); });
}

int OrvM02Manage::remove(const OrvMic &panel)
{
    return sendRemove(panel.terminalId, panel.type);
}

bool OrvM02Manage::parseRows(const std::string &body, std::vector<OrvMic> *out) const
{
    return orvParseMic02Rows(body, out);
}

bool OrvM02Manage::handleListReply(RequestKind kind, const std::string &body)
{
    // Panel lists go through the base row parser and delivery. Button-call lists are not OrvMic
    // rows, so they are parsed here.
    if (kind == TermKinds::M02List) {
        deliverRows(kind, body);
        return true;
    }
    if (kind == TermKinds::M02ButtonCallList) {
        std::vector<OrvMicBtnCall> rows;
        // A reply that does not parse is marked failed instead of being delivered as an empty
        // list.
        if (orvParseButtonCallRows(body, &rows))
            buttonCallDelivery.call(kind, rows);
        else
            markParseFailed();
        return true;
    }
    // Other kinds are not list replies of this family and are left to the caller.
    return false;
}

bool OrvM02Manage::isWriteKind(RequestKind kind) const
{
    // Only settings and button-call writes count as writes; the list reads do not.
    return kind == TermKinds::M02Settings || kind == TermKinds::M02ButtonCall;
}
