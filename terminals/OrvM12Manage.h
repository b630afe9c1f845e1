#pragma once

#include "OrvTalkBookManage.h"
#include "OrvTerminal.h"

// m12 terminals (centre slot 16): list, one terminal, name write, call / broadcast /
// sound-source books and the call candidates. Book reads: 282, 283, 285, 287; book writes: 284,
// 286, 288.
class OrvM12Manage : public OrvTalkBookManage<OrvM12>
{
public:
    static constexpr const char *ListName = "M12List";
    static constexpr const char *ListSql =
        "select terminalId,type,status,work,name,ip,ver from m12";

    explicit OrvM12Manage(OrvManageCenter *center);

    std::string buildList(int cseq) const;
    std::string buildOne(int cseq, int terminalId) const;
    // "ModTalkTerminal" with the name and every volume "0".
    std::string buildName(int cseq, const OrvM12 &m12) const;

    int requestList();
    int requestOne(int terminalId);
    int writeName(const OrvM12 &m12);
    int remove(const OrvM12 &m12);

    bool parseRows(const std::string &body, std::vector<OrvM12> *out) const override;

protected:
    bool isWriteKind(RequestKind kind) const override;
};
