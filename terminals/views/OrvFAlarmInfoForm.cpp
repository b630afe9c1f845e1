/*
 * Sets up the fire-alarm table and wires the list manager's signals to show, update and delete
 * rows. It turns each record into row cells. Status and the short-circuit bit field pick the row
 * tone. An Alert row also carries a text naming the shorted channels, found by matching flagged
 * channel numbers with the parsed channel names. openEditor runs the setting dialog modally on a
 * copy.
 */
#include "OrvFAlarmInfoForm.h"

#include "OrvFAlarmSettingDialog.h"
#include "OrvTerBaseCtr.h"

#include <OrvTermRows.h>

#include <QHash>
#include <QStringList>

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
    OrvTerRow row = OrvTerBaseCtr::makeRow(
        alarm.terminalId,
        {name, QString::number(alarm.terminalId), ip, Str::capStatus(alarm.status),
         Str::triggerType(alarm.triggerType), QString::fromStdString(alarm.ver)},
        tone, name, ip);
    // The cause is built only for Alert rows; Normal and Offline rows leave row.alarm as makeRow
    // set it.
    if (tone == OrvTerRow::Alert)
        row.alarm = alarmCause(alarm);
    return row;
}

QString OrvFAlarmInfoForm::alarmCause(const OrvFAlarm &alarm)
{
    // No flagged channel gives an empty string, not a "Short circuit" text with an empty list.
    if (alarm.shortCircuit == 0)
        return QString();
    // Indexes names by channel number; insert replaces, so a repeated index keeps the last name.
    QHash<int, QString> names;
    for (const OrvFAlarmChannel &c : orvParseFAlarmChannels(alarm))
        names.insert(c.index, QString::fromStdString(c.name));
    QStringList channels;
    // Checks channels 0 to 31. Example: channels 0 and 2 flagged, with channel 2 named "Hall" and
    // channel 0 unnamed, give "Short circuit: Channel 1, Hall".
    for (int i = 0; i < 32; ++i) {
        if (!orvChannelBit(alarm.shortCircuit, i))
            continue;
        const QString channel = names.value(i);
        // A channel without a name is known by its number, counted from 1.
        channels << (channel.isEmpty() ? tr("Channel %1").arg(i + 1) : channel);
    }
    return tr("Short circuit: %1").arg(channels.join(tr(", ")));
}

void OrvFAlarmInfoForm::openEditor(const OrvFAlarm &copy)
{
    OrvFAlarmSettingDialog dialog(copy, this);
    dialog.exec();
}
