#pragma once

#include "OrvWindowFrame.h"

#include <QPainter>
#include <QWidget>

// A frameless top-level window (QDialog or QMainWindow) that draws its own edge in a margin
// around its content: a soft shadow where a compositor blends it, a one-pixel border elsewhere
// (OrvWindowFrame::style(), decided when the window is made). Derived classes build their
// content as usual; the margin is part of the window's own contents margins, so layouts from
// .ui files need no margin of their own for it.
template <typename T> class ShadowWidget : public T
{
public:
    explicit ShadowWidget(QWidget *parent = nullptr)
        : T(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowMaximizeButtonHint),
          m_frameStyle(OrvWindowFrame::style())
    {
        OrvWindowFrame::apply(this, m_frameStyle);
    }

    OrvWindowFrame::Style frameStyle() const { return m_frameStyle; }
    int frameMargin() const { return OrvWindowFrame::margin(m_frameStyle); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            OrvWindowFrame::paint(painter, this->size(), m_frameStyle);
        }
        T::paintEvent(event);
    }

private:
    OrvWindowFrame::Style m_frameStyle;
};
