/*
 * Runs a session's login and keep-alive cycle on the worker thread. step acts by phase: it
 * connects, then sends the signed login once per interval until a reply arrives or the login limit
 * passes, then sends keep-alives and stops after long silence. The reply handlers set the status
 * and refresh the reply time, while the owner moves the phase through onConnected and
 * onLoginResult. The free functions build the login body, whose PassWord is an HMAC-SHA1 of name,
 * password and time, keyed by the password.
 */
#include "OrvLoginNetHandle.h"

#include "OrvCommandRequest.h"
#include "OrvJson.h"
#include "OrvNetManage.h"

#include <QByteArray>
#include <QDateTime>
#include <QMessageAuthenticationCode>

// Both timers start at the current time, so no silence is counted at construction.
OrvNetState::OrvNetState(OrvNetManage *owner)
    : m_owner(owner),
      m_nextSendTime(owner->clock().nowSeconds()),
      m_lastReplyTime(owner->clock().nowSeconds())
{}

OrvLoginNetHandle::OrvLoginNetHandle(OrvNetManage *owner)
    : OrvNetState(owner), OrvBaseMgr("Login", {RequestKinds::Login, RequestKinds::KeepAlive})
{}

// Status goes back to pending only while connecting or logging in, and the failure is cleared only
// on connect, so a logged-in reset keeps the accepted status; the timers restart in all three
// phases.
void OrvLoginNetHandle::resetTimers()
{
    const int p = phase();
    if (p == PhaseConnect || p == PhaseLoggingIn)
        m_status.store(LoginStatusPending);
    if (p == PhaseConnect)
        m_failure.store(FailureNone);
    if (p >= PhaseConnect && p <= PhaseLoggedIn) {
        const int64_t now = m_owner->clock().nowSeconds();
        m_nextSendTime.store(now);
        m_lastReplyTime.store(now);
    }
}

int OrvLoginNetHandle::step()
{
    // now is read once, before the switch; the connect case reads the clock again because the
    // connect itself can take time.
    const int64_t now = m_owner->clock().nowSeconds();
    switch (phase()) {
    case PhaseConnect:
        if (m_owner->connect() != 0) {
            m_failure.store(FailureUnreachable);
            m_owner->stop();
            return -1;
        }
        // The login limit counts from the connection, not from the start of a slow connect.
        m_lastReplyTime.store(m_owner->clock().nowSeconds());
        m_owner->onConnected();
        return 0;
    case PhaseLoggingIn:
        // Example: a connection at second 100 with the 20 s limit gives up at second 120 unless a
        // login reply has moved the reply time.
        if (now - m_lastReplyTime.load() >= m_loginLimit.load()) {
            m_failure.store(FailureNoAnswer);
            m_owner->stop();
            return 0;
        }
        // The due time must have strictly passed, so a login goes out on the first turn after the
        // due second and then at most once every 20 s.
        if (now > m_nextSendTime.load()) {
            m_nextSendTime.store(now + kSendInterval);
            return sendLogin();
        }
        return 0;
    case PhaseLoggedIn:
        // There is no return here, so the keep-alive check below still runs on the turn that stops
        // the session.
        if (now - m_lastReplyTime.load() > m_silenceLimit)
            m_owner->stop();
        if (now > m_nextSendTime.load()) {
            if (m_owner->state() == StateClosed)
                return RequestNotConnected;
            const int rc = m_owner->sendAndRemember(
                OrvCommandRequest::keepAlive(m_owner->nextCSeq()), RequestKinds::KeepAlive);
            if (rc != 0)
                return rc; // tried again on the next turn
            m_nextSendTime.store(now + kSendInterval);
        }
        return 0;
    default:
        return 0;
    }
}

int OrvLoginNetHandle::sendLogin()
{
    // Each call takes a fresh CSeq and a fresh time, so every resend carries a new signature.
    const std::string message =
        buildLoginMessage(m_owner->nextCSeq(), m_owner->clock().nowSeconds());
    return m_owner->sendAndRemember(message, RequestKinds::Login);
}

std::string OrvLoginNetHandle::buildLoginMessage(int cseq, int64_t nowSeconds) const
{
    const LoginInfo info = m_owner->loginInfo();
    return OrvCommandRequest::login(
        cseq, orvLoginBody(info.name, info.password, orvLoginTimeText(nowSeconds)));
}

// A login reply counts as acceptance only while logging in; once logged in, a reply of either kind
// refreshes the silence clock.
void OrvLoginNetHandle::onReplySuccess(RequestKind kind, const std::string &)
{
    if (kind != RequestKinds::Login && kind != RequestKinds::KeepAlive)
        return;
    const int64_t now = m_owner->clock().nowSeconds();
    if (phase() == PhaseLoggingIn && kind == RequestKinds::Login) {
        m_lastReplyTime.store(now);
        // onLoginResult sets the logged-in phase and restarts the timers before the status becomes
        // accepted.
        m_owner->onLoginResult(true);
        m_status.store(LoginStatusAccepted);
    } else if (phase() == PhaseLoggedIn) {
        m_lastReplyTime.store(now);
    }
}

// The base position is returned in every phase; only a login failure while logging in is reported
// to the owner, stops the session and marks the status refused.
int OrvLoginNetHandle::onReplyFailure(RequestKind kind, const std::string &body)
{
    const int position = OrvBaseMgr::onReplyFailure(kind, body);
    if (phase() == PhaseLoggingIn && kind == RequestKinds::Login) {
        m_owner->onLoginResult(false);
        m_owner->stop();
        m_status.store(LoginStatusRefused);
    }
    return position;
}

// Accepted, refused and any recorded failure are left as they are; only a still-pending attempt
// with no reason becomes closed.
void OrvLoginNetHandle::noteSessionEnded()
{
    if (phase() == PhaseLoggingIn && status() == LoginStatusPending &&
        m_failure.load() == FailureNone)
        m_failure.store(FailureClosed);
}

std::string orvLoginTimeText(int64_t secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        .toStdString();
}

// Example: name a, password b and time t give "Name$a$PassWord$b$Time$t".
std::string orvLoginSignText(const std::string &name, const std::string &password,
                             const std::string &timeText)
{
    return "Name$" + name + "$PassWord$" + password + "$Time$" + timeText;
}

// The first argument is the key; orvLoginBody passes the password as key and the sign text as
// message.
std::string orvHmacSha1Hex(const std::string &key, const std::string &message)
{
    const QByteArray digest = QMessageAuthenticationCode::hash(
        QByteArray::fromStdString(message), QByteArray::fromStdString(key),
        QCryptographicHash::Sha1);
    return digest.toHex().toStdString();
}

// The plain password never appears in the body; PassWord holds the keyed digest, and Time carries
// the same text that was signed.
std::string orvLoginBody(const std::string &name, const std::string &password,
                         const std::string &timeText)
{
    Json::Value body(Json::objectValue);
    body["Name"] = name;
    body["PassWord"] = orvHmacSha1Hex(password, orvLoginSignText(name, password, timeText));
    body["Time"] = timeText;
    return orv::writeJson(body);
}
