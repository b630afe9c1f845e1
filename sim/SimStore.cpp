/*
 * Wraps one SQLite connection behind a mutex and serves the simulator's store through it. open()
 * picks the database file, or an in-memory one, moves aside a file whose user_version differs from
 * schemaVersion(), and builds the schema and demo rows in one transaction when the store is new.
 * select() accepts only a single read-only SELECT and renders the rows as a JSON array of
 * string-valued objects. The exec, query and queryJson methods serve the simulator's own SQL,
 * binding texts to "?" placeholders. open() must succeed first; until then every statement path
 * reports that the store is not open.
 */
#include "SimStore.h"

#include <cstdio>

#include "SimDemoData.h"

#include <json/json.h>
#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>

namespace sim {

namespace {

// Stores the message only when the caller passed an error slot and returns false, so each failure
// path is a single return statement.
bool fail(std::string *error, const std::string &text)
{
    if (error)
        *error = text;
    return false;
}

// Matches exactly the six ASCII whitespace bytes, whatever the locale; a byte at or above 0x80 is
// never space.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// An empty range counts as only space; prepareOne uses this to accept whatever trails the first
// statement.
bool onlySpace(const char *begin, const char *end)
{
    for (const char *p = begin; p < end; ++p)
        if (!isSpace(*p))
            return false;
    return true;
}

// True when sql[pos..] starts with the keyword (any case) followed by a non-identifier byte.
bool startsWithKeyword(const std::string &sql, size_t pos, const char *keyword)
{
    // Compares the lowercased input with the keyword as given, so the keyword must be written in
    // lowercase: "SeLeCt" matches "select", but a capitalised keyword would never match.
    for (const char *k = keyword; *k; ++k, ++pos) {
        if (pos >= sql.size() ||
            std::tolower(static_cast<unsigned char>(sql[pos])) != static_cast<unsigned char>(*k))
            return false;
    }
    // A keyword that ends the text counts as a whole word.
    if (pos == sql.size())
        return true;
    const unsigned char next = static_cast<unsigned char>(sql[pos]);
    // Rejects identifier continuations, so "selection" or "select_x" does not pass as "select";
    // bytes from 0x80 up also count as identifier bytes.
    return !(std::isalnum(next) || next == '_' || next == '$' || next >= 0x80);
}

// Lets Stmt finalize a prepared statement on every return path; SQLite's finalize of a null
// statement does nothing, so an empty Stmt is harmless.
struct StmtDeleter
{
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Prepares exactly one statement; trailing whitespace (after an optional ';') is allowed,
// anything else after it is refused.
bool prepareOne(sqlite3 *db, const std::string &sql, Stmt *out, std::string *error)
{
    // Every statement path runs through here, so a store that was never opened reports this
    // instead of using a null handle.
    if (!db)
        return fail(error, "store is not open");
    // sqlite3_prepare_v2 takes the length as an int, and this bound keeps the cast below from
    // overflowing.
    if (sql.size() >= static_cast<size_t>(INT_MAX))
        return fail(error, "statement too long");
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    // With the explicit byte length, tail is set to the first byte after the first compiled
    // statement, which the check below inspects.
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    // Wrapped at once so the statement is finalized even when one of the later checks fails.
    Stmt stmt(raw);
    if (rc != SQLITE_OK)
        return fail(error, sqlite3_errmsg(db));
    // SQLite reports success with no statement for text that holds only whitespace or comments.
    if (!stmt)
        return fail(error, "empty statement");
    // Example: "select 1; select 2" leaves tail at " select 2" and is refused, while "select 1;
    // \n" passes.
    if (tail && !onlySpace(tail, sql.data() + sql.size()))
        return fail(error, "only one statement is allowed; text follows the first one");
    *out = std::move(stmt);
    return true;
}

bool bindTexts(sqlite3 *db, sqlite3_stmt *stmt, const std::vector<std::string> &params,
               std::string *error)
{
    // Too few or too many texts are refused before anything is bound; two "?" with three texts
    // fails with "statement has 2 placeholders, 3 given".
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt))
        return fail(error, "statement has " + std::to_string(sqlite3_bind_parameter_count(stmt)) +
                               " placeholders, " + std::to_string(params.size()) + " given");
    for (size_t i = 0; i < params.size(); ++i) {
        // Parameters are numbered from 1. SQLITE_TRANSIENT makes SQLite copy each text, so params
        // need not outlive the call. Every value is bound as text, and the column's affinity
        // decides how it is stored.
        if (sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(),
                              static_cast<int>(params[i].size()), SQLITE_TRANSIENT) != SQLITE_OK)
            return fail(error, sqlite3_errmsg(db));
    }
    return true;
}

