/*
 * Holds the request and reply plumbing shared by the terminal families. Static builders turn table
 * reads, typed JSON writes, one-terminal queries and removals into packets through
 * OrvCommandRequest; send passes a builder to the centre under this manager's slot, and the centre
 * supplies the cseq. Replies return through onReplySuccess and onReplyFailure, which route list
 * kinds to handleListReply and write kinds to writeReply, while pushes with the family's key and
 * set messages of its root go to handleChangedRows.
 */
#include "OrvTermBaseManage.h"

#include <OrvCommandRequest.h>
#include <OrvJson.h>
#include <OrvManageCenter.h>
#include <OrvMsgCheck.h>

OrvTermBaseManage::OrvTermBaseManage(OrvManageCenter *center, int slot, std::string name,
                                     std::vector<RequestKind> kinds, std::string pushKey)
    : OrvBaseMgr(std::move(name), std::move(kinds)), m_center(center), m_slot(slot),
      m_pushKey(std::move(pushKey))
{}

std::string OrvTermBaseManage::buildTableRead(int cseq, const std::string &listName,
                                              const std::string &sql)
{
    return OrvCommandRequest::configQuery(cseq, listName, sql);
}

std::string OrvTermBaseManage::buildWrite(int cseq, const std::string &packetType,
                                          const Json::Value &body)
{
    return OrvCommandRequest::typedPost(cseq, packetType, orv::writeJson(body));
}

std::string OrvTermBaseManage::buildOneTerminal(int cseq, const std::string &word, int terminalId)
{
    return OrvCommandRequest::dataQuery(cseq, word, terminalId);
}

std::string OrvTermBaseManage::buildPlayTermConfig(int cseq, int terminalId, int warnTemp,
                                                   int fanTemp, int maxVol)
{
    return OrvCommandRequest::playTermConfig(cseq, terminalId, warnTemp, fanTemp, maxVol);
}

std::string OrvTermBaseManage::buildRemoveDevice(int cseq, int terminalId, const std::string &type)
{
    Json::Value body(Json::objectValue);
    body["Id"] = std::to_string(terminalId);
    body["Type"] = type;
    return buildWrite(cseq, "RemoveDevice", body);
}

std::string OrvTermBaseManage::buildIdValue(int cseq, const std::string &packetType, int terminalId,
                                            const char *member, const std::string &value)
{
    Json::Value body(Json::objectValue);
    body["Id"] = std::to_string(terminalId);
    body[member] = value;
    return buildWrite(cseq, packetType, body);
}

std::string OrvTermBaseManage::withId(const std::string &sql, int terminalId)
{
    std::string text = sql;
    // Only the first "%d" is replaced: "where id=%d" with terminalId 12 becomes "where id=12", and
    // SQL without "%d" comes back unchanged.
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(terminalId));
    return text;
}

Json::Value OrvTermBaseManage::talkTerminalBody(int terminalId, const std::string &name, int capVol,
                                                int callVol, int bellVol, int broVol)
{
    Json::Value body(Json::objectValue);
    body["Id"] = std::to_string(terminalId);
    body["Name"] = name;
    body["CapVol"] = std::to_string(capVol);
    body["CallVol"] = std::to_string(callVol);
    body["BellVol"] = std::to_string(bellVol);
    body["BroVol"] = std::to_string(broVol);
    return body;
}

Json::Value OrvTermBaseManage::bookBody(int terminalId, const char *member, const std::string &book)
{
    Json::Value body(Json::objectValue);
    body["Action"] = "Mod";
    body["Id"] = std::to_string(terminalId);
    body[member] = book;
    return body;
}

int OrvTermBaseManage::send(RequestKind kind, const std::function<std::string(int)> &build)
{
    // Without a centre no packet is built and the result is RequestManagerMissing.
    if (!m_center)
        return RequestManagerMissing;
    return m_center->request(m_slot, kind, build);
}

int OrvTermBaseManage::sendWrite(RequestKind kind, const std::string &packetType,
                                 const Json::Value &body)
{
    return send(kind, [&](int cseq) { return buildWrite(cseq, packetType, body); });
}

int OrvTermBaseManage::sendRemove(int terminalId, const std::string &type)
{
    // Every family removes with the same kind; the flag tells this manager the reply is its own.
    m_ownRemoval.store(true);
    // The reply handlers read the flag, so only a reply handled while this send is still running
    // counts as this manager's own removal.
    const int result = send(TermKinds::RemoveDevice,
                            [&](int cseq) { return buildRemoveDevice(cseq, terminalId, type); });
    m_ownRemoval.store(false);
    return result;
}

int OrvTermBaseManage::requestRows(RequestKind kind, const std::function<std::string(int)> &build)
{
    // Cleared first so that a parse failure recorded while the reply is handled turns an accepted
    // request into -1.
    m_parseFailed.store(false);
    const int result = send(kind, build);
    if (result == RequestAccepted && m_parseFailed.load())
        return -1;
    return result;
}

void OrvTermBaseManage::releaseReplyBody(const std::string &body)
{
    if (m_center)
        m_center->releaseReplyBody(body);
}

// By default no kind is a list kind, so a family that overrides neither hook forwards only its own
// removals.
bool OrvTermBaseManage::handleListReply(RequestKind, const std::string &)
{
    return false;
}

bool OrvTermBaseManage::isWriteKind(RequestKind) const
{
    return false;
}

void OrvTermBaseManage::onReplySuccess(RequestKind kind, const std::string &body)
{
    // Removals are checked before list handling because every family shares this kind; families
    // that did not send it ignore the reply.
    if (kind == TermKinds::RemoveDevice) {
        if (m_ownRemoval.load())
            writeReply.call(kind, true, body);
        return;
    }
    // A list kind is consumed here; only other kinds can be reported as a successful write.
    if (handleListReply(kind, body))
        return;
    if (isWriteKind(kind))
        writeReply.call(kind, true, body);
}

int OrvTermBaseManage::onReplyFailure(RequestKind kind, const std::string &body)
{
    // Failed writes and own removals are reported as false before the base decides the return
    // value.
    if (kind == TermKinds::RemoveDevice ? m_ownRemoval.load() : isWriteKind(kind))
        writeReply.call(kind, false, body);
    return OrvBaseMgr::onReplyFailure(kind, body);
}

bool OrvTermBaseManage::onPush(const std::string &key, const std::string &body)
{
    // An empty key never matches, so a family without a push key ignores every push.
    if (m_pushKey.empty() || key != m_pushKey)
        return false;
    handleChangedRows(body);
    return true;
}

bool OrvTermBaseManage::onSetMessage(const std::string &text)
{
    const int root = setMessageRoot();
    // A negative root turns set messages off; otherwise the text must be classified as this
    // family's root.
    if (root < 0 || OrvMsgCheck::classify(text) != root)
        return false;
    handleChangedRows(text);
    return true;
}
