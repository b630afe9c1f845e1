// Terminal records: type codes, texts, default names, row parsing, registries, channel lists,
// book tokens, group members and the conflict report.
#include <OrvTermRegistry.h>
#include <OrvTermRows.h>
#include <OrvTerminalTexts.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks that orvTerminalTypeCode matches whole names exactly and with case: "Mic11" gives 6 but
// "mic11" gives 31, "IPD" and "IPD-S" get different codes, and an empty name, a name with a
// trailing blank and "--" all fall to 31. orvTerminalTypeName maps 31 and -1 back to "--".
TEST(TerminalType, CodesByExactName)
{
    const struct
    {
        const char *text;
        int code;
    } cases[] = {{"01", 0},   {"IP", 2},     {"Mic11", 6},    {"mic11", 31},
                 {"M12", 7},  {"CAP", 8},    {"FR", 10},      {"IPD-S", 18},
                 {"IPD", 19}, {"TTS01", 22}, {"MIC02-1", 23}, {"AlarmPad", 29},
                 {"CL", 30},  {"", 31},      {"IP ", 31},     {"--", 31}};
    for (const auto &c : cases)
        EXPECT_EQ(orvTerminalTypeCode(c.text), c.code) << '"' << c.text << '"';
    EXPECT_STREQ(orvTerminalTypeName(6), "Mic11");
    EXPECT_STREQ(orvTerminalTypeName(31), "--");
    EXPECT_STREQ(orvTerminalTypeName(-1), "--");
    // The round trip from code to name and back to code only holds if codes 0 to 30 each have a
    // name of their own. If two codes shared a name, the later lookup would return one of them and
    // the other code would fail here.
    for (int code = 0; code < 31; ++code)
        EXPECT_EQ(orvTerminalTypeCode(orvTerminalTypeName(code)), code);
}

TEST(TerminalTexts, StatusAndFlagTexts)
{
    // Each family's status table is checked at a known entry and at the value that reads "Off
    // Line". For panels, a negative status reads the same text as 0.
    EXPECT_STREQ(orvAmpStatusText(5), "EmergencyBroadcast");
    EXPECT_STREQ(orvAmpStatusText(8), "Off Line");
    EXPECT_STREQ(orvCapStatusText(2), "Broadcasting");
    EXPECT_STREQ(orvCapStatusText(4), "Off Line");
    EXPECT_STREQ(orvPanelStatusText(0), "Login Out");
    EXPECT_STREQ(orvPanelStatusText(7), "EmergencyBroadcast");
    EXPECT_STREQ(orvPanelStatusText(-3), "Login Out");
    EXPECT_STREQ(orvMicStatusText(6), "Mic Stop Service");
    EXPECT_STREQ(orvMicStatusText(7), "Off Line");
    EXPECT_STREQ(orvTtsStatusText(4), "End Work");
    EXPECT_STREQ(orvTtsStatusText(5), "Off Line");
    // orvFlagText gives "Yes" for 2 as well as 1, and "No" for -1 as well as 0, so it is more than
    // a test for equality with 1.
    EXPECT_STREQ(orvFlagText(0), "No");
    EXPECT_STREQ(orvFlagText(1), "Yes");
    EXPECT_STREQ(orvFlagText(2), "Yes");
    EXPECT_STREQ(orvFlagText(-1), "No");
    // Sample rates are given as the received number (8000, 24000, 32000) and shown as one of three
    // quality texts.
    EXPECT_STREQ(orvSampleRateText(8000), "General");
    EXPECT_STREQ(orvSampleRateText(24000), "Medium ");
    EXPECT_STREQ(orvSampleRateText(32000), "Advanced");
    // orvAmpTypeText takes the numeric type code, not the name, so each name is passed through
    // orvTerminalTypeCode first.
    EXPECT_STREQ(orvAmpTypeText(orvTerminalTypeCode("IPD-S")), "IPDSTerm");
    EXPECT_STREQ(orvAmpTypeText(orvTerminalTypeCode("SW")), "01Term");
    EXPECT_STREQ(orvSpeakerText(2), "Short Circuit");
    EXPECT_STREQ(orvPowerSwitchText(0), "close");
    // An unlisted power switch value gives the empty text, not a fallback word.
    EXPECT_STREQ(orvPowerSwitchText(7), "");
    EXPECT_STREQ(orvLedColorText(28), "Green");
    EXPECT_STREQ(orvLedColorText(1), "Red");
    EXPECT_STREQ(orvSwitchModeText(0), "Left Move");
    // Switch mode 9 gives the same text as mode 0, while 5 has its own entry.
    EXPECT_STREQ(orvSwitchModeText(9), "Left Move");
    EXPECT_STREQ(orvSwitchModeText(5), "Down Move");
    EXPECT_STREQ(orvRingRuleText(4), "Fixed Order");
}

