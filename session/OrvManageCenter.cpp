#include "OrvManageCenter.h"

#include "OrvCommandRequest.h"
#include "OrvJson.h"

#include <OrvThread.h>

#include <QDebug>

#include <exception>

OrvManageCenter::OrvManageCenter() : m_login(new OrvLoginNetHandle(this))
{
    m_systemTime = "----";
}

OrvManageCenter::~OrvManageCenter()
{
    stopWorker();
}

void OrvManageCenter::setManager(int slot, std::unique_ptr<OrvBaseMgr> manager)
{
    if (slot >= 0 && slot < ManagerCount)
        m_managers[slot] = std::move(manager);
}

OrvBaseMgr *OrvManageCenter::manager(int slot) const
{
    return slot >= 0 && slot < ManagerCount ? m_managers[slot].get() : nullptr;
}

int OrvManageCenter::startWorker()
{
    stopWorker();
    // Here rather than in run(): a stop right after the start must not be lost, and a caller
    // polling the state must not see the previous session's "closed".
    clearStop();
    m_quietStop.store(false);
    setState(StateLoggingIn);
    m_login->setPhase(PhaseConnect);
    m_login->resetTimers(); // no status or failure of the previous attempt is read as this one's
    m_workerRunning.store(true);
    m_worker = orv::startThread([this] { run(); });
    return 0;
}

void OrvManageCenter::stopWorker()
{
    if (!m_worker.joinable())
        return;
    cancelWorker();
    m_worker.join();
}

void OrvManageCenter::cancelWorker()
{
    m_quietStop.store(true);
    stop();
}

int OrvManageCenter::loginStatus() const
{
    return m_login ? m_login->status() : LoginStatusPending;
}

std::string OrvManageCenter::systemTimeText() const
{
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    return m_systemTime;
}

void OrvManageCenter::setSystemTimeText(const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_systemTime = text;
}

int OrvManageCenter::sendSystemTimeQuery()
{
    // Remembered, so the reply is matched whatever else is pending by then; an unremembered
    // reply is only read while nothing is pending, and the first form's list request usually
    // is.
    return sendAndRemember(OrvCommandRequest::systemTimeQuery(nextCSeq()),
                           RequestKinds::SystemTime);
}

void OrvManageCenter::setTerminalConflictCallback(ConflictCallback callback)
{
    if (!callback)
        return;
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_conflict = std::move(callback);
}

int OrvManageCenter::request(int slot, RequestKind kind,
                             const std::function<std::string(int)> &build)
{
    if (!manager(slot))
        return RequestManagerMissing;
    return sendAndWait(build(nextCSeq()), kind);
}

int OrvManageCenter::sendLoginNow()
{
    return m_login->sendLogin();
}

void OrvManageCenter::run()
{
    setState(StateLoggingIn);
    clearPending(); // entries of an earlier attempt can never be answered now
    m_login->setPhase(PhaseConnect);
    m_login->resetTimers();
    try {
        while (!stopRequested()) {
            m_login->step();
            const std::string bytes = receiveStep();
            if (!bytes.empty()) {
                qDebug("\r\n%s[len = %d]\r\n", bytes.c_str(), static_cast<int>(bytes.size()));
                feedFramer(bytes.data(), bytes.size());
                // More may be waiting: a pause after every 4 KiB block would cap a list reply
                // at 400 KB/s and let a few thousand terminals outlast the reply time-out.
                continue;
            }
            orv::sleepMs(10);
        }
    } catch (const std::exception &e) {
        qWarning("session worker ended by an error: %s", e.what());
    } catch (...) {
        qWarning("session worker ended by an unknown error");
    }
    // The reason first: whoever polls the state reads it once the state says closed.
    m_login->noteSessionEnded();
    setState(StateClosed);
    close();
    m_workerRunning.store(false);
    // Only a session that was logged in can be lost. An attempt that never got there (refused,
    // unreachable, unanswered, closed) is reported by whoever started it, and a stop the
    // console asked for is reported by nobody.
    if (m_login->phase() != PhaseLoggedIn || m_quietStop.load())
        return;
    if (auto callback = connectionLossCallback())
        callback();
}

void OrvManageCenter::onConnected()
{
    setState(StateLoggingIn);
    m_login->setPhase(PhaseLoggingIn);
}

void OrvManageCenter::onLoginResult(bool ok)
{
    if (!ok)
        return;
    // Published last: whoever sees the logged-in state (the login dialog, a test moving the
    // clock) must find the keep-alive timers already started from the login.
    m_login->setPhase(PhaseLoggedIn);
    m_login->resetTimers();
    setState(StateLoggedIn);
}

int OrvManageCenter::classify(std::string_view text)
{
    static const char *const kClassTexts[] = {"DBP/1.0 200 OK", "DBP/1.0 400 FAILED",
                                              "POST DBP/1.0", "SET", "DELETE"};
    for (int i = 0; i < 5; ++i) {
        if (text.find(kClassTexts[i]) != std::string_view::npos)
            return i;
    }
    return ClassNone;
}

