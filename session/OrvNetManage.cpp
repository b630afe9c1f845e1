#include "OrvNetManage.h"

#include "OrvMgrMsg.h"

#include <OrvThread.h>

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <algorithm>
#include <exception>

#ifdef __GLIBC__
#include <malloc.h>
#endif

OrvNetManage::OrvNetManage() : m_clock(&orv::systemClock()) {}

OrvNetManage::~OrvNetManage()
{
    m_socket.close();
}

void OrvNetManage::onConnected() {}

void OrvNetManage::onLoginResult(bool ok)
{
    if (ok)
        setState(StateLoggedIn);
    else
        stop();
}

void OrvNetManage::stop()
{
    m_stop.store(true);
}

void OrvNetManage::onReplyMatched(RequestKind, bool, const std::string &) {}

void OrvNetManage::onUnmatchedReply(int, bool, const std::string &) {}

uint32_t OrvNetManage::setServer(const std::string &address, int port)
{
    uint32_t addr = 0xFFFFFFFFu;
    if (!orv::parseIpv4(address, &addr))
        addr = 0xFFFFFFFFu;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_addressText = address;
    }
    m_address.store(addr);
    m_port.store(port);
    return addr;
}

std::string OrvNetManage::serverAddress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_addressText;
}

int OrvNetManage::setUser(const std::string &name, const std::string &password)
{
    if (name.size() > LoginInfo::kMaxNameBytes)
        return UserNameTooLong;
    if (password.size() > LoginInfo::kMaxPasswordBytes)
        return UserPasswordTooLong;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_login.name = name;
    m_login.password = password;
    return UserOk;
}

LoginInfo OrvNetManage::loginInfo() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_login;
}

void OrvNetManage::setConnectionLossCallback(std::function<void()> callback)
{
    if (!callback)
        return; // a null callback leaves the previous one in place
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lossCallback = std::move(callback);
}

std::function<void()> OrvNetManage::connectionLossCallback() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lossCallback;
}

int OrvNetManage::nextCSeq()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cseq++;
}

int OrvNetManage::connect()
{
    const uint32_t addr = m_address.load();
    const int port = m_port.load();
    int rc = -1;
    close(); // under the mutex, so no send is using the old descriptor
    if (addr != 0xFFFFFFFFu && port > 0 && port < 65536) {
        // Not under the mutex: a 3 s wait must not block the GUI thread's polling. The socket
        // publishes its descriptor only once connected.
        rc = m_socket.connectTo(addr, static_cast<uint16_t>(port), kConnectTimeoutMs);
    }
    if (rc != 0) {
        stop();
        return -1;
    }
    m_framer.reset();
    return 0;
}

std::string OrvNetManage::receiveStep()
{
    if (!m_socket.isOpen())
        return std::string();
    char buf[kReceiveBlock];
    const long n = m_socket.receive(buf, sizeof buf, kReceiveWaitMs);
    if (n == orv::TcpClientSocket::RecvTimeout)
        return std::string();
    if (n <= 0) {
        // An error, or the server closed the connection: either way the session is over, and
        // the operator hears about it now rather than after the silence limit.
        stop();
        return std::string();
    }
    return std::string(buf, static_cast<size_t>(n));
}

int OrvNetManage::rawSend(const std::string &message)
{
    qDebug("%s", message.c_str());
    return m_socket.sendAll(message.data(), message.size());
}

int OrvNetManage::sendOnly(const std::string &message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return rawSend(message);
}

int OrvNetManage::sendAndRememberLocked(const std::string &message, RequestKind kind,
                                        ReplySlot *slot)
{
    if (rawSend(message) != 0)
        return RequestNotConnected;
    OrvServerRequest header;
    header.parse(message);
    m_pending.push_back(PendingRequest{header.cseq, kind, ++m_serial, slot});
    return 0;
}

int OrvNetManage::sendAndRemember(const std::string &message, RequestKind kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return sendAndRememberLocked(message, kind, nullptr);
}

int OrvNetManage::pendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_pending.size());
}

void OrvNetManage::clearPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.clear();
}