// Every family turns an unnamed row into its default name; amplifiers and TTS use the bare id.
TEST(TerminalRows, DefaultNames)
{
    // One row with id "17" and an empty name goes through every family parser. Each parse replaces
    // the vector's contents, which is why mics.at(0) shows the newest family's name each time.
    const std::string row = R"([{"terminalId":"17","name":""}])";
    std::vector<OrvMic> mics;
    ASSERT_TRUE(orvParseMic11Rows(row, &mics));
    EXPECT_EQ(mics.at(0).name, "M11_17");
    ASSERT_TRUE(orvParseMic02Rows(row, &mics));
    EXPECT_EQ(mics.at(0).name, "M02_17");
    ASSERT_TRUE(orvParseMic04Rows(row, &mics));
    EXPECT_EQ(mics.at(0).name, "M04_17");
    std::vector<OrvM12> m12;
    ASSERT_TRUE(orvParseM12Rows(row, &m12));
    EXPECT_EQ(m12.at(0).name, "M12_17");
    std::vector<OrvCap> caps;
    ASSERT_TRUE(orvParseCapRows(row, &caps));
    EXPECT_EQ(caps.at(0).name, "Cap_17");
    std::vector<OrvFAlarm> alarms;
    ASSERT_TRUE(orvParseFAlarmRows(row, &alarms));
    EXPECT_EQ(alarms.at(0).name, "FAlarm_17");
    std::vector<OrvTerminal> amps;
    // Amplifier, TTS and candidate rows fall back to the id text with no family prefix.
    ASSERT_TRUE(orvParseIpampRows(row, &amps));
    EXPECT_EQ(amps.at(0).name, "17");
    std::vector<OrvTts> tts;
    ASSERT_TRUE(orvParseTtsRows(row, &tts));
    EXPECT_EQ(tts.at(0).name, "17");
    std::vector<OrvCandidate> candidates;
    ASSERT_TRUE(orvParseCandidateRows(row, &candidates));
    EXPECT_EQ(candidates.at(0).name, "17");
}

