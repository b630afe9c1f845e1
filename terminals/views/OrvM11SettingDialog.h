#pragma once

#include "OrvTalkDialogBase.h"

#include <OrvTerminal.h>

#include <array>

class OrvCandidateTable;
class OrvOrderedBookEditor;
class OrvVolumeRow;
class QComboBox;
class QLineEdit;
class QTabWidget;

// Settings of one talk station: name, the four volumes, push-to-talk, and its monitor,
// broadcast and sound-source books. Confirming writes what changed: the settings first (a
// refusal stops there), then each changed book in that order (a refused book does not stop
// the next one). The dialog closes when everything was written and stays open with the
// message otherwise; what was written is not sent again on the next confirm.
class OrvM11SettingDialog : public OrvTalkDialogBase
{
    Q_OBJECT

public:
    enum Tab { MonitorTab = 0, BroadcastTab = 1, SoundSourceTab = 2 };
    static constexpr int kNameCells = 16;

    explicit OrvM11SettingDialog(const OrvMic &copy, QWidget *parent = nullptr);
    ~OrvM11SettingDialog() override;

    OrvMic station() const { return m_mic; } // as last written (or as opened)

    QLineEdit *nameEdit() const { return m_name; }
    OrvVolumeRow *volumeRow(int index) const; // 0 capture, 1 call, 2 bell, 3 broadcast
    QComboBox *pttBox() const { return m_ptt; }
    QTabWidget *tabs() const { return m_tabs; }
    OrvCandidateTable *monitorTable() const { return m_monitor; }
    OrvCandidateTable *broadcastTable() const { return m_broadcast; }
    OrvOrderedBookEditor *soundSourceEditor() const { return m_soundSource; }

public slots:
    void accept() override;

private:
    struct Settings
    {
        QString name;
        std::array<int, 4> volumes{};
        int pttIndex = 0;
        bool operator==(const Settings &o) const
        {
            return name == o.name && volumes == o.volumes && pttIndex == o.pttIndex;
        }
    };

    void buildUi();
    void loadBooks();
    Settings shownSettings() const;
    void showSettings(const OrvMic &mic);

    OrvMic m_mic;
    Settings m_saved;
    QLineEdit *m_name = nullptr;
    std::array<OrvVolumeRow *, 4> m_volumes{};
    QComboBox *m_ptt = nullptr;
    QTabWidget *m_tabs = nullptr;
    OrvCandidateTable *m_monitor = nullptr;
    OrvCandidateTable *m_broadcast = nullptr;
    OrvOrderedBookEditor *m_soundSource = nullptr;
    std::array<bool, 3> m_loaded{}; // by Tab: its lists were read, so it may be written
};
