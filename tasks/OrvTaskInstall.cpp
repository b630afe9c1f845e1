/*
 * Fills the centre's manager slots with the task managers and keeps a process-wide pointer to that
 * centre. The pointer lets the singletons find the managers later, and the store binder attaches
 * the scheme and level stores to a centre's managers.
 */
#include "OrvTaskInstall.h"

#include "LevelStore.h"
#include "OrvBroadcastManage.h"
#include "OrvLevelManage.h"
#include "OrvPlanManage.h"
#include "OrvPlayTaskManage.h"
#include "OrvRegionManage.h"
#include "OrvSchemeManage.h"
#include "OrvSsTaskManage.h"
#include "SchemeStore.h"

#include <OrvManageCenter.h>

#include <atomic>
#include <memory>

namespace {
std::atomic<OrvManageCenter *> g_center{nullptr};
}

void orvInstallTaskManagers(OrvManageCenter *center)
{
    // A null centre leaves the slots and the remembered centre as they were.
    if (!center)
        return;
    using C = OrvManageCenter;
    center->setManager(C::BroadcastManage, std::make_unique<OrvBroadcastManage>());
    center->setManager(C::RegionManage, std::make_unique<OrvRegionManage>(center));
    center->setManager(C::LevelManage, std::make_unique<OrvLevelManage>());
    center->setManager(C::PlayTaskManage, std::make_unique<OrvPlayTaskManage>());
    center->setManager(C::PlanManage, std::make_unique<OrvPlanManage>());
    center->setManager(C::SsTaskManage, std::make_unique<OrvSsTaskManage>(center));
    center->setManager(C::SchemeManage, std::make_unique<OrvSchemeManage>(center));
    // Stored after every slot is filled, so a reader that sees this centre also finds all seven
    // managers. The atomic lets other threads read it.
    g_center.store(center);
}

OrvManageCenter *orvTasksCenter()
{
    return g_center.load();
}

void orvBindTaskStores(OrvManageCenter *center)
{
    SchemeStore::instance()->bind(center);
    LevelStore::instance()->bind(center);
}
