/*
 * Holds the last book and candidate list delivered for each RequestKind under m_mutex; stores
 * replace a kind's list by moving the rows in, and reads hand back copies.
 */
#include "OrvTermBookLists.h"

std::vector<OrvBookEntry> OrvTermBookLists::bookList(RequestKind kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_books.find(kind);
    // A kind never delivered reads as an empty list, not as an error.
    return it == m_books.end() ? std::vector<OrvBookEntry>() : it->second;
}

std::vector<OrvCandidate> OrvTermBookLists::candidateList(RequestKind kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_candidates.find(kind);
    return it == m_candidates.end() ? std::vector<OrvCandidate>() : it->second;
}

void OrvTermBookLists::storeBooks(RequestKind kind, std::vector<OrvBookEntry> &rows)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_books[kind] = std::move(rows);
}

void OrvTermBookLists::storeCandidates(RequestKind kind, std::vector<OrvCandidate> &rows)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_candidates[kind] = std::move(rows);
}
