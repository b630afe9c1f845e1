#pragma once

#include "OrvTalkDialogBase.h"

#include <OrvTerminal.h>

#include <array>
#include <vector>

class OrvButtonCallRow;
class OrvVolumeRow;
class QCheckBox;
class QGroupBox;
class QLineEdit;

// Settings of one mic02 paging panel: name, the four volumes and, in the call-config box, what
// its three call buttons call and whether its backup alarm button is used. Every confirm writes
// the settings (a refusal stops there), then the button calls when the call-config box is
// ticked. The dialog closes when everything was written and stays open with the message
// otherwise.
class OrvM02SettingDialog : public OrvTalkDialogBase
{
    Q_OBJECT

public:
    explicit OrvM02SettingDialog(const OrvMic &copy, QWidget *parent = nullptr);
    ~OrvM02SettingDialog() override;

    OrvMic panel() const { return m_panel; } // as last written (or as opened)
    // The bindings the dialog would send: buttons 1 to 3, then the backup alarm.
    std::vector<OrvMicBtnCall> bindings() const;

    QLineEdit *nameEdit() const { return m_name; }
    OrvVolumeRow *volumeRow(int index) const; // 0 capture, 1 call, 2 bell, 3 broadcast
    QGroupBox *callConfigBox() const { return m_callConfig; }
    OrvButtonCallRow *buttonRow(int index) const; // 0..2
    QCheckBox *backupAlarmBox() const { return m_backup; }

public slots:
    void accept() override;

private:
    struct Settings
    {
        QString name;
        std::array<int, 4> volumes{};
    };

    void buildUi();
    void loadButtonCalls();
    Settings shownSettings() const;

    OrvMic m_panel;
    QLineEdit *m_name = nullptr;
    std::array<OrvVolumeRow *, 4> m_volumes{};
    QGroupBox *m_callConfig = nullptr;
    std::array<OrvButtonCallRow *, 3> m_buttons{};
    QCheckBox *m_backup = nullptr;
};
