#pragma once

#include <QObject>

class OrvQtViewCtrl;

// Which signal of a controller a registration connects.
enum OrvViewSignalKind : int {
    ViewSignalListChanged = 0, // haveTerminals()
    ViewSignalAdded = 1,       // addTerminal()
    ViewSignalRemoved = 2,     // delTerminal(int)
    ViewSignalUpdated = 3,     // updateTerminal(int)
};

struct OrvViewRegistration
{
    OrvQtViewCtrl *controller = nullptr;
    QObject *receiver = nullptr;
    const char *slot = nullptr; // SLOT(...) signature
    int kind = ViewSignalListChanged;
};

// Process-wide factory of view controllers; created at start-up and never destroyed.
class OrvCreateViewCtrMgr
{
public:
    static OrvCreateViewCtrMgr &instance();

    // A non-zero flag asks for a kind of controller this build does not make: null.
    OrvQtViewCtrl *createController(int flag = 0);
    // -1 when the controller, its signal object or the slot is missing; otherwise connects the
    // signal selected by kind (a kind outside 0..3 connects nothing) and returns 0.
    int connect(const OrvViewRegistration &registration);

private:
    OrvCreateViewCtrMgr() = default;
};
