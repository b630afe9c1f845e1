#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

namespace sim {

class SimMedia;
class SimStore;
class SimTerminals;

struct SimOptions
{
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 8999;      // 0 picks a free port; see SimServer::port()
    uint16_t mediaPort = 8906; // media file service (with a dataDir only); 0: a free port
    std::string dataDir;       // empty: in-memory demo store
    bool live = false;         // change terminal states now and then
    uint64_t liveSeed = 1;     // the live changes follow this seed
    int liveIntervalMs = 4000; // mean time between live changes
    int speakerCheckMs = 3000; // how long an amplifier's speaker check runs
    bool verbose = true;       // print each received message and each violation to stdout
    // A message that stays incomplete this long (no further bytes) is a violation: the console
    // sends every message in one piece, so a wait this long means a wrong Content-Length or a
    // missing empty line. The partial message is then refused and discarded.
    int incompleteLimitMs = 1000;
    // A connection that has not logged in this long after it was accepted is closed.
    int loginLimitMs = 60000;
    // Connections served at once; one more is accepted and closed at once, with a notice.
    int maxConnections = 1000;
    // Replies waiting for a client that does not read them: past this many bytes the server
    // stops reading (and answering) that client until it has read them. Pushes that pile up to
    // kSlowReaderFactor times this much close the connection.
    size_t maxPendingOutputBytes = 4u * 1024 * 1024;
    // How long accepting pauses when accept fails for want of descriptors or memory.
    int acceptBackoffMs = 200;
};

// Connection housekeeping, for tests and the operator.
struct SimStats
{
    size_t maxPendingOutputBytes = 0; // the most bytes ever waiting for one client
    size_t inputBufferBytes = 0;      // receive memory held by the open connections now
    int refusedConnections = 0;       // turned away over maxConnections
    int acceptFailures = 0;           // accept calls that failed (each followed by a pause)
    int loginTimeouts = 0;            // closed for not logging in
    int slowReadersClosed = 0;        // closed for not reading pushes
};

// One request as the server understood it. Handlers only see requests that passed every check
// of their message shape, so the fields hold exactly what the console wrote.
struct SimRequest
{
    int connection = 0;    // id of the client connection (1, 2, ...)
    int cseq = -1;
    std::string startLine; // "POST DBP/1.0", "GET DBP/1.0" or "SET DBP/1.0"
    std::string type;      // Packet-Type
    std::string subtype;   // Packet-Subtype
    std::string data;      // Data (one-terminal query)
    std::string command;   // Command (SET)
    std::string id;        // Id, decimal text
    std::vector<std::pair<std::string, std::string>> headers; // every header: name, value
    std::string body;
    Json::Value json;      // the parsed body of a typed post; null for other shapes
};

// A "POST DBP/1.0" push from the server. An empty subtype leaves out the Packet-Subtype line.
struct SimPush
{
    SimPush(std::string packetType = "SqlConfig", std::string packetSubtype = {},
            std::string content = {})
        : type(std::move(packetType)), subtype(std::move(packetSubtype)), body(std::move(content))
    {
    }

    std::string type;
    std::string subtype; // for SqlConfig: the table name, e.g. "mic11"
    std::string body;
    // The server also announces removals ("DELETE DBP/1.0" with the removed item's "Id: ") and
    // sends set messages ("SET DBP/1.0"). An empty id leaves out the Id line.
    std::string startLine = "POST DBP/1.0";
    std::string id;
};

struct SimReply
{
    bool ok = true;                      // "DBP/1.0 200 OK" or "DBP/1.0 400 FAILED"
    std::string body;                    // empty: no body and no Content-Length line
    std::vector<SimPush> pushes;         // sent to every client after the reply
    std::vector<std::string> violations; // faults the handler found; any makes it a refusal
};

// Runs on the server thread. The store is thread-safe; the handler must not block for long.
using SimHandler = std::function<SimReply(const SimRequest &, SimStore &)>;

// The stand-in for the central audio server: DBP/1.0 over TCP, served from its own thread so
// that tests can run it in-process. Every control method is thread-safe.
class SimServer
{
public:
    explicit SimServer(const SimOptions &options);
    ~SimServer(); // stops the server thread and closes every connection
    SimServer(const SimServer &) = delete;
    SimServer &operator=(const SimServer &) = delete;

    bool start(std::string *error = nullptr); // opens the store, binds, serves; false on failure
    void stop();
    uint16_t port() const; // the bound DBP/1.0 port (after start)
    // The media file service over "<dataDir>/media", running while the server runs; null
    // without a data directory or before start.
    SimMedia *media() const;
    const SimOptions &options() const;

    // Accounts: name -> password. The demo account admin/admin123 exists from the start.
    void addAccount(const std::string &name, const std::string &password);

    // Extension points. A request whose key has no handler is a violation and is refused.
    void registerPostHandler(const std::string &packetType, SimHandler handler); // POST, typed
    void registerDataHandler(const std::string &dataName, SimHandler handler);   // GET "Data: "
    void registerSetHandler(const std::string &command, SimHandler handler);     // SET "Command: "
    // GET "Packet-Type:SqlConfig" by its Packet-Subtype. Every list the console reads has one;
    // a subtype without one is no list of the console's and is refused as a violation.
    void registerQueryHandler(const std::string &subtype, SimHandler handler);

    // Runs fn on the server thread and waits for it (at once when called from a handler), so
    // that a change and its push keep their order with the replies; nothing when not running.
    void runOnServerThread(const std::function<void()> &fn);

    // Test controls.
    void setRefuseLogins(bool refuse);    // answer every login with "DBP/1.0 400 FAILED"
    void setSilent(bool silent);          // read and check messages but answer nothing
    void setReplyDelayMs(int ms);         // delay every reply (and the pushes it causes)
    void dropConnections();               // close every client connection now
    void push(const std::string &rawMessage); // send these exact bytes to every client
    // Push a "TerminalConflict" POST whose body is the given JSON text.
    void pushTerminalConflict(const std::string &jsonBody);
    // Push changed rows of a table the way the server does ("Packet-Subtype:<table>").
    void pushSqlConfig(const std::string &table, const std::string &jsonRows);
    // Push any server message to every client, numbered like the pushes replies cause.
    void pushMessage(const SimPush &push);
    // The bytes of a push with the given CSeq (the server numbers its pushes 1, 2, ...).
    static std::string buildPush(int cseq, const SimPush &push);

    // Observations.
    int connectionCount() const;            // client connections open now
    int loginCount() const;                 // accepted logins
    int messageCount() const;               // complete messages received
    std::vector<std::string> violations() const; // protocol violations seen, oldest first
    void clearViolations();
    std::vector<std::string> received() const;   // complete messages received (last 10000)
    // What the server said about connections it refused, closed or could not accept, oldest
    // first (also printed on the console).
    std::vector<std::string> notices() const;
    SimStats stats() const;

    SimStore &store(); // usable after start()
    // The terminal tables, write packets and live changes; its handlers are registered from
    // the constructor on.
    SimTerminals &terminals();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sim
