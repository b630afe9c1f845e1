/*
 * Pairs a slider and a spin box over 0 to 100 so that moving either one moves the other. Changes
 * are reported only from the spin box, which also holds the value that is read and set from
 * outside.
 */
#include "OrvVolumeRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

OrvVolumeRow::OrvVolumeRow(const QString &label, QWidget *parent) : QWidget(parent)
{
    m_label = new QLabel(label, this);
    m_label->setMinimumWidth(110);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(kMin, kMax);
    m_slider->setMinimumWidth(180);
    m_spin = new QSpinBox(this);
    m_spin->setRange(kMin, kMax);
    m_spin->setMinimumWidth(64);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_label);
    // Only the slider stretches when the row widens.
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_spin);

    // Setting the value a control already has emits nothing, so the pair cannot loop.
    connect(m_slider, &QSlider::valueChanged, m_spin, &QSpinBox::setValue);
    connect(m_spin, QOverload<int>::of(&QSpinBox::valueChanged), m_slider, &QSlider::setValue);
    connect(m_spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &OrvVolumeRow::valueChanged);
}

int OrvVolumeRow::value() const
{
    return m_spin->value();
}

void OrvVolumeRow::setValue(int value)
{
    // Out-of-range input is clamped first: setValue(130) shows 100 and setValue(-5) shows 0.
    m_spin->setValue(qBound(kMin, value, kMax));
}
