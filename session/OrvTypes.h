#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Code a request carries from its sender to the reply handlers.
using RequestKind = int32_t;

namespace RequestKinds {
constexpr RequestKind Login = 1;
constexpr RequestKind KeepAlive = 2;
constexpr RequestKind SystemTime = 298;
} // namespace RequestKinds

// Result of every blocking request.
enum RequestResult : int32_t {
    RequestManagerMissing = -1, // the centre has no manager for the operation
    RequestAccepted = 0,        // "DBP/1.0 200 OK", or the list emptied with no reply recorded
    RequestRefused = 1,         // "DBP/1.0 400 FAILED"
    RequestBusy = 2,            // another request was pending; nothing was sent, try again
    RequestTimedOut = 3,        // no reply within the time limit; the pending list was emptied
    RequestNotConnected = 4,    // session closed or the send failed
};

enum ConnectionState : int32_t {
    StateIdle = 0,
    StateLoggingIn = 1,
    StateLoggedIn = 2,
    StateClosed = 5,
};

// The current user as held by the transport; the same record the user lists read from "User"
// elements. Name and password keep the byte limits of the server's fixed-size fields.
struct LoginInfo
{
    static constexpr size_t kMaxNameBytes = 19;
    static constexpr size_t kMaxPasswordBytes = 32;

    int32_t id = -1;            // "id"
    std::string name;           // "name"
    int32_t level = 1;          // "lv", 1 to 100
    std::string fn;             // "fn", up to 16 bytes
    std::string password;       // "pw"
    std::string m;              // "m"
    std::vector<int32_t> terminals; // "TerminalList"
};