// An unnamed terminal in a list that spans families carries the name its own family's table
// gives it, whatever the case of its type text; types outside those families keep the bare id.
TEST(TerminalRows, CandidatesNamedAsInTheirFamily)
{
    // Each case pairs a type text with the default name expected for id 17. Matching ignores case
    // ("MIC11", "m12") and accepts the "MIC02-1" and "MIC02-4" forms as Mic02. It does not accept
    // "MIC", "MIC05", "Mic111" or an empty type, which keep the bare id.
    const struct
    {
        const char *type;
        const char *name;
    } cases[] = {
        {"Mic11", "M11_17"},   {"MIC11", "M11_17"}, {"Mic02", "M02_17"}, {"MIC02-1", "M02_17"},
        {"MIC02-4", "M02_17"}, {"MIC04", "M04_17"}, {"Mic04", "M04_17"}, {"M12", "M12_17"},
        {"m12", "M12_17"},     {"CAP", "Cap_17"},   {"FR", "FAlarm_17"}, {"IP", "17"},
        {"MIC", "17"},         {"MIC05", "17"},     {"", "17"},          {"Mic111", "17"},
    };
    for (const auto &c : cases) {
        std::vector<OrvCandidate> candidates;
        // The case's type text is spliced into a one-row array whose name is empty, so the default
        // name has to be made.
        const std::string row =
            std::string(R"([{"terminalId":"17","name":"","type":")") + c.type + R"("}])";
        ASSERT_TRUE(orvParseCandidateRows(row, &candidates)) << c.type;
        ASSERT_EQ(candidates.size(), 1u);
        EXPECT_EQ(candidates[0].name, c.name) << c.type;
        // The same text as the family's own list gives the record.
        EXPECT_EQ(candidates[0].name, orvDefaultName("", orvNamePrefixOfType(c.type), 17));
    }
    std::vector<OrvCandidate> named;
    // A row with a name keeps it. The type only matters when the name is empty.
    ASSERT_TRUE(
        orvParseCandidateRows(R"([{"terminalId":"17","name":"Hall","type":"Mic11"}])", &named));
    EXPECT_EQ(named.at(0).name, "Hall");
}

// A row whose terminalId is not a decimal number is skipped in every family; the rows around it
// are kept in order.
TEST(TerminalRows, RowsWithoutDecimalIdAreSkipped)
{
    // The body mixes kept and dropped ids. "x", the empty id, a missing member, "3a", " 4" with a
    // leading blank, "99999999999" (too large for an int) and the bare array element 7 are
    // dropped. "-2" is kept, because a leading minus still counts as a decimal number.
    const std::string body =
        R"([{"terminalId":"1"},{"terminalId":"x"},{"terminalId":""},{"name":"no id"},)"
        R"({"terminalId":"3a"},{"terminalId":" 4"},{"terminalId":"99999999999"},7,)"
        R"({"terminalId":"-2"},{"terminalId":"5"}])";
    // This generic lambda collects terminalId from any record vector, so one helper can check all
    // eleven parsers against the same expected order.
    auto ids = [](const auto &rows) {
        std::vector<int> v;
        for (const auto &r : rows)
            v.push_back(r.terminalId);
        return v;
    };
    const std::vector<int> expected{1, -2, 5};
    std::vector<OrvMic> mics;
    std::vector<OrvM12> m12;
    std::vector<OrvCap> caps;
    std::vector<OrvFAlarm> alarms;
    std::vector<OrvTerminal> amps;
    std::vector<OrvTts> tts;
    std::vector<OrvMicBtnCall> calls;
    std::vector<OrvCandidate> candidates;
    std::vector<OrvBookEntry> book;
    ASSERT_TRUE(orvParseMic11Rows(body, &mics));
    EXPECT_EQ(ids(mics), expected);
    ASSERT_TRUE(orvParseMic02Rows(body, &mics));
    EXPECT_EQ(ids(mics), expected);
    ASSERT_TRUE(orvParseMic04Rows(body, &mics));
    EXPECT_EQ(ids(mics), expected);
    ASSERT_TRUE(orvParseM12Rows(body, &m12));
    EXPECT_EQ(ids(m12), expected);
    ASSERT_TRUE(orvParseCapRows(body, &caps));
    EXPECT_EQ(ids(caps), expected);
    ASSERT_TRUE(orvParseFAlarmRows(body, &alarms));
    EXPECT_EQ(ids(alarms), expected);
    ASSERT_TRUE(orvParseIpampRows(body, &amps));
    EXPECT_EQ(ids(amps), expected);
    ASSERT_TRUE(orvParseTtsRows(body, &tts));
    EXPECT_EQ(ids(tts), expected);
    ASSERT_TRUE(orvParseButtonCallRows(body, &calls));
    EXPECT_EQ(ids(calls), expected);
    ASSERT_TRUE(orvParseCandidateRows(body, &candidates));
    EXPECT_EQ(ids(candidates), expected);
    // Book rows follow the same id rule. The book kind only decides which member becomes the
    // target.
    ASSERT_TRUE(orvParseBookRows(body, OrvBookKind::Call, &book));
    EXPECT_EQ(ids(book), expected);

    std::vector<OrvCallServiceGroup> groups;
    // Group rows are keyed by groupId rather than terminalId. The group with the non-decimal "g"
    // is dropped and group 2 is kept.
    ASSERT_TRUE(orvParseCallServiceGroupRows(
        R"([{"groupId":"g","name":"a"},{"groupId":"2","name":"b"}])", &groups));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].groupId, 2);
}

TEST(TerminalRows, UnparsableBodiesDeliverNothing)
{
    // The output starts with one record, so the check after each failure shows that a failed parse
    // clears it rather than leaving it alone.
    std::vector<OrvMic> mics{OrvMic()};
    // The failing bodies are: empty, not JSON, a single object instead of an array, and an array
    // cut off before its closing brackets.
    for (const char *body : {"", "not json", "{\"terminalId\":\"1\"}", "[{\"terminalId\":\"1\""}) {
        EXPECT_FALSE(orvParseMic11Rows(body, &mics)) << body;
        EXPECT_TRUE(mics.empty());
    }
    // An empty array is a success that yields no rows, which is different from the failures above.
    EXPECT_TRUE(orvParseMic11Rows("[]", &mics));
    EXPECT_TRUE(mics.empty());
}

