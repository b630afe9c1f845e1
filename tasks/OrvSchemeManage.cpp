/*
 * Request manager for the four scheme kinds, each owning four consecutive request kinds from
 * SchemeFirst, which kindOf maps and onReplySuccess unpacks. modify and remove park the record
 * they send, per scheme kind, so the matching reply can hand it to updatedListener or
 * deletedListener; add waits for the stored rows instead. Pushes of "SqlConfig_timerplan", XML set
 * messages and delete messages also end in those listeners. m_mutex guards the parked records, the
 * timer plan list and the last set-message scheme.
 */
#include "OrvSchemeManage.h"

#include "OrvTaskKinds.h"
#include "OrvTaskText.h"

#include <OrvCommandRequest.h>
#include <OrvJson.h>
#include <OrvManageCenter.h>
#include <OrvMsgCheck.h>

#include <tinyxml2.h>

#include <cstring>

namespace {

std::vector<RequestKind> schemeKinds()
{
    std::vector<RequestKind> kinds;
    // Every kind from SchemeFirst to SchemeLast inclusive is registered with the base.
    for (RequestKind k = TaskKinds::SchemeFirst; k <= TaskKinds::SchemeLast; ++k)
        kinds.push_back(k);
    return kinds;
}

Json::Value schemeBody(const char *action, const OrvScheme &s)
{
    Json::Value body(Json::objectValue);
    body["Action"] = action;
    // Id and Enable travel as decimal text, not as JSON numbers.
    body["Id"] = std::to_string(s.id);
    body["Name"] = s.name;
    body["Comment"] = s.comment;
    body["Enable"] = std::to_string(s.enable);
    return body;
}

// The scheme kind of an XML root index, -1 for other roots.
int kindOfRoot(int root)
{
    switch (root) {
    case OrvMsgCheck::Scheme: return SchemeTimerPlan;
    case OrvMsgCheck::AmpScheme: return SchemeAmp;
    case OrvMsgCheck::PowerScheme: return SchemePower;
    case OrvMsgCheck::VolumeScheme: return SchemeVolume;
    default: return -1;
    }
}

const char *attr(const tinyxml2::XMLElement *e, const char *name)
{
    return e->Attribute(name);
}

} // namespace

OrvSchemeManage::OrvSchemeManage(OrvManageCenter *center)
    : OrvBaseMgr("Scheme", schemeKinds()), m_center(center)
{}

RequestKind OrvSchemeManage::kindOf(int operation, int schemeKind)
{
    if (operation < OpList || operation > OpDelete || schemeKind < 0 ||
        schemeKind >= SchemeKindCount)
        return -1;
    // With schemeKind 2 and OpModify this gives SchemeFirst + OpModify + 8, and onReplySuccess
    // recovers 2 by dividing by 4. This formula and that decoding must change together.
    return TaskKinds::SchemeFirst + operation + 4 * schemeKind;
}

std::string OrvSchemeManage::buildList(int cseq)
{
    return OrvCommandRequest::configQuery(cseq, "schemelist", "select * from timerplan");
}

std::string OrvSchemeManage::buildAdd(int cseq, const OrvScheme &scheme)
{
    Json::Value body(Json::objectValue);
    body["Action"] = "Add";
    body["Name"] = scheme.name;
    body["Comment"] = scheme.comment;
    // A new plan is always sent enabled with Id "-1", whatever the record holds; the server's rows
    // or push carry the real Id.
    body["Enable"] = "1";
    body["Id"] = "-1";
    return OrvCommandRequest::typedPost(cseq, "TimerPlan", orv::writeJson(body));
}

std::string OrvSchemeManage::buildModify(int cseq, const OrvScheme &scheme)
{
    return OrvCommandRequest::typedPost(cseq, "TimerPlan",
                                        orv::writeJson(schemeBody("Mod", scheme)));
}

std::string OrvSchemeManage::buildDelete(int cseq, const OrvScheme &scheme)
{
    return OrvCommandRequest::typedPost(cseq, "TimerPlan",
                                        orv::writeJson(schemeBody("Del", scheme)));
}

int OrvSchemeManage::requestList(int schemeKind)
{
    const RequestKind kind = kindOf(OpList, schemeKind);
    if (!m_center || kind < 0)
        return -1;
    return m_center->request(OrvManageCenter::SchemeManage, kind, buildList);
}

int OrvSchemeManage::send(RequestKind kind, const std::string &action, const OrvScheme &scheme)
{
    if (!m_center || kind < 0)
        return -1;
    return m_center->request(OrvManageCenter::SchemeManage, kind, [&](int cseq) {
        // Only "Add" and "Mod" are told apart; any other action text builds a delete.
        if (action == "Add")
            return buildAdd(cseq, scheme);
        return action == "Mod" ? buildModify(cseq, scheme) : buildDelete(cseq, scheme);
    });
}

int OrvSchemeManage::add(const OrvScheme &scheme, int schemeKind)
{
    return send(kindOf(OpAdd, schemeKind), "Add", scheme);
}

int OrvSchemeManage::modify(const OrvScheme &scheme, int schemeKind)
{
    const RequestKind kind = kindOf(OpModify, schemeKind);
    if (kind >= 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Parked before sending, because the reply arrives through onReplySuccess and takes the
        // record from this slot. A second modify of the same kind before the reply replaces the
        // first.
        m_sentModify[schemeKind] = scheme;
    }
    return send(kind, "Mod", scheme);
}

