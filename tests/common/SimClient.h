/*
 * A Client owns one blocking loopback socket and a byte buffer: fill adds whatever arrives before
 * a deadline, and readBytes, readMessage, quietFor and closedWithin consume or inspect that
 * buffer. The free functions build the request texts the console sends, from a login with its HMAC
 * proof to the four query and write forms. Other helpers build the server's ok and failed replies,
 * split and parse messages, and wait on conditions.
 */
#pragma once

// A raw DBP/1.0 client for tests of the server simulator: plain POSIX sockets and message texts
// written out by hand, independent of the console's session code, so that the simulator can
// judge that code.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>

#include <json/reader.h>
#include <json/writer.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace simclient {

using Ms = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

class Client
{
public:
    explicit Client(uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        // connected() reports only whether connect succeeded; nothing else in the class checks it.
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        // TCP_NODELAY sends each small request at once instead of holding it back to be coalesced.
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Client() { ::close(m_fd); }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    bool connected() const { return m_connected; }

    void send(const std::string &bytes)
    {
        size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::send(m_fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            // A send error ends the loop silently and leaves the rest unsent.
            if (n <= 0)
                return;
            off += static_cast<size_t>(n);
        }
    }

    // Exactly n bytes, or what arrived before the time ran out.
    std::string readBytes(size_t n, int ms = 3000)
    {
        auto until = SteadyClock::now() + Ms(ms);
        while (m_buf.size() < n && fill(until)) {
        }
        // On timeout fewer than n bytes come back, and they are removed from the buffer.
        std::string out = m_buf.substr(0, n);
        m_buf.erase(0, out.size());
        return out;
    }

    // One message framed the protocol's way (header block, then Content-Length bytes); empty
    // when none arrived in time.
    std::string readMessage(int ms = 3000)
    {
        auto until = SteadyClock::now() + Ms(ms);
        for (;;) {
            size_t end = m_buf.find("\r\n\r\n");
            if (end != std::string::npos) {
                // Without Content-Length the message ends at the blank line. With one, 15
                // characters skip the field name, and stoul reads the digits, skipping leading
                // spaces and stopping at the CR. For example, a blank line at offset 40 and
                // Content-Length:12 give a total of 44 + 12 = 56.
                size_t total = end + 4;
                // The field is searched for only before the blank line, so the same text inside a
                // body is never taken for it.
                size_t cl = m_buf.substr(0, end).find("Content-Length:");
                if (cl != std::string::npos)
                    total += std::stoul(m_buf.substr(cl + 15));
                if (m_buf.size() >= total) {
                    std::string out = m_buf.substr(0, total);
                    m_buf.erase(0, total);
                    return out;
                }
            }
            // A partial message stays in the buffer, so a later call can still complete it.
            if (!fill(until))
                return std::string();
        }
    }

    // fill also returns false on end of stream, so m_eof is checked to tell silence from a closed
    // peer.
    bool quietFor(int ms) { return m_buf.empty() && !fill(SteadyClock::now() + Ms(ms)) && !m_eof; }

    bool closedWithin(int ms)
    {
        auto until = SteadyClock::now() + Ms(ms);
        // Data that arrives before the close is read and kept in the buffer.
        while (!m_eof && fill(until)) {
        }
        return m_eof;
    }

private:
    bool fill(SteadyClock::time_point until)
    {
        if (m_eof)
            return false;
        auto left = std::chrono::duration_cast<Ms>(until - SteadyClock::now()).count();
        pollfd p{m_fd, POLLIN, 0};
        // A deadline that has already passed returns false without polling; a poll timeout or
        // error also returns false.
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        char buf[65536];
        ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        // Zero or an error from recv marks end of stream for good, and every later fill returns
        // false at once.
        if (n <= 0) {
            m_eof = true;
            return false;
        }
        m_buf.append(buf, static_cast<size_t>(n));
        return true;
    }

    int m_fd = -1;
    bool m_connected = false;
    bool m_eof = false;
    std::string m_buf;
};

// ---- the console's message shapes ----

inline std::string num(long long n)
{
    return std::to_string(n);
}

inline std::string proofFor(const std::string &name, const std::string &password,
                            const std::string &time)
{
    QByteArray sign =
        QByteArray::fromStdString("Name$" + name + "$PassWord$" + password + "$Time$" + time);
    // HMAC-SHA1 over the Name$…$PassWord$…$Time$… text, keyed by the password and written as
    // lowercase hex.
    return QMessageAuthenticationCode::hash(sign, QByteArray::fromStdString(password),
                                            QCryptographicHash::Sha1)
        .toHex()
        .toStdString();
}

inline std::string nowText()
{
    return QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toStdString();
}

// A login whose proof and time the caller chose (a wrong proof, a stale time).
inline std::string loginWithProof(int cseq, const std::string &name, const std::string &proof,
                                  const std::string &time)
{
    // Name, proof and time go into the JSON text as they are, without escaping; the trailing LF
    // counts in Content-Length.
    const std::string body = "{\"Name\":\"" + name + "\",\"PassWord\":\"" + proof +
                             "\",\"Time\":\"" + time + "\"}\n";
    return "LOGIN DBP/1.0\r\nCSeq: " + num(cseq) +
           "\r\nPacket-Type:TalkManagerLogin\r\nContent-Length:" + num(body.size()) + "\r\n\r\n" +
           body;
}

inline std::string login(int cseq, const std::string &name = "admin",
                         const std::string &password = "admin123")
{
    const std::string t = nowText();
    // The same timestamp goes into the proof and into the Time member, so the two always agree.
    return loginWithProof(cseq, name, proofFor(name, password, t), t);
}

// Form A: a table read.
inline std::string configQuery(int cseq, const std::string &list, const std::string &sql)
{
    // The SQL is the whole body, with no trailing LF added.
    return "GET DBP/1.0\r\nCSeq: " + num(cseq) +
           "\r\nPacket-Type:SqlConfig\r\nPacket-Subtype: " + list +
           "\r\nContent-Length:" + num(sql.size()) + "\r\n\r\n" + sql;
}

// Form B: a write packet with a JSON body.
inline std::string post(int cseq, const std::string &type, const std::string &body)
{
    return "POST DBP/1.0\r\nCSeq: " + num(cseq) + "\r\nPacket-Type:" + type +
           "\r\nContent-Length:" + num(body.size()) + "\r\n\r\n" + body;
}

// Form C: one terminal.
inline std::string dataQuery(int cseq, const std::string &word, int id)
{
    // Forms C and D have no body and no Content-Length, so the blank line ends them.
    return "GET DBP/1.0\r\nCSeq: " + num(cseq) + "\r\nData: " + word + "\r\nId: " + num(id) +
           "\r\n\r\n";
}

// Form D: amplifier thresholds.
inline std::string playTermConfig(int cseq, int id, int warn, int fan, int maxVol)
{
    return "SET DBP/1.0\r\nCommand: PlayTermConfig\r\nCSeq: " + num(cseq) + "\r\nId: " + num(id) +
           "\r\nType: IP\r\nWarnTempThreshold: " + num(warn) +
           "\r\nFanTempThreshold: " + num(fan) + "\r\nMaxVol: " + num(maxVol) + "\r\n\r\n";
}

// The console's JSON writer: compact, members in ascending order, UTF-8 as is, one final LF.
inline std::string compact(const Json::Value &v)
{
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    w["emitUTF8"] = true;
    return Json::writeString(w, v) + "\n";
}

// An object of string members from name/value pairs.
inline Json::Value object(const std::vector<std::pair<std::string, std::string>> &members)
{
    Json::Value v(Json::objectValue);
    for (const auto &m : members)
        v[m.first] = m.second;
    return v;
}

inline std::string ok(int cseq)
{
    return "DBP/1.0 200 OK\r\nCSeq: " + num(cseq) + "\r\n\r\n";
}

inline std::string failed(int cseq)
{
    return "DBP/1.0 400 FAILED\r\nCSeq: " + num(cseq) + "\r\n\r\n";
}

inline std::string bodyOf(const std::string &msg)
{
    size_t p = msg.find("\r\n\r\n");
    // Without a blank line there is no body, so the result is empty.
    return p == std::string::npos ? std::string() : msg.substr(p + 4);
}

inline std::string headOf(const std::string &msg)
{
    size_t p = msg.find("\r\n\r\n");
    // The head keeps its closing blank line; without one, the whole text counts as head.
    return p == std::string::npos ? msg : msg.substr(0, p + 4);
}

inline bool parseJson(const std::string &text, Json::Value *v)
{
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    std::string errors;
    // The parser's error text is discarded; only success or failure is returned.
    return r->parse(text.data(), text.data() + text.size(), v, &errors);
}

inline bool waitFor(const std::function<bool()> &cond, int ms = 3000)
{
    auto until = SteadyClock::now() + Ms(ms);
    // The condition is tested before the deadline, so one that is already true passes even with ms
    // 0. It is polled every 5 ms, and no Qt events are processed in between.
    while (!cond()) {
        if (SteadyClock::now() > until)
            return false;
        std::this_thread::sleep_for(Ms(5));
    }
    return true;
}

inline std::string joined(const std::vector<std::string> &v)
{
    std::string s;
    // Every element, the last one included, is followed by LF; an empty vector gives an empty
    // string.
    for (const std::string &e : v)
        s += e + "\n";
    return s;
}

} // namespace simclient
