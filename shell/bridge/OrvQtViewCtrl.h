#pragma once

#include "OrvViewBaseCtr.h"

#include <atomic>

class OrvQtViewSignal;

// Turns holder notifications into OrvQtViewSignal signals. The signal object belongs to the
// thread that built the controller (the GUI thread in practice).
class OrvQtViewCtrl : public OrvViewBaseCtr
{
public:
    OrvQtViewCtrl();
    ~OrvQtViewCtrl() override;
    OrvQtViewCtrl(const OrvQtViewCtrl &) = delete;
    OrvQtViewCtrl &operator=(const OrvQtViewCtrl &) = delete;

    void notifyListChanged() override;
    void notifyAdded(int id) override;
    void notifyRemoved(int id) override;
    void notifyUpdated(int id) override;
    // Replaces the signal object with a fresh one (dropping every connection). The old object is
    // deleted later on its own thread, so an emission in flight never hits freed memory.
    void renewSignal();

    OrvQtViewSignal *signalObject() const { return m_signal.load(); }

private:
    std::atomic<OrvQtViewSignal *> m_signal;
};