void OrvNetManage::processEventsOnce()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Entries of other callers are dropped at the limit too: their own waits would drop them anyway.
bool OrvNetManage::waitWhilePending(int64_t start, bool *timedOut)
{
    *timedOut = false;
    for (;;) {
        if (pendingCount() == 0)
            return true;
        orv::sleepMs(10);
        processEventsOnce();
        if (clock().nowSeconds() - start > kReplyLimitSeconds) {
            clearPending();
            *timedOut = true;
            return true;
        }
        if (state() == StateClosed)
            return false;
    }
}

namespace {

std::mutex g_waitHookMutex;
std::function<void(bool)> g_waitHook; // under g_waitHookMutex

std::function<void(bool)> waitHook()
{
    std::lock_guard<std::mutex> lock(g_waitHookMutex);
    return g_waitHook;
}

// Tells the hook about one blocking wait, from its start to whichever return ends it.
class BlockingWaitNotice
{
public:
    BlockingWaitNotice() : m_hook(waitHook())
    {
        if (m_hook)
            m_hook(true);
    }
    ~BlockingWaitNotice()
    {
        if (m_hook)
            m_hook(false);
    }
    BlockingWaitNotice(const BlockingWaitNotice &) = delete;
    BlockingWaitNotice &operator=(const BlockingWaitNotice &) = delete;

private:
    std::function<void(bool)> m_hook;
};

} // namespace

void OrvNetManage::setBlockingWaitHook(std::function<void(bool waiting)> hook)
{
    std::lock_guard<std::mutex> lock(g_waitHookMutex);
    g_waitHook = std::move(hook);
}

RequestResult OrvNetManage::sendAndWait(const std::string &message, RequestKind kind)
{
    if (state() == StateClosed)
        return RequestNotConnected;
    const BlockingWaitNotice notice;

    // Let earlier requests finish first. A login or keep-alive entry that the server never
    // answers would otherwise hold every request back until the silence limit.
    bool timedOut = false;
    if (!waitWhilePending(clock().nowSeconds(), &timedOut))
        return RequestNotConnected;

    ReplySlot slot;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pending.empty())
            return RequestBusy; // the worker appended a keep-alive in the meantime
        OrvMgrMsg::instance().clear();
        if (sendAndRememberLocked(message, kind, &slot) != 0)
            return RequestNotConnected;
    }

    const int64_t start = clock().nowSeconds();
    if (state() == StateClosed) {
        clearPending();
        return RequestNotConnected;
    }
    if (!waitWhilePending(start, &timedOut)) {
        clearPending(); // the slot lives on this stack frame: no entry may point to it
        return RequestNotConnected;
    }
    if (timedOut)
        return RequestTimedOut;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!slot.answered)
        return RequestAccepted;
    return slot.accepted ? RequestAccepted : RequestRefused;
}

OrvNetManage::ReplyMatch OrvNetManage::completeReply(
    int cseq, bool ok, const std::function<void(RequestKind)> &fanOut)
{
    RequestKind kind = 0;
    uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending.empty())
            return ReplyMatch::NoneWaiting;
        auto it = std::find_if(m_pending.begin(), m_pending.end(),
                               [cseq](const PendingRequest &p) { return p.cseq == cseq; });
        if (it == m_pending.end())
            return ReplyMatch::NotFound;
        kind = it->kind;
        serial = it->serial;
        if (it->slot) {
            it->slot->answered = true;
            it->slot->accepted = ok;
        }
    }
    fanOut(kind);
    OrvMgrMsg::instance().set(ok);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.remove_if([serial](const PendingRequest &p) { return p.serial == serial; });
    return ReplyMatch::Matched;
}

void OrvNetManage::feedFramer(const char *data, size_t size)
{
    m_framer.feedTaking(data, size, [this](std::string &&message) {
        const bool big = message.size() >= kBigMessageBytes;
        try {
            onMessage(std::move(message));
        } catch (const std::exception &e) {
            qWarning("received message dropped: %s", e.what());
        } catch (...) {
            qWarning("received message dropped by an unknown error");
        }
#ifdef __GLIBC__
        // The allocator keeps freed heap pages of the rows parsed from a big list; the list
        // itself now lives in its registry, so hand the rest back.
        if (big)
            malloc_trim(0);
#else
        (void)big;
#endif
    });
}

int OrvNetManage::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_socket.close();
}
