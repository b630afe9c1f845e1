#pragma once

#include <QObject>

// Session events the forms react to without knowing the shell: after the console logged in
// again following a connection loss, every open form asks for its lists again, since whatever
// changed on the server meanwhile was never pushed to it. Process-wide, GUI thread only, never
// destroyed.
class OrvSessionEvents : public QObject
{
    Q_OBJECT
public:
    static OrvSessionEvents *instance();

signals:
    void sessionRestored();

private:
    OrvSessionEvents() = default;
};
