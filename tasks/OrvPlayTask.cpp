/*
 * Fills an OrvPlayTask from one task element. It reads the element's own attributes first, then
 * the "exec", "files", optional "TtsInfo" and "terminals" children, in that order. An absent
 * attribute leaves its field unchanged, so the DBPTask and OrvPlayTask defaults survive. A missing
 * required child ends reading with false and keeps what was already stored.
 */
#include "OrvPlayTask.h"

#include "OrvTaskText.h"

#include <tinyxml2.h>

namespace orv::task {

namespace {

using tinyxml2::XMLElement;

// Parses through toInt64 and narrows with static_cast, so a value outside T's range wraps: "300"
// read into a uint8_t field such as "ev" gives 44.
template <class T> void readInt(const XMLElement *e, const char *name, T *field)
{
    if (const char *v = e->Attribute(name))
        *field = static_cast<T>(toInt64(v));
}

void readInt32(const XMLElement *e, const char *name, int32_t *field)
{
    if (const char *v = e->Attribute(name))
        *field = toInt32(v);
}

} // namespace

bool readPlayTask(const XMLElement *e, OrvPlayTask *t)
{
    readInt32(e, "id", &t->id);
    readInt32(e, "type", &t->type);
    if (const char *v = e->Attribute("name"))
        t->name = cutUtf8(v, DBPTask::kMaxNameBytes);
    readInt32(e, "mode", &t->mode);
    readInt(e, "dur", &t->duration);
    readInt(e, "power", &t->power);
    readInt32(e, "user", &t->user);
    readInt32(e, "lv", &t->level);
    readInt32(e, "rule", &t->rule);
    readInt(e, "bdate", &t->beginDate);
    readInt(e, "edate", &t->endDate);
    readInt32(e, "week", &t->week);
    readInt32(e, "src_type", &t->srcType);
    readInt(e, "em", &t->em);
    readInt(e, "ev", &t->ev);
    readInt(e, "emm", &t->emm);
    readInt(e, "emv", &t->emv);
    readInt(e, "elm", &t->elm);
    readInt(e, "elv", &t->elv);
    readInt32(e, "fsrc", &t->fsrc);
    readInt32(e, "echannel", &t->eChannel);
    readInt32(e, "ei", &t->ei);
    readInt32(e, "mgr", &t->mgr);
    t->userCode = toInt32(e->Attribute("user_code"));
    readInt(e, "en", &t->enabled);
    readInt(e, "exe", &t->executing);
    readInt(e, "btime", &t->beginTime);
    readInt32(e, "SchemeID", &t->schemeId);

    const XMLElement *exec = e->FirstChildElement("exec");
    if (!exec)
        return false;
    // Entries are appended rather than replaced, so reading into a task that already holds entries
    // adds to them.
    for (const XMLElement *x = exec->FirstChildElement("e"); x; x = x->NextSiblingElement("e")) {
        TaskExecEntry entry;
        readInt(x, "i", &entry.id);
        if (const char *v = x->Attribute("n"))
            entry.name = cutUtf8(v, TaskExecEntry::kMaxNameBytes);
        readInt(x, "rule", &entry.rule);
        t->execList.push_back(std::move(entry));
    }

    const XMLElement *files = e->FirstChildElement("files");
    if (!files)
        return false;
    for (const XMLElement *f = files->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
        TaskFileEntry entry;
        readInt32(f, "i", &entry.id);
        if (const char *v = f->Attribute("n"))
            entry.path = v;
        // "media/a/b.mp3" gives fileName "b.mp3", and a path without a slash is its own fileName.
        // A path ending in "/" or a missing "n" gives an empty fileName, and that entry is dropped
        // below.
        const size_t slash = entry.path.rfind('/');
        entry.fileName = slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
        readInt(f, "rule", &entry.rule);
        readInt32(f, "t", &entry.t);
        if (!entry.fileName.empty())
            t->files.push_back(std::move(entry));
    }

    // TtsInfo is optional: without it the TTS fields keep their defaults and reading goes on.
    if (const XMLElement *tts = e->FirstChildElement("TtsInfo")) {
        const char *text = tts->Attribute("tts_text");
        t->ttsText = text ? text : "";
        readInt32(tts, "role", &t->ttsRole);
        readInt32(tts, "speed", &t->ttsSpeed);
        readInt32(tts, "vol", &t->ttsVolume);
        readInt32(tts, "tone", &t->ttsTone);
    }

    const XMLElement *terminals = e->FirstChildElement("terminals");
    if (!terminals)
        return false;
    const char *vol = terminals->Attribute("vol");
    // A missing group "vol" becomes -1, the same as the field's default.
    t->volume = vol ? toInt32(vol) : -1;
    for (const XMLElement *x = terminals->FirstChildElement("t"); x;
         x = x->NextSiblingElement("t")) {
        const int32_t id = toInt32(x->Attribute("i"));
        if (id != 0)
            t->terminalIds.push_back(id);
        // Volumes are collected apart from ids: a terminal with id 0 can still add a volume, and
        // one without "vol" adds none, so the two vectors need not line up by index.
        if (const char *v = x->Attribute("vol"))
            t->terminalVolumes.push_back(toInt32(v));
    }
    return true;
}

} // namespace orv::task
