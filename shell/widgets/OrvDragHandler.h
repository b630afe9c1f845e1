#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QMouseEvent;
class QWidget;

// Moves a frameless window while the left mouse button drags its title area.
// Either install it on the title widget with attach(), or forward the window's own mouse
// events to mousePress(), mouseMove() and mouseRelease().
class OrvDragHandler : public QObject
{
    Q_OBJECT

public:
    explicit OrvDragHandler(QWidget *window, QObject *parent = nullptr);

    // Installs the handler as an event filter on the widget that acts as the title area.
    void attach(QWidget *titleArea);

    // Each returns true when the event was used for dragging.
    bool mousePress(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);

    bool isDragging() const { return m_dragging; }
    QWidget *window() const { return m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_dragging = false;
};
