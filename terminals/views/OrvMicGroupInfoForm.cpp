/*
 * Shows call service groups in a table with new, edit and delete. The members column names
 * stations through the station-name lookup, so the form also listens to the talk-station manager.
 * A change or deletion of one station redraws only the groups that contain its id, and a new full
 * station list redraws every group. requestList reads the station list first when the registry is
 * empty, then the group list.
 */
#include "OrvMicGroupInfoForm.h"

#include "OrvMicGroupEditDialog.h"
#include "OrvTerBaseCtr.h"
#include "OrvTerNames.h"

#include <OrvMicListMgr.h>

#include <algorithm>

namespace {
using Str = OrvTerTableWidgetStr;
}

OrvMicGroupInfoForm::OrvMicGroupInfoForm(QWidget *parent) : OrvTerFormOf(parent)
{
    setObjectName(QStringLiteral("OrvMicGroupInfoForm"));
    setTitle(tr("Servet Group List"));
    setColumns({Str::ColGroupId, Str::ColName, Str::ColRule, Str::ColRingTime, Str::ColMembers});
    enableNew();
    connect(m_mgr, &OrvMicGroupListMgr::gotGroupList, this, &OrvMicGroupInfoForm::slot_showAll);
    connect(m_mgr, &OrvMicGroupListMgr::groupChanged, this, &OrvMicGroupInfoForm::slot_updateRow);
    connect(m_mgr, &OrvMicGroupListMgr::groupDeleted, this, &OrvMicGroupInfoForm::slot_deleteRow);
    OrvMicListMgr *mics = OrvMicListMgr::instance();
    connect(mics, &OrvMicListMgr::gotMicList, this, &OrvMicGroupInfoForm::slot_micListChanged);
    connect(mics, &OrvMicListMgr::micChanged, this, &OrvMicGroupInfoForm::slot_micChanged);
    // Deletion uses the same handler as a change, so groups that name a removed station are
    // redrawn.
    connect(mics, &OrvMicListMgr::micDeleted, this, &OrvMicGroupInfoForm::slot_micChanged);
}

OrvMicGroupInfoForm::~OrvMicGroupInfoForm() = default;

OrvTerRow OrvMicGroupInfoForm::rowOf(const OrvCallServiceGroup &group)
{
    QStringList members;
    members.reserve(static_cast<int>(group.members.size()));
    // Members appear in stored order, joined by a comma and a space; an empty group gives an empty
    // cell.
    for (int32_t id : group.members)
        members << OrvTerNames::station(id);
    const QString name = QString::fromStdString(group.name);
    return OrvTerBaseCtr::makeRow(
        group.groupId,
        {QString::number(group.groupId), name, Str::ringRule(group.callWaitRule),
         Str::ringTime(group.ringTime), members.join(QStringLiteral(", "))},
        OrvTerRow::Normal, name, QString());
}

int OrvMicGroupInfoForm::requestList()
{
    // The member column names the stations: read them once if nobody did.
    OrvMicListMgr *mics = OrvMicListMgr::instance();
    if (mics->count() == 0)
        mics->requestList();
    // The group manager's result is returned; the result of the station request is not checked.
    return m_mgr->requestList();
}

void OrvMicGroupInfoForm::slot_micChanged(int micId)
{
    for (const OrvCallServiceGroup &g : m_mgr->records()) {
        // Each group's member list is scanned linearly for the station id.
        if (std::find(g.members.begin(), g.members.end(), micId) != g.members.end())
            slot_updateRow(g.groupId);
    }
}

void OrvMicGroupInfoForm::slot_micListChanged()
{
    for (const OrvCallServiceGroup &g : m_mgr->records())
        slot_updateRow(g.groupId);
}

void OrvMicGroupInfoForm::openEditor(const OrvCallServiceGroup &copy)
{
    OrvMicGroupEditDialog dialog(copy, this);
    dialog.exec();
}

void OrvMicGroupInfoForm::newRecord()
{
    OrvMicGroupEditDialog dialog(this);
    dialog.exec();
}

QString OrvMicGroupInfoForm::deleteQuestion(const QStringList &names) const
{
    // %1 is the number of names and %2 is their joined list.
    return tr("Delete %1 group(s): %2").arg(names.size()).arg(OrvTerNames::list(names));
}

int OrvMicGroupInfoForm::removeRecord(int id)
{
    const std::optional<OrvCallServiceGroup> group = m_mgr->find(id);
    // A group id the manager no longer holds returns -1 without sending a delete.
    return group ? m_mgr->deleteGroup(*group) : -1;
}
