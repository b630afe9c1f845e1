/*
 * Parses the level table. Every child of the root counts as a level, whatever its name. Each
 * attribute is read only when present, so absent ones keep the class defaults of id -1, lv 10 and
 * type 1.
 */
#include "OrvLevel.h"

#include "OrvTaskText.h"

#include <tinyxml2.h>

namespace orv::task {

bool parseLevelList(const std::string &body, std::vector<OrvLevel> *out)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement *list = doc.FirstChildElement("LevelList");
    if (!list)
        return false;
    // Filled locally so that *out changes only on success.
    std::vector<OrvLevel> levels;
    for (const tinyxml2::XMLElement *e = list->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        OrvLevel l;
        const char *v;
        if ((v = e->Attribute("id")))
            l.id = toInt16(v);
        if ((v = e->Attribute("name")))
            l.name = cutUtf8(v, OrvLevel::kMaxNameBytes);
        if ((v = e->Attribute("lv")))
            l.level = toInt16(v);
        if ((v = e->Attribute("type")))
            l.type = toInt16(v);
        levels.push_back(std::move(l));
    }
    *out = std::move(levels);
    return true;
}

} // namespace orv::task
