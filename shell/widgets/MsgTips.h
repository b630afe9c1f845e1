#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// One pop-up notice in a stack of notices over a host widget. The tip owns a small frameless
// window that stays on top; the rectangle is in host coordinates and follows the host when
// the tip is shown.
class MsgTips : public QObject
{
    Q_OBJECT

public:
    enum Kind { Success = 1, Warning = 2 };

    MsgTips(QWidget *host, const QRect &rect, QObject *parent = nullptr);
    ~MsgTips() override;

    void setText(const QString &text);
    QString text() const { return m_text; }

    // Kind 1 (green) and 2 (amber); other kinds change nothing.
    void setKind(int kind);
    int kind() const { return m_kind; }

    bool isInUse() const { return m_inUse; }
    void setInUse(bool inUse) { m_inUse = inUse; }

    // Marks the tip in use, shows the text at the tip's place over the host and hides it again
    // after msecs milliseconds. Showing a tip again restarts its time.
    void showTip(int msecs);

    QRect rect() const { return m_rect; }
    QDialog *window() const { return m_window; }
    QLabel *label() const { return m_label; }
    int timerId() const { return m_timerId; }

    // Empty for kinds other than 1 and 2.
    static QString windowStyle(int kind);
    static QString labelStyle();

signals:
    void updateMsgTipsGroup();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void placeOverHost();

    QPointer<QWidget> m_host;
    QRect m_rect;
    QPointer<QDialog> m_window;
    QLabel *m_label = nullptr;
    QString m_text;
    int m_kind = Success;
    bool m_inUse = false;
    int m_timerId = 0;
};
