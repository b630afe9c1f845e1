// The task subsystem against the simulator: a real centre with the task managers, logged in as
// the demo administrator, adding, changing, starting, stopping and deleting a task and
// following the server's pushes; timer plans, regions and the XML documents the server pushes.
#include "../unit/test_task_support.h"

#include <LevelStore.h>
#include <OrvBroadcastManage.h>
#include <OrvPlayTaskManage.h>
#include <OrvQtViewCtrl.h>
#include <OrvQtViewSignal.h>
#include <OrvRegionListMgr.h>
#include <OrvSsTaskDataMgr.h>
#include <OrvTaskKinds.h>
#include <SchemeStore.h>
#include <SimServer.h>
#include <SimTasks.h>

#include <gtest/gtest.h>

using namespace tasktest;

namespace {

// Each test runs an in-process simulator on a system-chosen port and a centre that already has the
// task managers installed and is logged in as admin.
class TasksE2E : public ::testing::Test
{
protected:
    // The server is built from options() in the initialiser list, before SetUp starts it.
    TasksE2E() : server(options()) {}
    static sim::SimOptions options()
    {
        sim::SimOptions o;
        o.port = 0;
        o.verbose = false;
        return o;
    }
    void SetUp() override
    {
        // The managers are installed before the worker starts, so they are in place for the first
        // messages after login. setUser returns 0 when it accepts the credentials.
        ASSERT_TRUE(server.start());
        orvInstallTaskManagers(&center);
        center.setServer("127.0.0.1", server.port());
        ASSERT_EQ(center.setUser("admin", "admin123"), 0);
        center.startWorker();
        // The wait ends on either state, so a refused login fails at once instead of after the
        // full 8 seconds. The following ASSERT_EQ then tells the two outcomes apart.
        ASSERT_TRUE(processUntil(
            [&] { return center.state() == StateLoggedIn || center.state() == StateClosed; },
            8000));
        ASSERT_EQ(center.state(), StateLoggedIn);
    }
    void TearDown() override
    {
        // The worker is stopped before the server's protocol violations are read. v.front() is
        // only evaluated when the expectation fails, that is when v is not empty.
        center.stopWorker();
        const std::vector<std::string> v = server.violations();
        EXPECT_TRUE(v.empty()) << v.front();
    }

    // The search runs over a snapshot copy and copies the first task with that name into *out.
    // When no task matches, *out is left unchanged and false is returned.
    static bool byName(const OrvSsTaskDataMgr &mgr, const std::string &name, SoundSourceTask *out)
    {
        for (const SoundSourceTask &t : mgr.snapshot()) {
            if (t.name == name) {
                *out = t;
                return true;
            }
        }
        return false;
    }

