#pragma once

#include "OrvShadowPainter.h"

#include <QPainter>
#include <QWidget>

// A frameless, translucent top-level window (QDialog or QMainWindow) that keeps a margin of
// OrvShadowPainter::kMargin pixels around its content and paints its own shadow there.
// Derived classes build their content as usual; the margin is part of the window's own
// contents margins, so layouts from .ui files need no margin of their own for it.
template <typename T> class ShadowWidget : public T
{
public:
    explicit ShadowWidget(QWidget *parent = nullptr)
        : T(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowMaximizeButtonHint)
    {
        this->setAttribute(Qt::WA_TranslucentBackground);
        const int m = OrvShadowPainter::kMargin;
        this->setContentsMargins(m, m, m, m);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            OrvShadowPainter::paint(painter, this->size());
        }
        T::paintEvent(event);
    }
};
