#pragma once

#include <cstdint>
#include <string>

// Type codes, default names and the display texts of the terminal tables. Texts are the source
// texts; the views pass them through the translator.

// A terminal's type text turned into its code by exact, case-sensitive comparison; no match: 31.
enum TerminalTypeCode : int32_t {
    TermType01 = 0,
    TermTypePR,
    TermTypeIP,
    TermTypeMIC,
    TermTypeMIC01,
    TermTypeMIC02,
    TermTypeMic11,
    TermTypeM12,
    TermTypeCAP,
    TermTypeSW,
    TermTypeFR,
    TermTypeBROADCAST,
    TermTypeTALKBACKMGR,
    TermTypeCASCADESERVER,
    TermTypeT01,
    TermTypeH00,
    TermTypeH01,
    TermTypeH02,
    TermTypeIPDS,
    TermTypeIPD,
    TermTypeMIC05,
    TermTypeMIC04,
    TermTypeTTS01,
    TermTypeMIC02_1,
    TermTypeH03,
    TermTypeH04,
    TermTypeSpkChk,
    TermTypeMIC02_4,
    TermTypeSpkPad,
    TermTypeAlarmPad,
    TermTypeCL,
    TermTypeUnknown = 31
};

int32_t orvTerminalTypeCode(const std::string &typeText);
// The table name of a code; "--" for 31 and for codes outside the table.
const char *orvTerminalTypeName(int32_t code);

// Family prefixes of the default name of an unnamed terminal.
namespace TermPrefix {
constexpr const char *Cap = "Cap_";
constexpr const char *FAlarm = "FAlarm_";
constexpr const char *M02 = "M02_";
constexpr const char *M04 = "M04_";
constexpr const char *M11 = "M11_";
constexpr const char *M12 = "M12_";
constexpr const char *None = ""; // amplifiers, TTS units, candidates, conflict reports
} // namespace TermPrefix

// name, or prefix + decimal id when name is empty.
std::string orvDefaultName(const std::string &name, const char *prefix, int32_t terminalId);
// The default-name prefix of the family a type text belongs to, for lists that span families
// (call and monitor candidates): a terminal is named there as in its own family's table. Types
// are compared without case ("Mic02", "MIC02-1" and "MIC02-4" are all mic02 panels); others
// get TermPrefix::None.
const char *orvNamePrefixOfType(const std::string &typeText);

// Status texts by the view that shows them; values outside a list show the text of 0.
const char *orvAmpStatusText(int32_t status);
const char *orvCapStatusText(int32_t status);
const char *orvPanelStatusText(int32_t status); // mic02, mic04
const char *orvMicStatusText(int32_t status);   // mic11
const char *orvM12StatusText(int32_t status);
const char *orvTtsStatusText(int32_t status);

const char *orvFlagText(int32_t value);        // ppt, aec: "Yes" from 1 up, else "No"
const char *orvAmpTypeText(int32_t typeCode);  // "PRTerm", "IPTerm", ..., else "01Term"
const char *orvSpeakerText(int32_t speaker);   // "Open Circuit", "Pass", ... ; other: ""
const char *orvPowerSwitchText(int32_t power); // "close", "open", other: ""
const char *orvAmpWarningText(bool warning);   // "Amp Warning" / "OK"
const char *orvSampleRateText(int32_t rate);   // "General", "Medium ", "Advanced"
const char *orvLedColorText(int32_t color);    // "Red", "Green", "Yellow"
const char *orvSwitchModeText(int32_t mode);   // "Left Move", ...
const char *orvRingRuleText(int32_t rule);     // "All Ring", ... ; other: ""
