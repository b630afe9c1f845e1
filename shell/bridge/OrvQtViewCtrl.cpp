/*
 * Each holder notification becomes a signal on the current signal object, read through an atomic
 * pointer that renewSignal may swap for a fresh object.
 */
#include "OrvQtViewCtrl.h"

#include "OrvQtViewSignal.h"

OrvQtViewCtrl::OrvQtViewCtrl() : m_signal(new OrvQtViewSignal) {}

OrvQtViewCtrl::~OrvQtViewCtrl()
{
    // Exchanging in null makes any later notify skip its emit.
    delete m_signal.exchange(nullptr);
}

void OrvQtViewCtrl::notifyListChanged()
{
    if (OrvQtViewSignal *s = m_signal.load())
        emit s->haveTerminals();
}

void OrvQtViewCtrl::notifyAdded(int)
{
    // The id is dropped, since addTerminal carries no argument.
    if (OrvQtViewSignal *s = m_signal.load())
        emit s->addTerminal();
}

void OrvQtViewCtrl::notifyRemoved(int id)
{
    if (OrvQtViewSignal *s = m_signal.load())
        emit s->delTerminal(id);
}

void OrvQtViewCtrl::notifyUpdated(int id)
{
    if (OrvQtViewSignal *s = m_signal.load())
        emit s->updateTerminal(id);
}

void OrvQtViewCtrl::renewSignal()
{
    if (OrvQtViewSignal *old = m_signal.exchange(new OrvQtViewSignal))
        old->deleteLater();
}
