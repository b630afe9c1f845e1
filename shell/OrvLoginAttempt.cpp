/*
 * Drives one login through the manage centre and turns its state into an Outcome. start launches
 * the worker and a 100 ms timer; each poll reads the centre and calls finish once a result shows,
 * which stops the timer and emits finished. wait spins a local event loop until that signal, and
 * cancel ends the attempt early with Cancelled.
 */
#include "OrvLoginAttempt.h"

#include <OrvLoginNetHandle.h>
#include <OrvManageCenter.h>

#include <QEventLoop>

OrvLoginAttempt::OrvLoginAttempt(OrvManageCenter *center, QObject *parent)
    : QObject(parent), m_center(center)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &OrvLoginAttempt::poll);
}

void OrvLoginAttempt::start()
{
    m_outcome = Running;
    m_center->startWorker();
    m_poll.start();
}

void OrvLoginAttempt::cancel()
{
    if (!running())
        return;
    // Not stopWorker: a connect under way may take its 3 s, and the window must not freeze.
    m_center->cancelWorker();
    finish(Cancelled);
}

OrvLoginAttempt::Outcome OrvLoginAttempt::wait()
{
    // running() also needs the active timer, so before start the attempt counts as not running and
    // wait returns Running at once.
    if (!running())
        return m_outcome;
    QEventLoop loop;
    connect(this, &OrvLoginAttempt::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return m_outcome;
}

void OrvLoginAttempt::poll()
{
    const int state = m_center->state();
    // Order matters: logged in wins over a refusal status, and the failure category is read only
    // once the state is closed; any other state keeps polling.
    if (state == StateLoggedIn) {
        finish(Accepted);
        return;
    }
    if (m_center->loginStatus() == LoginStatusRefused) {
        finish(Refused);
        return;
    }
    if (state != StateClosed)
        return;
    switch (m_center->loginHandler()->failure()) {
    case FailureUnreachable: finish(Unreachable); break;
    case FailureNoAnswer: finish(NoAnswer); break;
    // Any other failure value reports Closed.
    default: finish(Closed); break;
    }
}

void OrvLoginAttempt::finish(Outcome outcome)
{
    // Stopping the timer first makes running() false before handlers of finished run.
    m_poll.stop();
    m_outcome = outcome;
    emit finished(outcome);
}

QString OrvLoginAttempt::serverText() const
{
    return QString::fromLocal8Bit(m_center->serverAddress().c_str()) + QLatin1Char(':') +
           QString::number(m_center->serverPort());
}

QString OrvLoginAttempt::failureText() const
{
    return failureText(m_outcome, QString::fromLocal8Bit(m_center->serverAddress().c_str()),
                       m_center->serverPort(), m_center->loginHandler()->loginLimit());
}

QString OrvLoginAttempt::failureText(Outcome outcome, const QString &address, int port,
                                     int loginLimitSeconds)
{
    const QString server = address + QLatin1Char(':') + QString::number(port);
    switch (outcome) {
    case Refused: return QStringLiteral("用户名或者密码错误，请重新输入!");
    case Unreachable: return QStringLiteral("无法连接服务器 %1，请检查地址和端口!").arg(server);
    case NoAnswer:
        return QStringLiteral("服务器 %1 在%2秒内没有应答登录，请检查服务器后重试!")
            .arg(server)
            .arg(loginLimitSeconds);
    case Closed: return QStringLiteral("服务器 %1 关闭了连接，请检查服务器后重试!").arg(server);
    default: return QString();
    }
}
