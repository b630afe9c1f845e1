#pragma once

#include <string>

class OrvIniFile;

// The login fields kept in "config.ini", section "Setting". The password is never written.
class OrvLoginSetting
{
public:
    std::string filePath = "config.ini";
    std::string user;     // "User"
    std::string password; // "Passwd" (read only)
    std::string serverIp; // "ServerIp"
    int serverPort = 0;   // "ServerPort"
    std::string ftpUser;     // "FtpUser"
    std::string ftpPassword; // "FtpPasswd"
    std::string backupName = "Backup";
    std::string recoveryName = "Backup";
    int ftpPort = 0;         // "FtpPort"

    // Loads from the file into ini (the process-wide instance by default); a missing file or
    // key keeps the initial value.
    int load(OrvIniFile *ini = nullptr);
    // Stores address, port and user; rewrites the file only when address or user changed.
    // Returns 1 when written, 0 when nothing needed writing, -1 when writing failed.
    int save(OrvIniFile *ini = nullptr);
};
