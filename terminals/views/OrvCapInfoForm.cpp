/*
 * Sets up the capture-unit table's columns and wires the list manager's signals to the base form's
 * show, update and delete slots. rowOf maps one OrvCap to cells in the column order set here. The
 * row tone comes from its status. openEditor runs the setting dialog modally on the copy it is
 * given.
 */
#include "OrvCapInfoForm.h"

#include "OrvSetCapDialog.h"
#include "OrvTerBaseCtr.h"

namespace {
using Str = OrvTerTableWidgetStr;
}

OrvCapInfoForm::OrvCapInfoForm(QWidget *parent) : OrvTerFormOf(parent)
{
    setObjectName(QStringLiteral("OrvCapInfoForm"));
    setTitle(tr("Capture Terminal List"));
    setColumns({Str::ColName, Str::ColCode, Str::ColIp, Str::ColStatus, Str::ColCapVol,
                Str::ColSamplerate, Str::ColVersion});
    // The capture table's view controller calls: show all, update one id, delete one id.
    connect(m_mgr, &OrvCapListMgr::gotCapList, this, &OrvCapInfoForm::slot_showAll);
    connect(m_mgr, &OrvCapListMgr::capChanged, this, &OrvCapInfoForm::slot_updateRow);
    connect(m_mgr, &OrvCapListMgr::capDeleted, this, &OrvCapInfoForm::slot_deleteRow);
}

OrvCapInfoForm::~OrvCapInfoForm() = default;

OrvTerRow OrvCapInfoForm::rowOf(const OrvCap &cap)
{
    const QString name = QString::fromStdString(cap.name);
    const QString ip = QString::fromStdString(cap.ip);
    // Cells follow the setColumns order, with the terminal id shown as the code column. Status 0
    // gives the Offline tone, and any other status gives Normal.
    return OrvTerBaseCtr::makeRow(
        cap.terminalId,
        {name, QString::number(cap.terminalId), ip, Str::capStatus(cap.status),
         QString::number(cap.capVol), Str::sampleRate(cap.capSamplerate),
         QString::fromStdString(cap.ver)},
        cap.status == 0 ? OrvTerRow::Offline : OrvTerRow::Normal, name, ip);
}

void OrvCapInfoForm::openEditor(const OrvCap &copy)
{
    OrvSetCapDialog dialog(copy, this);
    // Blocks until the dialog closes; its result is not used here.
    dialog.exec();
}
