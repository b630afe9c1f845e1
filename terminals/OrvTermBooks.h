#pragma once

#include "OrvTermRows.h"

#include <OrvTypes.h>

// The book and candidate exchanges of the talk families, looked up by RequestKind.
struct OrvBookListSpec
{
    RequestKind kind;
    const char *listName;
    const char *sql; // "%d" stands for the station's id
    bool candidates; // rows are candidates rather than book entries
    OrvBookKind book;
};

struct OrvBookWriteSpec
{
    RequestKind kind;
    const char *packetType;
    const char *member;
};

namespace OrvTermSql {
constexpr const char *AllCall =
    "select terminalId,name,type from mic02 union select terminalId,name,type from mic04 "
    "union select terminalId,name,type from mic11 union select terminalId,name,type from m12 "
    "order by terminalId";
constexpr const char *AllPlay =
    "select terminalId,name,type,exten from mic02 union select terminalId,name,type,exten "
    "from mic04 union select terminalId,name,type,exten from ipamp order by terminalId";
} // namespace OrvTermSql

const OrvBookListSpec *orvMicBookList(RequestKind kind);
const OrvBookWriteSpec *orvMicBookWrite(RequestKind kind);
const OrvBookListSpec *orvM12BookList(RequestKind kind);
const OrvBookWriteSpec *orvM12BookWrite(RequestKind kind);
