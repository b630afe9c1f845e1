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

    // The dialog text for a conflict body (a JSON array of {terminalId, name, type, ip}): the
    // terminals in the order received, each id as its text; false when the body is not such
    // an array.
    static bool conflictText(const QString &body, QString *text);

    bool dialogShowing() const { return m_showing; }
    // While a login started from the command line runs, a lost connection shows no dialog:
    // nobody may be there to close it, and the login reports the failure itself.
    void setUnattended(bool unattended) { m_unattended = unattended; }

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
    bool m_unattended = false;
};
