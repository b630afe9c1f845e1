/*
 * Builds and sends the mic11 station exchanges on top of OrvTalkBookManage: the station table
 * read, a one-station query, the "ModTalkTerminal" settings write and the "RemoveDevice" removal,
 * while book reads and writes come from the inherited tables. The manager registers every kind
 * from MicList through MicRegionBook, takes changed rows from the "SqlConfig_mic11" push and from
 * set messages classified as MicList, and reports server deletions through deletedDelivery.
 */
#include "OrvMicManage.h"

#include "OrvTermBooks.h"
#include "OrvTermRows.h"
#include "OrvTerminalTexts.h"

#include <OrvManageCenter.h>
#include <OrvMsgCheck.h>

namespace {

std::vector<RequestKind> micKinds()
{
    // The station range, and the broadcast-book write that lies just past it.
    std::vector<RequestKind> kinds;
    // The loop relies on these kinds being consecutive numbers; a kind outside the range is not
    // registered.
    for (RequestKind k = TermKinds::MicList; k <= TermKinds::MicRegionBook; ++k)
        kinds.push_back(k);
    return kinds;
}

} // namespace

OrvMicManage::OrvMicManage(OrvManageCenter *center)
    : OrvTalkBookManage(center, OrvManageCenter::MicManage, "MIC", micKinds(), "SqlConfig_mic11",
                        TermKinds::MicList, TermKinds::MicOne, orvMicBookList, orvMicBookWrite)
{}

std::string OrvMicManage::buildList(int cseq) const
{
    return buildTableRead(cseq, ListName, ListSql);
}

std::string OrvMicManage::buildOne(int cseq, int terminalId) const
{
    return buildOneTerminal(cseq, "Mic", terminalId);
}

std::string OrvMicManage::buildSettings(int cseq, const OrvMic &mic) const
{
    Json::Value body = talkTerminalBody(mic.terminalId, mic.name, mic.capVol, mic.callVol,
                                        mic.bellVol, mic.broVol);
    // For example pttMode 2 adds "PttMode": "2", while -1 adds no member at all.
    if (mic.pttMode != -1)
        body["PttMode"] = std::to_string(mic.pttMode);
    return buildWrite(cseq, "ModTalkTerminal", body);
}

std::string OrvMicManage::removeType(const OrvMic &mic)
{
    // The record keeps the type as its one-character code, but the server names device types by
    // their text; a code without a name still belongs to the station table, whose type is
    // "Mic11".
    const int32_t code = mic.typeCode();
    return orvTerminalTypeName(code == TermTypeUnknown ? TermTypeMic11 : code);
}

std::string OrvMicManage::buildRemove(int cseq, const OrvMic &mic) const
{
    return buildRemoveDevice(cseq, mic.terminalId, removeType(mic));
}

int OrvMicManage::requestList()
{
    return requestRows(TermKinds::MicList, [this](int cseq) { return buildList(cseq); });
}

int OrvMicManage::requestOne(int terminalId)
{
    return requestRows(TermKinds::MicOne, [&](int cseq) { return buildOne(cseq, terminalId); });
}

int OrvMicManage::writeSettings(const OrvMic &mic)
{
    return send(TermKinds::MicSettings, [&](int cseq) { return buildSettings(cseq, mic); });
}

int OrvMicManage::remove(const OrvMic &mic)
{
    // Unlike writeSettings this goes through sendRemove, which marks the shared RemoveDevice reply
    // as this manager's own.
    return sendRemove(mic.terminalId, removeType(mic));
}

bool OrvMicManage::parseRows(const std::string &body, std::vector<OrvMic> *out) const
{
    return orvParseMic11Rows(body, out);
}

bool OrvMicManage::isWriteKind(RequestKind kind) const
{
    // Settings and book writes are the kinds whose replies are passed on through writeReply;
    // removals are handled by the base separately.
    return kind == TermKinds::MicSettings || isBookWrite(kind);
}

int OrvMicManage::setMessageRoot() const
{
    return OrvMsgCheck::MicList;
}

void OrvMicManage::onDeleteHook(int id)
{
    // The list manager receives the deletion with kind MicDeleted and the station id.
    deletedDelivery.call(TermKinds::MicDeleted, id);
}
