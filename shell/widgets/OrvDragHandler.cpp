/*
 * Drags a top-level window by its title area: a press records where the cursor sits inside the
 * window, each move places the window so that point stays under the cursor, and a release ends the
 * drag.
 */
#include "OrvDragHandler.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

// Without an explicit parent the handler is a child of the window and is deleted with it.
OrvDragHandler::OrvDragHandler(QWidget *window, QObject *parent)
    : QObject(parent ? parent : window), m_window(window)
{}

void OrvDragHandler::attach(QWidget *titleArea)
{
    if (titleArea)
        titleArea->installEventFilter(this);
}

bool OrvDragHandler::mousePress(QMouseEvent *event)
{
    if (!m_window || event->button() != Qt::LeftButton)
        return false;
    // Worked: a window at (100, 50) pressed at global (130, 60) stores the offset (30, 10); a move
    // to (200, 90) then puts the window at (170, 80).
    const QPoint inWindow = event->globalPos() - m_window->pos();
    m_pressX = inWindow.x();
    m_pressY = inWindow.y();
    m_dragging = true;
    return true;
}

bool OrvDragHandler::mouseMove(QMouseEvent *event)
{
    // A release outside the application never reaches us; the button state tells the truth.
    if (m_dragging && !(event->buttons() & Qt::LeftButton))
        m_dragging = false;
    if (!m_dragging || !m_window)
        return false;
    m_window->move(event->globalPos() - QPoint(m_pressX, m_pressY));
    return true;
}

bool OrvDragHandler::mouseRelease(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return false;
    m_dragging = false;
    return true;
}

bool OrvDragHandler::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Returning true consumes the event, so the title widget never sees a left-button drag.
    case QEvent::MouseButtonPress: return mousePress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove: return mouseMove(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease: return mouseRelease(static_cast<QMouseEvent *>(event));
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
