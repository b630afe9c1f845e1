#pragma once

#include "OrvCandidateTable.h"

#include <OrvTerminal.h>

#include <QString>

#include <cstdint>
#include <vector>

// A choice of a combo box: the id it stands for and its text.
struct OrvChoiceItem
{
    int32_t id = 0;
    QString text;
};

// What the talk-family dialogs offer for their books and buttons, read from the list managers
// of the terminals and of the tasks. Lists that are still empty are requested first (blocking,
// GUI thread).
namespace OrvTalkCandidates {

// Cells: name, type text, id. Monitor tokens (type word and id).
std::vector<OrvCandidateRow> monitorRows(const std::vector<OrvCandidate> &candidates);
// Cells: name, type text, id. Call tokens (type text and id); the owner itself is left out.
std::vector<OrvCandidateRow> callRows(const std::vector<OrvCandidate> &candidates, int32_t owner);
// Cells: name, id. Every broadcast region; the token is the region id.
std::vector<OrvCandidateRow> regionRows();
// Cells: name, source type, id; the token is the task id. offered: the sound-source tasks
// (the category a terminal starts); all: every task, to name what a stored book holds.
void soundSourceRows(std::vector<OrvCandidateRow> *offered, std::vector<OrvCandidateRow> *all);
// The target ids of the owner's entries, in orderId order (entries of another owner are stale
// and left out).
std::vector<int32_t> bookIds(const std::vector<OrvBookEntry> &entries, int32_t owner);
// The rows of rows whose ids are in ids, in the order of ids; unknown ids are left out.
std::vector<OrvCandidateRow> pick(const std::vector<OrvCandidateRow> &rows,
                                  const std::vector<int32_t> &ids);

std::vector<OrvChoiceItem> stationChoices(); // talk stations: "name (id)"
std::vector<OrvChoiceItem> groupChoices();   // call service groups: "name (id)"

} // namespace OrvTalkCandidates