    sim::SimServer server;
    OrvManageCenter center;
};

TEST_F(TasksE2E, TaskLifeFollowsThePushes)
{
    OrvSsTaskDataMgr mgr(&center);
    SignalLog log;
    log.watch(&mgr, &OrvSsTaskDataMgr::gotTaskList, "list");
    log.watch(&mgr, &OrvSsTaskDataMgr::taskChanged, "changed");
    log.watch(&mgr, &OrvSsTaskDataMgr::taskDeleted, "deleted");
    log.watch(&mgr, &OrvSsTaskDataMgr::taskDeleteFailed, "failed");

    // The demo data's task count is the baseline that the add and the delete are measured against.
    ASSERT_EQ(mgr.requestList(), RequestAccepted);
    ASSERT_TRUE(processUntil([&] { return log.count("list") == 1; }));
    const size_t demoTasks = mgr.snapshot().size();
    ASSERT_GT(demoTasks, 0u);

    // Add: a manual text-to-speech task; the stored row comes back as a push.
    SoundSourceTask t;
    t.name = "E2E 手动任务";
    t.sourceCategory = SsCategoryManual;
    t.sourceType = SsSourceTts;
    t.sourceContent = "Attention please";
    t.playVol = 75;
    t.week = 31;
    // Terminals are sent as space-separated text. The stored row comes back with them as the list
    // {1, 2}, as checked below.
    t.terminalId = "1 2";
    ASSERT_EQ(mgr.send(t, SsTaskAdd), RequestAccepted);
    // t is overwritten with the stored row, so every later step uses the Id the server assigned.
    ASSERT_TRUE(processUntil([&] { return byName(mgr, t.name, &t); }));
    EXPECT_GT(t.id, 0);
    EXPECT_EQ(t.status, SsStatusIdle);
    EXPECT_EQ(t.terminals, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(mgr.snapshot().size(), demoTasks + 1);
    ASSERT_TRUE(processUntil([&] { return log.count("changed") > 0; }));
    EXPECT_EQ(log.last("changed").number, t.id);

    // Modify: the same Id, the new values.
    SoundSourceTask edited = t;
    edited.playVol = 40;
    edited.playTimes = 0;
    edited.duration = 90;
    ASSERT_EQ(mgr.send(edited, SsTaskModify), RequestAccepted);
    // Modify keeps the Id, so the task is found at once. The wait is for the push that carries the
    // new volume.
    ASSERT_TRUE(processUntil([&] { return mgr.find(t.id, &t) && t.playVol == 40; }));
    EXPECT_EQ(t.duration, 90);
    EXPECT_EQ(mgr.snapshot().size(), demoTasks + 1);

    // Start; a running task cannot be deleted, and the server's text reaches the view.
    ASSERT_EQ(mgr.send(t, SsTaskStart), RequestAccepted);
    ASSERT_TRUE(processUntil([&] { return mgr.find(t.id, &t) && t.status == SsStatusRunning; }));
    // send returns RequestRefused for the running task, and taskDeleteFailed then carries the
    // server's own message.
    EXPECT_EQ(mgr.send(t, SsTaskDelete), RequestRefused);
    ASSERT_TRUE(processUntil([&] { return log.count("failed") == 1; }));
    EXPECT_EQ(log.last("failed").text, "Task is running, stop it before deleting it.");
    EXPECT_TRUE(mgr.find(t.id, &t));

    // Stop, then delete: the delete reply removes it.
    ASSERT_EQ(mgr.send(t, SsTaskStop), RequestAccepted);
    ASSERT_TRUE(processUntil([&] { return mgr.find(t.id, &t) && t.status == SsStatusIdle; }));
    ASSERT_EQ(mgr.send(t, SsTaskDelete), RequestAccepted);
    ASSERT_TRUE(processUntil([&] { return log.count("deleted") == 1; }));
    EXPECT_EQ(log.last("deleted").number, t.id);
    EXPECT_FALSE(mgr.find(t.id, &t));
    EXPECT_EQ(mgr.snapshot().size(), demoTasks);
    // After the delete reply, the manager no longer holds a pending delete Id.
    EXPECT_EQ(mgr.pendingDeleteId(), 0);

    // A fresh list agrees with what the pushes built.
    ASSERT_EQ(mgr.requestList(), RequestAccepted);
    ASSERT_TRUE(processUntil([&] { return log.count("list") == 2; }));
    EXPECT_EQ(mgr.snapshot().size(), demoTasks);
}

TEST_F(TasksE2E, TimerPlansThroughTheSchemeStore)
{
    SchemeStore store(&center);
    SignalLog log;
    // Plan lists are reported through the haveTerminals signal of view controller 0, logged here
    // as "list".
    log.watch(store.viewController(0)->signalObject(), &OrvQtViewSignal::haveTerminals, "list");
    std::vector<OrvScheme> plans;
    // The first call only starts the request. list returns true once the listener has stored the
    // plans.
    EXPECT_FALSE(store.list(0, &plans)); // asked for now, delivered through the listener
    ASSERT_TRUE(processUntil([&] { return store.list(0, &plans); }));
    ASSERT_TRUE(processUntil([&] { return log.count("list") == 1; }));
    OrvScheme plan;
    // Plan Id 1 is the default plan in the demo data.
    ASSERT_TRUE(store.find(1, 0, &plan));
    const size_t demoPlans = plans.size();

    // Add: the push brings the stored plan with its Id.
    OrvScheme fresh;
    fresh.name = "E2E 方案";
    fresh.comment = "made by the test";
    ASSERT_EQ(store.add(fresh, 0), RequestAccepted);
    // Each call refreshes plans from the store before searching, so it sees the state left by the
    // latest push.
    auto findByName = [&](OrvScheme *out) {
        store.list(0, &plans);
        for (const OrvScheme &s : plans) {
            if (s.name == fresh.name) {
                *out = s;
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(processUntil([&] { return findByName(&fresh); }));
    // Id 1 belongs to the default plan, so a new plan must get a larger Id.
    EXPECT_GT(fresh.id, 1);
    EXPECT_EQ(fresh.enable, 1);

    // Toggle twice: disabled, then enabled again, each confirmed by a push.
    ASSERT_EQ(store.toggle(&fresh, 0), RequestAccepted);
    ASSERT_TRUE(processUntil([&] { return store.find(fresh.id, 0, &plan) && plan.enable == 0; }));
    ASSERT_EQ(store.toggle(&fresh, 0), RequestAccepted);
    ASSERT_TRUE(processUntil([&] { return store.find(fresh.id, 0, &plan) && plan.enable == 1; }));

    // The default plan stays; the new one goes.
    OrvScheme defaultPlan;
    ASSERT_TRUE(store.find(1, 0, &defaultPlan));
    // The default plan cannot be removed. The new plan is removed with no wait, and find already
    // misses it on the next line.
    EXPECT_EQ(store.remove(defaultPlan, 0), RequestRefused);
    ASSERT_EQ(store.remove(fresh, 0), RequestAccepted);
    EXPECT_FALSE(store.find(fresh.id, 0, &plan));
    EXPECT_TRUE(store.find(1, 0, &plan));
    store.list(0, &plans);
    EXPECT_EQ(plans.size(), demoPlans);
}

TEST_F(TasksE2E, RegionsAddChangeDelete)
{
    OrvRegionListMgr mgr(&center);
    SignalLog log;
    log.watch(&mgr, &OrvRegionListMgr::gotRegionList, "list");
    ASSERT_EQ(mgr.requestList(), RequestAccepted);
    ASSERT_TRUE(processUntil([&] { return log.count("list") == 1; }));
    const size_t demoRegions = mgr.regions().size();

    OrvRegion r;
    r.name = "E2E 区域";
    r.terminals = {1, 2};
    ASSERT_EQ(mgr.send(r, RegionAdd), RequestAccepted);
    // The list asked for after the add names the region with the server's Id.
    ASSERT_TRUE(processUntil([&] { return log.count("list") == 2; }));
    OrvRegion stored;
    bool found = false;
    // If several regions share the name, the loop keeps the last one.
    for (const OrvRegion &x : mgr.regions()) {
        if (x.name == r.name) {
            stored = x;
            found = true;
        }
    }
    ASSERT_TRUE(found);
    EXPECT_GT(stored.id, 0);
    EXPECT_EQ(stored.terminals, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(mgr.regions().size(), demoRegions + 1);

    stored.terminals = {2};
    ASSERT_EQ(mgr.send(stored, RegionModify), RequestAccepted);
    OrvRegion check;
    // The modify is checked with no wait; find already returns the changed terminals.
    ASSERT_TRUE(mgr.find(stored.id, &check));
    // terminalIdText renders the terminal list as text, so {2} becomes "2".
    EXPECT_EQ(check.terminalIdText(), "2");

    ASSERT_EQ(mgr.send(stored, RegionDelete), RequestAccepted);
    EXPECT_FALSE(mgr.find(stored.id, &check));
    EXPECT_EQ(mgr.regions().size(), demoRegions);
}

TEST_F(TasksE2E, PushedXmlDocumentsReachTheirManagers)
{
    LevelStore levels(&center);
    // managerAs fetches the manager by its kind. The ASSERT below stops the test if either manager
    // is missing.
    auto *play = center.managerAs<OrvPlayTaskManage>(OrvManageCenter::PlayTaskManage);
    auto *broadcasts = center.managerAs<OrvBroadcastManage>(OrvManageCenter::BroadcastManage);
    ASSERT_TRUE(play && broadcasts);
    std::atomic<int> pushedTask{0};
    std::atomic<int> pushedBroadcasts{0};
    // The listeners are registered under this as their key. The same key removes them at the end,
    // before the captured counters go out of scope.
    play->taskListener3.set(this, [&](OrvPlayTask &t) { pushedTask = t.id; });
    broadcasts->pushListener.set(this, [&](OrvBroadcast &) { ++pushedBroadcasts; });

    sim::pushXml(server, sim::levelListXml(sim::demoLevels()));
    OrvLevel level;
    // levels.find returns 0 once the pushed level list contains level 4.
    ASSERT_TRUE(processUntil([&] { return levels.find(4, &level) == 0; }));
    EXPECT_EQ(level.name, "Emergency Paging");

    sim::pushXml(server, sim::taskXml(sim::demoPlayTasks().front()));
    // pushedTask holds the Id of the last pushed task, so the wait ends when the first demo task,
    // Id 1, has arrived.
    ASSERT_TRUE(processUntil([&] { return pushedTask.load() == 1; }));
    EXPECT_EQ(play->currentTask().name, "上课铃声");
    EXPECT_EQ(play->currentTask().files.size(), 1u);

    sim::pushXml(server, sim::broadcastListXml(sim::demoBroadcasts()));
    // Each broadcast in the pushed list calls the listener once, so the count must reach the size
    // of the demo broadcast list.
    ASSERT_TRUE(processUntil(
        [&] { return pushedBroadcasts.load() == static_cast<int>(sim::demoBroadcasts().size()); }));

    play->taskListener3.clear(this);
    broadcasts->pushListener.clear(this);
}

} // namespace
