// The terminal exchanges byte for byte: list requests, one-terminal reads, thresholds and every
// write packet.
#include <OrvCapManage.h>
#include <OrvFAlarmManage.h>
#include <OrvM02Manage.h>
#include <OrvM04Manage.h>
#include <OrvM12Manage.h>
#include <OrvMicGroupManage.h>
#include <OrvMicManage.h>
#include <OrvTermRows.h>
#include <OrvTerminalManage.h>
#include <OrvTerminalTexts.h>
#include <OrvTtsManage.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the expected list request: "Packet-Type:" has no blank after its colon while
// "Packet-Subtype: " has one, and Content-Length is the byte size of the SQL body.
std::string formA(int cseq, const std::string &list, const std::string &sql)
{
    return "GET DBP/1.0\r\nCSeq: " + std::to_string(cseq) +
           "\r\nPacket-Type:SqlConfig\r\nPacket-Subtype: " + list +
           "\r\nContent-Length:" + std::to_string(sql.size()) + "\r\n\r\n" + sql;
}

// Builds the expected write packet. Content-Length comes from std::string::size, so UTF-8 names
// count in bytes, not characters.
std::string formB(int cseq, const std::string &type, const std::string &json)
{
    return "POST DBP/1.0\r\nCSeq: " + std::to_string(cseq) + "\r\nPacket-Type:" + type +
           "\r\nContent-Length:" + std::to_string(json.size()) + "\r\n\r\n" + json;
}

// The union over the four call-capable tables is shared by the Mic11 and M12 all-call lists,
// sorted by terminalId.
const char *const kAllCall =
    "select terminalId,name,type from mic02 union select terminalId,name,type from mic04 union "
    "select terminalId,name,type from mic11 union select terminalId,name,type from m12 order by "
    "terminalId";
// The all-play union adds exten and takes amplifiers instead of the M12 and Mic11 tables.
const char *const kAllPlay =
    "select terminalId,name,type,exten from mic02 union select terminalId,name,type,exten from "
    "mic04 union select terminalId,name,type,exten from ipamp order by terminalId";

// Each manager is built with a null argument. These tests only call build methods that return
// packet text.
class TerminalPackets : public ::testing::Test
{
protected:
    OrvTerminalManage amp{nullptr};
    OrvMicManage mic{nullptr};
    OrvM12Manage m12{nullptr};
    OrvM02Manage m02{nullptr};
    OrvM04Manage m04{nullptr};
    OrvCapManage cap{nullptr};
    OrvFAlarmManage alarm{nullptr};
    OrvTtsManage tts{nullptr};
    OrvMicGroupManage group{nullptr};
};

TEST_F(TerminalPackets, CapListIsTwentyBodyBytes)
{
    // The Content-Length of 20 is the exact length of "select * from capm03".
    EXPECT_EQ(cap.buildList(7), "GET DBP/1.0\r\nCSeq: 7\r\nPacket-Type:SqlConfig\r\n"
                                "Packet-Subtype: CapList\r\nContent-Length:20\r\n\r\n"
                                "select * from capm03");
}

