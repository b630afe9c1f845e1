#pragma once

#include "OrvTerDialogFrame.h"

#include <cstdint>
#include <vector>

class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;

// Power-up defaults of the amplifiers: a table of every amplifier with its default volume,
// default switch and whether the defaults are applied. The volume box and the two power buttons
// set the selected rows; confirm sends the changed rows as "IpAmpDefault", one packet per set of
// values.
class OrvTerDefaultSetCtr : public OrvTerDialogFrame
{
    Q_OBJECT

public:
    enum Column { ColName = 0, ColVolume, ColPower, ColDefault, ColCount };

    explicit OrvTerDefaultSetCtr(QWidget *parent = nullptr);
    ~OrvTerDefaultSetCtr() override;

    QTableWidget *table() const { return m_table; }
    QSpinBox *volumeBox() const { return m_volume; }
    QSlider *volumeSlider() const { return m_slider; }
    QPushButton *powerOnButton() const { return m_powerOn; }
    QPushButton *powerOffButton() const { return m_powerOff; }
    // Row of an amplifier; -1 when the table has none.
    int rowOfId(int32_t terminalId) const;

public slots:
    void slot_powerOn();
    void slot_powerOff();

protected:
    void onConfirm() override;

private:
    struct Defaults
    {
        int power = 0;
        int volume = 0;
        int isDefault = 0;
        bool operator==(const Defaults &o) const
        {
            return power == o.power && volume == o.volume && isDefault == o.isDefault;
        }
    };

    void fill();
    std::vector<int> selectedRows() const;
    void setSelectedPower(int power);
    void setSelectedVolume(int volume);
    void showRow(int row);
    void selectionMoved();
    void defaultTicked(int row, int column);

    std::vector<int32_t> m_ids;     // by row
    std::vector<Defaults> m_stored; // by row: what the server has
    std::vector<Defaults> m_edited; // by row: what the table shows
    QTableWidget *m_table = nullptr;
    QSpinBox *m_volume = nullptr;
    QSlider *m_slider = nullptr;
    QPushButton *m_powerOn = nullptr;
    QPushButton *m_powerOff = nullptr;
    bool m_showing = false; // the controls are being set from the table, not by the operator
};
