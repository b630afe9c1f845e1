#include "MsgTips.h"

#include <QDialog>
#include <QLabel>
#include <QStyle>
#include <QTimerEvent>

namespace {
// A fresh tip has a slightly tighter corner than the kind 1 style it returns to after use.
const char kInitialWindowStyle[] =
    "background-color: #f0f9eb; border: 1px solid #3b4b54; border-radius: 6px;";
} // namespace

MsgTips::MsgTips(QWidget *host, const QRect &rect, QObject *parent)
    : QObject(parent), m_host(host), m_rect(rect)
{
    m_window = new QDialog(host, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_window->setObjectName(QStringLiteral("MsgTipsWindow"));
    m_window->setWindowOpacity(1);
    m_window->setStyleSheet(QString::fromLatin1(kInitialWindowStyle));
    m_label = new QLabel(m_window);
    m_label->setObjectName(QStringLiteral("MsgTipsLabel"));
    m_label->setStyleSheet(labelStyle());
    m_label->setMinimumWidth(m_rect.right() - m_rect.left() - 19);
    m_label->setMinimumHeight(m_rect.bottom() - m_rect.top() - 19);
    m_label->setWordWrap(true);
    placeOverHost();
}

MsgTips::~MsgTips()
{
    if (m_timerId)
        killTimer(m_timerId);
    // The window belongs to the host and may already be gone with it.
    delete m_window.data();
}

QString MsgTips::windowStyle(int kind)
{
    switch (kind) {
    case Success:
        return QStringLiteral(
            "background-color: #f0f9eb; border: 1px solid #3b4b54; border-radius: 10px;");
    case Warning:
        return QStringLiteral(
            "background-color: #fdf6ec; border: 1px solid #3b4b54; border-radius: 10px;");
    default: return QString();
    }
}

QString MsgTips::labelStyle()
{
    return QStringLiteral("color: #000000; font-size: 14px; border: 0px; margin-top: 10px; "
                          "margin-left: 10px;");
}

void MsgTips::setText(const QString &text)
{
    m_text = text;
    if (m_window)
        m_label->setText(text);
}

void MsgTips::setKind(int kind)
{
    if ((kind != Success && kind != Warning) || !m_window)
        return;
    m_kind = kind;
    m_window->setStyleSheet(windowStyle(kind));
    m_label->setStyleSheet(labelStyle());
    // A window that was never shown keeps its first style sheet's background otherwise.
    m_window->style()->unpolish(m_window);
    m_window->style()->polish(m_window);
    m_window->update();
}

void MsgTips::showTip(int msecs)
{
    if (!m_window)
        return;
    if (m_timerId)
        killTimer(m_timerId);
    m_inUse = true;
    m_label->setText(m_text);
    placeOverHost();
    m_window->show();
    m_timerId = startTimer(msecs);
}

void MsgTips::timerEvent(QTimerEvent *event)
{
    // Forms may also start the tip's timer themselves; whichever timer fires ends the tip.
    killTimer(event->timerId());
    if (m_timerId && m_timerId != event->timerId())
        killTimer(m_timerId);
    m_timerId = 0;
    if (m_window)
        m_window->hide();
    m_inUse = false;
    m_text.clear();
    if (m_window)
        m_label->clear();
    setKind(Success);
    emit updateMsgTipsGroup();
}

void MsgTips::placeOverHost()
{
    // The window is top level, so the host-local rectangle is moved to where the host is now.
    if (!m_window)
        return;
    QRect geometry = m_rect;
    if (m_host)
        geometry.moveTopLeft(m_host->mapToGlobal(m_rect.topLeft()));
    m_window->setGeometry(geometry);
}
