#pragma once

#include "MessageFramer.h"
#include "OrvServerRequest.h"
#include "OrvTypes.h"

#include <OrvClock.h>
#include <OrvSocket.h>

#include <mutex>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>

// Owns the one TCP connection to the central server: socket, address, CSeq counter, framer,
// login data and the list of requests that still wait for a reply.
//
// Threads: the session worker runs connect, the receive step and the dispatcher; the GUI thread
// runs the blocking requests. The mutex guards the CSeq counter, the pending list and each send.
class OrvNetManage
{
public:
    // Whole seconds a blocking request waits for its reply before giving up (the wait ends
    // between 2 and 3 s of real time because the clock has whole seconds).
    static constexpr int kReplyLimitSeconds = 2;
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kReceiveWaitMs = 200;
    static constexpr int kReceiveBlock = 4096;
    // A message this long is followed by giving freed memory back to the system.
    static constexpr size_t kBigMessageBytes = 1024 * 1024;

    OrvNetManage();
    virtual ~OrvNetManage();
    OrvNetManage(const OrvNetManage &) = delete;
    OrvNetManage &operator=(const OrvNetManage &) = delete;

    // --- overridable steps, in the order of the design's slots -------------------------------
    virtual void run() = 0;                  // worker body
    virtual void onConnected();              // nothing here
    virtual void onLoginResult(bool ok);     // ok: logged in; not ok: stop
    virtual void stop();                     // stop flag = 1
    virtual void onReplyMatched(RequestKind kind, bool ok, const std::string &body);
    virtual void onUnmatchedReply(int cseq, bool ok, const std::string &body);
    // One complete message; the text is the dispatcher's to keep or take apart.
    virtual void onMessage(std::string text) = 0;
    virtual int reserved() = 0;
    virtual int sendLoginNow() = 0;

    // --- configuration ------------------------------------------------------------------------
    // Stores address and port; returns the address in network order, or 0xFFFFFFFF (INADDR_NONE)
    // for text that is not a dotted IPv4 address.
    uint32_t setServer(const std::string &address, int port);
    std::string serverAddress() const;
    int serverPort() const { return m_port.load(); }

    enum SetUserResult { UserOk = 0, UserNameTooLong = -1, UserPasswordTooLong = -2 };
    // Refuses (and keeps the previous values) when the name exceeds 19 bytes or the password
    // 32 bytes: the server's fields hold no more, and a cut password could never log in.
    int setUser(const std::string &name, const std::string &password);
    LoginInfo loginInfo() const;

    // The clock of every session timer; tests inject a manual one. Not owned.
    void setClock(orv::Clock *clock) { m_clock.store(clock ? clock : &orv::systemClock()); }
    orv::Clock &clock() const { return *m_clock.load(); }

    void setConnectionLossCallback(std::function<void()> callback);

    // Told on the waiting thread when a blocking request starts waiting (true) and when it is
    // done (false), for every session of the process. The GUI hangs its busy cursor here: the
    // session knows nothing of windows.
    static void setBlockingWaitHook(std::function<void(bool waiting)> hook);

    // --- transport ----------------------------------------------------------------------------
    int nextCSeq();
    int connect();                 // worker thread, login handler phase 0
    std::string receiveStep();     // worker thread: the exact bytes of one recv, or empty
    int rawSend(const std::string &message);
    int sendOnly(const std::string &message);
    int sendAndRemember(const std::string &message, RequestKind kind);
    RequestResult sendAndWait(const std::string &message, RequestKind kind);
    int close();

    ConnectionState state() const { return static_cast<ConnectionState>(m_state.load()); }
    void setState(ConnectionState s) { m_state.store(s); }
    bool stopRequested() const { return m_stop.load(); }
    int pendingCount() const;

protected:
    // Outcome of a received reply, as seen by the pending list.
    enum class ReplyMatch { NoneWaiting, Matched, NotFound };
    // Records the outcome for the waiting caller, runs fanOut(kind) and only then lets the entry
    // leave the list, so a caller released by the empty list always reads its own reply and
    // finds the managers' work on it done.
    ReplyMatch completeReply(int cseq, bool ok, const std::function<void(RequestKind)> &fanOut);
    void clearPending();
    // Frames the bytes and dispatches each complete message. An exception from one message drops
    // that message only; after a big message its memory goes back to the system.
    void feedFramer(const char *data, size_t size);
    const MessageFramer &framer() const { return m_framer; }
    void clearStop() { m_stop.store(false); }
    std::function<void()> connectionLossCallback() const;
    OrvServerRequest &parsedMessage() { return m_parsed; }
    // Polls every 10 ms until the pending list is empty; past the reply limit every entry is
    // dropped and timedOut set. False when the session closed meanwhile. Virtual so tests can
    // stand in for the worker appending an entry at an awkward moment.
    virtual bool waitWhilePending(int64_t start, bool *timedOut);

private:
    struct ReplySlot
    {
        bool answered = false;
        bool accepted = false;
    };
    struct PendingRequest
    {
        int cseq;
        RequestKind kind;
        uint64_t serial;
        ReplySlot *slot; // the blocking caller's outcome, or nullptr for send-and-remember
    };

    int sendAndRememberLocked(const std::string &message, RequestKind kind, ReplySlot *slot);
    void processEventsOnce();

    mutable std::mutex m_mutex;
    std::atomic<uint32_t> m_address{0};
    std::atomic<int> m_port{0};
    std::string m_addressText; // under m_mutex
    orv::TcpClientSocket m_socket;
    int m_cseq = 1;                    // under m_mutex
    std::list<PendingRequest> m_pending; // under m_mutex
    uint64_t m_serial = 0;             // under m_mutex
    MessageFramer m_framer;            // worker thread only
    OrvServerRequest m_parsed;         // worker thread only
    std::function<void()> m_lossCallback; // under m_mutex
    LoginInfo m_login;                 // under m_mutex
    std::atomic<int> m_state{StateIdle};
    std::atomic<bool> m_stop{false};
    std::atomic<orv::Clock *> m_clock;
};
