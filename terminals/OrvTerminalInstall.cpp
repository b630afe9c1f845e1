/*
 * Builds each terminal family manager for a centre and puts it into the centre's slot. It then
 * stores a fresh terminal group holder, which the centre has no slot for, in a process-wide map
 * keyed by centre, and finally records the centre as the current one. The current-centre pointer
 * is atomic, and the map is read and written only under its own mutex.
 */
#include "OrvTerminalInstall.h"

#include "OrvCapManage.h"
#include "OrvFAlarmManage.h"
#include "OrvM02Manage.h"
#include "OrvM04Manage.h"
#include "OrvM12Manage.h"
#include "OrvMicGroupManage.h"
#include "OrvMicManage.h"
#include "OrvTerminalGroupManage.h"
#include "OrvTerminalManage.h"
#include "OrvTtsManage.h"

#include <OrvManageCenter.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Stored last in orvInstallTerminalManagers, so a non-null value belongs to a centre whose
// managers are already set.
std::atomic<OrvManageCenter *> g_center{nullptr};

struct GroupHolders
{
    std::mutex mutex;
    std::map<const OrvManageCenter *, std::unique_ptr<OrvTerminalGroupManage>> byCenter;
};

// Never destroyed, like the other process-wide objects.
GroupHolders &groupHolders()
{
    // Allocated on first use and never freed, so lookups made while statics are being torn down
    // still find a live map.
    static GroupHolders *holders = new GroupHolders;
    return *holders;
}

} // namespace

void orvInstallTerminalManagers(OrvManageCenter *center)
{
    // A null centre changes nothing: no managers are set, no holder is created, and the current
    // centre stays as it was.
    if (!center)
        return;
    using C = OrvManageCenter;
    center->setManager(C::TerminalManage, std::make_unique<OrvTerminalManage>(center));
    center->setManager(C::MicManage, std::make_unique<OrvMicManage>(center));
    center->setManager(C::CapManage, std::make_unique<OrvCapManage>(center));
    center->setManager(C::TtsManage, std::make_unique<OrvTtsManage>(center));
    center->setManager(C::M02Manage, std::make_unique<OrvM02Manage>(center));
    center->setManager(C::M04Manage, std::make_unique<OrvM04Manage>(center));
    center->setManager(C::MicGroupManage, std::make_unique<OrvMicGroupManage>(center));
    center->setManager(C::M12Manage, std::make_unique<OrvM12Manage>(center));
    center->setManager(C::FAlarmManage, std::make_unique<OrvFAlarmManage>(center));
    {
        GroupHolders &h = groupHolders();
        std::lock_guard<std::mutex> lock(h.mutex);
        // A second install for the same centre replaces its holder, which destroys the old tree
        // and leaves earlier returned pointers dangling.
        h.byCenter[center] = std::make_unique<OrvTerminalGroupManage>();
    }
    g_center.store(center);
}

OrvManageCenter *orvTerminalCenter()
{
    return g_center.load();
}

OrvTerminalGroupManage *orvTerminalGroupManage(const OrvManageCenter *center)
{
    GroupHolders &h = groupHolders();
    std::lock_guard<std::mutex> lock(h.mutex);
    auto it = h.byCenter.find(center);
    return it == h.byCenter.end() ? nullptr : it->second.get();
}
