/*
 * Keeps the GUI-side registry of amplifiers and play terminals in step with OrvTerminalManage,
 * whose list, single-row and write-reply callbacks attach installs and the destructor clears.
 * Whole lists replace the registry and emit gotPlayTermList; single rows are merged with values
 * the console set before being stored. Writes go through writeAndApply, which sends the packet
 * and, on success, runs a lambda that changes only the fields the packet carried and emits
 * playTermChanged. Removal answers are kept under m_answerMutex and announced with delTermError.
 */
#include "OrvPlayTermListMgr.h"

#include "OrvTerminalInstall.h"
#include "OrvTerminalManage.h"

OrvPlayTermListMgr::OrvPlayTermListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center)
{
    attach();
}

OrvPlayTermListMgr::~OrvPlayTermListMgr()
{
    if (auto *m = manage<OrvTerminalManage>(OrvManageCenter::TerminalManage)) {
        m->listDelivery.clear(this);
        m->terminalUpdate.clear(this);
        m->writeReply.clear(this);
    }
}

OrvPlayTermListMgr *OrvPlayTermListMgr::instance()
{
    static OrvPlayTermListMgr *mgr = new OrvPlayTermListMgr(orvTerminalCenter());
    return mgr;
}

OrvTerminalManage *OrvPlayTermListMgr::attach()
{
    auto *m = manage<OrvTerminalManage>(OrvManageCenter::TerminalManage);
    if (!m)
        return nullptr;
    // Each slot is set only when this object does not already own it, so attach can run before
    // every request without stacking callbacks.
    if (m->listDelivery.owner() != this) {
        m->listDelivery.set(
            this, [this](RequestKind k, std::vector<OrvTerminal> &rows) { onList(k, rows); });
    }
    if (m->terminalUpdate.owner() != this)
        m->terminalUpdate.set(this, [this](OrvTerminal &t) { onUpdate(t); });
    if (m->writeReply.owner() != this) {
        m->writeReply.set(this, [this](RequestKind k, bool ok, const std::string &body) {
            onWriteReply(k, ok, body);
        });
    }
    return m;
}

int OrvPlayTermListMgr::fillList(std::vector<OrvTerminal> rows)
{
    m_registry.fill(std::move(rows));
    return 0;
}

int OrvPlayTermListMgr::addOne(const OrvTerminal &t)
{
    // put answers NotCreated when it adds nothing; that case becomes -1, any other outcome 0.
    return m_registry.put(t) == Registry::NotCreated ? -1 : 0;
}

int OrvPlayTermListMgr::removeOne(int terminalId)
{
    return m_registry.remove(terminalId);
}

void OrvPlayTermListMgr::onList(RequestKind kind, std::vector<OrvTerminal> &rows)
{
    if (kind != TermKinds::PlayTermList)
        return;
    // fillList here always returns 0, so every list of this kind is announced.
    if (fillList(std::move(rows)) == 0)
        emit gotPlayTermList();
}

void OrvPlayTermListMgr::onUpdate(OrvTerminal &t)
{
    // Rows never carry what the console itself set: keep the last accepted power switch, and
    // thresholds the row does not report.
    const int id = t.terminalId;
    // The lambda reads the record already stored for id. For example a stored warnTempThreshold 70
    // replaces a row's -1, while a row reporting 65 keeps 65; powerSwitch is taken from the stored
    // record whatever the row says.
    m_registry.modify(id, [&t](const OrvTerminal &stored) {
        t.powerSwitch = stored.powerSwitch;
        if (t.warnTempThreshold == -1)
            t.warnTempThreshold = stored.warnTempThreshold;
        if (t.fanTempThreshold == -1)
            t.fanTempThreshold = stored.fanTempThreshold;
        if (t.maxVol == -1)
            t.maxVol = stored.maxVol;
        if (t.defaultPower == -1)
            t.defaultPower = stored.defaultPower;
        if (t.defaultVolume == -1)
            t.defaultVolume = stored.defaultVolume;
        if (t.isDefault == -1)
            t.isDefault = stored.isDefault;
        if (t.transportTcp == -1)
            t.transportTcp = stored.transportTcp;
    });
    // Replaced means a known terminal changed; Appended means the row was new, so the whole list
    // is announced again; NotCreated is dropped without a signal.
    switch (m_registry.put(std::move(t))) {
    case Registry::Replaced: emit playTermChanged(id); break;
    case Registry::Appended: emit gotPlayTermList(); break;
    case Registry::NotCreated: break;
    }
}

void OrvPlayTermListMgr::onWriteReply(RequestKind kind, bool ok, const std::string &body)
{
    // Every write reply goes to writeReplied first; only RemoveDevice replies are also stored and
    // announced.
    writeReplied(kind, ok);
    if (kind != TermKinds::RemoveDevice)
        return;
    {
        std::lock_guard<std::mutex> lock(m_answerMutex);
        m_removeAnswer = body;
        m_removeAccepted = ok;
    }
    // delTermError is emitted for accepted removals too; the views read lastRemoveAccepted to tell
    // the two apart.
    emit delTermError();
}

std::string OrvPlayTermListMgr::lastRemoveAnswer() const
{
    std::lock_guard<std::mutex> lock(m_answerMutex);
    return m_removeAnswer;
}