std::string columnText(sqlite3_stmt *stmt, int col)
{
    // The byte count is read after the text pointer, so it measures the text conversion just made;
    // a NULL column gives an empty string.
    const unsigned char *text = sqlite3_column_text(stmt, col); // NULL gives nullptr
    const int bytes = sqlite3_column_bytes(stmt, col);
    return text ? std::string(reinterpret_cast<const char *>(text), static_cast<size_t>(bytes))
                : std::string();
}

// Streams the rows one object at a time so the cost stays linear in the row count; only one
// row object is alive at a time and its members are overwritten for each row.
bool renderJson(sqlite3 *db, sqlite3_stmt *stmt, std::string *json, std::string *error)
{
    // Compact output with UTF-8 written as is rather than escaped, so each row object comes out on
    // one line.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());

    // Names are taken before stepping. Two columns with the same name collapse into one JSON
    // member, and the later column wins.
    const int columns = sqlite3_column_count(stmt);
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        const char *name = sqlite3_column_name(stmt, i);
        names.emplace_back(name ? name : "");
    }

    std::ostringstream out;
    out << '[';
    // Each step assigns every column name again, so no value from the previous row can survive
    // into the next object.
    Json::Value row(Json::objectValue);
    bool first = true;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            const unsigned char *text = sqlite3_column_text(stmt, i);
            const int bytes = sqlite3_column_bytes(stmt, i);
            const char *begin = text ? reinterpret_cast<const char *>(text) : "";
            // NULL becomes an empty JSON string. The pointer-pair constructor keeps embedded zero
            // bytes that a C-string constructor would cut off.
            row[names[static_cast<size_t>(i)]] = Json::Value(begin, begin + (text ? bytes : 0));
        }
        if (!first)
            out << ',';
        first = false;
        writer->write(row, &out);
    }
    // A step error after some rows drops the partial text and leaves *json untouched. Example: two
    // rows of column a give [{"a":"1"},{"a":"2"}].
    if (rc != SQLITE_DONE)
        return fail(error, sqlite3_errmsg(db));
    out << ']';
    *json = out.str();
    return true;
}

// Keeps each row as ordered name/value pairs, so duplicate column names survive here, unlike in
// renderJson. rows may be null; the statement still runs to completion and only success is
// reported.
bool collectRows(sqlite3 *db, sqlite3_stmt *stmt, std::vector<SimStore::Row> *rows,
                 std::string *error)
{
    std::vector<SimStore::Row> result;
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        SimStore::Row row;
        row.reserve(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i) {
            const char *name = sqlite3_column_name(stmt, i);
            row.emplace_back(name ? name : "", columnText(stmt, i));
        }
        result.push_back(std::move(row));
    }
    // On a step error *rows keeps its earlier content.
    if (rc != SQLITE_DONE)
        return fail(error, sqlite3_errmsg(db));
    if (rows)
        *rows = std::move(result);
    return true;
}