int OrvSchemeManage::toggle(OrvScheme *scheme, int schemeKind)
{
    if (!scheme)
        return -1;
    // Flips enable in the caller's record before the request, so the caller sees the new state
    // whatever the result.
    scheme->enable = scheme->enable == 0 ? 1 : 0;
    return modify(*scheme, schemeKind);
}

int OrvSchemeManage::remove(const OrvScheme &scheme, int schemeKind)
{
    const RequestKind kind = kindOf(OpDelete, schemeKind);
    if (kind >= 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sentDelete[schemeKind] = scheme;
    }
    return send(kind, "Del", scheme);
}

std::vector<OrvScheme> OrvSchemeManage::currentList() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_list;
}

OrvScheme OrvSchemeManage::currentScheme() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

void OrvSchemeManage::onReplySuccess(RequestKind kind, const std::string &body)
{
    if (kind < TaskKinds::SchemeFirst || kind > TaskKinds::SchemeLast)
        return;
    // A kind 9 above SchemeFirst, for example, is schemeKind 2 at slot 1.
    const int schemeKind = (kind - TaskKinds::SchemeFirst) / 4;
    switch ((kind - TaskKinds::SchemeFirst) % 4) {
    case OpList: {
        std::vector<OrvScheme> list;
        if (kind == TaskKinds::TimerPlanList) {
            // Rows that do not parse keep the list the views show.
            if (!orv::task::parseTimerPlanRows(body, &list))
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_list = list;
        } else {
            // Other kinds have no parsing of their own and report the stored timer plan list.
            list = currentList();
        }
        listListener.call(list, schemeKind);
        break;
    }
    case OpAdd: {
        // The stored plan comes back as rows when the server sends them; otherwise its push
        // follows. The console does not know the new Id before either arrives.
        std::vector<OrvScheme> rows;
        if (body.empty() || !orv::task::parseTimerPlanRows(body, &rows))
            return;
        for (OrvScheme &s : rows)
            addedListener.call(s, schemeKind);
        break;
    }
    case OpModify: {
        std::optional<OrvScheme> sent;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Swapping leaves the slot empty, so a reply with nothing parked, or a second reply,
            // calls no listener.
            sent.swap(m_sentModify[schemeKind]);
        }
        if (sent)
            updatedListener.call(*sent, schemeKind);
        break;
    }
    case OpDelete: {
        std::optional<OrvScheme> sent;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            sent.swap(m_sentDelete[schemeKind]);
        }
        if (sent)
            deletedListener.call(sent->id, schemeKind);
        break;
    }
    }
}

bool OrvSchemeManage::onPush(const std::string &key, const std::string &body)
{
    // Other keys fall to the base handler; this key always counts as handled, even when its rows
    // do not parse.
    if (key != "SqlConfig_timerplan")
        return OrvBaseMgr::onPush(key, body);
    std::vector<OrvScheme> rows;
    if (orv::task::parseTimerPlanRows(body, &rows)) {
        for (OrvScheme &row : rows) {
            OrvScheme copy = row;
            updatedListener.call(copy, SchemeTimerPlan);
        }
    }
    return true;
}

bool OrvSchemeManage::onSetMessage(const std::string &text)
{
    const int schemeKind = kindOfRoot(OrvMsgCheck::classify(text));
    if (schemeKind < 0)
        return false;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return false;
    // The root element must carry the kind's name, so the classified root and the parsed document
    // have to agree.
    const tinyxml2::XMLElement *e = doc.FirstChildElement(schemeKindName(schemeKind));
    if (!e)
        return false;
    // A fresh record: attributes missing from this message must not keep the values of the
    // scheme read before.
    OrvScheme s;
    const char *v;
    // A missing "Id" or "Status" reads as 0, so a message without "Status" marks the scheme
    // disabled, unlike the class default of 1.
    s.id = (v = attr(e, "Id")) ? orv::task::toInt32(v) : 0;
    s.enable = (v = attr(e, "Status")) ? orv::task::toInt32(v) : 0;
    if ((v = attr(e, "level")))
        s.level = orv::task::toInt32(v);
    if ((v = attr(e, "type")))
        s.type = orv::task::toInt32(v);
    if ((v = attr(e, "SchemeName")))
        s.name = v;
    if ((v = attr(e, "SchemeRemark")))
        s.remark = v;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_current holds only the scheme of the last set message, of whichever kind.
        m_current = s;
    }
    updatedListener.call(s, schemeKind);
    return true;
}

int OrvSchemeManage::onDeleteMessage(const std::string &text, int id)
{
    static const char *const kTexts[] = {"SchemeData", "AmpSchemeData", "PowerSchemeData",
                                         "VolumeScheme"};
    for (int k = 0; k < SchemeKindCount; ++k) {
        // Texts must match exactly; anything else returns -1 and calls no listener.
        if (text == kTexts[k]) {
            // Each text names its own kind: removing a timer plan for an amplifier scheme's
            // delete would drop the wrong record.
            deletedListener.call(id, k);
            return 0;
        }
    }
    return -1;
}
