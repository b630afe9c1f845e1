#pragma once

#include "OrvTerDialogFrame.h"

#include <OrvTerminal.h>

#include <cstdint>
#include <vector>

class QSpinBox;

// Thresholds of amplifiers: warning temperature, fan temperature and maximum volume, each sent
// with the SET "PlayTermConfig" command per amplifier and then kept in the registry.
class OrvSetAmpFormCtr : public OrvTerDialogFrame
{
    Q_OBJECT

public:
    static constexpr int kMaxTemperature = 150; // degrees Celsius

    // Shows the thresholds of copy; confirm applies them to copy's amplifier.
    explicit OrvSetAmpFormCtr(const OrvTerminal &copy, QWidget *parent = nullptr);
    ~OrvSetAmpFormCtr() override;

    // Applies the thresholds to these amplifiers instead (the table's selection, copy's
    // amplifier among them); ids the registry does not hold are left out.
    void setTargets(const std::vector<int32_t> &terminalIds);
    std::vector<int32_t> targets() const { return m_targets; }

    QSpinBox *warnTempBox() const { return m_warnTemp; }
    QSpinBox *fanTempBox() const { return m_fanTemp; }
    QSpinBox *maxVolBox() const { return m_maxVol; }

protected:
    void onConfirm() override;

private:
    OrvTerminal m_record;
    std::vector<int32_t> m_targets;
    QSpinBox *m_warnTemp = nullptr;
    QSpinBox *m_fanTemp = nullptr;
    QSpinBox *m_maxVol = nullptr;
};
