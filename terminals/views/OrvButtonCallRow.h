#pragma once

#include "OrvTalkCandidates.h"

#include <OrvM02Manage.h>

#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

// One call button of a paging panel: the talk station and the call service group it calls,
// each counted only while its box is ticked. A combo box is usable only while its box is
// ticked.
class OrvButtonCallRow : public QWidget
{
    Q_OBJECT

public:
    OrvButtonCallRow(const QString &label, const std::vector<OrvChoiceItem> &stations,
                     const std::vector<OrvChoiceItem> &groups, QWidget *parent = nullptr);

    // Ticks and selects what the stored binding names (0: nothing). An id that is not offered
    // leaves its combo box without a choice.
    void setBinding(int32_t mic11Id, int32_t groupId);
    OrvM02ButtonChoice choice() const;

    QCheckBox *stationBox() const { return m_stationBox; }
    QComboBox *stationCombo() const { return m_station; }
    QCheckBox *groupBox() const { return m_groupBox; }
    QComboBox *groupCombo() const { return m_group; }

    // Selects the item with that id; false when there is none.
    static bool selectId(QComboBox *combo, int32_t id);
    static int32_t currentId(const QComboBox *combo); // 0 without a choice

private:
    QCheckBox *m_stationBox = nullptr;
    QComboBox *m_station = nullptr;
    QCheckBox *m_groupBox = nullptr;
    QComboBox *m_group = nullptr;
};
