/*
 * Shows the application busy cursor only when a blocking wait outlasts a delay. One shared counter
 * tracks nested waits: the first start arms a single-shot timer, and the matching last end stops
 * it and removes the cursor if it was shown.
 */
#include "OrvBusyCursor.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

namespace {

struct BusyCursor
{
    int depth = 0;
    bool shown = false;
    QTimer *timer = nullptr;
};

BusyCursor &busy()
{
    static BusyCursor state;
    return state;
}

} // namespace

void OrvBusyCursor::onBlockingWait(bool waiting)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app) || QThread::currentThread() != app->thread())
        return;
    BusyCursor &b = busy();
    if (waiting) {
        // Only the outermost wait arms the timer; inner waits just count.
        if (b.depth++ > 0)
            return;
        if (!b.timer) {
            b.timer = new QTimer(app);
            b.timer->setSingleShot(true);
            b.timer->setInterval(OrvBusyCursor::kDelayMs);
            QObject::connect(b.timer, &QTimer::timeout, app, [] {
                BusyCursor &state = busy();
                if (state.depth > 0 && !state.shown) {
                    state.shown = true;
                    QApplication::setOverrideCursor(Qt::BusyCursor);
                }
            });
        }
        b.timer->start();
        return;
    }
    // An end without a matching start is ignored, so depth never goes negative.
    if (b.depth == 0 || --b.depth > 0)
        return;
    if (b.timer)
        b.timer->stop();
    // shown pairs each restoreOverrideCursor() with exactly the one setOverrideCursor() the timer
    // made.
    if (b.shown) {
        b.shown = false;
        QApplication::restoreOverrideCursor();
    }
}
