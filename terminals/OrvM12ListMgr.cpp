#include "OrvM12ListMgr.h"

#include "OrvM12Manage.h"
#include "OrvTermBooks.h"
#include "OrvTerminalInstall.h"

OrvM12ListMgr::OrvM12ListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center)
{
    attach();
}

OrvM12ListMgr::~OrvM12ListMgr()
{
    if (auto *m = manage<OrvM12Manage>(OrvManageCenter::M12Manage)) {
        m->listDelivery.clear(this);
        m->terminalUpdate.clear(this);
        m->bookDelivery.clear(this);
        m->candidateDelivery.clear(this);
        m->writeReply.clear(this);
    }
}

OrvM12ListMgr *OrvM12ListMgr::instance()
{
    static OrvM12ListMgr *mgr = new OrvM12ListMgr(orvTerminalCenter());
    return mgr;
}

OrvM12Manage *OrvM12ListMgr::attach()
{
    auto *m = manage<OrvM12Manage>(OrvManageCenter::M12Manage);
    if (!m)
        return nullptr;
    if (m->listDelivery.owner() != this) {
        m->listDelivery.set(this,
                            [this](RequestKind k, std::vector<OrvM12> &rows) { onList(k, rows); });
    }
    if (m->terminalUpdate.owner() != this)
        m->terminalUpdate.set(this, [this](OrvM12 &t) { onUpdate(t); });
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
    return m;
}

void OrvM12ListMgr::onList(RequestKind kind, std::vector<OrvM12> &rows)
{
    if (kind == TermKinds::M12List) {
        m_registry.fill(std::move(rows));
        emit gotM12List();
    } else if (kind == TermKinds::M12One) {
        for (OrvM12 &t : rows)
            onUpdate(t);
    }
}

void OrvM12ListMgr::onUpdate(OrvM12 &m12)
{
    const int id = m12.terminalId;
    if (m_registry.put(std::move(m12)) != Registry::NotCreated)
        emit m12Changed(id);
}

int OrvM12ListMgr::requestList()
{
    OrvM12Manage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([m] { return m->requestList(); }, orv::kListRetryMs);
}

int OrvM12ListMgr::requestTerminal(int terminalId)
{
    OrvM12Manage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([&] { return m->requestOne(terminalId); }, orv::kListRetryMs);
}

int OrvM12ListMgr::requestBookList(RequestKind kind, int terminalId)
{
    OrvM12Manage *m = attach();
    if (!m || !orvM12BookList(kind))
        return -1;
    return orv::retryWhileBusy([&] { return m->requestBookList(kind, terminalId); },
                               orv::kListRetryMs);
}

int OrvM12ListMgr::writeName(const OrvM12 &m12)
{
    OrvM12Manage *m = attach();
    if (!m)
        return -1;
    return writeAndApply(
        TermKinds::M12Name, [&] { return m->writeName(m12); },
        [this, m12] {
            if (m_registry.put(m12) != Registry::NotCreated)
                emit m12Changed(m12.terminalId);
        },
        orv::kWriteRetryMs);
}

int OrvM12ListMgr::writeBook(RequestKind kind, int terminalId, const std::string &book)
{
    OrvM12Manage *m = attach();
    if (!m || !orvM12BookWrite(kind))
        return -1;
    return orv::retryWhileBusy([&] { return m->writeBook(kind, terminalId, book); },
                               orv::kWriteRetryMs);
}

int OrvM12ListMgr::removeTerminal(int terminalId)
{
    OrvM12Manage *m = attach();
    OrvM12 t;
    if (!m || !m_registry.get(terminalId, &t))
        return -1;
    return writeAndApply(
        TermKinds::RemoveDevice, [&] { return m->remove(t); },
        [this, terminalId] {
            if (m_registry.remove(terminalId) == 0)
                emit m12Deleted(terminalId);
        },
        orv::kWriteRetryMs);
}

std::vector<OrvBookEntry> OrvM12ListMgr::bookList(RequestKind kind) const
{
    std::lock_guard<std::mutex> lock(m_editMutex);
    auto it = m_books.find(kind);
    return it == m_books.end() ? std::vector<OrvBookEntry>() : it->second;
}

std::vector<OrvCandidate> OrvM12ListMgr::candidateList(RequestKind kind) const
{
    std::lock_guard<std::mutex> lock(m_editMutex);
    auto it = m_candidates.find(kind);
    return it == m_candidates.end() ? std::vector<OrvCandidate>() : it->second;
}
