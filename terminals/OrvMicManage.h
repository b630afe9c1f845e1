#pragma once

#include "OrvTermBaseManage.h"
#include "OrvTerminal.h"

// mic11 talk stations (centre slot 1): the station list, one station, the five books and the
// candidate lists of the station being edited.
class OrvMicManage : public OrvTermFamilyManage<OrvMic>
{
public:
    using BookDelivery = OrvCallbackSlot<RequestKind, std::vector<OrvBookEntry> &>;
    using CandidateDelivery = OrvCallbackSlot<RequestKind, std::vector<OrvCandidate> &>;
    // A station the server deleted (RequestKind 265).
    using DeletedDelivery = OrvCallbackSlot<RequestKind, int>;

    static constexpr const char *ListName = "MicList";
    static constexpr const char *ListSql =
        "select terminalId,type,status,work,name,ip,capvol,callVol,bellVol,broVol,pttMode "
        "from mic11";

    explicit OrvMicManage(OrvManageCenter *center);

    std::string buildList(int cseq) const;
    std::string buildOne(int cseq, int terminalId) const;
    // Book and candidate lists selected by their kind (266, 267, 269, 270, 272, 274, 276);
    // empty for any other kind.
    std::string buildBookList(int cseq, RequestKind kind, int terminalId) const;
    // "ModTalkTerminal"; "PttMode" only when the station reported one.
    std::string buildSettings(int cseq, const OrvMic &mic) const;
    // Book writes selected by their kind (268, 271, 273, 275, 277); empty for any other kind.
    std::string buildBook(int cseq, RequestKind kind, int terminalId,
                          const std::string &book) const;
    std::string buildRemove(int cseq, const OrvMic &mic) const;
    // The "Type" of a station's "RemoveDevice": the type text of its code ("Mic11").
    static std::string removeType(const OrvMic &mic);

    int requestList();
    int requestOne(int terminalId);
    int requestBookList(RequestKind kind, int terminalId); // -1 for a kind not in the table
    int writeSettings(const OrvMic &mic);
    int writeBook(RequestKind kind, int terminalId, const std::string &book); // -1 likewise
    int remove(const OrvMic &mic);

    bool parseRows(const std::string &body, std::vector<OrvMic> *out) const override;

    BookDelivery bookDelivery;
    CandidateDelivery candidateDelivery;
    DeletedDelivery deletedDelivery;

protected:
    bool handleListReply(RequestKind kind, const std::string &body) override;
    bool isWriteKind(RequestKind kind) const override;
    int setMessageRoot() const override;
    void onDeleteHook(int id) override;
};
