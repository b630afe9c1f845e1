/*
 * Keeps the TTS units' records for the views. attach registers three callbacks on the centre's
 * OrvTtsManage: one fills the registry from list replies, one merges pushed units, and one
 * forwards write replies. Each public call reattaches before sending. Writes go through
 * writeAndApply with a step that updates the registry and emits the matching signal, and the
 * destructor clears the callbacks.
 */
#include "OrvTtsListMgr.h"

#include "OrvTerminalInstall.h"
#include "OrvTtsManage.h"

OrvTtsListMgr::OrvTtsListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center)
{
    attach();
}

OrvTtsListMgr::~OrvTtsListMgr()
{
    if (auto *m = manage<OrvTtsManage>(OrvManageCenter::TtsManage)) {
        m->listDelivery.clear(this);
        m->terminalUpdate.clear(this);
        m->writeReply.clear(this);
    }
}

OrvTtsListMgr *OrvTtsListMgr::instance()
{
    // Created on the first call, with the centre current at that moment, and never deleted.
    static OrvTtsListMgr *mgr = new OrvTtsListMgr(orvTerminalCenter());
    return mgr;
}

OrvTtsManage *OrvTtsListMgr::attach()
{
    auto *m = manage<OrvTtsManage>(OrvManageCenter::TtsManage);
    if (!m)
        return nullptr;
    // Set only when another owner, or none, holds the slot, so the attach made before every
    // request does not re-register.
    if (m->listDelivery.owner() != this) {
        m->listDelivery.set(this, [this](RequestKind k, std::vector<OrvTts> &rows) {
            // Other list kinds delivered on this slot are ignored.
            if (k != TermKinds::TtsList)
                return;
            m_registry.fill(std::move(rows));
            emit gotTTsList();
        });
    }
    if (m->terminalUpdate.owner() != this) {
        m->terminalUpdate.set(this, [this](OrvTts &tts) {
            // Read before the move, since tts is moved into the registry.
            const int id = tts.terminalId;
            if (m_registry.put(std::move(tts)) != Registry::NotCreated)
                emit TTsChanged(id);
        });
    }
    if (m->writeReply.owner() != this) {
        m->writeReply.set(
            this, [this](RequestKind k, bool ok, const std::string &) { writeReplied(k, ok); });
    }
    return m;
}

int OrvTtsListMgr::requestList()
{
    OrvTtsManage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([m] { return m->requestList(); }, orv::kListRetryMs);
}

int OrvTtsListMgr::writeName(const OrvTts &tts)
{
    OrvTtsManage *m = attach();
    if (!m)
        return -1;
    return writeAndApply(
        TermKinds::TtsName, [&] { return m->writeName(tts); },
        [this, tts] {
            if (m_registry.put(tts) != Registry::NotCreated)
                emit TTsChanged(tts.terminalId);
        },
        orv::kWriteRetryMs);
}

int OrvTtsListMgr::removeTerminal(int terminalId)
{
    OrvTtsManage *m = attach();
    OrvTts tts;
    // The stored record is fetched because remove takes the whole OrvTts; an unknown id returns -1
    // without sending anything.
    if (!m || !m_registry.get(terminalId, &tts))
        return -1;
    return writeAndApply(
        TermKinds::RemoveDevice, [&] { return m->remove(tts); },
        [this, terminalId] {
            if (m_registry.remove(terminalId) == 0)
                emit TTsDeleted(terminalId);
        },
        orv::kWriteRetryMs);
}