namespace {

// Runs one step of the dispatch; an exception from it (a manager, a listener, a library under
// them) drops the message being dispatched, never the session. False when it threw.
template <class Step> bool guarded(const char *what, Step &&step)
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        qWarning("%s dropped: %s", what, e.what());
    } catch (...) {
        qWarning("%s dropped by an unknown error", what);
    }
    return false;
}

} // namespace

void OrvManageCenter::onMessage(std::string text)
{
    const int messageClass = classify(text);
    OrvServerRequest &msg = parsedMessage();
    // The body is cut out of the message in place: a list reply of many megabytes is not copied.
    msg.parseTaking(std::move(text));
    switch (messageClass) {
    case ClassOk:
    case ClassFailed: {
        const bool ok = messageClass == ClassOk;
        const std::string &body = msg.body; // the worker parses nothing else until this returns
        // The pending entry is completed even when a handler throws, so the waiting caller is
        // released at once instead of at its time-out.
        const ReplyMatch match = completeReply(msg.cseq, ok, [&](RequestKind kind) {
            guarded("reply", [&] { onReplyMatched(kind, ok, body); });
        });
        if (match == ReplyMatch::NoneWaiting)
            guarded("unmatched reply", [&] { onUnmatchedReply(msg.cseq, ok, body); });
        break;
    }
    case ClassPost:
        if (msg.packetType == "TerminalConflict") {
            ConflictCallback callback;
            {
                std::lock_guard<std::mutex> lock(m_callbackMutex);
                callback = m_conflict;
            }
            if (callback)
                guarded("terminal conflict", [&] { callback(0, msg.body); });
            break;
        }
        guarded("push", [&] {
            const std::string key = msg.packetType + "_" + msg.packetSubtype;
            for (auto &m : m_managers) {
                if (m && m->onPush(key, msg.body))
                    break;
            }
        });
        break;
    case ClassSet:
        // The body is what a manager needs from a SET message (the XML scheme sets); an empty
        // text would leave every manager unable to take one.
        guarded("set message", [&] {
            for (auto &m : m_managers) {
                if (m && m->onSetMessage(msg.body))
                    break;
            }
        });
        break;
    case ClassDelete:
        // The Packet-Type names what was deleted ("Region"); managers compare it with their
        // name, so an empty text would never match.
        guarded("delete message", [&] {
            for (auto &m : m_managers) {
                if (m)
                    m->onDeleteMessage(msg.packetType, msg.id);
            }
        });
        break;
    default: break;
    }
    // Nothing reads the message once it is dispatched; a big body is not kept until the next.
    msg.reset();
}

void OrvManageCenter::releaseReplyBody(const std::string &body)
{
    OrvServerRequest &msg = parsedMessage();
    if (&body == &msg.body)
        std::string().swap(msg.body);
}

void OrvManageCenter::onReplyMatched(RequestKind kind, bool ok, const std::string &body)
{
    if (ok) {
        m_login->onReplySuccess(kind, body);
        for (auto &m : m_managers) {
            if (m)
                m->onReplySuccess(kind, body);
        }
        if (kind == RequestKinds::SystemTime)
            onUnmatchedReply(-1, true, body);
    } else {
        m_login->onReplyFailure(kind, body);
        for (auto &m : m_managers) {
            if (m)
                m->onReplyFailure(kind, body);
        }
    }
}

void OrvManageCenter::onUnmatchedReply(int, bool ok, const std::string &body)
{
    if (!ok)
        return;
    Json::Value value;
    if (!orv::parseJson(body, &value))
        return;
    const std::string time = orv::jsonString(value, "SystemTime");
    setSystemTimeText(time.empty() ? "----" : time);
}

// --- free functions ------------------------------------------------------------------------------

OrvManageCenter *OrvMC_Create()
{
    return new OrvManageCenter;
}

int OrvMC_StartWorker(OrvManageCenter *center)
{
    return center ? center->startWorker() : -1;
}

int OrvMC_SetServer(OrvManageCenter *center, const std::string &address, int port)
{
    if (!center)
        return -1;
    return center->setServer(address, port) == 0xFFFFFFFFu ? -1 : 0;
}

int OrvMC_SetUser(OrvManageCenter *center, const std::string &name, const std::string &password)
{
    return center ? center->setUser(name, password) : -1;
}

int OrvMC_GetState(OrvManageCenter *center)
{
    return center ? center->state() : -1;
}

int OrvMC_GetLoginStatus(OrvManageCenter *center)
{
    return center ? center->loginStatus() : 0;
}

int OrvMC_GetSystemTime(OrvManageCenter *center, std::string *text)
{
    if (!center || !text)
        return -1;
    *text = center->systemTimeText();
    return 0;
}

int OrvMC_SendSystemTimeQuery(OrvManageCenter *center)
{
    return center ? center->sendSystemTimeQuery() : -1;
}

int OrvMC_SetNetLossCallback(OrvManageCenter *center, std::function<void()> callback)
{
    if (!center)
        return -1;
    center->setConnectionLossCallback(std::move(callback));
    return 0;
}

int OrvMC_SetTerminalConflictCallback(OrvManageCenter *center,
                                      OrvManageCenter::ConflictCallback callback)
{
    if (!center)
        return -1;
    center->setTerminalConflictCallback(std::move(callback));
    return 0;
}
