#pragma once

#include "OrvTermListBase.h"
#include "OrvTerminal.h"

#include <QObject>

class OrvFAlarmManage;

// Registry of fire-alarm interfaces.
class OrvFAlarmListMgr : public QObject, public OrvTermListBase<OrvFAlarm>
{
    Q_OBJECT

public:
    explicit OrvFAlarmListMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvFAlarmListMgr() override;

    static OrvFAlarmListMgr *instance();

    int requestList();                     // 289; gotFAlarmList
    int writeName(const OrvFAlarm &alarm); // "SetFRName" name and trigger type; fAlarmChanged
    // "SetFRTrigger" for one channel; on success the stored channel list and trigger masks
    // follow and fAlarmChanged is emitted. -1 without sending for a name that holds a channel
    // separator ("!!!" or "#$%"), which would split the channel list.
    int writeChannel(const OrvFAlarmChannel &channel);
    int removeTerminal(int terminalId); // alarmDeleted on success

    static bool channelNameValid(const std::string &name);

signals:
    void gotFAlarmList();
    void fAlarmChanged(int terminalId);
    void alarmDeleted(int terminalId);

private:
    OrvFAlarmManage *attach();
};
