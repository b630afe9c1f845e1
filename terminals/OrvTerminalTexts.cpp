/*
 * Maps terminal type texts to codes and back, builds default names, and turns numeric fields into
 * the source texts the views display. Every lookup is bounds-checked. Type codes outside 0..30
 * give "--", and the status tables fall back to their first entry through pick. The other tables
 * give an empty text or a fixed default. Only the prefix lookup compares types without case; the
 * code lookup is exact.
 */
#include "OrvTerminalTexts.h"

namespace {

// The index is the TerminalTypeCode, so this order must stay in step with the enum; the 31 entries
// cover codes 0 to 30.
const char *const kTypeNames[31] = {
    "01",  "PR",  "IP",     "MIC",       "MIC01",       "MIC02",         "Mic11", "M12",
    "CAP", "SW",  "FR",     "BROADCAST", "TALKBACKMGR", "CASCADESERVER", "T01",   "H00",
    "H01", "H02", "IPD-S",  "IPD",       "MIC05",       "MIC04",         "TTS01", "MIC02-1",
    "H03", "H04", "SpkChk", "MIC02-4",   "SpkPad",      "AlarmPad",      "CL"};

template <size_t N> const char *pick(const char *const (&texts)[N], int32_t value)
{
    // Out-of-range values, negative or past the end, show entry 0; for example, status 9 in
    // orvCapStatusText gives "Off Line".
    return value >= 0 && static_cast<size_t>(value) < N ? texts[value] : texts[0];
}

} // namespace

// Linear, case-sensitive scan: "Mic11" gives 6, while "MIC11" matches no entry and gives
// TermTypeUnknown.
int32_t orvTerminalTypeCode(const std::string &typeText)
{
    for (int32_t i = 0; i < 31; ++i) {
        if (typeText == kTypeNames[i])
            return i;
    }
    return TermTypeUnknown;
}

const char *orvTerminalTypeName(int32_t code)
{
    return code >= 0 && code < 31 ? kTypeNames[code] : "--";
}

// For example, name "", prefix "M11_" and id 7 give "M11_7"; a null prefix counts as empty and
// gives "7".
std::string orvDefaultName(const std::string &name, const char *prefix, int32_t terminalId)
{
    if (!name.empty())
        return name;
    return std::string(prefix ? prefix : "") + std::to_string(terminalId);
}

const char *orvNamePrefixOfType(const std::string &typeText)
{
    std::string t;
    t.reserve(typeText.size());
    // Only ASCII lower-case letters are raised; digits and '-' pass unchanged, so "mic02-4"
    // becomes "MIC02-4".
    for (char c : typeText)
        t.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    const auto startsWith = [&t](const char *head) { return t.rfind(head, 0) == 0; };
    if (t == "MIC11")
        return TermPrefix::M11;
    // The prefix match covers "MIC02", "MIC02-1" and "MIC02-4"; the other families need the whole
    // upper-cased text to match.
    if (startsWith("MIC02"))
        return TermPrefix::M02;
    if (t == "MIC04")
        return TermPrefix::M04;
    if (t == "M12")
        return TermPrefix::M12;
    if (t == "CAP")
        return TermPrefix::Cap;
    if (t == "FR")
        return TermPrefix::FAlarm;
    return TermPrefix::None;
}

const char *orvAmpStatusText(int32_t status)
{
    // Indices 6 and 7 also read "Off Line"; from 8 up, pick falls back to entry 0, which is the
    // same text.
    static const char *const texts[] = {"Off Line",      "Idle",    "Broadcasting",
                                        "Mic Broadcast", "Warning", "EmergencyBroadcast",
                                        "Off Line",      "Off Line"};
    return pick(texts, status);
}

const char *orvCapStatusText(int32_t status)
{
    static const char *const texts[] = {"Off Line", "Idle", "Broadcasting"};
    return pick(texts, status);
}

const char *orvPanelStatusText(int32_t status)
{
    static const char *const texts[] = {
        "Login Out", "Idle",    "Sound Source Broadcast", "Mic Broadcast", "Ring By Call",
        "Talking",   "Monitor", "EmergencyBroadcast"};
    return pick(texts, status);
}

const char *orvMicStatusText(int32_t status)
{
    static const char *const texts[] = {"Off Line",         "Idle",        "Mic to Broadcast",
                                        "Mic Call Ring",    "Talkbacking", "Monitor Terminal",
                                        "Mic Stop Service", "Off Line"};
    return pick(texts, status);
}

const char *orvM12StatusText(int32_t status)
{
    static const char *const texts[] = {"Off Line",         "Idle",         "Mic to Broadcast",
                                        "Mic Call Ring",    "Talkbacking",  "Monitor Terminal",
                                        "Mic Stop Service", "EmergencyHelp"};
    return pick(texts, status);
}

const char *orvTtsStatusText(int32_t status)
{
    static const char *const texts[] = {"Off Line", "Idle", "Begin Work", "Working", "End Work"};
    return pick(texts, status);
}

const char *orvFlagText(int32_t value)
{
    // Any value of 1 or more counts as set, so 2 gives "Yes"; 0 and negatives give "No".
    return value >= 1 ? "Yes" : "No";
}

const char *orvAmpTypeText(int32_t typeCode)
{
    switch (typeCode) {
    case TermTypePR: return "PRTerm";
    case TermTypeIP: return "IPTerm";
    case TermTypeIPDS: return "IPDSTerm";
    case TermTypeIPD: return "IPDTerm";
    case TermTypeCL: return "CLTerm";
    default: return "01Term";
    }
}

const char *orvSpeakerText(int32_t speaker)
{
    static const char *const texts[] = {"Open Circuit", "Pass", "Short Circuit", "Checking"};
    // Values outside 0..3 give an empty text rather than entry 0.
    return speaker >= 0 && speaker < 4 ? texts[speaker] : "";
}

const char *orvPowerSwitchText(int32_t power)
{
    // Only 0 and 1 have texts; every other value gives an empty text.
    return power == 0 ? "close" : power == 1 ? "open" : "";
}

const char *orvAmpWarningText(bool warning)
{
    return warning ? "Amp Warning" : "OK";
}

// Any rate other than 24000 and 32000, 0 included, shows "General"; the "Medium " text keeps its
// trailing blank.
const char *orvSampleRateText(int32_t rate)
{
    switch (rate) {
    case 24000: return "Medium ";
    case 32000: return "Advanced";
    default: return "General";
    }
}

// Only 28 and 252 have their own names; every other value, 0 included, shows "Red".
const char *orvLedColorText(int32_t color)
{
    switch (color) {
    case 28: return "Green";
    case 252: return "Yellow";
    default: return "Red";
    }
}

const char *orvSwitchModeText(int32_t mode)
{
    switch (mode) {
    case 3: return "Right Move";
    case 4: return "Up Move";
    case 5: return "Down Move";
    default: return "Left Move";
    }
}

// Five rules, 0 to 4, the range of callWaitRule; other values give an empty text.
const char *orvRingRuleText(int32_t rule)
{
    static const char *const texts[] = {"All Ring", "Ring Least First", "Answer Least First",
                                        "Talk Least First", "Fixed Order"};
    return rule >= 0 && rule < 5 ? texts[rule] : "";
}
