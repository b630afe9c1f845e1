#include "OrvMicListMgr.h"

#include "OrvMicManage.h"
#include "OrvTermBooks.h"
#include "OrvTerminalInstall.h"

OrvMicListMgr::OrvMicListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center)
{
    attach();
}

OrvMicListMgr::~OrvMicListMgr()
{
    if (auto *m = manage<OrvMicManage>(OrvManageCenter::MicManage)) {
        m->listDelivery.clear(this);
        m->terminalUpdate.clear(this);
        m->bookDelivery.clear(this);
        m->candidateDelivery.clear(this);
        m->deletedDelivery.clear(this);
        m->writeReply.clear(this);
    }
}

OrvMicListMgr *OrvMicListMgr::instance()
{
    static OrvMicListMgr *mgr = new OrvMicListMgr(orvTerminalCenter());
    return mgr;
}

OrvMicManage *OrvMicListMgr::attach()
{
    auto *m = manage<OrvMicManage>(OrvManageCenter::MicManage);
    if (!m)
        return nullptr;
    if (m->listDelivery.owner() != this) {
        m->listDelivery.set(this,
                            [this](RequestKind k, std::vector<OrvMic> &rows) { onList(k, rows); });
    }
    if (m->terminalUpdate.owner() != this)
        m->terminalUpdate.set(this, [this](OrvMic &mic) { onUpdate(mic); });
    if (m->bookDelivery.owner() != this) {
        m->bookDelivery.set(this, [this](RequestKind k, std::vector<OrvBookEntry> &rows) {
            std::lock_guard<std::mutex> lock(m_editMutex);
            m_books[k] = std::move(rows);
        });
    }
    if (m->candidateDelivery.owner() != this) {
        m->candidateDelivery.set(this, [this](RequestKind k, std::vector<OrvCandidate> &rows) {
            std::lock_guard<std::mutex> lock(m_editMutex);
            m_candidates[k] = std::move(rows);
        });
    }
    if (m->writeReply.owner() != this) {
        m->writeReply.set(
            this, [this](RequestKind k, bool ok, const std::string &) { writeReplied(k, ok); });
    }
    if (m->deletedDelivery.owner() != this) {
        m->deletedDelivery.set(this, [this](RequestKind, int id) {
            if (m_registry.remove(id) == 0)
                emit micDeleted(id);
        });
    }
    return m;
}

void OrvMicListMgr::onList(RequestKind kind, std::vector<OrvMic> &rows)
{
    if (kind == TermKinds::MicList) {
        m_registry.fill(std::move(rows));
        emit gotMicList();
    } else if (kind == TermKinds::MicOne) {
        for (OrvMic &mic : rows)
            onUpdate(mic);
    }
}

void OrvMicListMgr::onUpdate(OrvMic &mic)
{
    const int id = mic.terminalId;
    if (m_registry.put(std::move(mic)) != Registry::NotCreated)
        emit micChanged(id);
}

int OrvMicListMgr::requestList()
{
    OrvMicManage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([m] { return m->requestList(); }, orv::kListRetryMs);
}

int OrvMicListMgr::requestStation(int terminalId)
{
    OrvMicManage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([&] { return m->requestOne(terminalId); }, orv::kListRetryMs);
}

int OrvMicListMgr::requestBookList(RequestKind kind, int terminalId)
{
    OrvMicManage *m = attach();
    if (!m || !orvMicBookList(kind))
        return -1;
    return orv::retryWhileBusy([&] { return m->requestBookList(kind, terminalId); },
                               orv::kListRetryMs);
}

int OrvMicListMgr::writeSettings(const OrvMic &mic)
{
    OrvMicManage *m = attach();
    if (!m)
        return -1;
    return writeAndApply(
        TermKinds::MicSettings, [&] { return m->writeSettings(mic); },
        [this, mic] {
            if (m_registry.put(mic) != Registry::NotCreated)
                emit micChanged(mic.terminalId);
        },
        orv::kWriteRetryMs);
}

int OrvMicListMgr::writeBook(RequestKind kind, int terminalId, const std::string &book)
{
    OrvMicManage *m = attach();
    if (!m || !orvMicBookWrite(kind))
        return -1;
    return orv::retryWhileBusy([&] { return m->writeBook(kind, terminalId, book); },
                               orv::kWriteRetryMs);
}

int OrvMicListMgr::removeStation(int terminalId)
{
    OrvMicManage *m = attach();
    OrvMic mic;
    if (!m || !m_registry.get(terminalId, &mic))
        return -1;
    return writeAndApply(
        TermKinds::RemoveDevice, [&] { return m->remove(mic); },
        [this, terminalId] {
            if (m_registry.remove(terminalId) == 0)
                emit micDeleted(terminalId);
        },
        orv::kWriteRetryMs);
}

std::vector<OrvBookEntry> OrvMicListMgr::bookList(RequestKind kind) const
{
    std::lock_guard<std::mutex> lock(m_editMutex);
    auto it = m_books.find(kind);
    return it == m_books.end() ? std::vector<OrvBookEntry>() : it->second;
}

std::vector<OrvCandidate> OrvMicListMgr::candidateList(RequestKind kind) const
{
    std::lock_guard<std::mutex> lock(m_editMutex);
    auto it = m_candidates.find(kind);
    return it == m_candidates.end() ? std::vector<OrvCandidate>() : it->second;
}

void OrvMicListMgr::setStationUnderEdit(const OrvMic &mic)
{
    std::lock_guard<std::mutex> lock(m_editMutex);
    m_underEdit = mic;
}

OrvMic OrvMicListMgr::stationUnderEdit() const
{
    std::lock_guard<std::mutex> lock(m_editMutex);
    return m_underEdit;
}
