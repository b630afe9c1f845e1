/*
 * Keeps the GUI-side registry of mic11 talk stations in step with OrvMicManage. attach installs
 * this object's row, update, book and deletion callbacks, and each request calls it first, so the
 * callbacks are in place before a packet goes out; the destructor takes them off. List replies
 * fill the registry and emit gotMicList, single stations replace records and emit micChanged, and
 * m_books holds the book and candidate lists.
 */
#include "OrvMicListMgr.h"

#include "OrvMicManage.h"
#include "OrvTermBooks.h"
#include "OrvTerminalInstall.h"

OrvMicListMgr::OrvMicListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center), m_books(orvMicBookList, orvMicBookWrite)
{
    attach();
}

OrvMicListMgr::~OrvMicListMgr()
{
    if (auto *m = manage<OrvMicManage>(OrvManageCenter::MicManage)) {
        stopListeningRows(m, this);
        OrvTermBookLists::stopListening(m, this);
        m->deletedDelivery.clear(this);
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
    listenRows(
        m, this, [this](RequestKind k, std::vector<OrvMic> &rows) { onList(k, rows); },
        [this](OrvMic &mic) { onUpdate(mic); });
    m_books.listen(m, this);
    // The owner check keeps repeated attach calls from installing the deletion callback again.
    if (m->deletedDelivery.owner() != this) {
        m->deletedDelivery.set(this, [this](RequestKind, int id) {
            // A result of 0 means the station was held and is now gone; only then is micDeleted
            // emitted.
            if (m_registry.remove(id) == 0)
                emit micDeleted(id);
        });
    }
    return m;
}

void OrvMicListMgr::onList(RequestKind kind, std::vector<OrvMic> &rows)
{
    // When fillList takes the reply as the whole list, nothing more is done; otherwise only the
    // one-station kind is merged record by record.
    if (fillList(kind, TermKinds::MicList, rows, [this] { emit gotMicList(); }))
        return;
    if (kind == TermKinds::MicOne) {
        for (OrvMic &mic : rows)
            onUpdate(mic);
    }
}

void OrvMicListMgr::onUpdate(OrvMic &mic)
{
    putRecord(std::move(mic), [this](int id) { emit micChanged(id); });
}

int OrvMicListMgr::requestList()
{
    // Busy answers are sent again after orv::kListRetryMs, the same pacing requestStation uses.
    return retryCall(orv::kListRetryMs, attach(), &OrvMicManage::requestList);
}

int OrvMicListMgr::requestStation(int terminalId)
{
    return retryCall(orv::kListRetryMs, attach(), &OrvMicManage::requestOne, terminalId);
}

int OrvMicListMgr::requestBookList(RequestKind kind, int terminalId)
{
    return m_books.request(attach(), kind, terminalId);
}

int OrvMicListMgr::writeSettings(const OrvMic &mic)
{
    OrvMicManage *m = attach();
    if (!m)
        return -1;
    return writeRecord(
        TermKinds::MicSettings, [&] { return m->writeSettings(mic); }, mic,
        [this](int id) { emit micChanged(id); });
}

int OrvMicListMgr::writeBook(RequestKind kind, int terminalId, const std::string &book)
{
    return m_books.write(attach(), kind, terminalId, book);
}

int OrvMicListMgr::removeStation(int terminalId)
{
    return removeRecord(attach(), terminalId, [this](int id) { emit micDeleted(id); });
}

std::vector<OrvBookEntry> OrvMicListMgr::bookList(RequestKind kind) const
{
    return m_books.bookList(kind);
}

std::vector<OrvCandidate> OrvMicListMgr::candidateList(RequestKind kind) const
{
    return m_books.candidateList(kind);
}

void OrvMicListMgr::setStationUnderEdit(const OrvMic &mic)
{
    // Both accessors copy the whole record under m_editMutex, so a reader never sees a
    // half-assigned station.
    std::lock_guard<std::mutex> lock(m_editMutex);
    m_underEdit = mic;
}

OrvMic OrvMicListMgr::stationUnderEdit() const
{
    std::lock_guard<std::mutex> lock(m_editMutex);
    return m_underEdit;
}
