/*
 * Declares the manager for fire-alarm interfaces, a family manager over OrvFAlarm records whose
 * list is read from the firealarm table with the fixed ListSql column list. The build methods
 * produce the request strings for the list, a name write and a channel trigger write. Alongside
 * them are request, write and remove calls that return an int, while list replies pass through
 * handleListReply and parseRows.
 */
#pragma once

#include "OrvTermBaseManage.h"
#include "OrvTerminal.h"

// Fire-alarm interfaces (centre slot 17).
class OrvFAlarmManage : public OrvTermFamilyManage<OrvFAlarm>
{
public:
    static constexpr const char *ListName = "FAlarmList";
    static constexpr const char *ListSql =
        "select terminalId,type,status,name,ip,ver, shortCircuit, broadcast, broadcastTrigger, "
        "stopBroadcast, triggerType from firealarm";

    explicit OrvFAlarmManage(OrvManageCenter *center);

    std::string buildList(int cseq) const;
    std::string buildName(int cseq, const OrvFAlarm &alarm) const;             // "SetFRName"
    std::string buildChannel(int cseq, const OrvFAlarmChannel &channel) const; // "SetFRTrigger"

    int requestList();
    int writeName(const OrvFAlarm &alarm);
    int writeChannel(const OrvFAlarmChannel &channel);
    int remove(const OrvFAlarm &alarm);

    bool parseRows(const std::string &body, std::vector<OrvFAlarm> *out) const override;

protected:
    bool handleListReply(RequestKind kind, const std::string &body) override;
    bool isWriteKind(RequestKind kind) const override;
};
