#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <string>

namespace orv {

// Socket-library start-up; POSIX needs none, the call site stays for symmetry with shutdown paths.
int socketLibraryStartup();

// IPv4 address text to network-order address; returns false for text that is not a dotted quad.
bool parseIpv4(const std::string &text, uint32_t *networkOrder);

// A blocking TCP client socket with bounded connect and receive waits. Return codes, never
// exceptions: 0 success, -1 failure, unless stated otherwise.
class TcpClientSocket
{
public:
    enum RecvResult { RecvError = -1, RecvTimeout = -2, RecvClosed = 0 };

    TcpClientSocket() = default;
    ~TcpClientSocket();
    TcpClientSocket(const TcpClientSocket &) = delete;
    TcpClientSocket &operator=(const TcpClientSocket &) = delete;

    // Non-blocking connect waited for with select (writability) up to timeoutMs, then back to
    // blocking mode with SO_KEEPALIVE on. Closes any socket already open first.
    int connectTo(uint32_t addressNetworkOrder, uint16_t port, int timeoutMs);

    // Waits up to timeoutMs for readability, then one recv into buf.
    // Returns the byte count (> 0), RecvTimeout, RecvClosed (peer closed) or RecvError.
    long receive(char *buf, size_t size, int timeoutMs);

    // Sends all of data, completing partial writes; 0 on success, -1 on error or no socket.
    int sendAll(const char *data, size_t size);

    int close();
    bool isOpen() const { return m_fd.load() >= 0; }

private:
    // Receive and close run on the session worker, sends on the GUI thread.
    std::atomic<int> m_fd{-1};
};

} // namespace orv
