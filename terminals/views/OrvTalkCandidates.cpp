/*
 * Builds the rows and combo-box choices that the talk-family dialogs offer, turning candidates,
 * broadcast regions, sound-source tasks, talk stations and call groups into display cells plus a
 * token string. Monitor and call rows come from a candidate list the caller passes in. Regions,
 * tasks, stations and groups are read from their singleton list managers, which are asked for
 * their list when it is empty. A stored book becomes rows in two steps: bookIds gives the owner's
 * target ids in orderId order, and pick maps those ids onto rows already built, keeping that
 * order.
 */
#include "OrvTalkCandidates.h"

#include "OrvTerNames.h"

#include <OrvMicGroupListMgr.h>
#include <OrvMicListMgr.h>
#include <OrvRegionListMgr.h>
#include <OrvSsTaskDataMgr.h>
#include <OrvTermRows.h>
#include <OrvTerminalTexts.h>
#include <SoundSourceTask.h>

#include <QCoreApplication>

#include <algorithm>
#include <unordered_map>

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

QString nameOr(const std::string &name, int32_t id)
{
    return OrvTerNames::of(name, id);
}

// Pickers list terminals by id, whatever order their list arrived in.
template <class T> void sortById(std::vector<T> *items)
{
    // stable_sort keeps rows with equal ids in their arrival order, so two candidates both with id
    // 5 stay in the order the list gave them.
    std::stable_sort(items->begin(), items->end(),
                     [](const T &a, const T &b) { return a.id < b.id; });
}

} // namespace

namespace OrvTalkCandidates {

std::vector<OrvCandidateRow> monitorRows(const std::vector<OrvCandidate> &candidates)
{
    std::vector<OrvCandidateRow> rows;
    rows.reserve(candidates.size());
    for (const OrvCandidate &c : candidates) {
        rows.push_back(
            {c.terminalId,
             {nameOr(c.name, c.terminalId), text(c.type), QString::number(c.terminalId)},
             orvMonitorToken(c)});
    }
    // Sorting happens after each row is complete, so a row's cells and token stay together.
    sortById(&rows);
    return rows;
}

std::vector<OrvCandidateRow> callRows(const std::vector<OrvCandidate> &candidates, int32_t owner)
{
    std::vector<OrvCandidateRow> rows;
    rows.reserve(candidates.size());
    for (const OrvCandidate &c : candidates) {
        // The dialog's own terminal is skipped: with owner 7, candidate 7 never appears among the
        // call rows.
        if (c.terminalId == owner)
            continue;
        rows.push_back(
            {c.terminalId,
             {nameOr(c.name, c.terminalId), text(c.type), QString::number(c.terminalId)},
             orvCallToken(c)});
    }
    sortById(&rows);
    return rows;
}

std::vector<OrvCandidateRow> regionRows()
{
    OrvRegionListMgr *regions = OrvRegionListMgr::instance();
    std::vector<OrvRegion> list = regions->regions();
    // The manager is asked for its list only when the first read is empty. A nonzero result from
    // requestList leaves the list empty and yields no rows. Region rows keep the manager's order
    // and are not sorted by id.
    if (list.empty() && regions->requestList() == 0)
        list = regions->regions();
    std::vector<OrvCandidateRow> rows;
    rows.reserve(list.size());
    for (const OrvRegion &r : list)
        rows.push_back(
            {r.id, {nameOr(r.name, r.id), QString::number(r.id)}, std::to_string(r.id)});
    return rows;
}

void soundSourceRows(std::vector<OrvCandidateRow> *offered, std::vector<OrvCandidateRow> *all)
{
    OrvSsTaskDataMgr *tasks = OrvSsTaskDataMgr::instance();
    std::vector<SoundSourceTask> list = tasks->snapshot();
    if (list.empty() && tasks->requestList() == 0)
        list = tasks->snapshot();
    // Both outputs are cleared first, so calling again replaces the old rows instead of appending
    // to them.
    offered->clear();
    all->clear();
    all->reserve(list.size());
    for (const SoundSourceTask &t : list) {
        OrvCandidateRow row{t.id,
                            {nameOr(t.name, t.id),
                             QCoreApplication::translate("OrvTalkCandidates",
                                                         orv::task::sourceTypeName(t.sourceType)),
                             QString::number(t.id)},
                            std::to_string(t.id)};
        // Only tasks of the sound-source category are copied into offered. Every task is moved
        // into all after that copy.
        if (t.sourceCategory == SsCategorySoundSource)
            offered->push_back(row);
        all->push_back(std::move(row));
    }
}

std::vector<int32_t> bookIds(const std::vector<OrvBookEntry> &entries, int32_t owner)
{
    std::vector<OrvBookEntry> mine;
    mine.reserve(entries.size());
    for (const OrvBookEntry &e : entries) {
        if (e.terminalId == owner)
            mine.push_back(e);
    }
    // stable_sort keeps entries with equal orderId in input order. For example, entries (order 2,
    // target 9) and (order 1, target 4) give ids [4, 9].
    std::stable_sort(mine.begin(), mine.end(), [](const OrvBookEntry &a, const OrvBookEntry &b) {
        return a.orderId < b.orderId;
    });
    std::vector<int32_t> ids;
    ids.reserve(mine.size());
    for (const OrvBookEntry &e : mine)
        ids.push_back(e.targetId);
    return ids;
}

std::vector<OrvCandidateRow> pick(const std::vector<OrvCandidateRow> &rows,
                                  const std::vector<int32_t> &ids)
{
    // emplace does not overwrite, so for a duplicate row id the first row wins. The map holds
    // pointers into rows, which outlives it inside this call.
    std::unordered_map<int32_t, const OrvCandidateRow *> byId;
    byId.reserve(rows.size());
    for (const OrvCandidateRow &r : rows)
        byId.emplace(r.id, &r);
    std::vector<OrvCandidateRow> picked;
    picked.reserve(ids.size());
    std::unordered_map<int32_t, bool> taken;
    for (int32_t id : ids) {
        auto it = byId.find(id);
        // taken drops repeated ids. With rows {3, 5} and ids [5, 8, 5, 3], the result is rows 5
        // and 3: 8 is unknown and the second 5 is already taken.
        if (it != byId.end() && taken.emplace(id, true).second)
            picked.push_back(*it->second);
    }
    return picked;
}

std::vector<OrvChoiceItem> stationChoices()
{
    OrvMicListMgr *stations = OrvMicListMgr::instance();
    // The list is requested only when the count is zero, and the result is not checked. lockList
    // then copies whatever the manager holds.
    if (stations->count() == 0)
        stations->requestList();
    std::vector<OrvChoiceItem> items;
    // The lock covers only the copy; it is released before sorting.
    auto locked = stations->lockList();
    items.reserve(locked.size());
    for (const OrvMic &mic : locked)
        items.push_back(
            {mic.terminalId,
             OrvTerNames::choice(OrvTerNames::of(mic.name, mic.terminalId, TermPrefix::M11),
                                 mic.terminalId)});
    locked.unlock();
    sortById(&items);
    return items;
}

std::vector<OrvChoiceItem> groupChoices()
{
    OrvMicGroupListMgr *groups = OrvMicGroupListMgr::instance();
    if (groups->count() == 0)
        groups->requestList();
    std::vector<OrvChoiceItem> items;
    auto locked = groups->lockList();
    items.reserve(locked.size());
    for (const OrvCallServiceGroup &g : locked)
        items.push_back({g.groupId, OrvTerNames::choice(nameOr(g.name, g.groupId), g.groupId)});
    locked.unlock();
    sortById(&items);
    return items;
}

} // namespace OrvTalkCandidates
