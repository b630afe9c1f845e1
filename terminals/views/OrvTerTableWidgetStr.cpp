/*
 * Maps table columns and the terminal core's state codes to translated texts under one translator
 * context, "OrvTerTableWidgetStr". Column heads come from an array indexed by Column. Each state
 * helper asks an OrvTerminalTexts function for the untranslated source text of a code and passes
 * it to text(), which translates it. Translations can be found only because the same source texts
 * are marked in this file under that context, both for the heads and for the core's texts. Trigger
 * types and ring times are built here without the translator.
 */
#include "OrvTerTableWidgetStr.h"

#include <OrvTerminalTexts.h>

namespace {

// Indexed by Column, so the entries must stay in enum order. The ColCount size makes the compiler
// reject more entries than columns; fewer would leave null entries, which text() turns into an
// empty head. QT_TRANSLATE_NOOP only marks each text for the translation tools and leaves the
// plain source string in the array.
const char *const kHeads[OrvTerTableWidgetStr::ColCount] = {
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Name"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Code"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "IP"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Attribute"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Status"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Work"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Version"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Volume"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "BroVol"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "CapVol"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "CallVol"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "BellVol"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Power"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Speaker"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Amp Temp"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Warning"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Is PPT"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Is AEC"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Led Color"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Switch Mode"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Display Time"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Led Text"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Samplerate"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Trigger Type"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "ID"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Rule"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Ring Time"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Server Mic"),
};

// The state texts of the core, listed here so that the translation tools see them under this
// context.
[[maybe_unused]] const char *const kCoreTexts[] = {
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Off Line"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Idle"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Broadcasting"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Mic Broadcast"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Warning"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "EmergencyBroadcast"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Login Out"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Sound Source Broadcast"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Ring By Call"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Talking"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Monitor"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Mic to Broadcast"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Mic Call Ring"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Talkbacking"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Monitor Terminal"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Mic Stop Service"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "EmergencyHelp"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Begin Work"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Working"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "End Work"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Yes"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "No"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "PRTerm"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "IPTerm"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "IPDSTerm"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "IPDTerm"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "CLTerm"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "01Term"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Open Circuit"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Pass"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Short Circuit"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Checking"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "close"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "open"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Amp Warning"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "OK"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "General"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Medium "),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Advanced"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Red"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Green"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Yellow"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Left Move"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Right Move"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Up Move"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Down Move"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "All Ring"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Ring Least First"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Answer Least First"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Talk Least First"),
    QT_TRANSLATE_NOOP("OrvTerTableWidgetStr", "Fixed Order"),
};

} // namespace

const char *OrvTerTableWidgetStr::headSource(Column column)
{
    // A column outside 0 to ColCount - 1 yields an empty source, which text() turns into an empty
    // head.
    return column >= 0 && column < ColCount ? kHeads[column] : "";
}

QString OrvTerTableWidgetStr::head(Column column)
{
    // The text is translated on each call, so heads follow a translator that is installed after
    // start-up.
    return text(headSource(column));
}

QStringList OrvTerTableWidgetStr::heads(const std::vector<Column> &columns)
{
    // Heads come in the order of the given columns, so each family's table chooses and orders its
    // own columns; a column listed twice gives its head twice.
    QStringList list;
    list.reserve(static_cast<int>(columns.size()));
    for (Column c : columns)
        list << head(c);
    return list;
}

QString OrvTerTableWidgetStr::text(const char *source)
{
    // Null or empty sources give an empty text without asking the translator.
    if (!source || !*source)
        return QString();
    // A source with no loaded translation comes back unchanged. The match is exact, so a core text
    // must equal its marked copy character for character, including the trailing space in "Medium
    // ".
    return QCoreApplication::translate("OrvTerTableWidgetStr", source);
}

QString OrvTerTableWidgetStr::ampStatus(int32_t status)
{
    // The state helpers below all work the same way: the core maps the code to a source text, and
    // text() translates it. A null or empty source from the core becomes an empty cell.
    return text(orvAmpStatusText(status));
}

QString OrvTerTableWidgetStr::capStatus(int32_t status)
{
    return text(orvCapStatusText(status));
}

QString OrvTerTableWidgetStr::panelStatus(int32_t status)
{
    return text(orvPanelStatusText(status));
}

QString OrvTerTableWidgetStr::micStatus(int32_t status)
{
    return text(orvMicStatusText(status));
}

QString OrvTerTableWidgetStr::m12Status(int32_t status)
{
    return text(orvM12StatusText(status));
}

QString OrvTerTableWidgetStr::ttsStatus(int32_t status)
{
    return text(orvTtsStatusText(status));
}

QString OrvTerTableWidgetStr::flag(int32_t value)
{
    return text(orvFlagText(value));
}

QString OrvTerTableWidgetStr::ampType(int32_t typeCode)
{
    return text(orvAmpTypeText(typeCode));
}

QString OrvTerTableWidgetStr::speaker(int32_t speaker)
{
    return text(orvSpeakerText(speaker));
}

QString OrvTerTableWidgetStr::powerSwitch(int32_t power)
{
    return text(orvPowerSwitchText(power));
}

QString OrvTerTableWidgetStr::ampWarning(bool warning)
{
    // Takes a bool instead of a code; the core chooses the source text for each of the two values.
    return text(orvAmpWarningText(warning));
}

QString OrvTerTableWidgetStr::sampleRate(int32_t rate)
{
    return text(orvSampleRateText(rate));
}

QString OrvTerTableWidgetStr::ledColor(int32_t color)
{
    return text(orvLedColorText(color));
}

QString OrvTerTableWidgetStr::switchMode(int32_t mode)
{
    return text(orvSwitchModeText(mode));
}

QString OrvTerTableWidgetStr::ringRule(int32_t rule)
{
    return text(orvRingRuleText(rule));
}

// Type 1 gives the first fixed text and any other value gives the second. Both are literal strings
// that the translator never sees, so they read the same in every language.
QString OrvTerTableWidgetStr::triggerType(int32_t type)
{
    // The fire-alarm dialog offers the two kinds in this order.
    return type == 1 ? QStringLiteral("消防触发") : QStringLiteral("常规触发");
}

QString OrvTerTableWidgetStr::ringTime(int32_t seconds)
{
    // Example: 30 gives "30 s"; the unit is not translated, and a negative value is printed as it
    // is.
    return QStringLiteral("%1 s").arg(seconds);
}
