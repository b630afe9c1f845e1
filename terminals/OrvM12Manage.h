#pragma once

#include "OrvTermBaseManage.h"
#include "OrvTerminal.h"

// m12 terminals (centre slot 16): list, one terminal, name write, call / broadcast /
// sound-source books and the call candidates.
class OrvM12Manage : public OrvTermFamilyManage<OrvM12>
{
public:
    using BookDelivery = OrvCallbackSlot<RequestKind, std::vector<OrvBookEntry> &>;
    using CandidateDelivery = OrvCallbackSlot<RequestKind, std::vector<OrvCandidate> &>;

    static constexpr const char *ListName = "M12List";
    static constexpr const char *ListSql =
        "select terminalId,type,status,work,name,ip,ver from m12";

    explicit OrvM12Manage(OrvManageCenter *center);

    std::string buildList(int cseq) const;
    std::string buildOne(int cseq, int terminalId) const;
    // 282, 283, 285, 287; empty for other kinds.
    std::string buildBookList(int cseq, RequestKind kind, int terminalId) const;
    // "ModTalkTerminal" with the name and every volume "0".
    std::string buildName(int cseq, const OrvM12 &m12) const;
    // 284, 286, 288; empty for other kinds.
    std::string buildBook(int cseq, RequestKind kind, int terminalId,
                          const std::string &book) const;

    int requestList();
    int requestOne(int terminalId);
    int requestBookList(RequestKind kind, int terminalId);
    int writeName(const OrvM12 &m12);
    int writeBook(RequestKind kind, int terminalId, const std::string &book);
    int remove(const OrvM12 &m12);

    bool parseRows(const std::string &body, std::vector<OrvM12> *out) const override;

    BookDelivery bookDelivery;
    CandidateDelivery candidateDelivery;

protected:
    bool handleListReply(RequestKind kind, const std::string &body) override;
    bool isWriteKind(RequestKind kind) const override;
};
