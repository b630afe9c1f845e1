#pragma once

#include <QString>
#include <QStringList>

// Process-wide defaults other parts of the console read, and the command line.
struct OrvAppConfig
{
    static constexpr const char *kConfigFile = "config.ini";
    static constexpr int kDefaultDatabasePort = 8666;
    static constexpr int kDefaultRecordDownPort = 8906;
    // The login form suggests this port and hides its field; used when none is stored.
    static constexpr int kDefaultServerPort = 8999;

    int databasePort = kDefaultDatabasePort;
    int recordDownPort = kDefaultRecordDownPort;
    int mainWindowMode = 1;
    QString commandLinePassword;

    static OrvAppConfig &instance();

    // "Setting/MySqlPort" and "Setting/RecordDownPort": a missing, zero or non-numeric value
    // keeps the default.
    void readPorts(const QString &iniPath = QString::fromLatin1(kConfigFile));

    // "Setting/Title", empty when not set.
    static QString title(const QString &iniPath = QString::fromLatin1(kConfigFile));
    static void setTitle(const QString &title,
                         const QString &iniPath = QString::fromLatin1(kConfigFile));
};

// The command line, copied at start. Lookups compare whole arguments. An option's value is the
// next argument; when there is none, or it begins with '-', the value is empty but the option
// still counts as given.
class OrvCommandLine
{
public:
    explicit OrvCommandLine(const QStringList &arguments) : m_args(arguments) {}

    bool has(const QString &option) const { return m_args.indexOf(option, 1) > 0; }
    QString value(const QString &option) const;

    bool hasServerIp() const { return has(QStringLiteral("-serverip")); }
    bool hasUser() const { return has(QStringLiteral("-user")); }
    bool hasPassword() const { return has(QStringLiteral("-password")); }
    // All three login options given: the login starts without waiting for the operator.
    bool autoLogin() const { return hasServerIp() && hasUser() && hasPassword(); }
    // "-max" as an integer (atoi rules), or fallback when absent.
    int maxMode(int fallback) const;

private:
    QStringList m_args;
};
