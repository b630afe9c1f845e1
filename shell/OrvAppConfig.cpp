/*
 * Reads optional port and title overrides from an INI file through QSettings, keeps one
 * process-wide config object, and answers command-line lookups.
 */
#include "OrvAppConfig.h"

#include <QSettings>

#include <cstdlib>

OrvAppConfig &OrvAppConfig::instance()
{
    static OrvAppConfig *config = new OrvAppConfig; // never destroyed
    return *config;
}

void OrvAppConfig::readPorts(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    // QVariant::toInt yields 0 for a missing or non-numeric value, so 0 doubles as "not set" here.
    const int db = settings.value(QStringLiteral("Setting/MySqlPort")).toInt();
    if (db != 0)
        databasePort = db;
    const int record = settings.value(QStringLiteral("Setting/RecordDownPort")).toInt();
    if (record != 0)
        recordDownPort = record;
}

QString OrvAppConfig::title(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    return settings.value(QStringLiteral("Setting/Title")).toString();
}

void OrvAppConfig::setTitle(const QString &title, const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    // Comparing first leaves the key alone when the title is unchanged.
    if (settings.value(QStringLiteral("Setting/Title")).toString() != title)
        settings.setValue(QStringLiteral("Setting/Title"), title);
}

QString OrvCommandLine::value(const QString &option) const
{
    // Searching from index 1 skips the program name; a missing option gives -1, which at <= 0
    // catches.
    const int at = m_args.indexOf(option, 1);
    if (at <= 0 || at + 1 >= m_args.size())
        return QString();
    const QString next = m_args.at(at + 1);
    return next.startsWith(QLatin1Char('-')) ? QString() : next;
}

int OrvCommandLine::maxMode(int fallback) const
{
    if (!has(QStringLiteral("-max")))
        return fallback;
    // "-max" given without a number yields atoi("") = 0 rather than fallback, and "-max 2x" yields
    // 2.
    return std::atoi(value(QStringLiteral("-max")).toLocal8Bit().constData());
}
