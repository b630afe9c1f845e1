#include "OrvM02ListMgr.h"

#include "OrvM02Manage.h"
#include "OrvTerminalInstall.h"

OrvM02ListMgr::OrvM02ListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center)
{
    attach();
}

OrvM02ListMgr::~OrvM02ListMgr()
{
    if (auto *m = manage<OrvM02Manage>(OrvManageCenter::M02Manage)) {
        m->listDelivery.clear(this);
        m->terminalUpdate.clear(this);
        m->buttonCallDelivery.clear(this);
        m->writeReply.clear(this);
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
    if (m->listDelivery.owner() != this) {
        m->listDelivery.set(this,
                            [this](RequestKind k, std::vector<OrvMic> &rows) { onList(k, rows); });
    }
    if (m->terminalUpdate.owner() != this)
        m->terminalUpdate.set(this, [this](OrvMic &panel) { onUpdate(panel); });
    if (m->buttonCallDelivery.owner() != this) {
        m->buttonCallDelivery.set(this, [this](RequestKind, std::vector<OrvMicBtnCall> &rows) {
            {
                std::lock_guard<std::mutex> lock(m_callMutex);
                m_callPanel = rows.empty() ? 0 : rows.front().terminalId;
                m_calls = std::move(rows);
            }
            emit gotM02BtnCallList();
        });
    }
    if (m->writeReply.owner() != this) {
        m->writeReply.set(
            this, [this](RequestKind k, bool ok, const std::string &) { writeReplied(k, ok); });
    }
    return m;
}

void OrvM02ListMgr::onList(RequestKind kind, std::vector<OrvMic> &rows)
{
    if (kind != TermKinds::M02List)
        return;
    m_registry.fill(std::move(rows));
    emit gotM02List();
}

void OrvM02ListMgr::onUpdate(OrvMic &panel)
{
    const int id = panel.terminalId;
    if (m_registry.put(std::move(panel)) != Registry::NotCreated)
        emit m02Changed(id);
}

int OrvM02ListMgr::requestList()
{
    OrvM02Manage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([m] { return m->requestList(); }, orv::kListRetryMs);
}

int OrvM02ListMgr::requestButtonCalls(int terminalId)
{
    OrvM02Manage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([&] { return m->requestButtonCalls(terminalId); },
                               orv::kListRetryMs);
}

int OrvM02ListMgr::writeSettings(const OrvMic &panel)
{
    OrvM02Manage *m = attach();
    if (!m)
        return -1;
    return writeAndApply(
        TermKinds::M02Settings, [&] { return m->writeSettings(panel); },
        [this, panel] {
            if (m_registry.put(panel) != Registry::NotCreated)
                emit m02Changed(panel.terminalId);
        },
        orv::kWriteRetryMs);
}

int OrvM02ListMgr::writeButtonCalls(int terminalId, const std::vector<OrvMicBtnCall> &bindings)
{
    OrvM02Manage *m = attach();
    if (!m)
        return -1;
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
    OrvM02Manage *m = attach();
    OrvMic panel;
    if (!m || !m_registry.get(terminalId, &panel))
        return -1;
    return writeAndApply(
        TermKinds::RemoveDevice, [&] { return m->remove(panel); },
        [this, terminalId] {
            if (m_registry.remove(terminalId) == 0)
                emit m02Deleted(terminalId);
            bool heldCalls = false;
            {
                std::lock_guard<std::mutex> lock(m_callMutex);
                if (m_callPanel == terminalId && !m_calls.empty()) {
                    m_calls.clear();
                    m_callPanel = 0;
                    heldCalls = true;
                }
            }
            if (heldCalls)
                emit m02BtnCallDeleted();
        },
        orv::kWriteRetryMs);
}

std::vector<OrvMicBtnCall> OrvM02ListMgr::buttonCalls() const
{
    std::lock_guard<std::mutex> lock(m_callMutex);
    return m_calls;
}
