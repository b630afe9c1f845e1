#pragma once

#include "OrvTerFormOf.h"

#include <OrvFAlarmListMgr.h>
#include <OrvTerminal.h>

// The fire-alarm interface table.
class OrvFAlarmInfoForm : public OrvTerFormOf<OrvFAlarmListMgr, OrvFAlarm>
{
    Q_OBJECT

public:
    explicit OrvFAlarmInfoForm(QWidget *parent = nullptr);
    ~OrvFAlarmInfoForm() override;

    static OrvTerRow rowOf(const OrvFAlarm &alarm);
    // The short-circuited channels by name; empty when there are none.
    static QString alarmCause(const OrvFAlarm &alarm);

protected:
    OrvTerRow rowFor(const OrvFAlarm &alarm) const override { return rowOf(alarm); }
    void openEditor(const OrvFAlarm &copy) override;
    int removeRecord(int id) override { return m_mgr->removeTerminal(id); }
};
