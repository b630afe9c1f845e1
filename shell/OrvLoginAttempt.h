#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class OrvManageCenter;

// One login of the centre with the address and user it holds, watched from the GUI thread:
// the login dialog and the reconnect after a connection loss both wait on it while the window
// stays usable, so the operator can cancel.
class OrvLoginAttempt : public QObject
{
    Q_OBJECT
public:
    enum Outcome {
        Running = 0,
        Accepted,
        Refused,     // wrong user or password
        Unreachable, // nobody accepted the connection
        NoAnswer,    // connected, no answer within the login limit
        Closed,      // connected, then the server closed the connection
        Cancelled,
    };
    static constexpr int kPollMs = 100;

    explicit OrvLoginAttempt(OrvManageCenter *center, QObject *parent = nullptr);

    // Starts the session worker (a previous one is stopped first).
    void start();
    // Stops the attempt without waiting for the worker; nothing once the outcome is known.
    void cancel();
    bool running() const { return m_outcome == Running && m_poll.isActive(); }
    Outcome outcome() const { return m_outcome; }
    // Runs a local event loop (user input included) until the outcome is known.
    Outcome wait();

    // What the operator is told about a failed outcome; empty for Accepted, Cancelled, Running.
    static QString failureText(Outcome outcome, const QString &address, int port,
                               int loginLimitSeconds);
    QString failureText() const;
    QString serverText() const; // "address:port" of the centre

signals:
    void finished(int outcome);

private:
    void poll();
    void finish(Outcome outcome);

    OrvManageCenter *m_center;
    QTimer m_poll;
    Outcome m_outcome = Running;
};