// The list reader takes any JSON array; members that are not strings read as their text.
TEST(TerminalRows, ReplyTextForms)
{
    const struct
    {
        // Using std::string with an explicit length of 4 lets the "[]\0\0" case keep its two
        // trailing zero bytes, which the parser accepts after the array.
        std::string body;
        // The rejected cases are: text after the array, trailing commas in an array or object, a
        // number with a leading zero, an unknown escape "\x", a lone high surrogate, an
        // unterminated string, a top-level object and an empty body.
        bool ok;
        const char *names; // names of the parsed rows, "|" after each
    } cases[] = {
        {R"([{"terminalId":"1","name":"a\"b\\c\/d\n"}])", true, "a\"b\\c/d\n|"},
        {R"([{"terminalId":"1","name":"caf\u00e9 \u4f1a \ud83d\ude00"}])", true,
         "caf\xC3\xA9 \xE4\xBC\x9A \xF0\x9F\x98\x80|"},
        {" [ { \"terminalId\" : 2 , \"name\" : \"n\" } ] \r\n", true, "n|"},
        {R"([{"terminalId":"1","name":null},{"terminalId":"2","name":true}])", true, "1|true|"},
        {R"([{"terminalId":"1","name":"x","extra":{"a":[1,2,{"b":null}]}},[],"s",3,null])", true,
         "x|"},
        {R"([{"terminalId":"1","name":"first","name":"second"}])", true, "second|"},
        {R"([{"terminalId":-0.5e+3,"name":"x"}])", true, ""}, // not a decimal id
        {"[]", true, ""},
        {std::string("[]\0\0", 4), true, ""},
        {R"([{"terminalId":"1"}] x)", false, ""},
        {R"([{"terminalId":"1"},])", false, ""},
        {R"([{"terminalId":"1",}])", false, ""},
        {R"([{"terminalId":01}])", false, ""},
        {R"([{"terminalId":"1","name":"\x"}])", false, ""},
        {R"([{"terminalId":"1","name":"\ud800"}])", false, ""},
        {R"([{"terminalId":"1","name":"open)", false, ""},
        {R"({"terminalId":"1"})", false, ""},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        std::vector<OrvTts> rows;
        // Each case parses into a fresh vector. Every name gets a "|" after it, so an empty name
        // still shows as "|" and a failed parse shows as the empty string.
        EXPECT_EQ(orvParseTtsRows(c.body, &rows), c.ok) << c.body;
        std::string names;
        for (const OrvTts &t : rows)
            names += t.name + "|";
        EXPECT_EQ(names, c.names) << c.body;
    }
    // Deep nesting is refused without exhausting the stack.
    const std::string deep = "[" + std::string(100000, '[') + std::string(100000, ']') + "]";
    std::vector<OrvTts> rows;
    EXPECT_FALSE(orvParseTtsRows(deep, &rows));
    // Counting the outer array and the row object, this member reaches 72 levels and is still
    // rejected, while the shallow nesting in the "extra" case above is accepted.
    const std::string nested =
        R"([{"terminalId":"1","x":)" + std::string(70, '[') + std::string(70, ']') + "}]";
    EXPECT_FALSE(orvParseTtsRows(nested, &rows));
}

TEST(TerminalRows, Mic11Row)
{
    std::vector<OrvMic> mics;
    // The first row sets every field. The second uses the lower-case type "mic11", the "capvol"
    // spelling and the malformed volume "7x".
    ASSERT_TRUE(orvParseMic11Rows(
        R"([{"terminalId":"3","type":"Mic11","status":"2","work":"w","name":"Desk",)"
        R"("ip":"10.0.0.3",)"
        R"("capVol":"11","callVol":"12","bellVol":"13","broVol":"14","pttMode":"1",)"
        R"("exten":"803","ver":"1.2"},)"
        R"({"terminalId":"4","type":"mic11","capvol":"40","broVol":"7x"}])",
        &mics));
    ASSERT_EQ(mics.size(), 2u);
    const OrvMic &a = mics[0];
    // A talk station stores its type text as one character whose value is the code 6, and
    // typeCode() reads that character back.
    EXPECT_EQ(a.type, std::string(1, '\x06'));
    EXPECT_EQ(a.typeCode(), 6);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.work, "w");
    EXPECT_EQ(a.name, "Desk");
    EXPECT_EQ(a.ip, "10.0.0.3");
    EXPECT_EQ(a.exten, "803");
    EXPECT_EQ(a.ver, "1.2");
    EXPECT_EQ(a.capVol, 11);
    EXPECT_EQ(a.callVol, 12);
    EXPECT_EQ(a.bellVol, 13);
    EXPECT_EQ(a.broVol, 14);
    EXPECT_EQ(a.pttMode, 1);
    // Missing members read as empty text / 0; no pttMode member leaves -1; the list query's
    // "capvol" spelling still reaches capVol; decimal conversion stops at the first non-digit.
    const OrvMic &b = mics[1];
    // The lower-case "mic11" does not match here, so the code is 31. The case-insensitive match
    // only applies to choosing default names for candidate rows.
    EXPECT_EQ(b.typeCode(), 31);
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.ip, "");
    EXPECT_EQ(b.pttMode, -1);
    EXPECT_EQ(b.capVol, 40);
    EXPECT_EQ(b.broVol, 7);
    EXPECT_EQ(b.callVol, 0);
}

