#pragma once

#include "OrvBaseMgr.h"

#include <atomic>
#include <cstdint>
#include <string>

class OrvNetManage;

// Timers shared by the session upkeep: when the next login or keep-alive is due and when the
// server last answered one. Whole seconds since 1970.
class OrvNetState
{
public:
    explicit OrvNetState(OrvNetManage *owner);
    virtual ~OrvNetState() = default;

    static constexpr int kSendInterval = 20;
    static constexpr int kSilenceLimit = 300;

protected:
    OrvNetManage *m_owner;
    std::atomic<int64_t> m_nextSendTime;
    std::atomic<int64_t> m_lastReplyTime;
    int m_silenceLimit = kSilenceLimit;
};

enum LoginPhase : int { PhaseConnect = 0, PhaseLoggingIn = 1, PhaseLoggedIn = 2 };

enum LoginStatus : int { LoginStatusPending = 1, LoginStatusRefused = 6, LoginStatusAccepted = 7 };

// Why an attempt that was neither accepted nor refused ended; FailureNone while it runs, after
// a success and after a refusal (the status says so).
enum LoginFailure : int {
    FailureNone = 0,
    FailureUnreachable = 1, // the connection was refused or timed out
    FailureNoAnswer = 2,    // connected, but the login was not answered within the login limit
    FailureClosed = 3,      // connected, then the server closed the connection (or it broke)
};

// Drives the session from the worker thread: connect, send the login, give up when it is not
// answered within the login limit (20 s), then a keep-alive every 20 s; ends the session after
// more than 300 s of silence.
class OrvLoginNetHandle : public OrvNetState, public OrvBaseMgr
{
public:
    explicit OrvLoginNetHandle(OrvNetManage *owner);

    // One turn of the worker loop.
    virtual int step();

    void onReplySuccess(RequestKind kind, const std::string &body) override;
    int onReplyFailure(RequestKind kind, const std::string &body) override;

    void resetTimers();
    int phase() const { return m_phase.load(); }
    // An operator watches the login dialog meanwhile: a server that takes the connection but
    // never answers is given up after this many seconds rather than the silence limit.
    static constexpr int kLoginLimit = 20;
    void setLoginLimit(int seconds) { m_loginLimit.store(seconds); }
    int loginLimit() const { return m_loginLimit.load(); }
    int failure() const { return m_failure.load(); }
    // Called by the worker as it ends: an attempt still logging in with no other reason
    // recorded was closed by the server.
    void noteSessionEnded();
    void setPhase(int phase) { m_phase.store(phase); }
    int status() const { return m_status.load(); }

    // Builds the login message with the next CSeq and sends it with send-and-remember (kind 1).
    int sendLogin();
    // The complete login message for the current user at the given time.
    std::string buildLoginMessage(int cseq, int64_t nowSeconds) const;

private:
    std::atomic<int> m_phase{PhaseConnect};
    std::atomic<int> m_status{LoginStatusPending};
    std::atomic<int> m_failure{FailureNone};
    std::atomic<int> m_loginLimit{kLoginLimit};
};

// --- login proof ---------------------------------------------------------------------------------
// "yyyy-MM-dd hh:mm:ss" in local time.
std::string orvLoginTimeText(int64_t secondsSinceEpoch);
// "Name$<name>$PassWord$<password>$Time$<time>", never cut.
std::string orvLoginSignText(const std::string &name, const std::string &password,
                             const std::string &timeText);
// HMAC-SHA1 (RFC 2104; keys over 64 bytes are hashed first) as 40 lowercase hex digits.
std::string orvHmacSha1Hex(const std::string &key, const std::string &message);
// The login body {"Name","PassWord","Time"}: one compact JSON line with a final LF.
std::string orvLoginBody(const std::string &name, const std::string &password,
                         const std::string &timeText);
