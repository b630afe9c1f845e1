/*
 * Works like the mic02 registry but for mic04 panels. attach installs the row listener and the
 * button-call slot, list and update replies fill the base registry, and writes go through the base
 * helpers with callbacks that emit Qt signals. Button calls differ: a button-call reply only
 * replaces m_calls, with no signal, and the write's apply step keeps just the one binding that was
 * sent.
 */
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
        stopListeningRows(m, this);
        m->buttonCallDelivery.clear(this);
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
    listenRows(
        m, this, [this](RequestKind k, std::vector<OrvMic> &rows) { onList(k, rows); },
        [this](OrvMic &panel) { onUpdate(panel); });
    if (m->buttonCallDelivery.owner() != this) {
        // No signal is emitted here; the rows simply replace whatever was held.
        m->buttonCallDelivery.set(this, [this](RequestKind, std::vector<OrvMicBtnCall> &rows) {
            std::lock_guard<std::mutex> lock(m_callMutex);
            m_calls = std::move(rows);
        });
    }
    return m;
}

void OrvM04ListMgr::onList(RequestKind kind, std::vector<OrvMic> &rows)
{
    fillList(kind, TermKinds::M04List, rows, [this] { emit gotM04List(); });
}

void OrvM04ListMgr::onUpdate(OrvMic &panel)
{
    putRecord(std::move(panel), [this](int id) { emit m04Changed(id); });
}

int OrvM04ListMgr::requestList()
{
    return retryCall(orv::kListRetryMs, attach(), &OrvM04Manage::requestList);
}

int OrvM04ListMgr::requestButtonCalls(int terminalId)
{
    return retryCall(orv::kListRetryMs, attach(), &OrvM04Manage::requestButtonCalls,
                     terminalId);
}

int OrvM04ListMgr::writeSettings(const OrvMic &panel, int variant)
{
    OrvM04Manage *m = attach();
    if (!m)
        return -1;
    // The request kind follows the variant, so variant 3 or 1 is tracked as an LED write and 0 or
    // 2 as a settings write.
    return writeRecord(
        OrvM04Manage::settingsKind(variant), [&] { return m->writeSettings(panel, variant); },
        panel, [this](int id) { emit m04Changed(id); });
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
            // The held list becomes exactly this binding, whichever panel it belonged to before.
            m_calls.assign(1, binding);
        },
        orv::kWriteRetryMs);
}

int OrvM04ListMgr::removeTerminal(int terminalId)
{
    // There is no button-call cleanup here: m_calls stays as it was when a panel is removed.
    return removeRecord(attach(), terminalId, [this](int id) { emit m04Deleted(id); });
}

std::vector<OrvMicBtnCall> OrvM04ListMgr::buttonCalls() const
{
    std::lock_guard<std::mutex> lock(m_callMutex);
    return m_calls;
}