TEST(TerminalRows, PanelRows)
{
    std::vector<OrvMic> panels;
    // Panel rows keep the type as text. The flags read as true for "2" and false for "0".
    ASSERT_TRUE(orvParseMic02Rows(
        R"([{"terminalId":"12","status":"5","name":"P","ver":"v","ip":"i","type":"Mic02",)"
        R"("exten":"e","ppt":"2","aec":"0","broVol":"1","capVol":"2","bellVol":"3",)"
        R"("callVol":"4"}])",
        &panels));
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].type, "Mic02");
    EXPECT_TRUE(panels[0].ppt);
    EXPECT_FALSE(panels[0].aec);
    EXPECT_EQ(panels[0].capVol, 2);
    EXPECT_EQ(panels[0].callVol, 4);
    // The same vector is reused. The Mic04 parse replaces the Mic02 record, keeps the UTF-8 LED
    // text byte for byte, and fills the missing name with "M04_20".
    ASSERT_TRUE(orvParseMic04Rows(
        R"([{"terminalId":"20","work":"idle","type":"Mic04","ledColor":"28","switchMode":"3",)"
        R"("displayTime":"15","ledTxt":"大厅"}])",
        &panels));
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].work, "idle");
    EXPECT_EQ(panels[0].ledColor, 28);
    EXPECT_EQ(panels[0].switchMode, 3);
    EXPECT_EQ(panels[0].displayTime, 15);
    EXPECT_EQ(panels[0].ledTxt, "大厅");
    EXPECT_EQ(panels[0].name, "M04_20");
}

TEST(TerminalRows, IpampCapFAlarmTtsRows)
{
    std::vector<OrvTerminal> amps;
    // input "2" reads true and power "0" reads false. The second row shows the opposite values.
    ASSERT_TRUE(orvParseIpampRows(
        R"([{"terminalId":"2","status":"1","work":"w","name":"Hall","type":"IP","exten":"x",)"
        R"("ver":"v","ip":"i","broVol":"55","input":"2","power":"0","ampTemp":"40",)"
        R"("localTemp":"30","speaker":"2"},{"terminalId":"3","input":"0","power":"1"}])",
        &amps));
    ASSERT_EQ(amps.size(), 2u);
    EXPECT_TRUE(amps[0].input);
    EXPECT_FALSE(amps[0].power);
    EXPECT_EQ(amps[0].broVol, 55);
    EXPECT_EQ(amps[0].speaker, 2);
    EXPECT_EQ(amps[0].ampTemp, 40);
    // A missing warnTempThreshold reads -1, while a missing powerSwitch reads 0, so each field has
    // its own default for a missing member.
    EXPECT_EQ(amps[0].warnTempThreshold, -1);
    EXPECT_EQ(amps[0].powerSwitch, 0);
    EXPECT_FALSE(amps[1].input);
    EXPECT_TRUE(amps[1].power);
    EXPECT_EQ(amps[1].speaker, 0); // a missing member reads 0

    std::vector<OrvCap> caps;
    ASSERT_TRUE(
        orvParseCapRows(R"([{"terminalId":"5","status":"1","name":"A","type":"CAP","capVol":"8",)"
                        R"("capSamplerate":"8000"}])",
                        &caps));
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0].capSamplerate, 8000); // kept as received, shown as "General"
    EXPECT_STREQ(orvSampleRateText(caps[0].capSamplerate), "General");

    std::vector<OrvFAlarm> alarms;
    // The broadcast text is stored as received. orvParseFAlarmChannels splits it into channels
    // later.
    ASSERT_TRUE(
        orvParseFAlarmRows(R"([{"terminalId":"9","broadcast":"A#$%3!!!B#$%0","shortCircuit":"5",)"
                           R"("broadcastTrigger":"1","stopBroadcast":"2","triggerType":"1"}])",
                           &alarms));
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].broadcast, "A#$%3!!!B#$%0");
    EXPECT_EQ(alarms[0].shortCircuit, 5);
    EXPECT_EQ(alarms[0].triggerType, 1);

    std::vector<OrvTts> tts;
    ASSERT_TRUE(
        orvParseTtsRows(R"([{"terminalId":"40","name":"Voice","ver":"1","exten":"e"}])", &tts));
    ASSERT_EQ(tts.size(), 1u);
    EXPECT_EQ(tts[0].name, "Voice");
    EXPECT_EQ(tts[0].exten, "e");
}

