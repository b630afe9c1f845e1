/*
 * Lists mic02 paging panels in the shared terminal table. The manager's list, change and delete
 * signals feed the base form's show-all, update-row and delete-row slots. Each panel becomes a row
 * through rowOf, and editing opens a modal OrvM02SettingDialog on a copy of the panel.
 */
#include "OrvM02InfoForm.h"

#include "OrvM02SettingDialog.h"
#include "OrvTerBaseCtr.h"

namespace {
using Str = OrvTerTableWidgetStr;
}

OrvM02InfoForm::OrvM02InfoForm(QWidget *parent) : OrvTerFormOf(parent)
{
    setObjectName(QStringLiteral("OrvM02InfoForm"));
    setTitle(tr("Mic02 Panel List"));
    setColumns({Str::ColName, Str::ColCode, Str::ColIp, Str::ColAttribute, Str::ColStatus,
                Str::ColPpt, Str::ColAec, Str::ColBroVol, Str::ColVersion});
    connect(m_mgr, &OrvM02ListMgr::gotM02List, this, &OrvM02InfoForm::slot_showAll);
    connect(m_mgr, &OrvM02ListMgr::m02Changed, this, &OrvM02InfoForm::slot_updateRow);
    connect(m_mgr, &OrvM02ListMgr::m02Deleted, this, &OrvM02InfoForm::slot_deleteRow);
}

OrvM02InfoForm::~OrvM02InfoForm() = default;

// Cells follow the column order set in the constructor. The ppt and aec switches become flag texts
// from 0 or 1, and a status of 0 marks the row Offline while any other value marks it Normal.
OrvTerRow OrvM02InfoForm::rowOf(const OrvMic &panel)
{
    const QString name = QString::fromStdString(panel.name);
    const QString ip = QString::fromStdString(panel.ip);
    return OrvTerBaseCtr::makeRow(
        panel.terminalId,
        {name, QString::number(panel.terminalId), ip, QString::fromStdString(panel.type),
         Str::panelStatus(panel.status), Str::flag(panel.ppt ? 1 : 0),
         Str::flag(panel.aec ? 1 : 0), QString::number(panel.broVol),
         QString::fromStdString(panel.ver)},
        panel.status == 0 ? OrvTerRow::Offline : OrvTerRow::Normal, name, ip);
}

void OrvM02InfoForm::openEditor(const OrvMic &copy)
{
    OrvM02SettingDialog dialog(copy, this);
    dialog.exec();
}
