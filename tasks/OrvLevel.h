#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One priority level entry: the level value of one kind of audio activity.
class OrvLevel
{
public:
    static constexpr size_t kMaxNameBytes = 33; // a 34-byte field with its terminating NUL

    OrvLevel() = default;
    virtual ~OrvLevel() = default;
    OrvLevel(const OrvLevel &) = default;
    OrvLevel(OrvLevel &&) = default;
    OrvLevel &operator=(const OrvLevel &) = default;
    OrvLevel &operator=(OrvLevel &&) = default;

    int16_t id = -1;    // "id"
    std::string name;   // "name", never half a character
    int16_t level = 10; // "lv"
    int16_t type = 1;   // "type"
};

namespace orv::task {

// Every child element of the "LevelList" root, in order; missing attributes keep the defaults.
// False when the body is not well-formed XML or has no "LevelList" root.
bool parseLevelList(const std::string &body, std::vector<OrvLevel> *out);

} // namespace orv::task
