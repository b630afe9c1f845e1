/*
 * Runs the stored toggle on a left double click and consumes that event; all other events pass on
 * unchanged.
 */
#include "OrvTitleDClicked.h"

#include <QEvent>
#include <QMouseEvent>

OrvTitleDClicked::OrvTitleDClicked(std::function<void()> toggle, QObject *parent)
    : QObject(parent), m_toggle(std::move(toggle))
{}

bool OrvTitleDClicked::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_toggle) {
        m_toggle();
        // Returning true keeps the double click from reaching the title bar itself.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
