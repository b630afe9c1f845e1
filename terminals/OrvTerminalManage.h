/*
 * Declares the manager of ipamp amplifiers. Each build method renders one packet for a given cseq,
 * and the matching request or write method hands that builder to the base with its request kind,
 * returning the base's result. Replies come back through handleListReply: it delivers the full
 * list and treats the re-read's rows as individual changes, while parseRows turns ipamp rows into
 * OrvTerminal records.
 */
#pragma once

#include "OrvTermBaseManage.h"
#include "OrvTerminal.h"

// ipamp amplifiers and play terminals (centre slot 0).
class OrvTerminalManage : public OrvTermFamilyManage<OrvTerminal>
{
public:
    static constexpr const char *ListName = "TerminalList";
    // Query that buildList sends through buildTableRead under ListName; every ipamp column is
    // read.
    static constexpr const char *ListSql = "select * from ipamp";

    explicit OrvTerminalManage(OrvManageCenter *center);

    std::string buildList(int cseq) const;
    std::string buildSettings(int cseq, const OrvTerminal &t) const;   // "IpAmpSet"
    std::string buildPower(int cseq, int terminalId, int power) const; // "IpAmpPower"
    std::string buildSpeakerCheck(int cseq, int terminalId) const;     // "IpAmpSpkCheck"
    std::string buildThresholds(int cseq, const OrvTerminal &t) const; // SET form D
    std::string buildReread(int cseq) const;                           // "Terminal"
    // "IpAmpDefault" and "IpAmpTransport": the same values for every amplifier in ids, which
    // are sent ascending and without repeats.
    std::string buildDefaults(int cseq, const std::vector<int32_t> &ids, int power, int volume,
                              int isDefault) const;
    // ids are sorted and deduplicated before joining, so {5, 3, 5} goes out as "3 5".
    std::string buildTransport(int cseq, const std::vector<int32_t> &ids, int tcp) const;

    int requestList();
    int writeSettings(const OrvTerminal &t);
    int writePower(int terminalId, int power);
    int writeSpeakerCheck(int terminalId);
    int writeThresholds(const OrvTerminal &t);
    int requestReread();
    int writeDefaults(const std::vector<int32_t> &ids, int power, int volume, int isDefault);
    int writeTransport(const std::vector<int32_t> &ids, int tcp);
    int remove(const OrvTerminal &t);

    bool parseRows(const std::string &body, std::vector<OrvTerminal> *out) const override;

protected:
    bool handleListReply(RequestKind kind, const std::string &body) override;
    // True for exactly five kinds: IpAmpPower, IpAmpSet, IpAmpSpkCheck, IpAmpDefault and
    // IpAmpTransport.
    bool isWriteKind(RequestKind kind) const override;
};
