#include "OrvM12Manage.h"

#include "OrvTermBooks.h"
#include "OrvTermRows.h"

#include <OrvManageCenter.h>

namespace {

std::vector<RequestKind> m12Kinds()
{
    // Only the kinds this family sends: the fire-alarm kinds start at 289, and a wider range
    // would make fire-alarm replies look like m12 replies.
    std::vector<RequestKind> kinds;
    for (RequestKind k = TermKinds::M12List; k <= TermKinds::M12RegionBook; ++k)
        kinds.push_back(k);
    return kinds;
}

} // namespace

OrvM12Manage::OrvM12Manage(OrvManageCenter *center)
    : OrvTermFamilyManage(center, OrvManageCenter::M12Manage, "M12", m12Kinds(), "SqlConfig_m12")
{}

std::string OrvM12Manage::buildList(int cseq) const
{
    return buildTableRead(cseq, ListName, ListSql);
}

std::string OrvM12Manage::buildOne(int cseq, int terminalId) const
{
    return buildOneTerminal(cseq, "M12", terminalId);
}

std::string OrvM12Manage::buildBookList(int cseq, RequestKind kind, int terminalId) const
{
    const OrvBookListSpec *bookDef = orvM12BookList(kind);
    if (!bookDef)
        return std::string();
    return buildTableRead(cseq, bookDef->listName, withId(bookDef->sql, terminalId));
}

std::string OrvM12Manage::buildName(int cseq, const OrvM12 &m12) const
{
    return buildWrite(cseq, "ModTalkTerminal",
                      talkTerminalBody(m12.terminalId, m12.name, 0, 0, 0, 0));
}

std::string OrvM12Manage::buildBook(int cseq, RequestKind kind, int terminalId,
                                    const std::string &book) const
{
    const OrvBookWriteSpec *bookDef = orvM12BookWrite(kind);
    if (!bookDef)
        return std::string();
    return buildWrite(cseq, bookDef->packetType, bookBody(terminalId, bookDef->member, book));
}

int OrvM12Manage::requestList()
{
    return requestRows(TermKinds::M12List, [this](int cseq) { return buildList(cseq); });
}

int OrvM12Manage::requestOne(int terminalId)
{
    return requestRows(TermKinds::M12One, [&](int cseq) { return buildOne(cseq, terminalId); });
}

int OrvM12Manage::requestBookList(RequestKind kind, int terminalId)
{
    if (!orvM12BookList(kind))
        return -1;
    return requestRows(kind, [&](int cseq) { return buildBookList(cseq, kind, terminalId); });
}

int OrvM12Manage::writeName(const OrvM12 &m12)
{
    return send(TermKinds::M12Name, [&](int cseq) { return buildName(cseq, m12); });
}

int OrvM12Manage::writeBook(RequestKind kind, int terminalId, const std::string &book)
{
    if (!orvM12BookWrite(kind))
        return -1;
    return send(kind, [&](int cseq) { return buildBook(cseq, kind, terminalId, book); });
}

int OrvM12Manage::remove(const OrvM12 &m12)
{
    return sendRemove(m12.terminalId, m12.type);
}

bool OrvM12Manage::parseRows(const std::string &body, std::vector<OrvM12> *out) const
{
    return orvParseM12Rows(body, out);
}

bool OrvM12Manage::handleListReply(RequestKind kind, const std::string &body)
{
    if (kind == TermKinds::M12List) {
        deliverRows(kind, body);
        return true;
    }
    if (kind == TermKinds::M12One) {
        std::vector<OrvM12> rows;
        if (!parseRows(body, &rows)) {
            markParseFailed();
            return true;
        }
        if (rows.size() > 1)
            rows.resize(1);
        if (!rows.empty())
            listDelivery.call(kind, rows);
        return true;
    }
    const OrvBookListSpec *bookDef = orvM12BookList(kind);
    if (!bookDef)
        return false;
    if (bookDef->candidates) {
        std::vector<OrvCandidate> rows;
        if (orvParseCandidateRows(body, &rows))
            candidateDelivery.call(kind, rows);
        else
            markParseFailed();
    } else {
        std::vector<OrvBookEntry> rows;
        if (orvParseBookRows(body, bookDef->book, &rows))
            bookDelivery.call(kind, rows);
        else
            markParseFailed();
    }
    return true;
}

bool OrvM12Manage::isWriteKind(RequestKind kind) const
{
    return kind == TermKinds::M12Name || orvM12BookWrite(kind) != nullptr;
}
