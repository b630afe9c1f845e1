/*
 * Keeps the single hub in an atomic global; create builds it on its first call, and later calls
 * return the same hub and ignore their centre.
 */
#include "OrvViewHub.h"

#include "OrvCreateViewCtrMgr.h"
#include "OrvQtViewCtrl.h"

#include <atomic>

namespace {
std::atomic<OrvViewHub *> g_hub{nullptr};
}

OrvViewHub::OrvViewHub(OrvManageCenter *center)
    : m_center(center), m_firstController(OrvCreateViewCtrMgr::instance().createController())
{}

OrvViewHub *OrvViewHub::create(OrvManageCenter *center)
{
    OrvViewHub *hub = g_hub.load();
    if (!hub) {
        hub = new OrvViewHub(center); // never destroyed
        g_hub.store(hub);
    }
    return hub;
}

OrvViewHub *OrvViewHub::instance()
{
    return g_hub.load();
}

void OrvViewHub::wire(Wiring wiring)
{
    if (!wiring)
        return;
    // With a null centre the wiring is only stored, not run.
    if (m_center)
        wiring(m_center);
    m_wirings.push_back(std::move(wiring));
}
