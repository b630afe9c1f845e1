/*
 * Turns the server's XML broadcast descriptions into OrvBroadcast values with tinyxml2. Both
 * public parsers parse the body, check the root element and pass each "Broadcast" element to
 * readBroadcast. readBroadcast copies the attributes and three child lists. A missing text
 * attribute becomes an empty string, and elements with other names are skipped.
 */
#include "OrvBroadcast.h"

#include "OrvTaskText.h"

#include <tinyxml2.h>

namespace orv::task {

namespace {

using tinyxml2::XMLElement;

int32_t intAttr(const XMLElement *e, const char *name)
{
    // Attribute gives null when the attribute is absent, and that null is passed to toInt32 as is.
    return toInt32(e->Attribute(name));
}

std::string textAttr(const XMLElement *e, const char *name)
{
    const char *v = e->Attribute(name);
    return v ? std::string(v) : std::string();
}

OrvBroadcast readBroadcast(const XMLElement *e)
{
    OrvBroadcast b;
    b.id = intAttr(e, "id");
    b.code = textAttr(e, "code");
    b.name = textAttr(e, "name");
    b.level = intAttr(e, "level");
    b.ip = textAttr(e, "ip");
    b.status = intAttr(e, "status");
    b.mediaDir = textAttr(e, "mdir");
    b.externalSource = intAttr(e, "esrc");
    // The three flags are true for any value toInt32 reads as non-zero, not only 1.
    b.em = intAttr(e, "em") != 0;
    b.ev = intAttr(e, "ev");
    b.emm = intAttr(e, "emm") != 0;
    b.emv = intAttr(e, "emv");
    b.elm = intAttr(e, "elm") != 0;
    b.elv = intAttr(e, "elv");
    // Only the first "Region" child is read, and within it only "r" elements. Each one becomes an
    // (i, v) pair in document order.
    if (const XMLElement *regions = e->FirstChildElement("Region")) {
        for (const XMLElement *r = regions->FirstChildElement("r"); r;
             r = r->NextSiblingElement("r"))
            b.regions.emplace_back(intAttr(r, "i"), intAttr(r, "v"));
    }
    if (const XMLElement *externals = e->FirstChildElement("External")) {
        for (const XMLElement *x = externals->FirstChildElement("e"); x;
             x = x->NextSiblingElement("e"))
            b.externals.push_back(intAttr(x, "i"));
    }
    if (const XMLElement *files = e->FirstChildElement("File")) {
        // Same pattern for files: only the first "File" child, and each of its "f" elements gives
        // an id and a name.
        for (const XMLElement *f = files->FirstChildElement("f"); f; f = f->NextSiblingElement("f"))
            b.files.push_back({intAttr(f, "i"), textAttr(f, "n")});
    }
    return b;
}

} // namespace

bool parseBroadcastList(const std::string &body, std::vector<OrvBroadcast> *out)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const XMLElement *list = doc.FirstChildElement("BroadcastList");
    if (!list)
        return false;
    // The result is built locally and moved into *out only on success, so a failed parse leaves
    // the caller's vector unchanged. A root with no "Broadcast" children succeeds with an empty
    // list.
    std::vector<OrvBroadcast> result;
    for (const XMLElement *e = list->FirstChildElement("Broadcast"); e;
         e = e->NextSiblingElement("Broadcast"))
        result.push_back(readBroadcast(e));
    *out = std::move(result);
    return true;
}

bool parseBroadcast(const std::string &body, OrvBroadcast *out)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS)
        return false;
    // Only a "Broadcast" root matches; a "BroadcastList" body fails here.
    const XMLElement *e = doc.FirstChildElement("Broadcast");
    if (!e)
        return false;
    *out = readBroadcast(e);
    return true;
}

} // namespace orv::task
