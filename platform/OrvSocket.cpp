/*
 * POSIX implementation of the socket helpers: IPv4 parsing and a client socket whose descriptor
 * sits in an atomic, so close can run alongside receive and send on other threads. connectTo opens
 * a non-blocking socket, waits for the connection with poll, then returns it to blocking mode.
 * receive bounds each wait with poll, sendAll loops until every byte is written, and close swaps
 * the descriptor out before closing it.
 */
#include "OrvSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

namespace orv {

int socketLibraryStartup()
{
    return 0;
}

bool parseIpv4(const std::string &text, uint32_t *networkOrder)
{
    in_addr a{};
    // inet_pton returns 1 only for a valid address; on 0 or -1 *networkOrder is left untouched,
    // and a null pointer just validates.
    if (inet_pton(AF_INET, text.c_str(), &a) != 1)
        return false;
    if (networkOrder)
        *networkOrder = a.s_addr;
    return true;
}

TcpClientSocket::~TcpClientSocket()
{
    close();
}

static bool setBlocking(int fd, bool blocking)
{
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0;
}

int TcpClientSocket::connectTo(uint32_t addressNetworkOrder, uint16_t port, int timeoutMs)
{
    // A reconnect on the same object first releases the previous descriptor.
    close();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (!setBlocking(fd, false)) {
        ::close(fd);
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = addressNetworkOrder;
    int rc = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    if (rc != 0) {
        // A non-blocking connect normally reports EINPROGRESS; any other error fails at once.
        if (errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        // poll instead of select: a descriptor above FD_SETSIZE must not corrupt the stack.
        pollfd p{fd, POLLOUT, 0};
        int n;
        do {
            n = ::poll(&p, 1, timeoutMs);
        } while (n < 0 && errno == EINTR);
        int soError = 0;
        socklen_t len = sizeof soError;
        // n == 0 is a timeout; writability only means the attempt ended, so SO_ERROR decides
        // success (a refused connection leaves it non-zero).
        if (n <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
            ::close(fd);
            return -1;
        }
    }
    if (!setBlocking(fd, true)) {
        ::close(fd);
        return -1;
    }
    int keepAlive = 120; // any non-zero value turns the option on
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &keepAlive, sizeof keepAlive);
    m_fd = fd;
    return 0;
}

long TcpClientSocket::receive(char *buf, size_t size, int timeoutMs)
{
    const int fd = m_fd.load();
    if (fd < 0)
        return RecvError;
    pollfd p{fd, POLLIN, 0};
    // An interrupted wait reports RecvTimeout, so the caller simply retries.
    int n = ::poll(&p, 1, timeoutMs);
    if (n < 0)
        return errno == EINTR ? RecvTimeout : RecvError;
    if (n == 0)
        return RecvTimeout;
    ssize_t got;
    do {
        got = ::recv(fd, buf, size, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return RecvError;
    return static_cast<long>(got); // 0 = peer closed
}

int TcpClientSocket::sendAll(const char *data, size_t size)
{
    const int fd = m_fd.load();
    if (fd < 0)
        return -1;
    size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
        ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Partial writes advance the offset: of 1000 bytes, a send taking 600 leaves the next send
        // 400 bytes from data + 600.
        done += static_cast<size_t>(n);
    }
    return 0;
}

int TcpClientSocket::close()
{
    // exchange hands the descriptor to exactly one caller; later calls see -1 and return 0.
    const int fd = m_fd.exchange(-1);
    if (fd < 0)
        return 0;
    int rc = ::close(fd);
    return rc == 0 ? 0 : -1;
}

} // namespace orv