TEST(TerminalRows, BookAndCandidateRows)
{
    // Each book kind reads its own id member into targetId and, where the kind has one, its type
    // member into targetType. Region and SoundSource rows have no type member and leave -1.
    const struct
    {
        OrvBookKind kind;
        const char *row;
        int target;
        int type;
    } cases[] = {
        {OrvBookKind::Call, R"({"terminalId":"1","contactId":"7","contactType":"2","orderId":"3"})",
         7, 2},
        {OrvBookKind::Monitor,
         R"({"terminalId":"1","monitorId":"8","monitorType":"1","orderId":"3"})", 8, 1},
        {OrvBookKind::Transfer,
         R"({"terminalId":"1","transferId":"9","transferType":"4","orderId":"3"})", 9, 4},
        {OrvBookKind::Region, R"({"terminalId":"1","regionId":"10","orderId":"3"})", 10, -1},
        {OrvBookKind::SoundSource, R"({"terminalId":"1","sourceId":"11","orderId":"3"})", 11, -1},
    };
    for (const auto &c : cases) {
        std::vector<OrvBookEntry> rows;
        // Each case's single object is wrapped in brackets because the parser only accepts an
        // array.
        ASSERT_TRUE(orvParseBookRows(std::string("[") + c.row + "]", c.kind, &rows));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].terminalId, 1);
        EXPECT_EQ(rows[0].targetId, c.target) << c.row;
        EXPECT_EQ(rows[0].targetType, c.type) << c.row;
        EXPECT_EQ(rows[0].orderId, 3);
    }
    std::vector<OrvCandidate> candidates;
    // The panel row has no exten member, so it reads as empty. The amplifier row with an empty
    // name gets the bare id "7".
    ASSERT_TRUE(orvParseCandidateRows(R"([{"terminalId":"12","name":"P","type":"Mic02"},)"
                                      R"({"terminalId":"7","name":"","type":"IP","exten":"807"}])",
                                      &candidates));
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].exten, "");
    EXPECT_EQ(candidates[1].name, "7");
    EXPECT_EQ(candidates[1].exten, "807");
}

TEST(TerminalRows, ButtonCallRows)
{
    std::vector<OrvMicBtnCall> calls;
    // The second row has neither stopCall nor mic11Id, and they read as the empty text and 0.
    ASSERT_TRUE(orvParseButtonCallRows(
        R"([{"terminalId":"12","startCall":"ButtonPopUp","stopCall":"ButtonLongPress",)"
        R"("mic11Id":"3","groupId":"0"},{"terminalId":"12","startCall":"AlarmShortPress"}])",
        &calls));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].startCall, "ButtonPopUp");
    EXPECT_EQ(calls[0].stopCall, "ButtonLongPress");
    EXPECT_EQ(calls[0].mic11Id, 3);
    EXPECT_EQ(calls[1].stopCall, "");
    EXPECT_EQ(calls[1].mic11Id, 0);
}

TEST(CallServiceGroup, MembersSplitAtBlanks)
{
    // The terminalId member of a group is a list of ids separated by blanks. Doubled, leading and
    // trailing blanks produce no entries, the non-number "x" is dropped while its neighbours are
    // kept, and an empty text gives no members.
    const struct
    {
        const char *members;
        std::vector<int32_t> expected;
    } cases[] = {{"7", {7}},       {"4 9 12", {4, 9, 12}}, {"", {}},
                 {"4  9", {4, 9}}, {" 5 ", {5}},           {"3 x 6", {3, 6}}};
    for (const auto &c : cases) {
        std::vector<OrvCallServiceGroup> groups;
        ASSERT_TRUE(orvParseCallServiceGroupRows(
            std::string(R"([{"groupId":"1","name":"Desk","callWaitRule":"2","ringTime":"30",)") +
                R"("terminalId":")" + c.members + "\"}]",
            &groups));
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].members, c.expected) << '"' << c.members << '"';
        EXPECT_EQ(groups[0].callWaitRule, 2);
        EXPECT_EQ(groups[0].ringTime, 30);
    }
    // orvJoinIds is the reverse direction: single blanks between ids, and the empty text for no
    // ids.
    EXPECT_EQ(orvJoinIds({4, 9, 12}), "4 9 12");
    EXPECT_EQ(orvJoinIds({}), "");
}

TEST(Books, Tokens)
{
    OrvCandidate panel;
    panel.terminalId = 12;
    panel.type = "Mic02";
    OrvCandidate amp;
    amp.terminalId = 7;
    amp.type = "IP";
    // Monitor tokens join type and id, with the amplifier type "IP" written as "IpAmp".
    // orvJoinBook separates tokens with single blanks.
    EXPECT_EQ(orvJoinBook({orvMonitorToken(panel), orvMonitorToken(amp)}), "Mic02_12 IpAmp_7");

    OrvCandidate station;
    station.terminalId = 3;
    station.type = "Mic11";
    OrvCandidate m12;
    m12.terminalId = 9;
    m12.type = "M12";
    // Call tokens use the type text unchanged: "Mic11_3" and "M12_9".
    EXPECT_EQ(orvJoinBook({orvCallToken(station), orvCallToken(m12)}), "Mic11_3 M12_9");
    // No leading, trailing or doubled blanks; an empty book is the empty string.
    EXPECT_EQ(orvJoinBook({"", "a", "", "b", ""}), "a b");
    EXPECT_EQ(orvJoinBook({}), "");
}

