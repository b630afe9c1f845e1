#pragma once

#include <cstdint>
#include <string>

namespace sim {

// Opens a listening TCP socket on bindAddress (empty: every address) and port (0: a free one).
// On success *fd is the socket and *boundPort the port it got; on failure *error says why, with
// what naming the service ("media port"), and nothing is left open.
bool openListener(const std::string &bindAddress, uint16_t port, bool nonBlocking,
                  const std::string &what, int *fd, uint16_t *boundPort, std::string *error);

} // namespace sim
