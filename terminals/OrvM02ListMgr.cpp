/*
 * Keeps a process-wide registry of mic02 panels fed by OrvM02Manage and turns its results into Qt
 * signals. attach runs before every request, so the row listener and the button-call slot are
 * installed as soon as the manager exists. List and single-record replies go through onList and
 * onUpdate into the base registry, while button-call replies replace m_calls under m_callMutex.
 * Writes and removal are handed to the base helpers with callbacks that update local state and
 * emit.
 */
#include "OrvM02ListMgr.h"

#include "OrvM02Manage.h"
#include "OrvTerminalInstall.h"

OrvM02ListMgr::OrvM02ListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center)
{
    // Installs the listeners now if the manager already exists; otherwise the next call to attach
    // installs them.
    attach();
}

OrvM02ListMgr::~OrvM02ListMgr()
{
    // Detaches the row listener and the button-call slot held for this object.
    if (auto *m = manage<OrvM02Manage>(OrvManageCenter::M02Manage)) {
        stopListeningRows(m, this);
        m->buttonCallDelivery.clear(this);
    }
}

OrvM02ListMgr *OrvM02ListMgr::instance()
{
    static OrvM02ListMgr *mgr = new OrvM02ListMgr(orvTerminalCenter());
    return mgr;
}

OrvM02Manage *OrvM02ListMgr::attach()
{
    auto *m = manage<OrvM02Manage>(OrvManageCenter::M02Manage);
    if (!m)
        return nullptr;
    listenRows(
        m, this, [this](RequestKind k, std::vector<OrvMic> &rows) { onList(k, rows); },
        [this](OrvMic &panel) { onUpdate(panel); });
    // attach runs on every request, so the slot is set only when it is not already owned by this
    // object.
    if (m->buttonCallDelivery.owner() != this) {
        m->buttonCallDelivery.set(this, [this](RequestKind, std::vector<OrvMicBtnCall> &rows) {
            {
                std::lock_guard<std::mutex> lock(m_callMutex);
                // The held panel is taken from the first row; an empty reply leaves no bindings
                // and panel 0.
                m_callPanel = rows.empty() ? 0 : rows.front().terminalId;
                m_calls = std::move(rows);
            }
            // Emitted after the lock is released, so a slot that calls buttonCalls() does not
            // deadlock on the non-recursive m_callMutex.
            emit gotM02BtnCallList();
        });
    }
    return m;
}

void OrvM02ListMgr::onList(RequestKind kind, std::vector<OrvMic> &rows)
{
    fillList(kind, TermKinds::M02List, rows, [this] { emit gotM02List(); });
}

void OrvM02ListMgr::onUpdate(OrvMic &panel)
{
    putRecord(std::move(panel), [this](int id) { emit m02Changed(id); });
}

int OrvM02ListMgr::requestList()
{
    return retryCall(orv::kListRetryMs, attach(), &OrvM02Manage::requestList);
}

int OrvM02ListMgr::requestButtonCalls(int terminalId)
{
    return retryCall(orv::kListRetryMs, attach(), &OrvM02Manage::requestButtonCalls,
                     terminalId);
}

int OrvM02ListMgr::writeSettings(const OrvMic &panel)
{
    OrvM02Manage *m = attach();
    if (!m)
        return -1;
    return writeRecord(
        TermKinds::M02Settings, [&] { return m->writeSettings(panel); }, panel,
        [this](int id) { emit m02Changed(id); });
}

int OrvM02ListMgr::writeButtonCalls(int terminalId, const std::vector<OrvMicBtnCall> &bindings)
{
    OrvM02Manage *m = attach();
    if (!m)
        return -1;
    // bindings is captured by value, so the apply step does not depend on the caller's vector.
    return writeAndApply(
        TermKinds::M02ButtonCall, [&] { return m->writeButtonCalls(terminalId, bindings); },
        [this, terminalId, bindings] {
            {
                std::lock_guard<std::mutex> lock(m_callMutex);
                m_callPanel = terminalId;
                m_calls = bindings;
            }
            emit m02BtnCallChanged();
        },
        orv::kWriteRetryMs);
}

int OrvM02ListMgr::removeTerminal(int terminalId)
{
    return removeRecord(
        attach(), terminalId, [this](int id) { emit m02Deleted(id); },
        [this, terminalId] {
            bool heldCalls = false;
            {
                std::lock_guard<std::mutex> lock(m_callMutex);
                // Only bindings held for the removed panel are dropped, and m02BtnCallDeleted
                // fires only when some were held.
                if (m_callPanel == terminalId && !m_calls.empty()) {
                    m_calls.clear();
                    m_callPanel = 0;
                    heldCalls = true;
                }
            }
            if (heldCalls)
                emit m02BtnCallDeleted();
        });
}

std::vector<OrvMicBtnCall> OrvM02ListMgr::buttonCalls() const
{
    std::lock_guard<std::mutex> lock(m_callMutex);
    return m_calls;
}
