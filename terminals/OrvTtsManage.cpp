/*
 * Builds the request strings for the tts01 table: a whole-table read and a per-unit name write. It
 * hands each builder to the family base's request helpers, which supply the sequence number passed
 * in as cseq. Replies of the list kind are parsed and delivered as rows. The name write is the
 * only kind reported to the base as a write.
 */
#include "OrvTtsManage.h"

#include "OrvTermRows.h"

#include <OrvManageCenter.h>

OrvTtsManage::OrvTtsManage(OrvManageCenter *center)
    : OrvTermFamilyManage(center, OrvManageCenter::TtsManage, std::string(), {}, "SqlConfig_tts01")
{}

std::string OrvTtsManage::buildList(int cseq) const
{
    return buildTableRead(cseq, ListName, ListSql);
}

std::string OrvTtsManage::buildName(int cseq, const OrvTts &tts) const
{
    return buildIdValue(cseq, "TTs01Name", tts.terminalId, "Name", tts.name);
}

int OrvTtsManage::requestList()
{
    // The lambda captures this and is called by the base with the sequence number it assigns, so
    // buildList always receives the number the reply will carry.
    return requestRows(TermKinds::TtsList, [this](int cseq) { return buildList(cseq); });
}

int OrvTtsManage::writeName(const OrvTts &tts)
{
    // Captures tts by reference, so the string is built before writeName returns.
    return send(TermKinds::TtsName, [&](int cseq) { return buildName(cseq, tts); });
}

int OrvTtsManage::remove(const OrvTts &tts)
{
    return sendRemove(tts.terminalId, tts.type);
}

bool OrvTtsManage::parseRows(const std::string &body, std::vector<OrvTts> *out) const
{
    return orvParseTtsRows(body, out);
}

bool OrvTtsManage::handleListReply(RequestKind kind, const std::string &body)
{
    if (kind != TermKinds::TtsList)
        return false;
    // Returning true marks the reply as consumed here; any other kind returns false and is left
    // for the base.
    deliverRows(kind, body);
    return true;
}

bool OrvTtsManage::isWriteKind(RequestKind kind) const
{
    return kind == TermKinds::TtsName;
}
