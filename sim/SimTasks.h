#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sim {

class SimServer;

// The task side of the server: the reads of the task, timer plan and region tables, the write
// packets "SoundSource", "SoundSourceSwitch", "TimerPlan" and "BroadRegion" applied to the store
// and followed by the messages the server sends about the change (a changed row as a
// "SqlConfig" push, a removed region or timer plan as a DELETE message).
//
// SimServer calls this from its constructor. When the data directory holds no store yet, or has
// no media root, it also writes the demo media files the demo tasks play (createDemoMedia).
void installTaskHandlers(SimServer &server);

// Media root of a data directory: "<dataDir>/media".
std::string mediaRoot(const std::string &dataDir);

// Writes every file of demoMediaFiles() that is missing into the media root, each a short valid
// MPEG audio beep; files already there are left as they are. False with a reason on failure.
bool createDemoMedia(const std::string &dataDir, std::string *error = nullptr);

// ---- XML documents the server pushes ---------------------------------------------------------
// Every document starts with the XML declaration, as the console's classifier takes the element
// after the first "<" that follows it for the root.

// One element with its attributes (in this order) and child elements.
struct SimXmlElement
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<SimXmlElement> children;

    SimXmlElement &attr(const std::string &attribute, const std::string &value);
    SimXmlElement &attr(const std::string &attribute, long long value);
    SimXmlElement &add(SimXmlElement child);
};

// The declaration and the element, compact, with &, <, >, " and ' (and control characters in
// attribute values) escaped.
std::string xmlDocument(const SimXmlElement &root);

struct SimLevelXml
{
    int id = -1;
    std::string name;
    int level = 10;
    int type = 1;
};

// "LevelList" with one "Level" per entry (id, name, lv, type).
std::string levelListXml(const std::vector<SimLevelXml> &levels);

// A play task ("Task") or plan task ("PlanTask") element: the attributes the console reads, the
// "exec", "files" and "terminals" children it needs, "TtsInfo" when there is a text.
struct SimTaskXml
{
    int id = 0;
    int type = 1;
    std::string name;
    int mode = 0;
    long long duration = -1; // "dur"
    int level = 0;           // "lv"
    int rule = 2;
    long long beginDate = -1; // "bdate"
    long long endDate = -1;   // "edate"
    int week = 0;
    int srcType = 0;         // "src_type"
    int enabled = 1;         // "en"
    int executing = 0;       // "exe"
    long long beginTime = 0; // "btime"
    int schemeId = 0;        // "SchemeID"
    struct Exec
    {
        long long id;
        std::string name;
        int rule;
    };
    std::vector<Exec> exec;
    struct File
    {
        int id;
        std::string path; // "n": folder and name
    };
    std::vector<File> files;
    std::vector<std::pair<int, int>> terminals; // "i", "vol" of each "t"
    int volume = -1;                            // "vol" of "terminals"; -1 leaves it out
    std::string ttsText;                        // non-empty adds "TtsInfo"
    // Further attributes of the task element, written as they are.
    std::vector<std::pair<std::string, std::string>> extra;
};

// planTasks picks the plan-task names ("PlanTaskList", "PlanTask") over "TaskList", "Task".
std::string taskListXml(const std::vector<SimTaskXml> &tasks, bool planTasks = false);
std::string taskXml(const SimTaskXml &task, bool planTask = false);

struct SimBroadcastXml
{
    int id = 0;
    std::string code;
    std::string name;
    int level = 0;
    std::string ip;
    int status = 0;
    std::string mediaDir;   // "mdir"
    int externalSource = 0; // "esrc"
    bool em = false;
    int ev = 100;
    bool emm = false;
    int emv = 100;
    bool elm = false;
    int elv = 100;
    std::vector<std::pair<int, int>> regions;       // "r" children of "Region": "i", "v"
    std::vector<int> externals;                     // "e" children of "External": "i"
    std::vector<std::pair<int, std::string>> files; // "f" children of "File": "i", "n"
};

std::string broadcastListXml(const std::vector<SimBroadcastXml> &broadcasts);
std::string broadcastXml(const SimBroadcastXml &broadcast);

// A scheme of one kind: 0 "Scheme", 1 "AmpScheme", 2 "PowerScheme", 3 "VolumeScheme"; the
// attributes Id, SchemeName, Status, level, type and SchemeRemark.
struct SimSchemeXml
{
    int kind = 0;
    int id = 0;
    std::string name;
    int status = 1;
    int level = 0;
    int type = 0;
    std::string remark;
};

std::string schemeXml(const SimSchemeXml &scheme);

// Small demo contents for the documents above.
std::vector<SimLevelXml> demoLevels();
std::vector<SimTaskXml> demoPlayTasks();
std::vector<SimBroadcastXml> demoBroadcasts();

// The root element name of a document, read the way the console's classifier reads it (after the
// second "<"); empty when there is none.
std::string xmlRootName(const std::string &xml);

// ---- sending them -----------------------------------------------------------------------------

// Sends an XML document to every client as a "POST DBP/1.0" push. An empty packetType uses the
// root element name; an empty subtype leaves out the Packet-Subtype line.
void pushXml(SimServer &server, const std::string &xml, const std::string &packetType = {},
             const std::string &subtype = {});
// The same document as a "SET DBP/1.0" message (the console offers those to its set entry).
void sendSetXml(SimServer &server, const std::string &xml, const std::string &packetType = {});
// A "DELETE DBP/1.0" message naming what was removed ("Region", "SchemeData", ...) and its Id.
void pushDeleteMessage(SimServer &server, const std::string &name, int id);

} // namespace sim
