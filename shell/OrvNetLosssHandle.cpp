#include "OrvNetLosssHandle.h"

#include "OrvLoginAttempt.h"

#include <BaseMessageDialog.h>
#include <OrvJson.h>
#include <OrvManageCenter.h>
#include <OrvSessionEvents.h>

#include <QAbstractButton>
#include <QApplication>

OrvNetLosssHandle::OrvNetLosssHandle(OrvManageCenter *center, QObject *parent)
    : QObject(parent), m_center(center)
{
    connect(this, &OrvNetLosssHandle::netloss_signal, this, &OrvNetLosssHandle::slot_netloss);
    connect(this, &OrvNetLosssHandle::device_conflict_signal, this,
            &OrvNetLosssHandle::slot_device_conflict);
    if (!center)
        return;
    // Both callbacks run on the session worker; the signals reach the slots queued on the GUI
    // thread because this object lives there.
    center->setConnectionLossCallback([this] { emit netloss_signal(); });
    center->setTerminalConflictCallback([this](int, const std::string &body) {
        emit device_conflict_signal(QString::fromStdString(body));
    });
}

bool OrvNetLosssHandle::conflictText(const QString &body, QString *text)
{
    Json::Value root;
    if (!orv::parseJson(body.toStdString(), &root) || !root.isArray())
        return false;
    // The server's order and its id text ("007" stays "007"): the operator looks the terminals
    // up by what the server reports, not by a number the console derived from it.
    QString list = QStringLiteral("\r\n");
    for (const Json::Value &item : root) {
        const QString id = QString::fromStdString(orv::jsonString(item, "terminalId"));
        QString name = QString::fromStdString(orv::jsonString(item, "name"));
        if (name.isEmpty())
            name = id;
        list += QStringLiteral("  ID:") + id + QStringLiteral(" Name:") + name +
                QStringLiteral(" IP:") + QString::fromStdString(orv::jsonString(item, "ip")) +
                QStringLiteral("\r\n");
    }
    *text = QStringLiteral("设备ID冲突，请重新设置!") + QStringLiteral("\r\n") + list;
    return true;
}

QString OrvNetLosssHandle::lossText(const QString &server, const QString &reason)
{
    QString text = QStringLiteral("与服务器 %1 的连接已断开。").arg(server);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    return text + QStringLiteral("\r\n重新连接，还是退出程序?");
}

void OrvNetLosssHandle::slot_netloss()
{
    if (m_unattended)
        return;
    if (m_lossShown)
        return; // one loss, one offer
    m_lossShown = true;
    QString reason;
    for (;;) {
        if (!m_center || !offerReconnect(reason)) {
            QApplication::closeAllWindows();
            return; // the offer stays taken: the program is ending
        }
        const int outcome = reconnect();
        if (outcome == OrvLoginAttempt::Accepted)
            break;
        if (outcome == OrvLoginAttempt::Cancelled)
            reason.clear();
        else if (outcome == OrvLoginAttempt::Refused)
            // The offer cannot take another password: that needs the login dialog of a new start.
            reason = QStringLiteral("服务器拒绝了该用户名和密码，请退出后重新登录!");
        else
            reason = OrvLoginAttempt::failureText(
                static_cast<OrvLoginAttempt::Outcome>(outcome),
                QString::fromLocal8Bit(m_center->serverAddress().c_str()), m_center->serverPort(),
                m_center->loginHandler()->loginLimit());
    }
    m_lossShown = false; // the next loss is offered again
    m_center->sendSystemTimeQuery();
    emit sessionRestored();
    emit OrvSessionEvents::instance()->sessionRestored();
}

bool OrvNetLosssHandle::offerReconnect(const QString &reason)
{
    const QString server = QString::fromLocal8Bit(m_center->serverAddress().c_str()) +
                           QLatin1Char(':') + QString::number(m_center->serverPort());
    // Both buttons: confirm reconnects, cancel (and ×) quits as the console always did.
    BaseMessageDialog dialog(QStringLiteral("提示"), lossText(server, reason), 3);
    dialog.setObjectName(QStringLiteral("reconnectOffer"));
    dialog.confirmButton()->setText(QStringLiteral("重新连接"));
    dialog.cancelButton()->setText(QStringLiteral("退出"));
    return dialog.exec() == QDialog::Accepted;
}

int OrvNetLosssHandle::reconnect()
{
    OrvLoginAttempt attempt(m_center);
    BaseMessageDialog progress(QStringLiteral("提示"),
                               QStringLiteral("正在重新连接 %1…").arg(attempt.serverText()),
                               BaseMessageDialog::CancelOnly);
    progress.setObjectName(QStringLiteral("reconnectProgress"));
    attempt.start();
    connect(&progress, &QDialog::finished, &attempt, &OrvLoginAttempt::cancel);
    progress.open();
    const int outcome = attempt.wait();
    progress.disconnect(&attempt);
    progress.done(QDialog::Accepted);
    return outcome;
}

void OrvNetLosssHandle::slot_device_conflict(QString body)
{
    if (m_showing)
        return;
    QString text;
    if (!conflictText(body, &text))
        return;
    m_showing = true;
    BaseMessageDialog dialog(QStringLiteral("提示"), text, 1);
    dialog.exec();
    m_showing = false;
}
