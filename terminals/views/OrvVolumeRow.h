#pragma once

#include <QWidget>

class QLabel;
class QSlider;
class QSpinBox;

// One volume of a terminal: a label, a slider and a spin box bound both ways, 0 to 100.
class OrvVolumeRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMin = 0;
    static constexpr int kMax = 100;

    explicit OrvVolumeRow(const QString &label, QWidget *parent = nullptr);

    int value() const;
    void setValue(int value); // clamped to 0..100

    QSlider *slider() const { return m_slider; }
    QSpinBox *spinBox() const { return m_spin; }

signals:
    void valueChanged(int value);

private:
    QLabel *m_label = nullptr;
    QSlider *m_slider = nullptr;
    QSpinBox *m_spin = nullptr;
};
