#pragma once

#include <memory>
#include <string>

namespace sim {

class SimServer;

// The terminal side of the server: the list reads of every terminal family (their statements
// are checked against what the console sends for each list name), the one-terminal reads, every
// terminal write packet applied to the store with its changed rows pushed to every client, the
// play-terminal configuration command, and the live-state changer.
//
// SimServer creates one in its constructor, which registers every handler; SimServer::start and
// SimServer::stop start and stop its worker thread (speaker-check results, live changes).
class SimTerminals
{
public:
    explicit SimTerminals(SimServer &server);
    ~SimTerminals();
    SimTerminals(const SimTerminals &) = delete;
    SimTerminals &operator=(const SimTerminals &) = delete;

    void start(); // worker thread; live changes every few seconds when the options ask for them
    void stop();

    struct LiveChange
    {
        std::string table; // terminal table, also the Packet-Subtype of the push
        int terminalId = 0;
        int oldStatus = 0;
        int status = 0;
    };
    // Changes the status of one terminal drawn from the seeded generator and pushes its row.
    // Runs on the server thread; false when the server is not running or the store is empty.
    bool liveChangeNow(LiveChange *change = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sim