TEST_F(TerminalPackets, ListRequests)
{
    const struct
    {
        std::string built;
        const char *list;
        const char *sql;
    } cases[] = {
        {amp.buildList(1), "TerminalList", "select * from ipamp"},
        {alarm.buildList(1), "FAlarmList",
         "select terminalId,type,status,name,ip,ver, shortCircuit, broadcast, broadcastTrigger, "
         "stopBroadcast, triggerType from firealarm"},
        {m02.buildList(1), "M02List", "select * from Mic02"},
        {m02.buildButtonCallList(1, 12), "M02ButtonCall",
         "select * from m02buttoncall where terminalId = 12"},
        {m04.buildList(1), "M04List", "select * from Mic04"},
        {m04.buildButtonCallList(1, 20), "M04ButtonCall",
         "select * from m04buttoncall where terminalId = 20"},
        {m12.buildList(1), "M12List", "select terminalId,type,status,work,name,ip,ver from m12"},
        {m12.buildBookList(1, 282, 5), "M12CallList", "select * from m12call where terminalId = 5"},
        {m12.buildBookList(1, 283, 5), "AllCallM12List", kAllCall},
        {m12.buildBookList(1, 285, 5), "FixSsTaskList",
         "select * from m12soundsource where terminalId = 5"},
        {m12.buildBookList(1, 287, 5), "FixRegionList",
         "select * from m12broadcast where terminalId = 5"},
        {mic.buildList(1), "MicList",
         "select terminalId,type,status,work,name,ip,capvol,callVol,bellVol,broVol,pttMode "
         "from mic11"},
        {mic.buildBookList(1, 266, 3), "MicCallList", "select * from m11call where terminalId = 3"},
        {mic.buildBookList(1, 267, 3), "AllCallMicList", kAllCall},
        {mic.buildBookList(1, 269, 3), "AllPlayTerminalList", kAllPlay},
        {mic.buildBookList(1, 270, 3), "FixTransferList",
         "select * from m11transfercall where terminalId = 3"},
        {mic.buildBookList(1, 272, 3), "FixMonitorList",
         "select * from m11monitor where terminalId = 3"},
        {mic.buildBookList(1, 274, 3), "FixSsTaskList",
         "select * from m11soundsource where terminalId = 3"},
        {mic.buildBookList(1, 276, 3), "FixRegionList",
         "select * from m11broadcast where terminalId = 3"},
        {tts.buildList(1), "TtsList", "select * from tts01"},
        {group.buildList(1), "MicGroupList", "select * from callservergroup"},
    };
    // Every case was built with CSeq 1, so one formA call gives the whole expected packet.
    for (const auto &c : cases)
        EXPECT_EQ(c.built, formA(1, c.list, c.sql)) << c.list;
    // Kinds outside a family's table build nothing.
    EXPECT_EQ(mic.buildBookList(1, 268, 3), "");
    EXPECT_EQ(m12.buildBookList(1, 266, 3), "");
}

TEST_F(TerminalPackets, OneTerminalThresholdsAndReread)
{
    // A one-terminal read is headers only, with Data and Id, and has no Content-Length or body.
    EXPECT_EQ(mic.buildOne(3, 17), "GET DBP/1.0\r\nCSeq: 3\r\nData: Mic\r\nId: 17\r\n\r\n");
    EXPECT_EQ(m12.buildOne(4, 18), "GET DBP/1.0\r\nCSeq: 4\r\nData: M12\r\nId: 18\r\n\r\n");
    OrvTerminal t;
    t.terminalId = 2;
    t.warnTempThreshold = 70;
    t.fanTempThreshold = 50;
    t.maxVol = 90;
    // The threshold packet is a SET with Command before CSeq, and it sends "Type: IP" even though
    // t.type was left unset.
    EXPECT_EQ(amp.buildThresholds(5, t),
              "SET DBP/1.0\r\nCommand: PlayTermConfig\r\nCSeq: 5\r\nId: 2\r\nType: IP\r\n"
              "WarnTempThreshold: 70\r\nFanTempThreshold: 50\r\nMaxVol: 90\r\n\r\n");
    // A reread is a POST whose body is empty, with Content-Length 0.
    EXPECT_EQ(amp.buildReread(6),
              "POST DBP/1.0\r\nCSeq: 6\r\nPacket-Type:Terminal\r\nContent-Length:0\r\n\r\n");
}

// Gives the four volumes the distinct values 1 to 4, so a mix-up between keys shows in the
// expected JSON.
OrvMic station(int id, const std::string &name, int pttMode)
{
    OrvMic m;
    m.terminalId = id;
    m.name = name;
    m.capVol = 1;
    m.callVol = 2;
    m.bellVol = 3;
    m.broVol = 4;
    m.pttMode = pttMode;
    return m;
}

