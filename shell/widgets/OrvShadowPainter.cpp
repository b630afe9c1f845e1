/*
 * Paints a drop shadow into the margin around a window from eight resource images, four sides and
 * four corners, indexed by Part. The images are loaded once and cached; paint() asks targetRects()
 * for each part's place and draws the image there, or, when that image failed to load, a gradient
 * from a fixed dark alpha at the content edge to transparent at the outer edge.
 */
#include "OrvShadowPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QSize>

#include <array>

namespace {

// Alpha of the fallback shadow where it touches the content area; the outer edge is fully
// transparent.
constexpr int kInnerAlpha = 70;

const std::array<QPixmap, OrvShadowPainter::PartCount> &shadowPixmaps()
{
    // Loaded once on the GUI thread; a failed load stays null and selects the fallback.
    static const std::array<QPixmap, OrvShadowPainter::PartCount> pixmaps = [] {
        // Indexed by the Part value, so the array order matches the enum order.
        std::array<QPixmap, OrvShadowPainter::PartCount> result;
        for (int i = 0; i < OrvShadowPainter::PartCount; ++i)
            result[i] = QPixmap(OrvShadowPainter::imagePath(OrvShadowPainter::Part(i)));
        return result;
    }();
    return pixmaps;
}

void paintFallback(QPainter &painter, OrvShadowPainter::Part part, const QRect &r)
{
    const QColor inner(0, 0, 0, kInnerAlpha);
    const QColor outer(0, 0, 0, 0);
    QLinearGradient linear;
    switch (part) {
    case OrvShadowPainter::Left:
        // QRect's right() is inclusive, so the gradient ends one pixel past it to span the whole
        // strip; Left darkens toward its right side, which meets the content.
        linear = QLinearGradient(r.left(), 0, r.right() + 1, 0);
        linear.setColorAt(0, outer);
        linear.setColorAt(1, inner);
        painter.fillRect(r, linear);
        return;
    case OrvShadowPainter::Right:
        linear = QLinearGradient(r.left(), 0, r.right() + 1, 0);
        linear.setColorAt(0, inner);
        linear.setColorAt(1, outer);
        painter.fillRect(r, linear);
        return;
    case OrvShadowPainter::Top:
        linear = QLinearGradient(0, r.top(), 0, r.bottom() + 1);
        linear.setColorAt(0, outer);
        linear.setColorAt(1, inner);
        painter.fillRect(r, linear);
        return;
    case OrvShadowPainter::Bottom:
        linear = QLinearGradient(0, r.top(), 0, r.bottom() + 1);
        linear.setColorAt(0, inner);
        linear.setColorAt(1, outer);
        painter.fillRect(r, linear);
        return;
    default: break;
    }
    // Corners fade out from the corner of the content area.
    QPointF centre;
    switch (part) {
    case OrvShadowPainter::LeftTop: centre = QPointF(r.right() + 1, r.bottom() + 1); break;
    case OrvShadowPainter::RightTop: centre = QPointF(r.left(), r.bottom() + 1); break;
    case OrvShadowPainter::LeftBottom: centre = QPointF(r.right() + 1, r.top()); break;
    // The default case is RightBottom, whose content corner is its own top-left.
    default: centre = QPointF(r.left(), r.top()); break;
    }
    // The radius equals the margin, so along each edge of the corner the fade runs the same
    // distance as in the adjoining side strip.
    QRadialGradient radial(centre, OrvShadowPainter::kMargin);
    radial.setColorAt(0, inner);
    radial.setColorAt(1, outer);
    painter.fillRect(r, radial);
}

} // namespace

QString OrvShadowPainter::imagePath(Part part)
{
    switch (part) {
    case Left: return QStringLiteral(":/images/shadow/shadow-left");
    case Right: return QStringLiteral(":/images/shadow/shadow-right");
    case Top: return QStringLiteral(":/images/shadow/shadow-top");
    case Bottom: return QStringLiteral(":/images/shadow/shadow-bottom");
    case LeftTop: return QStringLiteral(":/images/shadow/shadow-left-top");
    case RightTop: return QStringLiteral(":/images/shadow/shadow-right-top");
    case LeftBottom: return QStringLiteral(":/images/shadow/shadow-left-bottom");
    case RightBottom: return QStringLiteral(":/images/shadow/shadow-right-bottom");
    case PartCount: break;
    }
    return QString();
}

QVector<QRect> OrvShadowPainter::targetRects(const QSize &windowSize)
{
    const int w = windowSize.width();
    const int h = windowSize.height();
    const int m = kMargin;
    QVector<QRect> rects(PartCount);
    // The sides are 11 rather than 12 pixels shorter than the window, so they overlap the
    // following corner by one pixel and never leave a seam.
    rects[Left] = QRect(0, m, m, h - 11);
    rects[Right] = QRect(w - m, m, m, h - 11);
    // Worked: for a 200 by 100 window, Top starts at x = kMargin and is 189 wide, while Left and
    // Right are 89 high.
    rects[Top] = QRect(m, 0, w - 11, m);
    rects[Bottom] = QRect(m, h - m, w - 11, m);
    rects[LeftTop] = QRect(0, 0, m, m);
    rects[RightTop] = QRect(w - m, 0, m, m);
    rects[LeftBottom] = QRect(0, h - m, m, m);
    rects[RightBottom] = QRect(w - m, h - m, m, m);
    return rects;
}

void OrvShadowPainter::paint(QPainter &painter, const QSize &windowSize)
{
    // A smaller window would give side strips of zero or negative length, so nothing is painted.
    if (windowSize.width() < 2 * kMargin || windowSize.height() < 2 * kMargin)
        return;
    const QVector<QRect> rects = targetRects(windowSize);
    const auto &pixmaps = shadowPixmaps();
    for (int i = 0; i < PartCount; ++i) {
        // Each part falls back on its own, so one missing image does not change how the others are
        // drawn.
        if (!pixmaps[i].isNull())
            painter.drawPixmap(rects[i], pixmaps[i]);
        else
            paintFallback(painter, Part(i), rects[i]);
    }
}
