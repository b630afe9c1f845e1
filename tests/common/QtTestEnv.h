#pragma once

// What GoogleTest binaries need to use the console's QObjects: one QCoreApplication for the whole
// run (queued signals need it) and a wait that lets posted events arrive.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace orvtest {

class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            m_app = new QCoreApplication(m_argc, m_argv); // lives until the process ends
    }

private:
    int m_argc = 1;
    char m_name[8] = "tests";
    char *m_argv[2] = {m_name, nullptr};
    QCoreApplication *m_app = nullptr;
};
inline ::testing::Environment *const g_qt =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Processes events until condition holds or timeoutMs pass; returns the condition.
inline bool processUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return condition();
}

} // namespace orvtest
