#pragma once

#include <functional>
#include <mutex>
#include <vector>

class OrvManageCenter;
class OrvQtViewCtrl;

// The forms' way to the centre, and the place where data holders are wired to their managers at
// start-up. One per process, created after the centre, never destroyed.
class OrvViewHub
{
public:
    // A holder's wiring: registers its callbacks with the centre's managers.
    using Wiring = std::function<void(OrvManageCenter *)>;

    static OrvViewHub *create(OrvManageCenter *center);
    static OrvViewHub *instance(); // null before create()

    OrvManageCenter *center() const { return m_center; }
    // Registers a holder's callbacks now (when the centre exists) and remembers the wiring.
    void wire(Wiring wiring);
    // The controller handed to the first holder at creation.
    OrvQtViewCtrl *firstController() const { return m_firstController; }
    std::mutex &sharedMutex() { return m_shared; }

private:
    explicit OrvViewHub(OrvManageCenter *center);

    OrvManageCenter *m_center;
    OrvQtViewCtrl *m_firstController;
    std::vector<Wiring> m_wirings;
    std::mutex m_shared;
};
