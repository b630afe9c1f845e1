/*
 * Turns region records into wire text and back: the terminal ids joined for "TerminalId", the
 * action word for a code, and region rows parsed from a JSON array reply.
 */
#include "OrvRegion.h"

#include "OrvTaskText.h"

#include <OrvJson.h>

std::string OrvRegion::terminalIdText() const
{
    return orv::task::joinIds(terminals);
}

namespace orv::task {

const char *regionActionWord(int code)
{
    switch (code) {
    case RegionAdd: return "Add";
    case RegionModify: return "Mod";
    case RegionDelete: return "Del";
    default: return nullptr;
    }
}

bool parseRegionRows(const std::string &body, std::vector<OrvRegion> *out)
{
    Json::Value rows;
    if (!parseJsonRows(body, &rows))
        return false;
    // Rows are built into a local vector that replaces out only after the whole array is read.
    std::vector<OrvRegion> regions;
    regions.reserve(rows.size());
    for (const Json::Value &row : rows) {
        OrvRegion r;
        r.id = toInt32(orv::jsonString(row, "regionId"));
        r.name = orv::jsonString(row, "name");
        r.terminals = splitIds(orv::jsonString(row, "terminalId"));
        regions.push_back(std::move(r));
    }
    *out = std::move(regions);
    return true;
}

} // namespace orv::task
