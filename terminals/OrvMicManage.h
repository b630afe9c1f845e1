#pragma once

#include "OrvTalkBookManage.h"
#include "OrvTerminal.h"

// mic11 talk stations (centre slot 1): the station list, one station, the five books and the
// candidate lists of the station being edited. Book reads: 266, 267, 269, 270, 272, 274, 276;
// book writes: 268, 271, 273, 275, 277.
class OrvMicManage : public OrvTalkBookManage<OrvMic>
{
public:
    // A station the server deleted (RequestKind 265).
    using DeletedDelivery = OrvCallbackSlot<RequestKind, int>;

    static constexpr const char *ListName = "MicList";
    static constexpr const char *ListSql =
        "select terminalId,type,status,work,name,ip,capvol,callVol,bellVol,broVol,pttMode "
        "from mic11";

    explicit OrvMicManage(OrvManageCenter *center);

    std::string buildList(int cseq) const;
    std::string buildOne(int cseq, int terminalId) const;
    // "ModTalkTerminal"; "PttMode" only when the station reported one.
    std::string buildSettings(int cseq, const OrvMic &mic) const;
    std::string buildRemove(int cseq, const OrvMic &mic) const;
    // The "Type" of a station's "RemoveDevice": the type text of its code ("Mic11").
    static std::string removeType(const OrvMic &mic);

    int requestList();
    int requestOne(int terminalId);
    int writeSettings(const OrvMic &mic);
    int remove(const OrvMic &mic);

    bool parseRows(const std::string &body, std::vector<OrvMic> *out) const override;

    DeletedDelivery deletedDelivery;

protected:
    bool isWriteKind(RequestKind kind) const override;
    int setMessageRoot() const override;
    void onDeleteHook(int id) override;
};
