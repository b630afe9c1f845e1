#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The four scheme kinds; kind 0 is the timer plan, the container of timer tasks.
enum SchemeKind : int {
    SchemeTimerPlan = 0, // "Scheme"
    SchemeAmp = 1,       // "AmpScheme"
    SchemePower = 2,     // "PowerScheme"
    SchemeVolume = 3,    // "VolumeScheme"
    SchemeKindCount = 4
};

// XML element name of a kind ("Scheme", "AmpScheme", ...); nullptr outside 0..3.
const char *schemeKindName(int kind);
// Page title of a kind ("Play Task", "Amp Task", "Power Task", "Volume Task"), a source text
// for the translator (context "OrvScheme"); nullptr outside 0..3.
const char *schemePageTitle(int kind);

class OrvScheme
{
public:
    OrvScheme() = default;
    virtual ~OrvScheme() = default;
    OrvScheme(const OrvScheme &) = default;
    OrvScheme(OrvScheme &&) = default;
    OrvScheme &operator=(const OrvScheme &) = default;
    OrvScheme &operator=(OrvScheme &&) = default;

    int32_t id = 0; // JSON "timerplanId", XML "Id"
    int32_t reserved = 0;
    int32_t level = 0;   // XML "level"
    int32_t enable = 1;  // JSON "enable", XML "Status": 1 enabled, 0 disabled
    int32_t type = 0;    // XML "type"
    std::string name;    // JSON "name", XML "SchemeName"
    std::string remark;  // XML "SchemeRemark"
    std::string comment; // JSON "comment"
};

// One execution time of a timer task.
struct ExecuteTimeEntry
{
    static constexpr size_t kMaxLabelBytes = 31;

    int64_t seconds = 0; // after 00:00:00, 0..86399
    std::string label;   // at most 31 bytes, never half a character
};

namespace orv::task {

constexpr const char *kExecSeparator = "!!!";  // between execution times
constexpr const char *kLabelSeparator = "#$%"; // between a label and its seconds

// Label "#$%" seconds, joined by "!!!"; an empty list gives an empty text. The separators are
// taken out of a label first, since they would split it into entries of their own.
std::string encodeExecuteTimes(const std::vector<ExecuteTimeEntry> &entries);
// Parts between "!!!" that hold exactly one "#$%" give an entry (label cut to 31 bytes).
std::vector<ExecuteTimeEntry> decodeExecuteTimes(const std::string &text);
// "%02d:%02d:%02d" with the hours taken modulo 256.
std::string formatSeconds(int64_t seconds);
// The first execution time as formatSeconds, or "------" when there is none.
std::string firstExecuteTimeText(const std::vector<ExecuteTimeEntry> &entries);

// Timer plan rows of a JSON array: Id "timerplanId", Name "name" (or "Scheme_" and the
// "terminalId" text when empty), Enable "enable", Comment "comment". False when the body is not
// a JSON array; out is then untouched.
bool parseTimerPlanRows(const std::string &body, std::vector<OrvScheme> *out);

} // namespace orv::task
