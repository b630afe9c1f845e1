#include "OrvWindowFrame.h"

#include "OrvShadowPainter.h"
#include "OrvWidgetLook.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSize>
#include <QWidget>

#if ORV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#if ORV_HAVE_XCB
// A compositing manager owns the selection _NET_WM_CM_S<screen> of the screen it composites.
// A connection of our own keeps this free of the Qt platform plugin's internals.
bool x11CompositorRunning()
{
    int screen = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S") + QByteArray::number(screen);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    bool running = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        running = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    xcb_disconnect(c);
    return running;
}
#endif

bool detectCompositor()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
#if ORV_HAVE_XCB
        return x11CompositorRunning();
#else
        return false; // cannot ask: the border looks right everywhere, the shadow does not
#endif
    }
    // Frame buffers and remote displays of Qt's own have nobody to blend translucent windows.
    static const char *const kNoBlending[] = {"linuxfb", "vnc", "eglfs", "directfb", "minimal"};
    for (const char *p : kNoBlending) {
        if (platform == QLatin1String(p))
            return false;
    }
    // Windows, macOS, Wayland and the offscreen platform blend by themselves.
    return true;
}

} // namespace

OrvWindowFrame::Style OrvWindowFrame::style()
{
    const QByteArray forced = qgetenv("ORV_NO_COMPOSITOR").trimmed();
    if (forced == "1")
        return Plain;
    if (forced == "0")
        return Shadow;
    return compositorRunning() ? Shadow : Plain;
}

bool OrvWindowFrame::compositorRunning()
{
    static const bool running = detectCompositor();
    return running;
}

int OrvWindowFrame::margin(Style style)
{
    return style == Shadow ? OrvShadowPainter::kMargin : 1;
}

void OrvWindowFrame::apply(QWidget *window, Style style)
{
    if (!window)
        return;
    window->setAttribute(Qt::WA_TranslucentBackground, style == Shadow);
    const int m = margin(style);
    window->setContentsMargins(m, m, m, m);
}

void OrvWindowFrame::paint(QPainter &painter, const QSize &windowSize, Style style)
{
    if (style == Shadow) {
        OrvShadowPainter::paint(painter, windowSize);
        return;
    }
    if (windowSize.width() < 2 || windowSize.height() < 2)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(borderColor());
    const int w = windowSize.width();
    const int h = windowSize.height();
    // Four filled strips rather than a stroked rectangle: exact pixels at any device ratio.
    painter.drawRect(0, 0, w, 1);
    painter.drawRect(0, h - 1, w, 1);
    painter.drawRect(0, 1, 1, h - 2);
    painter.drawRect(w - 1, 1, 1, h - 2);
    painter.restore();
}

QColor OrvWindowFrame::borderColor()
{
    return QColor(QLatin1String(OrvWidgetLook::titleBarColor()));
}