TEST_F(TerminalPackets, WritePackets)
{
    OrvCap c;
    c.terminalId = 5;
    c.name = "A";
    c.capVol = 8;
    c.capSamplerate = 16000;

    OrvM12 named;
    named.terminalId = 18;
    named.name = "Gate";

    OrvTerminal t;
    t.terminalId = 2;
    t.name = "Hall";
    t.broVol = 60;

    // pttMode -1 on the LED panel plays no part here, because the m04 variants never send PttMode.
    OrvMic led = station(20, "Lobby", -1);
    led.ledColor = 252;
    led.switchMode = 3;
    led.displayTime = 10;
    led.ledTxt = "欢迎";

    OrvFAlarm fa;
    fa.terminalId = 9;
    fa.name = "Fire";
    fa.triggerType = 1;
    // Channel index 2 is sent as "Channel", and the channel's name as "ChannelName".
    OrvFAlarmChannel ch;
    ch.terminalId = 9;
    ch.index = 2;
    ch.name = "East";
    ch.sourceId = 4;
    ch.triggerSwitch = 1;
    ch.stopPlay = 0;

    OrvTts voice;
    voice.terminalId = 40;
    voice.name = "会议室";

    // In every expected body the keys are in alphabetical order and all values are strings,
    // numbers included.
    const struct
    {
        std::string built;
        const char *type;
        const char *json;
    } cases[] = {
        {cap.buildSettings(1, c), "CapM03Set",
         R"({"CapSamplerate":"16000","CapVol":"8","Id":"5","Name":"A"})"},
        {mic.buildSettings(1, station(9, "S", 1)), "ModTalkTerminal",
         R"({"BellVol":"3","BroVol":"4","CallVol":"2","CapVol":"1","Id":"9","Name":"S",)"
         R"("PttMode":"1"})"},
        {mic.buildSettings(1, station(9, "S", 0)), "ModTalkTerminal",
         R"({"BellVol":"3","BroVol":"4","CallVol":"2","CapVol":"1","Id":"9","Name":"S",)"
         R"("PttMode":"0"})"},
        {mic.buildSettings(1, station(9, "S", -1)), "ModTalkTerminal",
         R"({"BellVol":"3","BroVol":"4","CallVol":"2","CapVol":"1","Id":"9","Name":"S"})"},
        {m02.buildSettings(1, station(12, "P", 1)), "ModTalkTerminal",
         R"({"BellVol":"3","BroVol":"4","CallVol":"2","CapVol":"1","Id":"12","Name":"P"})"},
        {m04.buildSettings(1, led, OrvM04Manage::VariantSettings), "ModTalkTerminal",
         R"({"BellVol":"3","BroVol":"4","CallVol":"2","CapVol":"1","Id":"20","Name":"Lobby"})"},
        {m04.buildSettings(1, led, OrvM04Manage::VariantVolume), "IpAmpSet",
         R"({"BroVol":"4","Id":"20","Name":"Lobby"})"},
        {m04.buildSettings(1, led, OrvM04Manage::VariantLed), "ModM04Led",
         R"({"DisplayTime":"10","Id":"20","LedColor":"252","LedTxt":"欢迎","SwitchMode":"3"})"},
        {m12.buildName(1, named), "ModTalkTerminal",
         R"({"BellVol":"0","BroVol":"0","CallVol":"0","CapVol":"0","Id":"18","Name":"Gate"})"},
        {amp.buildSettings(1, t), "IpAmpSet", R"({"BroVol":"60","Id":"2","Name":"Hall"})"},
        {amp.buildPower(1, 2, 0), "IpAmpPower", R"({"Id":"2","Power":"0"})"},
        {amp.buildPower(1, 2, 1), "IpAmpPower", R"({"Id":"2","Power":"1"})"},
        {amp.buildSpeakerCheck(1, 2), "IpAmpSpkCheck", R"({"Id":"2","SpkCheck":"1"})"},
        {m04.buildButtonCall(1, OrvM04Manage::dialogBinding(20, 3, 0)), "M04ButtonCall",
         R"({"Action":"Mod","CallServiceGroup":"0","Id":"20","Mic11":"3",)"
         R"("StartCall":"ButtonPushDown","StopCall":"ButtonLongPress"})"},
        {mic.buildBook(1, 268, 3, "Mic11_4"), "M11CallBook",
         R"({"Action":"Mod","Contacts":"Mic11_4","Id":"3"})"},
        {mic.buildBook(1, 271, 3, "Mic11_5"), "M11CallTransfer",
         R"({"Action":"Mod","CallTransfer":"Mic11_5","Id":"3"})"},
        {mic.buildBook(1, 273, 3, "Mic02_12 IpAmp_7"), "M11MonitorBook",
         R"({"Action":"Mod","Id":"3","Monitor":"Mic02_12 IpAmp_7"})"},
        {mic.buildBook(1, 275, 3, "4 2 9"), "M11SoundSource",
         R"({"Action":"Mod","Id":"3","SoundSource":"4 2 9"})"},
        {mic.buildBook(1, 277, 3, ""), "M11BroadBook",
         R"({"Action":"Mod","Id":"3","RegionId":""})"},
        {m12.buildBook(1, 284, 18, "Mic11_3 M12_9"), "M12CallBook",
         R"({"Action":"Mod","Contacts":"Mic11_3 M12_9","Id":"18"})"},
        {m12.buildBook(1, 286, 18, "1"), "M12SoundSource",
         R"({"Action":"Mod","Id":"18","SoundSource":"1"})"},
        {m12.buildBook(1, 288, 18, "2 3"), "M12BroadBook",
         R"({"Action":"Mod","Id":"18","RegionId":"2 3"})"},
        {alarm.buildName(1, fa), "SetFRName", R"({"Id":"9","Name":"Fire","TriggerType":"1"})"},
        {alarm.buildChannel(1, ch), "SetFRTrigger",
         R"({"Channel":"2","ChannelName":"East","Id":"9","SourceId":"4","StopPlay":"0",)"
         R"("TriggerSwitch":"1"})"},
        {tts.buildName(1, voice), "TTs01Name", R"({"Id":"40","Name":"会议室"})"},
    };
    // formB appends "\n" to each JSON body, so the newline is part of every write packet and of
    // its Content-Length.
    for (const auto &c : cases)
        EXPECT_EQ(c.built, formB(1, c.type, std::string(c.json) + "\n")) << c.type << c.json;
    // 266 is a Mic11 list kind and 268 a Mic11 write kind, so neither gives a write packet for its
    // respective family.
    EXPECT_EQ(mic.buildBook(1, 266, 3, "x"), "");
    EXPECT_EQ(m12.buildBook(1, 268, 3, "x"), "");
}

