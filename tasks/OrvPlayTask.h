#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// Schedule and source part of an XML task; attribute names in the comments, defaults as set.
class DBPTask
{
public:
    static constexpr size_t kMaxNameBytes = 31;

    DBPTask() = default;
    virtual ~DBPTask() = default;
    DBPTask(const DBPTask &) = default;
    DBPTask(DBPTask &&) = default;
    DBPTask &operator=(const DBPTask &) = default;
    DBPTask &operator=(DBPTask &&) = default;

    int32_t id = 0;        // "id"
    int32_t type = 1;      // "type"
    std::string name;      // "name", at most 31 bytes, never half a character
    int32_t mode = 0;      // "mode"
    int64_t duration = -1; // "dur"
    int64_t power = 0;     // "power"
    int32_t user = 0;      // "user"
    int32_t level = 0;     // "lv"
    std::string ttsText;   // "tts_text" of "TtsInfo"
    int32_t ttsRole = 3;   // "role" of "TtsInfo"
    int32_t ttsSpeed = 5;  // "speed" of "TtsInfo"
    int32_t ttsVolume = 5; // "vol" of "TtsInfo"
    int32_t ttsTone = 5;   // "tone" of "TtsInfo"
    int32_t ttsSample = 16000;
    int32_t rule = 2;                                                 // "rule"
    int64_t beginDate = -1;                                           // "bdate"
    int64_t endDate = -1;                                             // "edate"
    int32_t week = 0;                                                 // "week"
    int32_t srcType = 0;                                              // "src_type"
    uint8_t em = 0, ev = 100, emm = 0, emv = 100, elm = 0, elv = 100; // "em", "ev", ...
    int32_t fsrc = 0;                                                 // "fsrc"
    int32_t eChannel = 1;                                             // "echannel"
    int32_t ei = 0;                                                   // "ei"
    int32_t mgr = 0;                                                  // "mgr"
    int32_t userCode = 0;                                             // "user_code"
};

// One "f" child of "files".
struct TaskFileEntry
{
    int32_t id = 0;       // "i"
    std::string fileName; // the part of "n" after its last "/"
    int64_t rule = 0;     // "rule"
    int32_t t = 0;        // "t"
    std::string path;     // the whole "n"
};

// One "e" child of "exec".
struct TaskExecEntry
{
    static constexpr size_t kMaxNameBytes = 31;

    int64_t id = -1;  // "i"
    std::string name; // "n", at most 31 bytes, never half a character
    uint8_t rule = 0; // "rule"
};

class OrvPlayTask : public DBPTask
{
public:
    uint8_t enabled = 1;                  // "en"
    uint8_t executing = 0;                // "exe"
    int64_t beginTime = 0;                // "btime"
    std::vector<TaskFileEntry> files;     // "f" children of "files"
    std::vector<int32_t> terminalIds;     // non-zero "i" of the "t" children of "terminals"
    std::vector<int32_t> terminalVolumes; // present "vol" of the "t" children
    int32_t volume = -1;                  // "vol" of "terminals"
    std::vector<TaskExecEntry> execList;  // "e" children of "exec"
    int32_t schemeId = 0;                 // "SchemeID"
};

namespace orv::task {

// Reads one task element into out (which should start from the defaults). False when the
// element lacks "exec", "files" or "terminals"; what was read until then stays in out.
bool readPlayTask(const tinyxml2::XMLElement *element, OrvPlayTask *out);

} // namespace orv::task
