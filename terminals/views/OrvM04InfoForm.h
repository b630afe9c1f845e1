#pragma once

#include "OrvTerFormOf.h"

#include <OrvM04ListMgr.h>
#include <OrvTerminal.h>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

// The mic04 paging-panel table with its volume control (slider and press-and-hold plus and
// minus buttons).
class OrvM04InfoForm : public OrvTerFormOf<OrvM04ListMgr, OrvMic>
{
    Q_OBJECT

public:
    explicit OrvM04InfoForm(QWidget *parent = nullptr);
    ~OrvM04InfoForm() override;

    static OrvTerRow rowOf(const OrvMic &panel);

    QSlider *volumeSlider() const { return m_volSlider; }
    QToolButton *volumeUpButton() const { return m_btnUp; }
    QToolButton *volumeDownButton() const { return m_btnDown; }
    QLabel *volumeLabel() const { return m_volLabel; }

public slots:
    // Sends the slider's volume to the panels that were selected when the operator started
    // moving it (the selected ones when called directly) whose stored volume differs.
    void slot_applyVolume();

protected:
    OrvTerRow rowFor(const OrvMic &panel) const override { return rowOf(panel); }
    void openEditor(const OrvMic &copy) override;
    int removeRecord(int id) override { return m_mgr->removeTerminal(id); }
    void onSelectionChanged() override;

private:
    void syncVolume();

    QSlider *m_volSlider = nullptr;
    QToolButton *m_btnUp = nullptr;
    QToolButton *m_btnDown = nullptr;
    QLabel *m_volLabel = nullptr;
    QTimer *m_volTimer = nullptr;
    bool m_syncing = false;
    QVector<int> m_volTargets; // while a volume change settles
};
