#pragma once

#include <QColor>

class QPainter;
class QSize;
class QWidget;

// How a frameless window draws its edge. A soft shadow needs a compositing window manager to
// blend the translucent margin; without one (plain X servers, many remote desktops) that margin
// comes out as a thick black frame, so such windows get a plain one-pixel border instead.
class OrvWindowFrame
{
public:
    enum Style { Shadow, Plain };

    // The style every frameless window of the process uses. ORV_NO_COMPOSITOR=1 forces the
    // plain border and ORV_NO_COMPOSITOR=0 the shadow; otherwise the platform decides.
    static Style style();
    // Whether the display blends translucent windows; asked once and remembered.
    static bool compositorRunning();

    // Width of the edge, on every side of the window.
    static int margin(Style style);
    // Sets the translucency and the contents margins the style needs on a top-level window.
    static void apply(QWidget *window, Style style);
    // Paints the edge of a window of the given size.
    static void paint(QPainter &painter, const QSize &windowSize, Style style);
    static QColor borderColor();
};
