/*
 * Declares the capture-unit manager: its list table name and query, request builders and senders,
 * row parser, and the overrides that choose the list reply, write kind and message root.
 */
#pragma once

#include "OrvTermBaseManage.h"
#include "OrvTerminal.h"

// capm03 capture units (centre slot 2).
class OrvCapManage : public OrvTermFamilyManage<OrvCap>
{
public:
    static constexpr const char *ListName = "CapList";
    // buildList sends this query under ListName.
    static constexpr const char *ListSql = "select * from capm03";

    explicit OrvCapManage(OrvManageCenter *center);

    std::string buildList(int cseq) const;
    std::string buildSettings(int cseq, const OrvCap &cap) const; // "CapM03Set"

    int requestList();
    int writeSettings(const OrvCap &cap);
    int remove(const OrvCap &cap);

    bool parseRows(const std::string &body, std::vector<OrvCap> *out) const override;

protected:
    bool handleListReply(RequestKind kind, const std::string &body) override;
    bool isWriteKind(RequestKind kind) const override;
    int setMessageRoot() const override;
};
