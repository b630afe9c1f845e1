#pragma once

#include "OrvTerDialogFrame.h"

#include <OrvTerminal.h>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QSlider;
class QSpinBox;

// Settings of one capture unit: name, capture volume and sample rate, sent as "CapM03Set".
class OrvSetCapDialog : public OrvTerDialogFrame
{
    Q_OBJECT

public:
    static constexpr int kMaxNameLength = 32;

    explicit OrvSetCapDialog(const OrvCap &copy, QWidget *parent = nullptr);
    ~OrvSetCapDialog() override;

    // The rate of the chosen button: "General" 16000, "Advanced" 32000, "Medium " and no
    // choice 24000.
    int chosenRate() const;
    // The record as the controls show it now.
    OrvCap edited() const;

    QLineEdit *nameEdit() const { return m_name; }
    QSpinBox *volumeBox() const { return m_volume; }
    QSlider *volumeSlider() const { return m_slider; }
    QAbstractButton *rateButton(int rate) const; // 16000, 24000 or 32000; nullptr otherwise

protected:
    void onConfirm() override;

private:
    OrvCap m_record;
    QLineEdit *m_name = nullptr;
    QSpinBox *m_volume = nullptr;
    QSlider *m_slider = nullptr;
    QButtonGroup *m_rates = nullptr;
    bool m_rateChosen = false; // the operator picked a rate button
};
