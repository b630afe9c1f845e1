#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Base of every terminal record. Registries key their records by terminalId and always hand
// out copies.
class OrvBaseTerminal
{
public:
    OrvBaseTerminal() = default;
    OrvBaseTerminal(const OrvBaseTerminal &) = default;
    OrvBaseTerminal(OrvBaseTerminal &&) = default;
    OrvBaseTerminal &operator=(const OrvBaseTerminal &) = default;
    OrvBaseTerminal &operator=(OrvBaseTerminal &&) = default;
    virtual ~OrvBaseTerminal() = default;

    int32_t terminalId = 0;
    std::string ip;
    std::string name;   // never empty after parsing
    std::string type;   // as received (mic11 keeps its TerminalTypeCode here, see OrvMic)
    int32_t status = 0; // 0 is offline everywhere
};

// Amplifier / play terminal: a row of ipamp, also the entry of a terminal conflict report.
class OrvTerminal : public OrvBaseTerminal
{
public:
    std::string work;
    std::string exten;
    std::string ver;
    int32_t broVol = 0;
    int32_t powerSwitch = 0; // the switch value last sent with "IpAmpPower" and accepted
    int32_t ampTemp = 0;
    int32_t localTemp = 0;
    int32_t speaker = 1;
    bool input = false;
    bool power = false;
    int32_t spareValue1 = 0; // kept and copied, never filled from rows
    std::string spareText;
    int32_t spareValue2 = 0;
    int32_t warnTempThreshold = -1; // -1: not set
    int32_t fanTempThreshold = -1;
    int32_t maxVol = -1;
    // What the amplifier takes on at power-up and how it is reached, as the server reports them
    // ("defaultPower", "defaultVolumn", "isDefault", "transport_tcp"); -1: not reported.
    int32_t defaultPower = -1; // 1 switched on, 0 off
    int32_t defaultVolume = -1;
    int32_t isDefault = -1;    // 1: the defaults are applied
    int32_t transportTcp = -1; // 1 TCP, 0 UDP
    int32_t counter1 = 0;
    int32_t counter2 = 0;
};

// Talk station (mic11) and paging panel (mic02, mic04) record.
class OrvMic : public OrvBaseTerminal
{
public:
    // mic11 rows store `type` as one character holding the TerminalTypeCode; panels keep text.
    static std::string codeType(int32_t code) { return std::string(1, static_cast<char>(code)); }
    int32_t typeCode() const { return type.size() == 1 ? static_cast<unsigned char>(type[0]) : 31; }

    std::string work;
    std::string exten;
    std::string ver;
    int32_t capVol = 0;
    int32_t bellVol = 0;
    int32_t callVol = 0;
    int32_t broVol = 0;
    int32_t pttMode = -1; // -1: the row did not report it
    // mic02
    bool ppt = false;
    bool aec = false;
    // mic04
    int32_t ledColor = 0;
    int32_t switchMode = 0;
    int32_t displayTime = 0;
    std::string ledTxt;
};

class OrvM12 : public OrvBaseTerminal
{
public:
    std::string work;
    std::string ver;
};

class OrvCap : public OrvBaseTerminal
{
public:
    std::string exten;
    std::string ver;
    int32_t capVol = 0;
    int32_t capSamplerate = 0; // Hz
};

class OrvFAlarm : public OrvBaseTerminal
{
public:
    std::string ver;
    std::string broadcast;        // channels "name#$%sourceId" joined by "!!!"
    int32_t shortCircuit = 0;     // bit i: channel i
    int32_t broadcastTrigger = 0; // bit i: channel i triggers its broadcast
    int32_t stopBroadcast = 0;    // bit i: channel i stops the playing broadcast
    int32_t triggerType = 0;
};

class OrvTts : public OrvBaseTerminal
{
public:
    std::string ver;
    std::string exten;
};

// One button binding of a paging panel; only terminalId of the base is used (the panel).
class OrvMicBtnCall : public OrvBaseTerminal
{
public:
    OrvMicBtnCall() = default;
    OrvMicBtnCall(int32_t panel, std::string start, std::string stop, int32_t mic11, int32_t group)
        : startCall(std::move(start)), stopCall(std::move(stop)), mic11Id(mic11), groupId(group)
    {
        terminalId = panel;
    }
    std::string startCall;
    std::string stopCall;
    int32_t mic11Id = 0; // 0: none
    int32_t groupId = 0; // 0: none
};

// One row of a call, monitor, transfer, broadcast or sound-source book.
struct OrvBookEntry
{
    int32_t terminalId = 0;  // owner
    int32_t targetId = 0;    // contactId, monitorId, transferId, regionId or sourceId
    int32_t targetType = -1; // contactType, monitorType, transferType; -1 where the book has none
    int32_t orderId = 0;
};

// A terminal offered for a book ("AllCallMicList", "AllCallM12List", "AllPlayTerminalList").
struct OrvCandidate
{
    int32_t terminalId = 0;
    std::string type;
    std::string exten; // "AllPlayTerminalList" only
    std::string name;  // empty becomes the default name of its family (by type)
};

struct OrvCallServiceGroup
{
    int32_t groupId = 0;
    std::string name;
    int32_t callWaitRule = 0;     // 0..4, see orvRingRuleText
    int32_t ringTime = 0;         // seconds
    std::vector<int32_t> members; // talk-station ids
};

// One input channel of a fire-alarm interface.
struct OrvFAlarmChannel
{
    int32_t terminalId = 0;
    int32_t index = 0; // position in the channel list, the bit of the masks
    std::string name;
    int32_t sourceId = 0; // sound-source task; 0: none
    int32_t triggerSwitch = 0;
    int32_t stopPlay = 0;
};

// A node of the terminal group tree held by OrvTerminalGroupManage.
class OrvTerminalGroup
{
public:
    OrvTerminalGroup() = default;
    OrvTerminalGroup(int32_t groupId, std::string groupName)
        : id(groupId), name(std::move(groupName))
    {}
    OrvTerminalGroup(const OrvTerminalGroup &) = delete;
    OrvTerminalGroup &operator=(const OrvTerminalGroup &) = delete;
    ~OrvTerminalGroup();

    int32_t id = 0;
    std::string name;
    std::vector<std::unique_ptr<OrvBaseTerminal>> members;
    std::vector<std::unique_ptr<OrvTerminalGroup>> children;
};

// Key of a record in its registry.
inline int32_t orvRecordId(const OrvBaseTerminal &t)
{
    return t.terminalId;
}
inline int32_t orvRecordId(const OrvCallServiceGroup &g)
{
    return g.groupId;
}
