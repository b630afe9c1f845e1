#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Region action codes; the code selects the "Action" word.
enum RegionActionCode : int { RegionAdd = 4, RegionModify = 5, RegionDelete = 6 };

// A broadcast region: a named group of terminals addressed as one target. Only the members'
// terminal ids travel, so the region keeps the ids in member order.
class OrvRegion
{
public:
    OrvRegion() = default;
    virtual ~OrvRegion() = default;
    OrvRegion(const OrvRegion &) = default;
    OrvRegion(OrvRegion &&) = default;
    OrvRegion &operator=(const OrvRegion &) = default;
    OrvRegion &operator=(OrvRegion &&) = default;

    // The members' ids in decimal, single blanks between, none at either end.
    std::string terminalIdText() const;

    int32_t id = 0;                 // out "Id", in "regionId"
    std::string name;               // out "Name", in "name"
    std::string text2;              // copied with the record, never on the wire
    std::vector<int32_t> terminals; // out "TerminalId", in "terminalId"
};

namespace orv::task {

// "Add", "Mod", "Del" for codes 4, 5, 6; nullptr otherwise.
const char *regionActionWord(int code);
// Region rows of a JSON array; false (out untouched) when the body is not a JSON array.
bool parseRegionRows(const std::string &body, std::vector<OrvRegion> *out);

} // namespace orv::task
