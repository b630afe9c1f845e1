/*
 * Describes the book and candidate exchanges of the mic11 and m12 talk families as constant tables
 * and finds a RequestKind's entry by scanning them. A list entry pairs a list name and SQL, where
 * "%d" takes the station id, with whether its rows are candidates and which book kind they fill. A
 * write entry pairs a packet type with the member that carries the book text. Each lookup function
 * answers null for a kind outside its table, which lets a caller refuse that kind before anything
 * is sent.
 */
#include "OrvTermBooks.h"

#include "OrvTermKinds.h"

namespace {

// Candidate entries use the shared union queries, which hold no "%d" and read every family's
// terminals. mic11 has two such lists, callable stations and play terminals.
const OrvBookListSpec kMicLists[] = {
    {TermKinds::MicCallList, "MicCallList", "select * from m11call where terminalId = %d", false,
     OrvBookKind::Call},
    {TermKinds::MicCallCandidates, "AllCallMicList", OrvTermSql::AllCall, true, OrvBookKind::Call},
    {TermKinds::MicPlayCandidates, "AllPlayTerminalList", OrvTermSql::AllPlay, true,
     OrvBookKind::Call},
    {TermKinds::MicTransferList, "FixTransferList",
     "select * from m11transfercall where terminalId = %d", false, OrvBookKind::Transfer},
    {TermKinds::MicMonitorList, "FixMonitorList", "select * from m11monitor where terminalId = %d",
     false, OrvBookKind::Monitor},
    {TermKinds::MicSsTaskList, "FixSsTaskList",
     "select * from m11soundsource where terminalId = %d", false, OrvBookKind::SoundSource},
    {TermKinds::MicRegionList, "FixRegionList", "select * from m11broadcast where terminalId = %d",
     false, OrvBookKind::Region},
};

const OrvBookWriteSpec kMicWrites[] = {
    {TermKinds::MicCallBook, "M11CallBook", "Contacts"},
    {TermKinds::MicTransferBook, "M11CallTransfer", "CallTransfer"},
    {TermKinds::MicMonitorBook, "M11MonitorBook", "Monitor"},
    {TermKinds::MicSsTaskBook, "M11SoundSource", "SoundSource"},
    {TermKinds::MicRegionBook, "M11BroadBook", "RegionId"},
};

// m12 reuses the mic11 list names "FixSsTaskList" and "FixRegionList"; only the kind and the table
// in the SQL tell the two apart.
const OrvBookListSpec kM12Lists[] = {
    {TermKinds::M12CallList, "M12CallList", "select * from m12call where terminalId = %d", false,
     OrvBookKind::Call},
    {TermKinds::M12CallCandidates, "AllCallM12List", OrvTermSql::AllCall, true, OrvBookKind::Call},
    {TermKinds::M12SsTaskList, "FixSsTaskList",
     "select * from m12soundsource where terminalId = %d", false, OrvBookKind::SoundSource},
    {TermKinds::M12RegionList, "FixRegionList", "select * from m12broadcast where terminalId = %d",
     false, OrvBookKind::Region},
};

const OrvBookWriteSpec kM12Writes[] = {
    {TermKinds::M12CallBook, "M12CallBook", "Contacts"},
    {TermKinds::M12SsTaskBook, "M12SoundSource", "SoundSource"},
    {TermKinds::M12RegionBook, "M12BroadBook", "RegionId"},
};

template <class T, size_t N> const T *lookup(const T (&table)[N], RequestKind kind)
{
    // The first matching entry wins, so a kind listed twice would only ever find its earlier row.
    for (const T &entry : table) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

} // namespace

const OrvBookListSpec *orvMicBookList(RequestKind kind)
{
    return lookup(kMicLists, kind);
}

const OrvBookWriteSpec *orvMicBookWrite(RequestKind kind)
{
    return lookup(kMicWrites, kind);
}

const OrvBookListSpec *orvM12BookList(RequestKind kind)
{
    return lookup(kM12Lists, kind);
}

const OrvBookWriteSpec *orvM12BookWrite(RequestKind kind)
{
    return lookup(kM12Writes, kind);
}
