#pragma once

#include "OrvTermBaseManage.h"
#include "OrvTermBooks.h"
#include "OrvTermRows.h"

#include <string>
#include <vector>

// The talk families that keep books (mic11 stations, m12 terminals): the whole list, one terminal
// asked by id, and the book and candidate exchanges looked up by kind in the family's tables.
template <class T> class OrvTalkBookManage : public OrvTermFamilyManage<T>
{
public:
    using BookDelivery = OrvCallbackSlot<RequestKind, std::vector<OrvBookEntry> &>;
    using CandidateDelivery = OrvCallbackSlot<RequestKind, std::vector<OrvCandidate> &>;
    using ListLookup = const OrvBookListSpec *(*)(RequestKind);
    using WriteLookup = const OrvBookWriteSpec *(*)(RequestKind);

    // listKind and oneKind: the family's whole-list and one-terminal reads.
    OrvTalkBookManage(OrvManageCenter *center, int slot, std::string name,
                      std::vector<RequestKind> kinds, std::string pushKey, RequestKind listKind,
                      RequestKind oneKind, ListLookup bookLists, WriteLookup bookWrites)
        : OrvTermFamilyManage<T>(center, slot, std::move(name), std::move(kinds),
                                 std::move(pushKey)),
          m_listKind(listKind), m_oneKind(oneKind), m_bookLists(bookLists),
          m_bookWrites(bookWrites)
    {}

    // Empty for a kind that is not in the family's list table.
    std::string buildBookList(int cseq, RequestKind kind, int terminalId) const
    {
        const OrvBookListSpec *bookDef = m_bookLists(kind);
        if (!bookDef)
            return std::string();
        return OrvTermBaseManage::buildTableRead(
            cseq, bookDef->listName, OrvTermBaseManage::withId(bookDef->sql, terminalId));
    }
    // Empty for a kind that is not in the family's write table.
    std::string buildBook(int cseq, RequestKind kind, int terminalId,
                          const std::string &book) const
    {
        const OrvBookWriteSpec *bookDef = m_bookWrites(kind);
        if (!bookDef)
            return std::string();
        return OrvTermBaseManage::buildWrite(
            cseq, bookDef->packetType,
            OrvTermBaseManage::bookBody(terminalId, bookDef->member, book));
    }

    int requestBookList(RequestKind kind, int terminalId) // -1 for a kind not in the table
    {
        if (!m_bookLists(kind))
            return -1;
        return this->requestRows(
            kind, [&](int cseq) { return buildBookList(cseq, kind, terminalId); });
    }
    int writeBook(RequestKind kind, int terminalId, const std::string &book) // -1 likewise
    {
        if (!m_bookWrites(kind))
            return -1;
        return this->send(kind,
                          [&](int cseq) { return buildBook(cseq, kind, terminalId, book); });
    }

    BookDelivery bookDelivery;
    CandidateDelivery candidateDelivery;

protected:
    bool handleListReply(RequestKind kind, const std::string &body) override
    {
        if (kind == m_listKind) {
            this->deliverRows(kind, body);
            return true;
        }
        if (kind == m_oneKind) {
            std::vector<T> rows;
            if (!this->parseRows(body, &rows)) {
                this->markParseFailed();
                return true;
            }
            if (rows.size() > 1)
                rows.resize(1); // the first row is the terminal asked for
            if (!rows.empty())
                this->listDelivery.call(kind, rows);
            return true;
        }
        const OrvBookListSpec *bookDef = m_bookLists(kind);
        if (!bookDef)
            return false;
        if (bookDef->candidates) {
            std::vector<OrvCandidate> rows;
            if (orvParseCandidateRows(body, &rows))
                candidateDelivery.call(kind, rows);
            else
                this->markParseFailed();
        } else {
            std::vector<OrvBookEntry> rows;
            if (orvParseBookRows(body, bookDef->book, &rows))
                bookDelivery.call(kind, rows);
            else
                this->markParseFailed();
        }
        return true;
    }
    bool isBookWrite(RequestKind kind) const { return m_bookWrites(kind) != nullptr; }

private:
    RequestKind m_listKind;
    RequestKind m_oneKind;
    ListLookup m_bookLists;
    WriteLookup m_bookWrites;
};
