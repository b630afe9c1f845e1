#include "OrvNetLosssHandle.h"

#include <BaseMessageDialog.h>
#include <OrvJson.h>
#include <OrvManageCenter.h>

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

void OrvNetLosssHandle::slot_netloss()
{
    if (m_unattended)
        return;
    if (m_lossShown)
        return; // one session ends once
    m_lossShown = true;
    BaseMessageDialog dialog(QStringLiteral("提示"), QStringLiteral("连接超时，请重新登陆!"), 1);
    dialog.exec();
    QApplication::closeAllWindows();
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
