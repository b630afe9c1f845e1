/*
 * Keeps the registry of m12 terminals and, through m_books, the books and call candidates of a
 * terminal. On every call, attach hooks both the row listener and the book lists to the manager.
 * Book requests and writes go straight to m_books with whatever attach returned, including null
 * when the manager is absent.
 */
#include "OrvM12ListMgr.h"

#include "OrvM12Manage.h"
#include "OrvTermBooks.h"
#include "OrvTerminalInstall.h"

OrvM12ListMgr::OrvM12ListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center), m_books(orvM12BookList, orvM12BookWrite)
{
    attach();
}

OrvM12ListMgr::~OrvM12ListMgr()
{
    if (auto *m = manage<OrvM12Manage>(OrvManageCenter::M12Manage)) {
        stopListeningRows(m, this);
        // The book lists are detached too, since attach registered them with this manager.
        OrvTermBookLists::stopListening(m, this);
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
    listenRows(
        m, this, [this](RequestKind k, std::vector<OrvM12> &rows) { onList(k, rows); },
        [this](OrvM12 &t) { onUpdate(t); });
    m_books.listen(m, this);
    return m;
}

void OrvM12ListMgr::onList(RequestKind kind, std::vector<OrvM12> &rows)
{
    // fillList takes full-list replies. When it returns false, a single-terminal reply is applied
    // row by row, so each terminal gets its own m12Changed.
    if (fillList(kind, TermKinds::M12List, rows, [this] { emit gotM12List(); }))
        return;
    if (kind == TermKinds::M12One) {
        for (OrvM12 &t : rows)
            onUpdate(t);
    }
}

void OrvM12ListMgr::onUpdate(OrvM12 &m12)
{
    putRecord(std::move(m12), [this](int id) { emit m12Changed(id); });
}

int OrvM12ListMgr::requestList()
{
    return retryCall(orv::kListRetryMs, attach(), &OrvM12Manage::requestList);
}

int OrvM12ListMgr::requestTerminal(int terminalId)
{
    return retryCall(orv::kListRetryMs, attach(), &OrvM12Manage::requestOne, terminalId);
}

int OrvM12ListMgr::requestBookList(RequestKind kind, int terminalId)
{
    // There is no null check here; a missing manager is passed on for m_books to handle.
    return m_books.request(attach(), kind, terminalId);
}

int OrvM12ListMgr::writeName(const OrvM12 &m12)
{
    OrvM12Manage *m = attach();
    if (!m)
        return -1;
    return writeRecord(
        TermKinds::M12Name, [&] { return m->writeName(m12); }, m12,
        [this](int id) { emit m12Changed(id); });
}

int OrvM12ListMgr::writeBook(RequestKind kind, int terminalId, const std::string &book)
{
    return m_books.write(attach(), kind, terminalId, book);
}

int OrvM12ListMgr::removeTerminal(int terminalId)
{
    return removeRecord(attach(), terminalId, [this](int id) { emit m12Deleted(id); });
}

std::vector<OrvBookEntry> OrvM12ListMgr::bookList(RequestKind kind) const
{
    return m_books.bookList(kind);
}

std::vector<OrvCandidate> OrvM12ListMgr::candidateList(RequestKind kind) const
{
    return m_books.candidateList(kind);
}
