#pragma once

#include "OrvTerDialogFrame.h"

#include <OrvTerminal.h>

#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Settings of one fire-alarm interface: name and trigger type (sent as "SetFRName" on
// confirm), and its channel table, whose channels are edited one at a time in
// OrvFAlarmChannelDialog and sent there.
class OrvFAlarmSettingDialog : public OrvTerDialogFrame
{
    Q_OBJECT

public:
    static constexpr int kMaxNameLength = 32;
    enum ChannelColumn { ColNumber = 0, ColName, ColState, ColTask, ColCount };

    explicit OrvFAlarmSettingDialog(const OrvFAlarm &copy, QWidget *parent = nullptr);
    ~OrvFAlarmSettingDialog() override;

    // The record with every channel change accepted so far.
    const OrvFAlarm &record() const { return m_record; }

    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *triggerTypeBox() const { return m_triggerType; }
    QTableWidget *channelTable() const { return m_table; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }

public slots:
    // Opens the channel dialog on the channel of that table row.
    void slot_editChannel(int row);
    // Edit and delete act on the selected channel (none: nothing, and both are disabled).
    void slot_editCurrent();
    // Clears the selected channel (name, task and both switches) after a confirmation naming it.
    void slot_deleteCurrent();

protected:
    void onConfirm() override;

private:
    void showChannels();
    // Table row of the selected channel; -1 without one.
    int selectedRow() const;
    void updateChannelActions();
    void applyChannel(const OrvFAlarmChannel &channel);

    OrvFAlarm m_record;
    std::vector<OrvFAlarmChannel> m_channels; // by table row
    int m_shownTriggerType = 0;
    QLineEdit *m_name = nullptr;
    QComboBox *m_triggerType = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
};
