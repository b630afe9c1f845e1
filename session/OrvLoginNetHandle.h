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

// Drives the session from the worker thread: connect, send the login every 20 s until it is
// answered, then a keep-alive every 20 s; ends the session after more than 300 s of silence.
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
    void setPhase(int phase) { m_phase.store(phase); }
    int status() const { return m_status.load(); }

    // Builds the login message with the next CSeq and sends it with send-and-remember (kind 1).
    int sendLogin();
    // The complete login message for the current user at the given time.
    std::string buildLoginMessage(int cseq, int64_t nowSeconds) const;

private:
    std::atomic<int> m_phase{PhaseConnect};
    std::atomic<int> m_status{LoginStatusPending};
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
