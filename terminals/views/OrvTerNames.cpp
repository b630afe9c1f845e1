/*
 * Turns terminal names, ids and lists of names into the texts the views show: a stored name or its
 * family default, a station looked up in the microphone registry, picker entries, shortened lists
 * and dialog titles. Only list() depends on the language, through the translator context local to
 * this file.
 */
#include "OrvTerNames.h"

#include <OrvMicListMgr.h>
#include <OrvTerminalTexts.h>

#include <QCoreApplication>

namespace {

// Translates under the "OrvTerNames" context, so the list separator can differ per language.
QString tr(const char *text)
{
    return QCoreApplication::translate("OrvTerNames", text);
}

} // namespace

namespace OrvTerNames {

QString of(const std::string &name, int32_t id, const char *prefix)
{
    return QString::fromStdString(orvDefaultName(name, prefix, id));
}

QString station(int32_t id)
{
    OrvMic mic;
    if (OrvMicListMgr::instance()->get(id, &mic))
        return of(mic.name, id, TermPrefix::M11);
    // An id missing from the registry still gets the station family's default name instead of an
    // empty text.
    return of(std::string(), id, TermPrefix::M11);
}

QString choice(const QString &name, int32_t id)
{
    return QStringLiteral("%1 (%2)").arg(name).arg(id);
}

QString list(const QStringList &names, int max)
{
    // The separator follows the language: "、" between Chinese names.
    const QString separator = tr(", ");
    if (names.size() <= max)
        return names.join(separator);
    // Example with max 3 and five names: "a, b, c, …".
    return names.mid(0, max).join(separator) + separator + QStringLiteral("…");
}

QString titled(const QString &title, const QStringList &names)
{
    if (names.isEmpty())
        return title;
    if (names.size() == 1)
        return QStringLiteral("%1 - %2").arg(title, names.front());
    // Three names give "title - 3: a, b, c"; from four names on, list() keeps the first three and
    // appends "…".
    return QStringLiteral("%1 - %2: %3").arg(title).arg(names.size()).arg(list(names, 3));
}

} // namespace OrvTerNames
