/*
 * Resolves the bind address and port with getaddrinfo and tries only the first result. It opens a
 * close-on-exec TCP socket, non-blocking on request, binds it with SO_REUSEADDR and listens with a
 * backlog of 64. It then reads back the port actually bound. Each failure path frees the address
 * list and closes any socket it made before reporting a reason.
 */
#include "SimListener.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

bool openListener(const std::string &bindAddress, uint16_t port, bool nonBlocking,
                  const std::string &what, int *fd, uint16_t *boundPort, std::string *error)
{
    *fd = -1;
    auto fail = [&](const std::string &why, int sock) {
        if (sock >= 0)
            ::close(sock);
        if (error)
            *error = why;
        return false;
    };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_PASSIVE with a null host gives the wildcard address; AI_NUMERICSERV matches the all-digit
    // service string and skips any service lookup.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *res = nullptr;
    const std::string service = std::to_string(port);
    const char *host = bindAddress.empty() ? nullptr : bindAddress.c_str();
    const int rc = ::getaddrinfo(host, service.c_str(), &hints, &res);
    if (rc != 0 || !res)
        return fail("cannot resolve " + bindAddress + ": " + gai_strerror(rc), -1);
    const int sock =
        ::socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (sock < 0) {
        const int e = errno;
        ::freeaddrinfo(res);
        return fail(std::string("socket: ") + std::strerror(e), -1);
    }
    // Lets a restarted simulator bind the port again while old connections still linger in
    // TIME_WAIT.
    int one = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(sock, res->ai_addr, res->ai_addrlen) != 0) {
        const int e = errno;
        ::freeaddrinfo(res);
        return fail("cannot bind " + what + bindAddress + ":" + service + ": " + std::strerror(e),
                    sock);
    }
    ::freeaddrinfo(res);
    if (::listen(sock, 64) != 0)
        return fail(std::string("listen: ") + std::strerror(errno), sock);
    // Reading the address back is what reports the kernel's choice when port was 0, for both IPv4
    // and IPv6 sockets.
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    ::getsockname(sock, reinterpret_cast<sockaddr *>(&ss), &len);
    *boundPort = ss.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&ss)->sin6_port)
                                          : ntohs(reinterpret_cast<sockaddr_in *>(&ss)->sin_port);
    *fd = sock;
    return true;
}

} // namespace sim
