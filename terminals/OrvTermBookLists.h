#pragma once

#include "OrvTermBooks.h"
#include "OrvTermListBase.h"
#include "OrvTerminal.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// The book and candidate lists of the talk terminal being edited, as the talk families deliver
// them on the session worker, and the book reads and writes of a list manager. Book kinds are
// checked against the family's table before anything is sent.
class OrvTermBookLists
{
public:
    using ListCheck = const OrvBookListSpec *(*)(RequestKind);
    using WriteCheck = const OrvBookWriteSpec *(*)(RequestKind);

    OrvTermBookLists(ListCheck listCheck, WriteCheck writeCheck)
        : m_listCheck(listCheck), m_writeCheck(writeCheck)
    {}

    // The last list delivered for kind; empty before any.
    std::vector<OrvBookEntry> bookList(RequestKind kind) const;
    std::vector<OrvCandidate> candidateList(RequestKind kind) const;

    // Installs the book and candidate listeners of family manager m for owner.
    template <class M> void listen(M *m, const void *owner)
    {
        if (m->bookDelivery.owner() != owner) {
            m->bookDelivery.set(owner, [this](RequestKind k, std::vector<OrvBookEntry> &rows) {
                storeBooks(k, rows);
            });
        }
        if (m->candidateDelivery.owner() != owner) {
            m->candidateDelivery.set(owner,
                                     [this](RequestKind k, std::vector<OrvCandidate> &rows) {
                                         storeCandidates(k, rows);
                                     });
        }
    }
    template <class M> static void stopListening(M *m, const void *owner)
    {
        m->bookDelivery.clear(owner);
        m->candidateDelivery.clear(owner);
    }

    // Through m, sent again while busy; -1 without m or for a kind not in the family's table.
    template <class M> int request(M *m, RequestKind kind, int terminalId) const
    {
        if (!m || !m_listCheck(kind))
            return -1;
        return orv::retryWhileBusy([&] { return m->requestBookList(kind, terminalId); },
                                   orv::kListRetryMs);
    }
    template <class M>
    int write(M *m, RequestKind kind, int terminalId, const std::string &book) const
    {
        if (!m || !m_writeCheck(kind))
            return -1;
        return orv::retryWhileBusy([&] { return m->writeBook(kind, terminalId, book); },
                                   orv::kWriteRetryMs);
    }

private:
    void storeBooks(RequestKind kind, std::vector<OrvBookEntry> &rows);
    void storeCandidates(RequestKind kind, std::vector<OrvCandidate> &rows);

    ListCheck m_listCheck;
    WriteCheck m_writeCheck;
    mutable std::mutex m_mutex;
    std::map<RequestKind, std::vector<OrvBookEntry>> m_books;      // under m_mutex
    std::map<RequestKind, std::vector<OrvCandidate>> m_candidates; // under m_mutex
};
