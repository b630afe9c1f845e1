/*
 * Sends m12 terminal requests on top of the shared talk-book manager. That manager is given the
 * m12 kind range, the list and single-terminal kinds, and the m12 book parse and write functions.
 * List and one-terminal reads, the name write and removal are built here, while book reads and
 * writes rely on what the base is given.
 */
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
    // The loop depends on the m12 kinds being consecutive values from M12List through
    // M12RegionBook, both ends included.
    for (RequestKind k = TermKinds::M12List; k <= TermKinds::M12RegionBook; ++k)
        kinds.push_back(k);
    return kinds;
}

} // namespace

OrvM12Manage::OrvM12Manage(OrvManageCenter *center)
    : OrvTalkBookManage(center, OrvManageCenter::M12Manage, "M12", m12Kinds(), "SqlConfig_m12",
                        TermKinds::M12List, TermKinds::M12One, orvM12BookList, orvM12BookWrite)
{}

std::string OrvM12Manage::buildList(int cseq) const
{
    return buildTableRead(cseq, ListName, ListSql);
}

std::string OrvM12Manage::buildOne(int cseq, int terminalId) const
{
    return buildOneTerminal(cseq, "M12", terminalId);
}

std::string OrvM12Manage::buildName(int cseq, const OrvM12 &m12) const
{
    return buildWrite(cseq, "ModTalkTerminal",
                      talkTerminalBody(m12.terminalId, m12.name, 0, 0, 0, 0));
}

int OrvM12Manage::requestList()
{
    return requestRows(TermKinds::M12List, [this](int cseq) { return buildList(cseq); });
}

int OrvM12Manage::requestOne(int terminalId)
{
    return requestRows(TermKinds::M12One, [&](int cseq) { return buildOne(cseq, terminalId); });
}

int OrvM12Manage::writeName(const OrvM12 &m12)
{
    return send(TermKinds::M12Name, [&](int cseq) { return buildName(cseq, m12); });
}

int OrvM12Manage::remove(const OrvM12 &m12)
{
    return sendRemove(m12.terminalId, m12.type);
}

bool OrvM12Manage::parseRows(const std::string &body, std::vector<OrvM12> *out) const
{
    return orvParseM12Rows(body, out);
}

bool OrvM12Manage::isWriteKind(RequestKind kind) const
{
    // Book writes also count, as judged by the base's isBookWrite.
    return kind == TermKinds::M12Name || isBookWrite(kind);
}