TEST(FireAlarm, ChannelList)
{
    OrvFAlarm alarm;
    alarm.terminalId = 9;
    // Parts are separated by "!!!" and each part is "name#$%sourceId". broadcastTrigger 2 is
    // binary 10, so channel 0's triggerSwitch is 0 and channel 1's is 1. stopBroadcast 1 sets
    // stopPlay on channel 0.
    alarm.broadcast = "A#$%3!!!B#$%0";
    alarm.broadcastTrigger = 2;
    alarm.stopBroadcast = 1;
    std::vector<OrvFAlarmChannel> channels = orvParseFAlarmChannels(alarm);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].name, "A");
    EXPECT_EQ(channels[0].sourceId, 3);
    EXPECT_EQ(channels[0].index, 0);
    EXPECT_EQ(channels[0].triggerSwitch, 0);
    EXPECT_EQ(channels[0].stopPlay, 1);
    EXPECT_EQ(channels[1].name, "B");
    EXPECT_EQ(channels[1].sourceId, 0);
    EXPECT_EQ(channels[1].triggerSwitch, 1);
    EXPECT_EQ(channels[1].terminalId, 9);

    // A part without exactly one "#$%" is skipped; the others keep their positions (bits).
    alarm.broadcast = "A#$%3!!!broken!!!C#$%4#$%5!!!D#$%6";
    channels = orvParseFAlarmChannels(alarm);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].name, "A");
    EXPECT_EQ(channels[1].name, "D");
    EXPECT_EQ(channels[1].index, 3);

    alarm.broadcast = "";
    // An empty broadcast text gives no channels at all, not one empty channel.
    EXPECT_TRUE(orvParseFAlarmChannels(alarm).empty());
}

TEST(FireAlarm, ShortCircuitMask)
{
    // Mask 5 is binary 101. Scanning indexes -1 to 39 finds only channels 0 and 2, so negative
    // indexes and indexes of 32 or more read as clear.
    const int mask = 5;
    std::vector<int> shorted;
    for (int i = -1; i < 40; ++i) {
        if (orvChannelBit(mask, i))
            shorted.push_back(i);
    }
    EXPECT_EQ(shorted, (std::vector<int>{0, 2}));
    // Bit 31 is the sign bit of the int32 mask and still reads as set.
    EXPECT_TRUE(orvChannelBit(static_cast<int32_t>(0x80000000u), 31));
    // Setting bit 3 of 0 gives 8, clearing bit 0 of 15 gives 14, and index 32 leaves the mask
    // unchanged.
    EXPECT_EQ(orvSetChannelBit(0, 3, true), 8);
    EXPECT_EQ(orvSetChannelBit(15, 0, false), 14);
    EXPECT_EQ(orvSetChannelBit(1, 32, true), 1);
}

TEST(FireAlarm, SetChannelText)
{
    // Channel 1 is rewritten in place as "Hall#$%7", and channel 0 is untouched.
    EXPECT_EQ(orvSetFAlarmChannelText("A#$%3!!!B#$%0", 1, "Hall", 7), "A#$%3!!!Hall#$%7");
    EXPECT_EQ(orvSetFAlarmChannelText("", 0, "A", 2), "A#$%2");
    // Writing index 2 when only one part exists adds an empty part in between, which is why two
    // "!!!" separators sit back to back.
    EXPECT_EQ(orvSetFAlarmChannelText("A#$%3", 2, "C", 1), "A#$%3!!!!!!C#$%1");
}

// ---- registries ---------------------------------------------------------------------------------

OrvMic mic(int id, const std::string &name)
{
    OrvMic m;
    m.terminalId = id;
    m.name = name;
    return m;
}

// Flattens a snapshot into "<id><name> " pairs so that one string comparison checks both the
// contents and the order.
template <class Registry> std::string order(const Registry &r)
{
    std::string s;
    for (const auto &m : r.snapshot())
        s += std::to_string(m.terminalId) + m.name + " ";
    return s;
}

