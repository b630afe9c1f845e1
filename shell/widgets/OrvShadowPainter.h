#pragma once

#include <QRect>
#include <QString>
#include <QVector>

class QPainter;
class QSize;

// Paints the soft shadow that frameless windows show in their outer margin.
class OrvShadowPainter
{
public:
    // Width of the margin that holds the shadow, on every side of the window.
    static constexpr int kMargin = 6;

    enum Part { Left, Right, Top, Bottom, LeftTop, RightTop, LeftBottom, RightBottom, PartCount };

    static QString imagePath(Part part);
    // Where each part goes in a window of the given size, indexed by Part.
    static QVector<QRect> targetRects(const QSize &windowSize);
    // Draws the resource images; a part whose image is missing gets a plain gradient instead.
    static void paint(QPainter &painter, const QSize &windowSize);
};
