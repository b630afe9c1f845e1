/*
 * Builds and sends mic04 panel requests: the list, a panel's button-call list, three settings
 * bodies chosen by variant, and the single button-call write. settingsKind and buildSettings must
 * agree on the variant, so that each body is sent under the kind it belongs to. Panel lists go to
 * the base row delivery; button-call lists are parsed here and passed to buttonCallDelivery.
 */
#include "OrvM04Manage.h"

#include "OrvTermRows.h"

#include <OrvManageCenter.h>

OrvM04Manage::OrvM04Manage(OrvManageCenter *center)
    : OrvTermFamilyManage(center, OrvManageCenter::M04Manage, std::string(), {}, "SqlConfig_mic04")
{}

std::string OrvM04Manage::buildList(int cseq) const
{
    return buildTableRead(cseq, ListName, ListSql);
}

std::string OrvM04Manage::buildButtonCallList(int cseq, int terminalId) const
{
    return buildTableRead(cseq, "M04ButtonCall", withId(ButtonCallSql, terminalId));
}

RequestKind OrvM04Manage::settingsKind(int variant)
{
    // Variants 0 and 2 share the settings kind. Every other value, whether 3 or an unlisted 1,
    // counts as an LED write.
    return variant == VariantSettings || variant == VariantVolume ? TermKinds::M04Settings
                                                                  : TermKinds::M04Led;
}

OrvMicBtnCall OrvM04Manage::dialogBinding(int terminalId, int32_t stationId, int32_t groupId)
{
    // Non-positive ids become 0, so a station of -1 with group 5 gives a binding with station 0
    // and group 5.
    return OrvMicBtnCall(terminalId, "ButtonPushDown", "ButtonLongPress",
                         stationId > 0 ? stationId : 0, groupId > 0 ? groupId : 0);
}

bool OrvM04Manage::ledDiffers(const OrvMic &a, const OrvMic &b)
{
    // Name and volumes are not compared, only the four fields that a ModM04Led body carries.
    return a.ledColor != b.ledColor || a.switchMode != b.switchMode ||
           a.displayTime != b.displayTime || a.ledTxt != b.ledTxt;
}

std::string OrvM04Manage::buildSettings(int cseq, const OrvMic &panel, int variant) const
{
    if (variant == VariantSettings) {
        return buildWrite(cseq, "ModTalkTerminal",
                          talkTerminalBody(panel.terminalId, panel.name, panel.capVol,
                                           panel.callVol, panel.bellVol, panel.broVol));
    }
    Json::Value body(Json::objectValue);
    body["Id"] = std::to_string(panel.terminalId);
    // The volume variant sends only the id, the name and the broadcast volume; capture, call and
    // bell volumes are left out.
    if (variant == VariantVolume) {
        body["Name"] = panel.name;
        body["BroVol"] = std::to_string(panel.broVol);
        return buildWrite(cseq, "IpAmpSet", body);
    }
    // Any variant other than 0 and 2 falls through to the LED body, with each number sent as a
    // string.
    body["LedColor"] = std::to_string(panel.ledColor);
    body["SwitchMode"] = std::to_string(panel.switchMode);
    body["DisplayTime"] = std::to_string(panel.displayTime);
    body["LedTxt"] = panel.ledTxt;
    return buildWrite(cseq, "ModM04Led", body);
}

std::string OrvM04Manage::buildButtonCall(int cseq, const OrvMicBtnCall &binding) const
{
    Json::Value body(Json::objectValue);
    // Unlike mic02, the single binding's fields sit directly in the body rather than in a
    // ButtonCalls array.
    body["Action"] = "Mod";
    body["Id"] = std::to_string(binding.terminalId);
    body["StartCall"] = binding.startCall;
    body["StopCall"] = binding.stopCall;
    body["Mic11"] = std::to_string(binding.mic11Id);
    body["CallServiceGroup"] = std::to_string(binding.groupId);
    return buildWrite(cseq, "M04ButtonCall", body);
}

int OrvM04Manage::requestList()
{
    return requestRows(TermKinds::M04List, [this](int cseq) { return buildList(cseq); });
}

int OrvM04Manage::requestButtonCalls(int terminalId)
{
    return requestRows(TermKinds::M04ButtonCallList,
                       [&](int cseq) { return buildButtonCallList(cseq, terminalId); });
}

int OrvM04Manage::writeSettings(const OrvMic &panel, int variant)
{
    return send(settingsKind(variant),
                [&](int cseq) { return buildSettings(cseq, panel, variant); });
}

int OrvM04Manage::writeButtonCall(const OrvMicBtnCall &binding)
{
    return send(TermKinds::M04ButtonCall, [&](int cseq) { return buildButtonCall(cseq, binding); });
}

int OrvM04Manage::remove(const OrvMic &panel)
{
    return sendRemove(panel.terminalId, panel.type);
}

bool OrvM04Manage::parseRows(const std::string &body, std::vector<OrvMic> *out) const
{
    return orvParseMic04Rows(body, out);
}

bool OrvM04Manage::handleListReply(RequestKind kind, const std::string &body)
{
    if (kind == TermKinds::M04List) {
        deliverRows(kind, body);
        return true;
    }
    if (kind == TermKinds::M04ButtonCallList) {
        std::vector<OrvMicBtnCall> rows;
        // A reply that does not parse is marked failed rather than delivered empty.
        if (orvParseButtonCallRows(body, &rows))
            buttonCallDelivery.call(kind, rows);
        else
            markParseFailed();
        return true;
    }
    return false;
}

bool OrvM04Manage::isWriteKind(RequestKind kind) const
{
    return kind == TermKinds::M04Settings || kind == TermKinds::M04Led;
}
