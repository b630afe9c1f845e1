#include "OrvTerminalManage.h"

#include "OrvTermRows.h"

#include <OrvCommandRequest.h>
#include <OrvManageCenter.h>

OrvTerminalManage::OrvTerminalManage(OrvManageCenter *center)
    : OrvTermFamilyManage(center, OrvManageCenter::TerminalManage, "01",
                          {3, 4, 5, 6, 7, 8, 9, TermKinds::Terminal, TermKinds::IpAmpSpkCheck},
                          "SqlConfig_ipamp")
{}

std::string OrvTerminalManage::buildList(int cseq) const
{
    return buildTableRead(cseq, ListName, ListSql);
}

std::string OrvTerminalManage::buildSettings(int cseq, const OrvTerminal &t) const
{
    Json::Value body(Json::objectValue);
    body["Id"] = std::to_string(t.terminalId);
    body["Name"] = t.name;
    body["BroVol"] = std::to_string(t.broVol);
    return buildWrite(cseq, "IpAmpSet", body);
}

std::string OrvTerminalManage::buildPower(int cseq, int terminalId, int power) const
{
    return buildIdValue(cseq, "IpAmpPower", terminalId, "Power", std::to_string(power));
}

std::string OrvTerminalManage::buildSpeakerCheck(int cseq, int terminalId) const
{
    return buildIdValue(cseq, "IpAmpSpkCheck", terminalId, "SpkCheck", "1");
}

std::string OrvTerminalManage::buildThresholds(int cseq, const OrvTerminal &t) const
{
    return buildPlayTermConfig(cseq, t.terminalId, t.warnTempThreshold, t.fanTempThreshold,
                               t.maxVol);
}

std::string OrvTerminalManage::buildReread(int cseq) const
{
    // The one form B without a JSON body.
    return OrvCommandRequest::typedPost(cseq, "Terminal", std::string());
}

int OrvTerminalManage::requestList()
{
    return requestRows(TermKinds::PlayTermList, [this](int cseq) { return buildList(cseq); });
}

int OrvTerminalManage::writeSettings(const OrvTerminal &t)
{
    return send(TermKinds::IpAmpSet, [&](int cseq) { return buildSettings(cseq, t); });
}

int OrvTerminalManage::writePower(int terminalId, int power)
{
    return send(TermKinds::IpAmpPower,
                [&](int cseq) { return buildPower(cseq, terminalId, power); });
}

int OrvTerminalManage::writeSpeakerCheck(int terminalId)
{
    return send(TermKinds::IpAmpSpkCheck,
                [&](int cseq) { return buildSpeakerCheck(cseq, terminalId); });
}

int OrvTerminalManage::writeThresholds(const OrvTerminal &t)
{
    return send(TermKinds::PlayTermConfig, [&](int cseq) { return buildThresholds(cseq, t); });
}

int OrvTerminalManage::requestReread()
{
    return send(TermKinds::Terminal, [this](int cseq) { return buildReread(cseq); });
}

int OrvTerminalManage::remove(const OrvTerminal &t)
{
    return sendRemove(t.terminalId, t.type);
}

bool OrvTerminalManage::parseRows(const std::string &body, std::vector<OrvTerminal> *out) const
{
    return orvParseIpampRows(body, out);
}

bool OrvTerminalManage::handleListReply(RequestKind kind, const std::string &body)
{
    if (kind == TermKinds::PlayTermList) {
        deliverRows(kind, body);
        return true;
    }
    if (kind == TermKinds::Terminal) {
        // The re-read answers with rows that are taken one by one, like pushed changes.
        handleChangedRows(body);
        return true;
    }
    return false;
}

bool OrvTerminalManage::isWriteKind(RequestKind kind) const
{
    return kind == TermKinds::IpAmpPower || kind == TermKinds::IpAmpSet ||
           kind == TermKinds::IpAmpSpkCheck;
}