// Counts user tables so that a zero-length or schema-less file can be told apart from a built
// store.
bool hasTables(sqlite3 *db, bool *any, std::string *error)
{
    Stmt stmt;
    if (!prepareOne(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", &stmt, error))
        return false;
    if (sqlite3_step(stmt.get()) != SQLITE_ROW)
        return fail(error, sqlite3_errmsg(db));
    *any = sqlite3_column_int(stmt.get(), 0) > 0;
    return true;
}

// Runs any number of semicolon-separated statements. The message that sqlite3_exec allocates is
// preferred and must be released with sqlite3_free; otherwise the connection's last error is used.
bool execAll(sqlite3 *db, const char *sql, std::string *error)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    const std::string text = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return fail(error, text);
}

} // namespace

SimStore::SimStore() = default;

// Closing a null handle does nothing, so a store that was never opened is destroyed without a
// check.
SimStore::~SimStore()
{
    sqlite3_close_v2(m_db);
}

// Reads the stamp that open() writes after seeding; a prepare or step failure gives 0.
static int32_t storedVersion(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    int32_t version = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

bool SimStore::open(const std::string &dataDir, std::string *error)
{
    // The lock is held for the whole reopen. The previous connection is closed first, and m_db
    // stays null on every failure below.
    std::lock_guard<std::mutex> lock(m_mutex);
    sqlite3_close_v2(m_db);
    m_db = nullptr;

    // An empty dataDir keeps this in-memory path, which always starts fresh and lasts only as long
    // as the connection.
    std::string path = ":memory:";
    bool fresh = true;
    if (!dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec)
            return fail(error, "cannot create directory " + dataDir + ": " + ec.message());
        path = (std::filesystem::path(dataDir) / "server.db").string();
        // Existence is checked before sqlite3_open_v2 creates the file; a missing file means a new
        // store.
        fresh = !std::filesystem::exists(path, ec);
        if (ec)
            return fail(error, "cannot inspect " + path + ": " + ec.message());
    }

    sqlite3 *db = nullptr;
    // FULLMUTEX makes SQLite serialize use of the connection as well, on top of m_mutex.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails; that handle carries the
        // message and must still be closed.
        const std::string text = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return fail(error, "cannot open " + path + ": " + text);
    }
    // Waits up to 2000 ms for locks held by other connections instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);

    if (!fresh) {
        // A file left empty by an interrupted first start is treated as new.
        bool any = false;
        if (!hasTables(db, &any, error)) {
            sqlite3_close_v2(db);
            return false;
        }
        fresh = !any;
    }
    // Only a file that already had tables is version-checked; a fresh store is stamped below.
    if (!fresh && storedVersion(db) != schemaVersion()) {
        // Made by a simulator with other tables: keep it aside and start a fresh demo store,
        // rather than failing on every statement that needs the new columns.
        sqlite3_close_v2(db);
        db = nullptr;
        std::error_code ec;
        // Example: <dataDir>/server.db is renamed to <dataDir>/server.db.old, replacing any
        // earlier .old file.
        const std::string kept = path + ".old";
        std::filesystem::rename(path, kept, ec);
        if (ec)
            return fail(error, "store " + path + " has an older layout and cannot be moved aside: " +
                                   ec.message());
        std::printf("audio-server-sim: %s had an older layout; kept as %s, demo store recreated\n",
                    path.c_str(), kept.c_str());
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            const std::string text = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close_v2(db);
            return fail(error, "cannot open " + path + ": " + text);
        }
        sqlite3_busy_timeout(db, 2000);
        // The rename left no file at path, so the reopened store starts empty and must be built.
        fresh = true;
    }
    if (fresh) {
        std::string reason;
        const std::string stamp = "PRAGMA user_version = " + std::to_string(schemaVersion());
        // BEGIN IMMEDIATE takes the write lock at once. The chain stops at the first failing step
        // and leaves its message in reason. The version stamp is written before COMMIT, in the
        // same transaction as the schema and the demo rows.
        const bool built = execAll(db, "BEGIN IMMEDIATE", &reason) &&
                           createSchema(db, &reason) && seedDemoData(db, &reason) &&
                           execAll(db, stamp.c_str(), &reason) &&
                           execAll(db, "COMMIT", &reason);
        if (!built) {
            // The result is ignored; when BEGIN itself failed there is nothing to roll back.
            execAll(db, "ROLLBACK", nullptr);
            sqlite3_close_v2(db);
            return fail(error, "cannot create the demo store: " + reason);
        }
    }
    // Only a fully built connection is published to the other methods.
    m_db = db;
    return true;
}

