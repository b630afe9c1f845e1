#pragma once

#include "OrvTalkDialogBase.h"

#include <OrvTerminal.h>

#include <array>

class OrvButtonCallRow;
class OrvVolumeRow;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

// Settings of one mic04 paging panel: name, the four volumes, what its call button calls (in
// the call-config box) and its LED display: colour, text movement, display time and text.
// Every confirm writes, in this order, the settings (a refusal stops there), the button call
// when the call-config box is ticked, and the LED display when any of its fields differs from
// the panel's stored record. The dialog closes when everything was written and stays open with
// the message otherwise.
class OrvM04SettingDialog : public OrvTalkDialogBase
{
    Q_OBJECT

public:
    explicit OrvM04SettingDialog(const OrvMic &copy, QWidget *parent = nullptr);
    ~OrvM04SettingDialog() override;

    OrvMic panel() const { return m_panel; } // as last written (or as opened)
    OrvMicBtnCall binding() const;           // the button call the dialog would send

    QLineEdit *nameEdit() const { return m_name; }
    OrvVolumeRow *volumeRow(int index) const; // 0 capture, 1 call, 2 bell, 3 broadcast
    QGroupBox *callConfigBox() const { return m_callConfig; }
    OrvButtonCallRow *buttonRow() const { return m_button; }
    QComboBox *colorBox() const { return m_color; }
    QComboBox *moveBox() const { return m_move; }
    QSpinBox *displayTimeBox() const { return m_time; }
    QLineEdit *ledTextEdit() const { return m_text; }

public slots:
    void accept() override;

private:
    struct Settings
    {
        QString name;
        std::array<int, 4> volumes{};
    };
    struct Led
    {
        int color = 0;
        int move = 0;
        int time = 0;
        QString text;
        bool operator==(const Led &o) const
        {
            return color == o.color && move == o.move && time == o.time && text == o.text;
        }
    };

    void buildUi();
    void loadButtonCall();
    Settings shownSettings() const;
    Led shownLed() const;
    Led storedLed() const; // of the panel as last written (or as opened)

    OrvMic m_panel;
    QLineEdit *m_name = nullptr;
    std::array<OrvVolumeRow *, 4> m_volumes{};
    QGroupBox *m_callConfig = nullptr;
    OrvButtonCallRow *m_button = nullptr;
    QComboBox *m_color = nullptr;
    QComboBox *m_move = nullptr;
    QSpinBox *m_time = nullptr;
    QLineEdit *m_text = nullptr;
};
