/*
 * Builds and sends the capture-unit requests for the terminal family base: a table read for the
 * list, a "CapM03Set" settings write and a remove by id and type. Only CapList replies are parsed
 * into OrvCap rows and delivered, and CapM03Set is the single write kind.
 */
#include "OrvCapManage.h"

#include "OrvTermRows.h"

#include <OrvManageCenter.h>
#include <OrvMsgCheck.h>

OrvCapManage::OrvCapManage(OrvManageCenter *center)
    // 78 is the settings write this manager sends; it answers to it like to its list kinds.
    : OrvTermFamilyManage(center, OrvManageCenter::CapManage, "CAP",
                          {TermKinds::CapList, 76, 77, TermKinds::CapM03Set}, "SqlConfig_capm03")
{}

std::string OrvCapManage::buildList(int cseq) const
{
    return buildTableRead(cseq, ListName, ListSql);
}

std::string OrvCapManage::buildSettings(int cseq, const OrvCap &cap) const
{
    Json::Value body(Json::objectValue);
    // All numeric settings go out as decimal strings.
    body["Id"] = std::to_string(cap.terminalId);
    body["Name"] = cap.name;
    body["CapVol"] = std::to_string(cap.capVol);
    body["CapSamplerate"] = std::to_string(cap.capSamplerate);
    return buildWrite(cseq, "CapM03Set", body);
}

int OrvCapManage::requestList()
{
    // The list goes through requestRows, while settings use plain send.
    return requestRows(TermKinds::CapList, [this](int cseq) { return buildList(cseq); });
}

int OrvCapManage::writeSettings(const OrvCap &cap)
{
    return send(TermKinds::CapM03Set, [&](int cseq) { return buildSettings(cseq, cap); });
}

int OrvCapManage::remove(const OrvCap &cap)
{
    return sendRemove(cap.terminalId, cap.type);
}

bool OrvCapManage::parseRows(const std::string &body, std::vector<OrvCap> *out) const
{
    return orvParseCapRows(body, out);
}

bool OrvCapManage::handleListReply(RequestKind kind, const std::string &body)
{
    // Any other kind of the family returns false here.
    if (kind != TermKinds::CapList)
        return false;
    deliverRows(kind, body);
    return true;
}

bool OrvCapManage::isWriteKind(RequestKind kind) const
{
    // Only CapM03Set counts as a write.
    return kind == TermKinds::CapM03Set;
}

int OrvCapManage::setMessageRoot() const
{
    return OrvMsgCheck::CapList;
}
