#pragma once

#include "OrvTerFormOf.h"

#include <OrvPlayTermListMgr.h>
#include <OrvTerminal.h>

class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

// The amplifier table with its actions: speaker check, power, volume, thresholds, defaults and
// transport.
class OrvPlayerInfoForm : public OrvTerFormOf<OrvPlayTermListMgr, OrvTerminal>
{
    Q_OBJECT

public:
    explicit OrvPlayerInfoForm(QWidget *parent = nullptr);
    ~OrvPlayerInfoForm() override;

    static OrvTerRow rowOf(const OrvTerminal &t);
    // A warning state, or a temperature above the amplifier's own threshold.
    static bool hasWarning(const OrvTerminal &t);
    // Why the amplifier is in warning (its state, its temperature); empty when it is not.
    static QString alarmCause(const OrvTerminal &t);

    QPushButton *speakerCheckButton() const { return m_btnSpeaker; }
    QPushButton *powerOnButton() const { return m_btnOpen; }
    QPushButton *powerOffButton() const { return m_btnClose; }
    QPushButton *thresholdButton() const { return m_btnThreshold; }
    QPushButton *defaultButton() const { return m_btnDefault; }
    QPushButton *transportButton() const { return m_btnTransport; }
    QSpinBox *volumeSpin() const { return m_volSpin; }
    QSlider *volumeSlider() const { return m_volSlider; }

public slots:
    void slot_speakerCheck();
    void slot_powerOn() { setPower(1); }
    void slot_powerOff() { setPower(0); }
    // Sends the volume of the spin box to the amplifiers that were selected when the operator
    // started moving it (the selected ones when called directly) whose volume differs.
    void slot_applyVolume();
    void slot_thresholds();
    void slot_defaults();
    void slot_transport();
    void slot_delTermError();

protected:
    OrvTerRow rowFor(const OrvTerminal &t) const override { return rowOf(t); }
    void openEditor(const OrvTerminal &copy) override;
    int removeRecord(int id) override;
    void onSelectionChanged() override;
    // Power and volume need every selected amplifier online.
    void restrictActions() override;

private:
    // The amplifiers of ids that are offline (status 0) or gone.
    QVector<int> offlineOf(const QVector<int> &ids);
    QString offlineReason(const QVector<int> &offline);
    void setPower(int power);
    void syncVolume();

    QPushButton *m_btnSpeaker = nullptr;
    QPushButton *m_btnOpen = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnThreshold = nullptr;
    QPushButton *m_btnDefault = nullptr;
    QPushButton *m_btnTransport = nullptr;
    QSpinBox *m_volSpin = nullptr;
    QSlider *m_volSlider = nullptr;
    QTimer *m_volTimer = nullptr;
    bool m_syncing = false;
    QVector<int> m_volTargets; // while a volume change settles
};
