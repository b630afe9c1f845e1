#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One media file of a broadcast description.
struct OrvBroadcastFile
{
    int32_t id = 0;   // "i"
    std::string name; // "n"
};

// One broadcast description, read from a "Broadcast" element: its attributes, the "r" children
// of "Region", the "e" children of "External" and the "f" children of "File".
class OrvBroadcast
{
public:
    OrvBroadcast() = default;
    virtual ~OrvBroadcast() = default;
    OrvBroadcast(const OrvBroadcast &) = default;
    OrvBroadcast(OrvBroadcast &&) = default;
    OrvBroadcast &operator=(const OrvBroadcast &) = default;
    OrvBroadcast &operator=(OrvBroadcast &&) = default;

    int32_t id = 0;                                   // "id"
    std::string code;                                 // "code"
    std::string name;                                 // "name"
    int32_t level = 0;                                // "level"
    std::string ip;                                   // "ip"
    int32_t status = 0;                               // "status"
    std::string mediaDir;                             // "mdir"
    int32_t externalSource = 0;                       // "esrc"
    bool em = false;                                  // "em", non-zero is true
    int32_t ev = 0;                                   // "ev"
    bool emm = false;                                 // "emm"
    int32_t emv = 0;                                  // "emv"
    bool elm = false;                                 // "elm"
    int32_t elv = 0;                                  // "elv"
    std::vector<std::pair<int32_t, int32_t>> regions; // "r": "i" and "v"
    std::vector<int32_t> externals;                   // "e": "i"
    std::vector<OrvBroadcastFile> files;              // "f": "i" and "n"
};

namespace orv::task {

// Every "Broadcast" child of the "BroadcastList" root, in order. False when the body is not
// well-formed XML or its root is not "BroadcastList".
bool parseBroadcastList(const std::string &body, std::vector<OrvBroadcast> *out);
// The "Broadcast" root element. False when the body is not well-formed XML or has no such root.
bool parseBroadcast(const std::string &body, OrvBroadcast *out);

} // namespace orv::task
