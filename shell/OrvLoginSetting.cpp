/*
 * Maps the login fields of section "Setting" to and from an OrvIniFile, by default the shared
 * instance.
 */
#include "OrvLoginSetting.h"

#include "OrvIniFile.h"

#include <cstdlib>

namespace {
constexpr const char *kSection = "Setting";

void readText(const OrvIniFile &ini, const char *key, std::string *field)
{
    std::string v;
    // Only a present key overwrites the field.
    if (ini.value(kSection, key, &v))
        *field = v;
}

void readInt(const OrvIniFile &ini, const char *key, int *field)
{
    std::string v;
    // atoi turns a non-numeric value into 0.
    if (ini.value(kSection, key, &v))
        *field = std::atoi(v.c_str());
}
} // namespace

int OrvLoginSetting::load(OrvIniFile *ini)
{
    OrvIniFile &file = ini ? *ini : OrvIniFile::instance();
    const int rc = file.load(filePath);
    // Fields are read even when load failed: after a parse error the lines before the bad one
    // still supply values.
    readText(file, "User", &user);
    readText(file, "Passwd", &password);
    readText(file, "ServerIp", &serverIp);
    readInt(file, "ServerPort", &serverPort);
    readText(file, "FtpUser", &ftpUser);
    readText(file, "FtpPasswd", &ftpPassword);
    readInt(file, "FtpPort", &ftpPort);
    return rc;
}

int OrvLoginSetting::save(OrvIniFile *ini)
{
    OrvIniFile &file = ini ? *ini : OrvIniFile::instance();
    std::string storedIp, storedUser;
    file.value(kSection, "ServerIp", &storedIp);
    file.value(kSection, "User", &storedUser);
    // Stored values are read before the setValue calls so the comparison sees the file as loaded;
    // a port change alone updates memory but triggers no write.
    const bool changed = storedIp != serverIp || storedUser != user;
    file.setValue(kSection, "ServerIp", serverIp);
    file.setValue(kSection, "ServerPort", std::to_string(serverPort));
    file.setValue(kSection, "User", user);
    if (!changed)
        return 0;
    return file.save(filePath) == 0 ? 1 : -1;
}