TEST_F(TerminalPackets, StationFromRowWithoutPttModeSendsNoPttMode)
{
    std::vector<OrvMic> rows;
    // The row has no pttMode member, so it parses to -1, and the settings packet then leaves
    // PttMode out.
    ASSERT_TRUE(orvParseMic11Rows(
        R"([{"terminalId":"9","name":"S","capVol":"1","callVol":"2","bellVol":"3","broVol":"4"}])",
        &rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(mic.buildSettings(2, rows[0]),
              formB(2, "ModTalkTerminal",
                    R"({"BellVol":"3","BroVol":"4","CallVol":"2","CapVol":"1","Id":"9","Name":"S"})"
                    "\n"));
}

// A talk station keeps its type as a one-character code, but is removed by the type text; a code
// without a name is still a station of the "Mic11" table. Other families send their type text.
TEST_F(TerminalPackets, RemoveDeviceType)
{
    std::vector<OrvMic> rows;
    // The second row's unknown type "oops" is stored as the one-character code 31, yet it is still
    // removed as "Mic11".
    ASSERT_TRUE(orvParseMic11Rows(
        R"([{"terminalId":"3","type":"Mic11"},{"terminalId":"4","type":"oops"}])", &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(mic.buildRemove(1, rows[0]),
              formB(1, "RemoveDevice", "{\"Id\":\"3\",\"Type\":\"Mic11\"}\n"));
    EXPECT_EQ(mic.buildRemove(1, rows[1]),
              formB(1, "RemoveDevice", "{\"Id\":\"4\",\"Type\":\"Mic11\"}\n"));
    // The static builder takes the type text as given, which is how the other families send
    // theirs.
    EXPECT_EQ(OrvTermBaseManage::buildRemoveDevice(8, 5, "CAP"),
              formB(8, "RemoveDevice", "{\"Id\":\"5\",\"Type\":\"CAP\"}\n"));
}

TEST_F(TerminalPackets, CallServiceActions)
{
    OrvCallServiceGroup g;
    g.groupId = 6;
    g.name = "Desk";
    g.callWaitRule = 4;
    g.ringTime = 30;
    g.members = {4, 9, 12};
    // Shared tail of the expected bodies. It starts with the quote and comma that close the Id
    // value, and lists the members joined by blanks.
    const char *const members = R"(","Mic11Id":"4 9 12","Name":"Desk","RingTime":"30"})";
    // Add, Del and Mod differ only in the Action text.
    EXPECT_EQ(group.buildGroupWrite(1, g, OrvMicGroupManage::ActionAdd),
              formB(1, "CallService",
                    std::string(R"({"Action":"Add","CallWaitRule":"4","Id":"6)") + members + "\n"));
    EXPECT_EQ(group.buildGroupWrite(1, g, OrvMicGroupManage::ActionDel),
              formB(1, "CallService",
                    std::string(R"({"Action":"Del","CallWaitRule":"4","Id":"6)") + members + "\n"));
    g.members.clear();
    // With no members the group still sends "Mic11Id" with an empty value.
    EXPECT_EQ(group.buildGroupWrite(1, g, OrvMicGroupManage::ActionMod),
              formB(1, "CallService",
                    R"({"Action":"Mod","CallWaitRule":"4","Id":"6","Mic11Id":"","Name":"Desk",)"
                    R"("RingTime":"30"})"
                    "\n"));
    // An action outside the three known ones gives no packet.
    EXPECT_EQ(group.buildGroupWrite(1, g, 7), "");
}

// "ButtonCalls" takes every binding but the last; "AlarmCall" the fourth binding's events.
TEST_F(TerminalPackets, M02ButtonCalls)
{
    // Default choices tick nothing, so every binding sends 0 for both station and group. With the
    // backup alarm unticked, "AlarmCall" is a single blank.
    const OrvM02ButtonChoice none[3];
    EXPECT_EQ(m02.buildButtonCalls(1, 12, OrvM02Manage::dialogBindings(12, none, false)),
              formB(1, "M02ButtonCall",
                    R"({"Action":"Mod","AlarmCall":" ","ButtonCalls":[)"
                    R"({"CallServiceGroup":"0","Mic11":"0","StartCall":"ButtonPopUp",)"
                    R"("StopCall":"ButtonLongPress"},)"
                    R"({"CallServiceGroup":"0","Mic11":"0","StartCall":"AlarmShortPress",)"
                    R"("StopCall":"AlarmLongPress"},)"
                    R"({"CallServiceGroup":"0","Mic11":"0","StartCall":"Alarm2ShortPress",)"
                    R"("StopCall":"Alarm2LongPress"}],)"
                    R"("Id":"12"})"
                    "\n"));

    // Chosen stations and groups count only when ticked; the backup alarm when ticked.
    OrvM02ButtonChoice chosen[3];
    // The first flag decides whether the station id counts and the third whether the group id
    // does. Unticked ids are sent as 0 whatever their value.
    chosen[0] = {true, 3, false, 5};
    chosen[1] = {false, 4, true, 2};
    chosen[2] = {true, 0, true, 0};
    // Passing true ticks the backup alarm, and the fourth binding then carries "BackupShortPress
    // BackupLongPress".
    const std::vector<OrvMicBtnCall> b = OrvM02Manage::dialogBindings(12, chosen, true);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].mic11Id, 3);
    EXPECT_EQ(b[0].groupId, 0);
    EXPECT_EQ(b[1].mic11Id, 0);
    EXPECT_EQ(b[1].groupId, 2);
    EXPECT_EQ(b[2].mic11Id, 0);
    EXPECT_EQ(b[2].groupId, 0);
    EXPECT_EQ(
        m02.buildButtonCalls(1, 12, b),
        formB(1, "M02ButtonCall",
              R"({"Action":"Mod","AlarmCall":"BackupShortPress BackupLongPress","ButtonCalls":[)"
              R"({"CallServiceGroup":"0","Mic11":"3","StartCall":"ButtonPopUp",)"
              R"("StopCall":"ButtonLongPress"},)"
              R"({"CallServiceGroup":"2","Mic11":"0","StartCall":"AlarmShortPress",)"
              R"("StopCall":"AlarmLongPress"},)"
              R"({"CallServiceGroup":"0","Mic11":"0","StartCall":"Alarm2ShortPress",)"
              R"("StopCall":"Alarm2LongPress"}],)"
              R"("Id":"12"})"
              "\n"));

    // Three bindings: two entries and no "AlarmCall".
    const std::vector<OrvMicBtnCall> three(b.begin(), b.begin() + 3);
    // With only three bindings the third is treated as the last, so it is not sent, and
    // "AlarmCall" disappears.
    EXPECT_EQ(m02.buildButtonCalls(1, 12, three),
              formB(1, "M02ButtonCall",
                    R"({"Action":"Mod","ButtonCalls":[)"
                    R"({"CallServiceGroup":"0","Mic11":"3","StartCall":"ButtonPopUp",)"
                    R"("StopCall":"ButtonLongPress"},)"
                    R"({"CallServiceGroup":"2","Mic11":"0","StartCall":"AlarmShortPress",)"
                    R"("StopCall":"AlarmLongPress"}],)"
                    R"("Id":"12"})"
                    "\n"));
    // No bindings: an empty array.
    EXPECT_EQ(m02.buildButtonCalls(1, 12, {}),
              formB(1, "M02ButtonCall", "{\"Action\":\"Mod\",\"ButtonCalls\":[],\"Id\":\"12\"}\n"));
}

} // namespace
