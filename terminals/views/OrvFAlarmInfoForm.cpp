#include "OrvFAlarmInfoForm.h"

#include "OrvFAlarmSettingDialog.h"
#include "OrvTerBaseCtr.h"

namespace {
using Str = OrvTerTableWidgetStr;
}

OrvFAlarmInfoForm::OrvFAlarmInfoForm(QWidget *parent) : OrvTerFormOf(parent)
{
    setObjectName(QStringLiteral("OrvFAlarmInfoForm"));
    setTitle(tr("Fire Alarm List"));
    setColumns({Str::ColName, Str::ColCode, Str::ColIp, Str::ColStatus, Str::ColTriggerType,
                Str::ColVersion});
    connect(m_mgr, &OrvFAlarmListMgr::gotFAlarmList, this, &OrvFAlarmInfoForm::slot_showAll);
    connect(m_mgr, &OrvFAlarmListMgr::fAlarmChanged, this, &OrvFAlarmInfoForm::slot_updateRow);
    connect(m_mgr, &OrvFAlarmListMgr::alarmDeleted, this, &OrvFAlarmInfoForm::slot_deleteRow);
}

OrvFAlarmInfoForm::~OrvFAlarmInfoForm() = default;

OrvTerRow OrvFAlarmInfoForm::rowOf(const OrvFAlarm &alarm)
{
    const QString name = QString::fromStdString(alarm.name);
    const QString ip = QString::fromStdString(alarm.ip);
    // A short-circuited channel marks the whole interface.
    const int tone = alarm.status == 0         ? OrvTerRow::Offline
                     : alarm.shortCircuit != 0 ? OrvTerRow::Alert
                                               : OrvTerRow::Normal;
    return OrvTerBaseCtr::makeRow(
        alarm.terminalId,
        {name, QString::number(alarm.terminalId), ip, Str::capStatus(alarm.status),
         Str::triggerType(alarm.triggerType), QString::fromStdString(alarm.ver)},
        tone, name, ip);
}

void OrvFAlarmInfoForm::openEditor(const OrvFAlarm &copy)
{
    OrvFAlarmSettingDialog dialog(copy, this);
    dialog.exec();
}