TEST(TerminalRegistry, ReplaceOrAppend)
{
    OrvTermRegistry<OrvMic> r;
    // Before the first fill the registry does not exist yet: put reports NotCreated, remove
    // returns -1 and find finds nothing.
    EXPECT_EQ(r.put(mic(1, "a")), OrvTermRegistry<OrvMic>::NotCreated); // never filled
    EXPECT_EQ(r.remove(1), -1);
    EXPECT_FALSE(r.find(1));
    r.fill({mic(3, "a"), mic(1, "b"), mic(2, "c")});
    EXPECT_EQ(order(r), "3a 1b 2c ");
    // An unsorted registry handles a put for a known id by taking out the old record and appending
    // the new one.
    EXPECT_EQ(r.put(mic(1, "B")), OrvTermRegistry<OrvMic>::Replaced); // moves to the end
    EXPECT_EQ(order(r), "3a 2c 1B ");
    EXPECT_EQ(r.put(mic(0, "d")), OrvTermRegistry<OrvMic>::Appended);
    EXPECT_EQ(order(r), "3a 2c 1B 0d ");
    // remove returns 0 when it deletes and -1 when the id is absent, so the second removal of 2
    // fails.
    EXPECT_EQ(r.remove(2), 0);
    EXPECT_EQ(r.remove(2), -1);
    EXPECT_EQ(order(r), "3a 1B 0d ");
    ASSERT_TRUE(r.find(1));
    EXPECT_EQ(r.find(1)->name, "B");
    OrvMic out;
    // get copies the record into out and returns false for an unknown id. find gives access in
    // place.
    EXPECT_TRUE(r.get(3, &out));
    EXPECT_EQ(out.name, "a");
    EXPECT_FALSE(r.get(2, &out));
    // A list that repeats an id keeps one record: the later row, at its place.
    r.fill({mic(5, "x"), mic(6, "y"), mic(5, "z")});
    EXPECT_EQ(order(r), "6y 5z ");
    // Filling with an empty list leaves no records, but the registry counts as created from then
    // on.
    r.fill({});
    EXPECT_EQ(r.size(), 0u);
    EXPECT_TRUE(r.created());
}

TEST(TerminalRegistry, SortedByIdForAmplifiers)
{
    // The second template argument keeps records sorted by id. fill sorts the input list.
    OrvTermRegistry<OrvMic, true> r;
    r.fill({mic(30, "a"), mic(10, "b"), mic(20, "c")});
    EXPECT_EQ(order(r), "10b 20c 30a ");
    // In the sorted registry a new id reports Appended even when it lands in the middle, like 15.
    // A known id reports Replaced and keeps its sorted place.
    EXPECT_EQ(r.put(mic(15, "d")), (OrvTermRegistry<OrvMic, true>::Appended));
    EXPECT_EQ(r.put(mic(5, "e")), (OrvTermRegistry<OrvMic, true>::Appended));
    EXPECT_EQ(r.put(mic(40, "f")), (OrvTermRegistry<OrvMic, true>::Appended));
    EXPECT_EQ(r.put(mic(20, "C")), (OrvTermRegistry<OrvMic, true>::Replaced));
    EXPECT_EQ(order(r), "5e 10b 15d 20C 30a 40f ");
    // modify runs the callback on the stored record and returns false without calling it when the
    // id is unknown.
    EXPECT_TRUE(r.modify(15, [](OrvMic &m) { m.name = "D"; }));
    EXPECT_FALSE(r.modify(16, [](OrvMic &) {}));
    EXPECT_EQ(r.remove(10), 0);
    EXPECT_EQ(order(r), "5e 15D 20C 30a 40f ");
    {
        // lock() returns a view that holds the registry's mutex. The block ends its life before
        // the fill below needs the lock.
        auto locked = r.lock();
        EXPECT_EQ(locked.size(), 5u);
        EXPECT_EQ(locked.begin()->terminalId, 5);
    }
    // One record per id in a fill as well: the later row, at its sorted place.
    r.fill({mic(5, "x"), mic(3, "y"), mic(5, "z"), mic(4, "w")});
    EXPECT_EQ(order(r), "3y 4w 5z ");
    EXPECT_EQ(r.put(mic(1, "v")), (OrvTermRegistry<OrvMic, true>::Appended));
    EXPECT_EQ(r.put(mic(9, "u")), (OrvTermRegistry<OrvMic, true>::Appended));
    EXPECT_EQ(order(r), "1v 3y 4w 5z 9u ");
}

TEST(TerminalRegistry, LockedListHoldsTheMutex)
{
    OrvTermRegistry<OrvMic, true> r;
    r.fill({mic(2, "a")});
    // The view taken here holds the mutex until unlock() below, so the writer thread's put has to
    // wait.
    auto locked = r.lock();
    // done is atomic because it is written by the writer thread and read by this one.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        r.put(mic(3, "b"));
        done = true;
    });
    // The 50 ms pause gives the writer time to reach put, so done being still false shows that it
    // is blocked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load()); // the writer waits for the view to finish iterating
    EXPECT_EQ(locked.size(), 1u);
    // Unlocking before join is required: joining while the view still held the mutex would wait
    // forever on a writer that cannot finish.
    locked.unlock();
    writer.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(r.size(), 2u);
}

} // namespace
