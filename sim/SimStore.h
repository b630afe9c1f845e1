#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace sim {

// The simulated server's tables, kept in one SQLite file under the data directory.
// All methods are thread-safe (one connection, one mutex).
class SimStore
{
public:
    SimStore();
    ~SimStore();
    SimStore(const SimStore &) = delete;
    SimStore &operator=(const SimStore &) = delete;

    // Opens "<dataDir>/server.db"; creates the directory, the schema and the demo rows when the
    // file does not exist yet. An empty dataDir opens a private in-memory store with demo rows.
    bool open(const std::string &dataDir, std::string *error = nullptr);

    // Runs exactly one SELECT statement and renders the result as a compact JSON array of row
    // objects: member names are the selected column names, every value is a JSON string
    // (NULL becomes ""). Anything that is not a single SELECT is refused with a reason.
    bool select(const std::string &sql, std::string *json, std::string *error);

    // Runs trusted SQL of the simulator itself (writes applied from write packets, live changes).
    bool exec(const std::string &sql, std::string *error = nullptr);

    // Rows of a SELECT as name/value string pairs, for the simulator's own logic.
    using Row = std::vector<std::pair<std::string, std::string>>;
    bool query(const std::string &sql, std::vector<Row> *rows, std::string *error = nullptr);

    // Table (and view) names present in the store, sorted; SQLite's own tables left out.
    std::vector<std::string> tables();

    // Trusted variants with "?" placeholders bound, in order, to the given texts (a column's
    // affinity turns digits into numbers). One statement each.
    struct ExecResult
    {
        long long lastInsertId = 0; // rowid of the last INSERT on this connection
        int changes = 0;            // rows changed by this statement
    };
    bool exec(const std::string &sql, const std::vector<std::string> &params, ExecResult *result,
              std::string *error = nullptr);
    bool query(const std::string &sql, const std::vector<std::string> &params,
               std::vector<Row> *rows, std::string *error = nullptr);
    // Rows rendered exactly as select() renders them, without its restrictions; for pushes of
    // changed rows.
    bool queryJson(const std::string &sql, const std::vector<std::string> &params,
                   std::string *json, std::string *error = nullptr);

    bool isOpen();

private:
    sqlite3 *m_db = nullptr;
    std::mutex m_mutex;
};

} // namespace sim
