#pragma once

#include <QObject>
#include <QString>

class OrvManageCenter;

// Turns the two session events that need the operator into dialogs on the GUI thread: the
// connection loss and a terminal-id conflict reported by the server.
//
// A connection loss offers to reconnect or to quit. Reconnecting logs in again with the address,
// user and password the centre still holds (the password lives in memory only); the main window
// and its forms stay open, and once logged in the forms are told to ask for their lists again.
// A failed reconnect offers again, with the reason. Quitting closes every window, which ends the
// program.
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
    // The text of the reconnect offer; reason is the failure of the last reconnect, if any.
    static QString lossText(const QString &server, const QString &reason);
    // While a login started from the command line runs, a lost connection shows no dialog:
    // nobody may be there to close it, and the login reports the failure itself.
    void setUnattended(bool unattended) { m_unattended = unattended; }

signals:
    void netloss_signal();
    void device_conflict_signal(QString body);
    // Logged in again after a loss (also announced to the forms through OrvSessionEvents).
    void sessionRestored();

public slots:
    void slot_netloss();
    void slot_device_conflict(QString body);

private:
    // Shows the offer; true for 重新连接.
    bool offerReconnect(const QString &reason);
    // One reconnect with a cancellable progress message; the outcome of OrvLoginAttempt.
    int reconnect();

    OrvManageCenter *m_center;
    bool m_showing = false;
    bool m_lossShown = false;
    bool m_unattended = false;
};
