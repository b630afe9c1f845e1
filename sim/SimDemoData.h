#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace sim {

// One terminal family as the server keeps it: its table, the type text its rows carry and the
// type code the console derives from that text.
struct TerminalTable
{
    const char *table;       // table name, also the Packet-Subtype of its pushes
    const char *typeName;    // type text of the family's rows (amplifiers also use others)
    int typeCode;            // terminal type code of typeName
    const char *namePrefix;  // prefix of the console's default name ("" = bare id)
};

// Every terminal table, in a fixed order: mic11, m12, mic02, mic04, capm03, firealarm, ipamp,
// tts01. Terminal ids are unique across all of them.
const std::vector<TerminalTable> &terminalTables();

// The terminal table of a family name ("mic11", "Mic02", ...; case-insensitive), or nullptr.
const TerminalTable *findTerminalTable(const std::string &table);

// Terminal type code of a type text: exact, case-sensitive match against the console's type
// list; 31 when nothing matches.
int terminalTypeCode(const std::string &typeName);

// One SELECT over every terminal table giving terminalId, name, type, status, ip and family
// (the table name), ordered by terminalId. Handy to find which table holds an id.
std::string allTerminalsSql();

// Creates every table of the server store. Runs inside a savepoint, so it is atomic on its own
// and nests in a caller's transaction. Returns false with a reason on failure.
bool createSchema(sqlite3 *db, std::string *error);

// A number that changes whenever the schema text changes; stored in the store's user_version so
// a store made by an older simulator is recognised.
int32_t schemaVersion();

// Fills a freshly created schema with the demo installation. The rows depend only on `now`
// (seconds since 1970, UTC): log times are spread over the five weeks before it. now = 0 takes
// the start of the current UTC day, so every store created on the same day is identical.
// Runs inside a savepoint like createSchema.
bool seedDemoData(sqlite3 *db, std::string *error, int64_t now = 0);

// Media file names the demo sound-source tasks play; the media service should offer them.
const std::vector<std::string> &demoMediaFiles();

// Folder (relative to the media root) that holds the demo talkback recordings.
const char *demoRecordDir();

// The operator account the demo store carries (also in table "talkmanager").
constexpr const char *kDemoAdminName = "admin";
constexpr const char *kDemoAdminPassword = "admin123";

} // namespace sim
