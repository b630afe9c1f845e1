#include "OrvTerminalManage.h"

#include "OrvTermRows.h"

#include <OrvCommandRequest.h>
#include <OrvManageCenter.h>

#include <algorithm>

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

namespace {

// Ascending, each id once: the server applies a list as one change, and the same selection
// always gives the same bytes.
std::string idList(std::vector<int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return orvJoinIds(ids);
}

} // namespace

// Power-up defaults of amplifiers (kind 8):
//
//   POST DBP/1.0\r\n
//   CSeq: 12\r\n
//   Packet-Type:IpAmpDefault\r\n
//   Content-Length:71\r\n
//   \r\n
//   {"Id":"3 5 9","defaultPower":"1","defaultVolumn":"40","isDefault":"1"}\n
//
// "Id" lists the amplifiers the values are for, decimal ids separated by one blank (a single id
// is a list of one); "defaultPower" is the switch at power-up ("1" on, "0" off),
// "defaultVolumn" the volume 0 to 100 (the server's own spelling), "isDefault" "1" when the
// amplifier takes these defaults on, "0" when it keeps what it last had. One packet carries a
// whole selection: the operator sets the same values for many amplifiers at once, and the
// server applies the list in one step (all or none) and pushes the changed ipamp rows, which
// carry the four values back.
std::string OrvTerminalManage::buildDefaults(int cseq, const std::vector<int32_t> &ids, int power,
                                             int volume, int isDefault) const
{
    Json::Value body(Json::objectValue);
    body["Id"] = idList(ids);
    body["defaultPower"] = std::to_string(power);
    body["defaultVolumn"] = std::to_string(volume);
    body["isDefault"] = std::to_string(isDefault);
    return buildWrite(cseq, "IpAmpDefault", body);
}

// Transport of amplifiers (kind 9), the same form:
//
//   POST DBP/1.0\r\n
//   CSeq: 13\r\n
//   Packet-Type:IpAmpTransport\r\n
//   Content-Length:37\r\n
//   \r\n
//   {"Id":"1 2 3 4","transport_tcp":"1"}\n
//
// "transport_tcp" "1" has the listed amplifiers stream over TCP, "0" over UDP. Switching the
// whole site is one packet and one answer rather than a round trip per amplifier, and a refusal
// leaves no amplifier switched.
std::string OrvTerminalManage::buildTransport(int cseq, const std::vector<int32_t> &ids,
                                              int tcp) const
{
    Json::Value body(Json::objectValue);
    body["Id"] = idList(ids);
    body["transport_tcp"] = std::to_string(tcp);
    return buildWrite(cseq, "IpAmpTransport", body);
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

int OrvTerminalManage::writeDefaults(const std::vector<int32_t> &ids, int power, int volume,
                                     int isDefault)
{
    return send(TermKinds::IpAmpDefault,
                [&](int cseq) { return buildDefaults(cseq, ids, power, volume, isDefault); });
}

int OrvTerminalManage::writeTransport(const std::vector<int32_t> &ids, int tcp)
{
    return send(TermKinds::IpAmpTransport,
                [&](int cseq) { return buildTransport(cseq, ids, tcp); });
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
           kind == TermKinds::IpAmpSpkCheck || kind == TermKinds::IpAmpDefault ||
           kind == TermKinds::IpAmpTransport;
}
