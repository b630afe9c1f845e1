/*
 * Builds view controllers and connects one of a controller's four signals to a form's slot,
 * picking the signal by using the registration's kind as an index into a table of signatures.
 */
#include "OrvCreateViewCtrMgr.h"

#include "OrvQtViewCtrl.h"
#include "OrvQtViewSignal.h"

OrvCreateViewCtrMgr &OrvCreateViewCtrMgr::instance()
{
    static OrvCreateViewCtrMgr *factory = new OrvCreateViewCtrMgr; // never destroyed
    return *factory;
}

OrvQtViewCtrl *OrvCreateViewCtrMgr::createController(int flag)
{
    return flag != 0 ? nullptr : new OrvQtViewCtrl;
}

int OrvCreateViewCtrMgr::connect(const OrvViewRegistration &r)
{
    if (!r.controller || !r.controller->signalObject() || !r.slot || !r.receiver)
        return -1;
    static const char *const kSignals[] = {SIGNAL(haveTerminals()), SIGNAL(addTerminal()),
                                           SIGNAL(delTerminal(int)), SIGNAL(updateTerminal(int))};
    // Checked before indexing kSignals, so a kind outside the table connects nothing yet still
    // reports 0, unlike the -1 for missing parts.
    if (r.kind < 0 || r.kind > 3)
        return 0;
    QObject::connect(r.controller->signalObject(), kSignals[r.kind], r.receiver, r.slot,
                     Qt::AutoConnection);
    return 0;
}
