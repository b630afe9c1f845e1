#include "OrvM04ListMgr.h"

#include "OrvM04Manage.h"
#include "OrvTerminalInstall.h"

OrvM04ListMgr::OrvM04ListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center)
{
    attach();
}

OrvM04ListMgr::~OrvM04ListMgr()
{
    if (auto *m = manage<OrvM04Manage>(OrvManageCenter::M04Manage)) {
        m->listDelivery.clear(this);
        m->terminalUpdate.clear(this);
        m->buttonCallDelivery.clear(this);
        m->writeReply.clear(this);
    }
}

OrvM04ListMgr *OrvM04ListMgr::instance()
{
    static OrvM04ListMgr *mgr = new OrvM04ListMgr(orvTerminalCenter());
    return mgr;
}

OrvM04Manage *OrvM04ListMgr::attach()
{
    auto *m = manage<OrvM04Manage>(OrvManageCenter::M04Manage);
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
            std::lock_guard<std::mutex> lock(m_callMutex);
            m_calls = std::move(rows);
        });
    }
    if (m->writeReply.owner() != this) {
        m->writeReply.set(
            this, [this](RequestKind k, bool ok, const std::string &) { writeReplied(k, ok); });
    }
    return m;
}

void OrvM04ListMgr::onList(RequestKind kind, std::vector<OrvMic> &rows)
{
    if (kind != TermKinds::M04List)
        return;
    m_registry.fill(std::move(rows));
    emit gotM04List();
}

void OrvM04ListMgr::onUpdate(OrvMic &panel)
{
    const int id = panel.terminalId;
    if (m_registry.put(std::move(panel)) != Registry::NotCreated)
        emit m04Changed(id);
}

int OrvM04ListMgr::requestList()
{
    OrvM04Manage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([m] { return m->requestList(); }, orv::kListRetryMs);
}

int OrvM04ListMgr::requestButtonCalls(int terminalId)
{
    OrvM04Manage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([&] { return m->requestButtonCalls(terminalId); },
                               orv::kListRetryMs);
}

int OrvM04ListMgr::writeSettings(const OrvMic &panel, int variant)
{
    OrvM04Manage *m = attach();
    if (!m)
        return -1;
    return writeAndApply(
        OrvM04Manage::settingsKind(variant), [&] { return m->writeSettings(panel, variant); },
        [this, panel] {
            if (m_registry.put(panel) != Registry::NotCreated)
                emit m04Changed(panel.terminalId);
        },
        orv::kWriteRetryMs);
}

int OrvM04ListMgr::writeButtonCall(const OrvMicBtnCall &binding)
{
    OrvM04Manage *m = attach();
    if (!m)
        return -1;
    return writeAndApply(
        TermKinds::M04ButtonCall, [&] { return m->writeButtonCall(binding); },
        [this, binding] {
            std::lock_guard<std::mutex> lock(m_callMutex);
            m_calls.assign(1, binding);
        },
        orv::kWriteRetryMs);
}

int OrvM04ListMgr::removeTerminal(int terminalId)
{
    OrvM04Manage *m = attach();
    OrvMic panel;
    if (!m || !m_registry.get(terminalId, &panel))
        return -1;
    return writeAndApply(
        TermKinds::RemoveDevice, [&] { return m->remove(panel); },
        [this, terminalId] {
            if (m_registry.remove(terminalId) == 0)
                emit m04Deleted(terminalId);
        },
        orv::kWriteRetryMs);
}

std::vector<OrvMicBtnCall> OrvM04ListMgr::buttonCalls() const
{
    std::lock_guard<std::mutex> lock(m_callMutex);
    return m_calls;
}
