#pragma once

#include "OrvTalkDialogBase.h"

#include <OrvTerminal.h>

#include <array>

class OrvCandidateTable;
class QLineEdit;
class QTabWidget;

// Settings of one m12 terminal: its name and its call, broadcast and sound-source books, each
// a list of candidates with ticks. Confirming writes the name when it changed (a refusal stops
// there), then each changed book in that order (a refused book does not stop the next one);
// the dialog closes when everything was written and stays open with the message otherwise.
class OrvM12SettingDialog : public OrvTalkDialogBase
{
    Q_OBJECT

public:
    enum Tab { CallTab = 0, BroadcastTab = 1, SoundSourceTab = 2 };

    explicit OrvM12SettingDialog(const OrvM12 &copy, QWidget *parent = nullptr);
    ~OrvM12SettingDialog() override;

    OrvM12 terminal() const { return m_m12; } // as last written (or as opened)

    QLineEdit *nameEdit() const { return m_name; }
    QTabWidget *tabs() const { return m_tabs; }
    OrvCandidateTable *callTable() const { return m_call; }
    OrvCandidateTable *broadcastTable() const { return m_broadcast; }
    OrvCandidateTable *soundSourceTable() const { return m_soundSource; }

public slots:
    void accept() override;

private:
    void buildUi();
    void loadBooks();

    OrvM12 m_m12;
    QString m_savedName;
    QLineEdit *m_name = nullptr;
    QTabWidget *m_tabs = nullptr;
    OrvCandidateTable *m_call = nullptr;
    OrvCandidateTable *m_broadcast = nullptr;
    OrvCandidateTable *m_soundSource = nullptr;
    std::array<bool, 3> m_loaded{}; // by Tab: its lists were read, so it may be written
};
