#pragma once

#include <QObject>
#include <QString>

class OrvManageCenter;

// Turns the two session events that need the operator into dialogs on the GUI thread: the
// connection loss (then every window closes and the program ends) and a terminal-id conflict
// reported by the server.
class OrvNetLosssHandle : public QObject
{
    Q_OBJECT
public:
    // Registers the centre's connection-loss and terminal-conflict callbacks.
    OrvNetLosssHandle(OrvManageCenter *center, QObject *parent = nullptr);

    // The dialog text for a conflict body (a JSON array of {terminalId, name, type, ip}),
    // sorted by terminal id; false when the body is not such an array.
    static bool conflictText(const QString &body, QString *text);

    bool dialogShowing() const { return m_showing; }

signals:
    void netloss_signal();
    void device_conflict_signal(QString body);

public slots:
    void slot_netloss();
    void slot_device_conflict(QString body);

private:
    OrvManageCenter *m_center;
    bool m_showing = false;
    bool m_lossShown = false;
};
