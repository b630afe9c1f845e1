/*
 * The constructor binds a listening socket to a kernel-chosen loopback port and starts a thread
 * that first waits for the one connection and then reads from it. Received bytes are appended
 * under a mutex, which write, received and closeConnection also take. The destructor stops and
 * joins that thread before it closes the sockets.
 */
#pragma once

// A bare TCP peer on 127.0.0.1 for tests that need the console's socket connected without a
// server behind it: it accepts one connection, records what arrives and writes what it is told.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class LoopbackPeer
{
public:
    LoopbackPeer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listen, 1);
        // Port 0 was bound, so the port the kernel chose is read back here for port().
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackPeer()
    {
        m_stop = true;
        // Joining first keeps serve from touching descriptors that are closed below; the 20 ms
        // poll bounds the wait.
        m_thread.join();
        if (m_conn >= 0)
            ::close(m_conn);
        ::close(m_listen);
    }
    int port() const { return m_port; }
    std::string received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    bool write(const std::string &bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_conn >= 0 &&
               ::send(m_conn, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                   static_cast<ssize_t>(bytes.size());
    }
    void closeConnection()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // shutdown rather than close keeps the descriptor valid for the serving thread, whose next
        // recv then sees end of stream.
        if (m_conn >= 0)
            ::shutdown(m_conn, SHUT_RDWR);
    }

private:
    void serve()
    {
        while (!m_stop) {
            int fd;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                fd = m_conn;
            }
            pollfd p{fd >= 0 ? fd : m_listen, POLLIN, 0};
            // The 20 ms poll timeout is what lets the loop notice m_stop.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            if (fd < 0) {
                int c = ::accept(m_listen, nullptr, nullptr);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_conn = c;
                continue;
            }
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // After the client closes, recv keeps reporting end of stream; the loop only pauses
            // and keeps the same connection.
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.append(buf, static_cast<size_t>(n));
        }
    }

    int m_listen = -1;
    int m_conn = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_received;
    std::thread m_thread;
};
