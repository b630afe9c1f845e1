/*
 * Lays out one call button as a label, two check boxes and two combo boxes in a horizontal row.
 * Each box's toggled signal drives its combo's enabled state, so ticking through setBinding or by
 * hand also enables the combo. The combos start empty and disabled. choice() reads both ticks and
 * both ids, with 0 where a combo has nothing chosen.
 */
#include "OrvButtonCallRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QComboBox *makeCombo(const std::vector<OrvChoiceItem> &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setMinimumWidth(170);
    for (const OrvChoiceItem &item : items)
        combo->addItem(item.text, item.id);
    // Starting at index -1 makes currentId report 0 until a binding or the operator picks an item.
    // Starting disabled matches the unticked box.
    combo->setCurrentIndex(-1);
    combo->setEnabled(false);
    return combo;
}

} // namespace

OrvButtonCallRow::OrvButtonCallRow(const QString &label,
                                   const std::vector<OrvChoiceItem> &stations,
                                   const std::vector<OrvChoiceItem> &groups, QWidget *parent)
    : QWidget(parent)
{
    auto *title = new QLabel(label, this);
    title->setMinimumWidth(70);
    m_stationBox = new QCheckBox(tr("Talk Station"), this);
    m_station = makeCombo(stations, this);
    m_groupBox = new QCheckBox(tr("Call Group"), this);
    m_group = makeCombo(groups, this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(title);
    layout->addWidget(m_stationBox);
    layout->addWidget(m_station, 1);
    layout->addSpacing(10);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_group, 1);

    connect(m_stationBox, &QCheckBox::toggled, m_station, &QComboBox::setEnabled);
    connect(m_groupBox, &QCheckBox::toggled, m_group, &QComboBox::setEnabled);
}

bool OrvButtonCallRow::selectId(QComboBox *combo, int32_t id)
{
    const int index = combo->findData(id);
    combo->setCurrentIndex(index);
    return index >= 0;
}

int32_t OrvButtonCallRow::currentId(const QComboBox *combo)
{
    // An empty selection (index -1) reads as 0, the same value setBinding treats as nothing bound.
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

void OrvButtonCallRow::setBinding(int32_t mic11Id, int32_t groupId)
{
    // setChecked fires toggled, which enables or disables the combo through the constructor's
    // connect. An id of 0 or one not offered makes findData return -1, which clears the combo's
    // choice.
    m_stationBox->setChecked(mic11Id != 0);
    selectId(m_station, mic11Id);
    m_groupBox->setChecked(groupId != 0);
    selectId(m_group, groupId);
}

OrvM02ButtonChoice OrvButtonCallRow::choice() const
{
    OrvM02ButtonChoice c;
    // Tick and id are reported separately, so a ticked box with nothing chosen gives id 0.
    c.stationTicked = m_stationBox->isChecked();
    c.stationId = currentId(m_station);
    c.groupTicked = m_groupBox->isChecked();
    c.groupId = currentId(m_group);
    return c;
}
