/*
 * Provides names and translatable titles for the four scheme kinds and the text form of a timer
 * task's execution times, with separator removal. It also formats seconds as a clock time and
 * parses timer plan rows from a JSON reply.
 */
#include "OrvScheme.h"

#include "OrvTaskText.h"

#include <OrvJson.h>

#include <QtGlobal>

#include <cstdio>

const char *schemeKindName(int kind)
{
    static const char *const kNames[] = {"Scheme", "AmpScheme", "PowerScheme", "VolumeScheme"};
    // Kind indexes the table directly, so the table order must match SchemeKind.
    return kind >= 0 && kind < SchemeKindCount ? kNames[kind] : nullptr;
}

const char *schemePageTitle(int kind)
{
    // QT_TRANSLATE_NOOP only marks the texts for extraction; callers translate the returned source
    // text in context "OrvScheme".
    static const char *const kTitles[] = {QT_TRANSLATE_NOOP("OrvScheme", "Play Task"),
                                          QT_TRANSLATE_NOOP("OrvScheme", "Amp Task"),
                                          QT_TRANSLATE_NOOP("OrvScheme", "Power Task"),
                                          QT_TRANSLATE_NOOP("OrvScheme", "Volume Task")};
    return kind >= 0 && kind < SchemeKindCount ? kTitles[kind] : nullptr;
}

namespace orv::task {

namespace {

// Removes every separator from a label, again until none is left: taking one out may join
// the characters around it into a new one ("#$#$%%").
std::string withoutSeparators(std::string label)
{
    // "!!#$%!" shows why the outer loop repeats: removing "#$%" leaves "!!!", which is found only
    // on the next pass.
    for (bool changed = true; changed;) {
        changed = false;
        for (const char *sep : {kExecSeparator, kLabelSeparator}) {
            size_t at;
            while ((at = label.find(sep)) != std::string::npos) {
                // Erasing 3 bytes relies on both separators being three characters long.
                label.erase(at, 3);
                changed = true;
            }
        }
    }
    return label;
}

} // namespace

std::string encodeExecuteTimes(const std::vector<ExecuteTimeEntry> &entries)
{
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i)
            text += kExecSeparator;
        // The label is cut before separators are removed, so the stored label can end up shorter
        // than 31 bytes.
        text += withoutSeparators(cutUtf8(entries[i].label, ExecuteTimeEntry::kMaxLabelBytes));
        text += kLabelSeparator;
        text += std::to_string(entries[i].seconds);
    }
    return text;
}

std::vector<ExecuteTimeEntry> decodeExecuteTimes(const std::string &text)
{
    std::vector<ExecuteTimeEntry> entries;
    if (text.empty())
        return entries;
    for (const std::string &part : splitText(text, kExecSeparator)) {
        const std::vector<std::string> pieces = splitText(part, kLabelSeparator);
        // Parts with no "#$%" or several are skipped silently rather than failing the whole text.
        if (pieces.size() != 2)
            continue;
        ExecuteTimeEntry e;
        e.label = cutUtf8(pieces[0], ExecuteTimeEntry::kMaxLabelBytes);
        e.seconds = toInt64(pieces[1]);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string formatSeconds(int64_t s)
{
    char buf[32];
    // 90061 seconds gives hours 25, minutes 1 and seconds 1, so "25:01:01".
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int((s / 3600) % 256), int((s % 3600) / 60),
                  int(s % 60));
    return buf;
}

std::string firstExecuteTimeText(const std::vector<ExecuteTimeEntry> &entries)
{
    return entries.empty() ? std::string("------") : formatSeconds(entries.front().seconds);
}

bool parseTimerPlanRows(const std::string &body, std::vector<OrvScheme> *out)
{
    Json::Value rows;
    if (!parseJsonRows(body, &rows))
        return false;
    std::vector<OrvScheme> schemes;
    schemes.reserve(rows.size());
    for (const Json::Value &row : rows) {
        OrvScheme s;
        s.id = toInt32(orv::jsonString(row, "timerplanId"));
        s.name = orv::jsonString(row, "name");
        // A nameless row is named from its terminalId text, such as "Scheme_12".
        if (s.name.empty())
            s.name = "Scheme_" + orv::jsonString(row, "terminalId");
        s.enable = toInt32(orv::jsonString(row, "enable"));
        s.comment = orv::jsonString(row, "comment");
        schemes.push_back(std::move(s));
    }
    *out = std::move(schemes);
    return true;
}

} // namespace orv::task