bool SimStore::select(const std::string &sql, std::string *json, std::string *error)
{
    if (!json)
        return fail(error, "no output given");
    // Whitespace is skipped only for the keyword test; the full text is what gets prepared.
    size_t pos = 0;
    while (pos < sql.size() && isSpace(sql[pos]))
        ++pos;
    if (pos == sql.size())
        return fail(error, "empty statement");
    // Example: "  SELECT * from region" passes, but "with x as (...) select ..." and "explain
    // select 1" are refused here, before the lock is taken. The read-only test after preparing is
    // SQLite's own check on the compiled statement.
    if (!startsWithKeyword(sql, pos, "select"))
        return fail(error, "only SELECT statements are served");

    std::lock_guard<std::mutex> lock(m_mutex);
    Stmt stmt;
    if (!prepareOne(m_db, sql, &stmt, error))
        return false;
    if (!sqlite3_stmt_readonly(stmt.get()))
        return fail(error, "statement would change the store");
    return renderJson(m_db, stmt.get(), json, error);
}

// Takes no placeholders and has no single-statement limit. Statements separated by semicolons run
// in order, and those before a failing one stay applied unless the caller opened a transaction or
// savepoint.
bool SimStore::exec(const std::string &sql, std::string *error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db)
        return fail(error, "store is not open");
    return execAll(m_db, sql.c_str(), error);
}

bool SimStore::exec(const std::string &sql, const std::vector<std::string> &params,
                    ExecResult *result, std::string *error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Stmt stmt;
    if (!prepareOne(m_db, sql, &stmt, error) || !bindTexts(m_db, stmt.get(), params, error))
        return false;
    int rc;
    // Rows that a statement returns are stepped past and dropped; only completion matters.
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        return fail(error, sqlite3_errmsg(m_db));
    if (result) {
        // Both values belong to the connection. A statement that inserts nothing reports the rowid
        // of an earlier insert.
        result->changes = sqlite3_changes(m_db);
        result->lastInsertId = sqlite3_last_insert_rowid(m_db);
    }
    return true;
}

bool SimStore::query(const std::string &sql, std::vector<Row> *rows, std::string *error)
{
    // Forwards an empty text list, so the SQL must have no placeholders.
    return query(sql, {}, rows, error);
}

bool SimStore::query(const std::string &sql, const std::vector<std::string> &params,
                     std::vector<Row> *rows, std::string *error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Stmt stmt;
    return prepareOne(m_db, sql, &stmt, error) && bindTexts(m_db, stmt.get(), params, error) &&
           collectRows(m_db, stmt.get(), rows, error);
}

bool SimStore::queryJson(const std::string &sql, const std::vector<std::string> &params,
                         std::string *json, std::string *error)
{
    if (!json)
        return fail(error, "no output given");
    std::lock_guard<std::mutex> lock(m_mutex);
    Stmt stmt;
    return prepareOne(m_db, sql, &stmt, error) && bindTexts(m_db, stmt.get(), params, error) &&
           renderJson(m_db, stmt.get(), json, error);
}

std::vector<std::string> SimStore::tables()
{
    std::vector<Row> rows;
    // Errors are swallowed, and a failed query gives an empty list. The ESCAPE clause makes the
    // "_" literal, so only names starting with "sqlite_" are left out.
    query("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"
          " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
          &rows);
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (const Row &row : rows)
        names.push_back(row.front().second);
    return names;
}

bool SimStore::isOpen()
{
    // Locked so the read cannot race with open() replacing the handle.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_db != nullptr;
}

} // namespace sim
