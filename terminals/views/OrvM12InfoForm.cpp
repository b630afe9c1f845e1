/*
 * Builds the m12 terminal table. The constructor sets six columns and connects the list manager's
 * full-list, change and delete signals to the base form's slots. rowOf turns one record into a
 * row, and openEditor runs the settings dialog modally on a copy of the record.
 */
#include "OrvM12InfoForm.h"

#include "OrvM12SettingDialog.h"
#include "OrvTerBaseCtr.h"

namespace {
using Str = OrvTerTableWidgetStr;
}

OrvM12InfoForm::OrvM12InfoForm(QWidget *parent) : OrvTerFormOf(parent)
{
    setObjectName(QStringLiteral("OrvM12InfoForm"));
    setTitle(tr("M12 Terminal List"));
    setColumns({Str::ColName, Str::ColCode, Str::ColIp, Str::ColAttribute, Str::ColStatus,
                Str::ColVersion});
    connect(m_mgr, &OrvM12ListMgr::gotM12List, this, &OrvM12InfoForm::slot_showAll);
    connect(m_mgr, &OrvM12ListMgr::m12Changed, this, &OrvM12InfoForm::slot_updateRow);
    connect(m_mgr, &OrvM12ListMgr::m12Deleted, this, &OrvM12InfoForm::slot_deleteRow);
}

OrvM12InfoForm::~OrvM12InfoForm() = default;

OrvTerRow OrvM12InfoForm::rowOf(const OrvM12 &m12)
{
    const QString name = QString::fromStdString(m12.name);
    const QString ip = QString::fromStdString(m12.ip);
    // Name and ip go in again after the cells, apart from the shown columns. A status of 0 makes
    // the row Offline; any other value makes it Normal.
    return OrvTerBaseCtr::makeRow(
        m12.terminalId,
        {name, QString::number(m12.terminalId), ip, QString::fromStdString(m12.type),
         Str::m12Status(m12.status), QString::fromStdString(m12.ver)},
        m12.status == 0 ? OrvTerRow::Offline : OrvTerRow::Normal, name, ip);
}

void OrvM12InfoForm::openEditor(const OrvM12 &copy)
{
    OrvM12SettingDialog dialog(copy, this);
    // exec blocks until the dialog closes. Nothing here redraws the row afterwards.
    dialog.exec();
}
