#pragma once

#include "OrvTermBaseManage.h"
#include "OrvTerminal.h"

// Call service groups (centre slot 14).
class OrvMicGroupManage : public OrvTermFamilyManage<OrvCallServiceGroup>
{
public:
    enum Action { ActionAdd = 0, ActionMod, ActionDel };

    static constexpr const char *ListName = "MicGroupList";
    static constexpr const char *ListSql = "select * from callservergroup";

    explicit OrvMicGroupManage(OrvManageCenter *center);

    static const char *actionText(int action); // "Add", "Mod", "Del"; nullptr otherwise

    std::string buildList(int cseq) const;
    // "CallService" with every member, "Del" included; empty for an unknown action.
    std::string buildGroupWrite(int cseq, const OrvCallServiceGroup &group, int action) const;

    int requestList();
    int write(const OrvCallServiceGroup &group, int action); // -1 for an unknown action

    bool parseRows(const std::string &body, std::vector<OrvCallServiceGroup> *out) const override;

protected:
    bool handleListReply(RequestKind kind, const std::string &body) override;
    bool isWriteKind(RequestKind kind) const override;
};
