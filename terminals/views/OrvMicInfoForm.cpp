/*
 * Builds the talk-station table. The constructor sets nine columns, the last four being the
 * volumes, and connects the manager's list, change and delete signals to the base form's slots.
 * rowOf turns one station into a row, and openEditor runs the station settings dialog modally.
 */
#include "OrvMicInfoForm.h"

#include "OrvM11SettingDialog.h"
#include "OrvTerBaseCtr.h"

#include <OrvTerminalTexts.h>

namespace {
using Str = OrvTerTableWidgetStr;
}

OrvMicInfoForm::OrvMicInfoForm(QWidget *parent) : OrvTerFormOf(parent)
{
    setObjectName(QStringLiteral("OrvMicInfoForm"));
    setTitle(tr("Talk Station List"));
    setColumns({Str::ColName, Str::ColCode, Str::ColIp, Str::ColAttribute, Str::ColStatus,
                Str::ColBroVol, Str::ColCapVol, Str::ColCallVol, Str::ColBellVol});
    connect(m_mgr, &OrvMicListMgr::gotMicList, this, &OrvMicInfoForm::slot_showAll);
    connect(m_mgr, &OrvMicListMgr::micChanged, this, &OrvMicInfoForm::slot_updateRow);
    connect(m_mgr, &OrvMicListMgr::micDeleted, this, &OrvMicInfoForm::slot_deleteRow);
}

OrvMicInfoForm::~OrvMicInfoForm() = default;

OrvTerRow OrvMicInfoForm::rowOf(const OrvMic &mic)
{
    const QString name = QString::fromStdString(mic.name);
    const QString ip = QString::fromStdString(mic.ip);
    // The type text comes from the type-code name as Latin-1. A status of 0 makes the row Offline;
    // any other value makes it Normal.
    return OrvTerBaseCtr::makeRow(
        mic.terminalId,
        {name, QString::number(mic.terminalId), ip,
         QString::fromLatin1(orvTerminalTypeName(mic.typeCode())), Str::micStatus(mic.status),
         QString::number(mic.broVol), QString::number(mic.capVol), QString::number(mic.callVol),
         QString::number(mic.bellVol)},
        mic.status == 0 ? OrvTerRow::Offline : OrvTerRow::Normal, name, ip);
}

void OrvMicInfoForm::openEditor(const OrvMic &copy)
{
    // The dialog works on a copy, and nothing here redraws the row after it closes.
    OrvM11SettingDialog dialog(copy, this);
    dialog.exec();
}