bool OrvPlayTermListMgr::lastRemoveAccepted() const
{
    std::lock_guard<std::mutex> lock(m_answerMutex);
    return m_removeAccepted;
}

int OrvPlayTermListMgr::requestList()
{
    OrvTerminalManage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([m] { return m->requestList(); }, orv::kListRetryMs);
}

int OrvPlayTermListMgr::setPower(int terminalId, int power)
{
    OrvTerminalManage *m = attach();
    // An id the registry does not hold is refused with -1 before anything is sent.
    if (!m || !m_registry.find(terminalId))
        return -1;
    return writeAndApply(
        TermKinds::IpAmpPower, [&] { return m->writePower(terminalId, power); },
        [this, terminalId, power] {
            // Only powerSwitch changes, the field onUpdate never lets a row overwrite.
            if (m_registry.modify(terminalId, [power](OrvTerminal &t) { t.powerSwitch = power; }))
                emit playTermChanged(terminalId);
        },
        orv::kWriteRetryMs);
}

int OrvPlayTermListMgr::updateTerminal(const OrvTerminal &t)
{
    OrvTerminalManage *m = attach();
    if (!m)
        return -1;
    // Only what the packet carries is taken over: another write may have changed the stored
    // record since t was copied from it (a power switch accepted while this one waited).
    const int id = t.terminalId;
    return writeAndApply(
        TermKinds::IpAmpSet, [&] { return m->writeSettings(t); },
        [this, id, name = t.name, volume = t.broVol] {
            if (m_registry.modify(id, [&](OrvTerminal &s) {
                    s.name = name;
                    s.broVol = volume;
                }))
                emit playTermChanged(id);
        },
        orv::kWriteRetryMs);
}

int OrvPlayTermListMgr::updateThresholds(const OrvTerminal &t)
{
    OrvTerminalManage *m = attach();
    if (!m)
        return -1;
    const int id = t.terminalId;
    return writeAndApply(
        TermKinds::PlayTermConfig, [&] { return m->writeThresholds(t); },
        [this, id, warn = t.warnTempThreshold, fan = t.fanTempThreshold, maxVol = t.maxVol] {
            if (m_registry.modify(id, [&](OrvTerminal &s) {
                    s.warnTempThreshold = warn;
                    s.fanTempThreshold = fan;
                    s.maxVol = maxVol;
                }))
                emit playTermChanged(id);
        },
        orv::kWriteRetryMs);
}

int OrvPlayTermListMgr::speakerCheck(int terminalId)
{
    OrvTerminalManage *m = attach();
    if (!m)
        return -1;
    // No registry change follows a speaker check, so it only retries while busy, without
    // writeAndApply.
    return orv::retryWhileBusy([&] { return m->writeSpeakerCheck(terminalId); },
                               orv::kWriteRetryMs);
}

int OrvPlayTermListMgr::requestReread()
{
    OrvTerminalManage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([m] { return m->requestReread(); }, orv::kListRetryMs);
}

int OrvPlayTermListMgr::removeTerminal(int terminalId)
{
    OrvTerminalManage *m = attach();
    OrvTerminal t;
    // remove takes the whole stored record, so the id must be in the registry; an unknown id fails
    // with -1 before sending.
    if (!m || !m_registry.get(terminalId, &t))
        return -1;
    return writeAndApply(
        TermKinds::RemoveDevice, [&] { return m->remove(t); },
        [this, terminalId] { m_registry.remove(terminalId); }, orv::kWriteRetryMs);
}

int OrvPlayTermListMgr::setDefaults(const std::vector<int32_t> &ids, int power, int volume,
                                    int isDefault)
{
    OrvTerminalManage *m = attach();
    if (!m)
        return -1;
    if (ids.empty())
        return RequestAccepted;
    return writeAndApply(
        TermKinds::IpAmpDefault, [&] { return m->writeDefaults(ids, power, volume, isDefault); },
        [this, ids, power, volume, isDefault] {
            // Ids the registry lacks are skipped without a signal; e.g. ids {3, 9} with only 3
            // stored emit playTermChanged(3) once.
            for (int32_t id : ids) {
                const bool stored = m_registry.modify(id, [&](OrvTerminal &t) {
                    t.defaultPower = power;
                    t.defaultVolume = volume;
                    t.isDefault = isDefault;
                });
                if (stored)
                    emit playTermChanged(id);
            }
        },
        orv::kWriteRetryMs);
}

int OrvPlayTermListMgr::setTransport(const std::vector<int32_t> &ids, int tcp)
{
    OrvTerminalManage *m = attach();
    if (!m)
        return -1;
    if (ids.empty())
        return RequestAccepted;
    return writeAndApply(
        TermKinds::IpAmpTransport, [&] { return m->writeTransport(ids, tcp); },
        [this, ids, tcp] {
            for (int32_t id : ids) {
                // Same rule as setDefaults: one signal per stored id, none for unknown ones.
                if (m_registry.modify(id, [tcp](OrvTerminal &t) { t.transportTcp = tcp; }))
                    emit playTermChanged(id);
            }
        },
        orv::kWriteRetryMs);
}
