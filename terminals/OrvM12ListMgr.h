#pragma once

#include "OrvTermBookLists.h"
#include "OrvTermListBase.h"
#include "OrvTerminal.h"

#include <QObject>

#include <string>
#include <vector>

class OrvM12Manage;

// Registry of m12 terminals and the books of the terminal being edited.
class OrvM12ListMgr : public QObject, public OrvTermListBase<OrvM12>
{
    Q_OBJECT

public:
    explicit OrvM12ListMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvM12ListMgr() override;

    static OrvM12ListMgr *instance();

    int requestList();                   // 278; gotM12List
    int requestTerminal(int terminalId); // 279; m12Changed
    // 282 call book, 283 call candidates, 285 sound-source book, 287 broadcast book.
    int requestBookList(RequestKind kind, int terminalId);
    // Name write (volumes sent as "0"); on success the registry takes it, m12Changed.
    int writeName(const OrvM12 &m12);
    // 284 call, 286 sound-source, 288 broadcast book.
    int writeBook(RequestKind kind, int terminalId, const std::string &book);
    int removeTerminal(int terminalId); // m12Deleted on success

    std::vector<OrvBookEntry> bookList(RequestKind kind) const;
    std::vector<OrvCandidate> candidateList(RequestKind kind) const;

signals:
    void gotM12List();
    void m12Changed(int terminalId);
    void m12Deleted(int terminalId);

private:
    OrvM12Manage *attach();
    void onList(RequestKind kind, std::vector<OrvM12> &rows);
    void onUpdate(OrvM12 &m12);

    OrvTermBookLists m_books;
};
