/*
 * Builds and sends the fire-alarm requests for the terminal family base: a table read for the
 * list, "SetFRName" and "SetFRTrigger" writes, and a remove by id and type. The manager registers
 * for a range of kinds, but only FAlarmList replies are parsed and delivered. The name and trigger
 * writes are its two write kinds.
 */
#include "OrvFAlarmManage.h"

#include "OrvTermRows.h"

#include <OrvManageCenter.h>

namespace {

std::vector<RequestKind> fAlarmKinds()
{
    std::vector<RequestKind> kinds;
    // The loop is inclusive: 15 kinds, 289 through 303.
    for (RequestKind k = 289; k <= 303; ++k)
        kinds.push_back(k);
    return kinds;
}

} // namespace

OrvFAlarmManage::OrvFAlarmManage(OrvManageCenter *center)
    : OrvTermFamilyManage(center, OrvManageCenter::FAlarmManage, "FAlarm", fAlarmKinds(),
                          "SqlConfig_firealarm")
{}

std::string OrvFAlarmManage::buildList(int cseq) const
{
    return buildTableRead(cseq, ListName, ListSql);
}

std::string OrvFAlarmManage::buildName(int cseq, const OrvFAlarm &alarm) const
{
    Json::Value body(Json::objectValue);
    // The Id and the trigger type are sent as decimal strings, the name as it stands.
    body["Id"] = std::to_string(alarm.terminalId);
    body["Name"] = alarm.name;
    body["TriggerType"] = std::to_string(alarm.triggerType);
    return buildWrite(cseq, "SetFRName", body);
}

std::string OrvFAlarmManage::buildChannel(int cseq, const OrvFAlarmChannel &channel) const
{
    Json::Value body(Json::objectValue);
    body["Id"] = std::to_string(channel.terminalId);
    // The channel name is not checked here; OrvFAlarmListMgr::writeChannel rejects separator
    // characters before calling.
    body["ChannelName"] = channel.name;
    body["Channel"] = std::to_string(channel.index);
    body["SourceId"] = std::to_string(channel.sourceId);
    body["TriggerSwitch"] = std::to_string(channel.triggerSwitch);
    body["StopPlay"] = std::to_string(channel.stopPlay);
    return buildWrite(cseq, "SetFRTrigger", body);
}

int OrvFAlarmManage::requestList()
{
    // The list goes through requestRows, while the writes use plain send.
    return requestRows(TermKinds::FAlarmList, [this](int cseq) { return buildList(cseq); });
}

int OrvFAlarmManage::writeName(const OrvFAlarm &alarm)
{
    return send(TermKinds::FAlarmName, [&](int cseq) { return buildName(cseq, alarm); });
}

int OrvFAlarmManage::writeChannel(const OrvFAlarmChannel &channel)
{
    return send(TermKinds::FAlarmTrigger, [&](int cseq) { return buildChannel(cseq, channel); });
}

int OrvFAlarmManage::remove(const OrvFAlarm &alarm)
{
    return sendRemove(alarm.terminalId, alarm.type);
}

bool OrvFAlarmManage::parseRows(const std::string &body, std::vector<OrvFAlarm> *out) const
{
    return orvParseFAlarmRows(body, out);
}

bool OrvFAlarmManage::handleListReply(RequestKind kind, const std::string &body)
{
    // Other kinds of the range return false here.
    if (kind != TermKinds::FAlarmList)
        return false;
    deliverRows(kind, body);
    return true;
}

bool OrvFAlarmManage::isWriteKind(RequestKind kind) const
{
    // The name and trigger writes are the only write kinds.
    return kind == TermKinds::FAlarmName || kind == TermKinds::FAlarmTrigger;
}
