// Family managers and list managers without a server: reply routing, pushes, deliveries from
// the worker thread reaching the GUI thread as queued signals.
#include <OrvCapListMgr.h>
#include <OrvCapManage.h>
#include <OrvFAlarmListMgr.h>
#include <OrvFAlarmManage.h>
#include <OrvM02ListMgr.h>
#include <OrvM02Manage.h>
#include <OrvM04ListMgr.h>
#include <OrvM04Manage.h>
#include <OrvM12ListMgr.h>
#include <OrvM12Manage.h>
#include <OrvMicGroupListMgr.h>
#include <OrvMicGroupManage.h>
#include <OrvMicListMgr.h>
#include <OrvMicManage.h>
#include <OrvPlayTermListMgr.h>
#include <OrvTermListBase.h>
#include <OrvTerminalGroupManage.h>
#include <OrvTerminalInstall.h>
#include <OrvTerminalManage.h>
#include <OrvTtsListMgr.h>
#include <OrvTtsManage.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "../common/QtTestEnv.h"

namespace {

using orvtest::processUntil;

// Runs fn on another thread, as the session worker would, and waits for it.
void onWorker(const std::function<void()> &fn)
{
    std::thread t(fn);
    t.join();
}

// Signals recorded as text on the GUI thread, in arrival order.
class SignalLog : public QObject
{
public:
    std::vector<std::string> events;
    void add(const std::string &e)
    {
        EXPECT_EQ(QThread::currentThread(), thread()); // delivered on the receiver's thread
        events.push_back(e);
    }
    std::string joined() const
    {
        std::string s;
        for (const std::string &e : events)
            s += e + " ";
        return s;
    }
};

class TerminalListMgrTest : public ::testing::Test
{
protected:
    TerminalListMgrTest() { orvInstallTerminalManagers(&center); }
    template <class M> M *mgr(int slot) { return center.managerAs<M>(slot); }
    bool pushTo(const std::string &key, const std::string &body)
    {
        bool taken = false;
        onWorker([&] {
            for (int s = 0; s < OrvManageCenter::ManagerCount && !taken; ++s) {
                if (OrvBaseMgr *m = center.manager(s))
                    taken = m->onPush(key, body);
            }
        });
        return taken;
    }
    void replyAll(RequestKind kind, const std::string &body, bool ok = true)
    {
        onWorker([&] {
            for (int s = 0; s < OrvManageCenter::ManagerCount; ++s) {
                if (OrvBaseMgr *m = center.manager(s)) {
                    if (ok)
                        m->onReplySuccess(kind, body);
                    else
                        m->onReplyFailure(kind, body);
                }
            }
        });
    }

    OrvManageCenter center; // outlives the list managers below
    SignalLog log;
};

TEST_F(TerminalListMgrTest, InstallFillsTheTerminalSlots)
{
    using C = OrvManageCenter;
    EXPECT_NE(mgr<OrvTerminalManage>(C::TerminalManage), nullptr);
    EXPECT_NE(mgr<OrvMicManage>(C::MicManage), nullptr);
    EXPECT_NE(mgr<OrvCapManage>(C::CapManage), nullptr);
    EXPECT_NE(mgr<OrvTtsManage>(C::TtsManage), nullptr);
    EXPECT_NE(mgr<OrvM02Manage>(C::M02Manage), nullptr);
    EXPECT_NE(mgr<OrvM04Manage>(C::M04Manage), nullptr);
    EXPECT_NE(mgr<OrvMicGroupManage>(C::MicGroupManage), nullptr);
    EXPECT_NE(mgr<OrvM12Manage>(C::M12Manage), nullptr);
    EXPECT_NE(mgr<OrvFAlarmManage>(C::FAlarmManage), nullptr);
    for (int slot :
         {C::BroadcastManage, C::RegionManage, C::LevelManage, C::PlayTaskManage, C::LogManage,
          C::ServerConfigManage, C::BackupMng, C::PlanManage, C::SsTaskManage, C::SchemeManage})
        EXPECT_EQ(center.manager(slot), nullptr) << slot;
    EXPECT_EQ(orvTerminalCenter(), &center);
    OrvTerminalGroupManage *groups = orvTerminalGroupManage(&center);
    ASSERT_NE(groups, nullptr);
    OrvTerminalGroup *root = nullptr;
    auto lock = groups->lockRoot(&root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "TerminalGroups");
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(mgr<OrvMicManage>(C::MicManage)->name(), "MIC");
    EXPECT_EQ(mgr<OrvCapManage>(C::CapManage)->name(), "CAP");
    EXPECT_EQ(mgr<OrvFAlarmManage>(C::FAlarmManage)->name(), "FAlarm");
    EXPECT_EQ(mgr<OrvTerminalManage>(C::TerminalManage)->name(), "01");
}

// Push keys match exactly; the first manager that takes one ends the offering.
TEST_F(TerminalListMgrTest, PushRouting)
{
    const struct
    {
        const char *key;
        bool taken;
    } cases[] = {{"SqlConfig_mic11", true},
                 {"SqlConfig_mic1", false},
                 {"SqlConfig_mic111", false},
                 {"SqlConfig_ mic11", false},
                 {"SqlConfig_MIC11", false},
                 {"SqlConfig_mic02", true},
                 {"SqlConfig_mic04", true},
                 {"SqlConfig_m12", true},
                 {"SqlConfig_capm03", true},
                 {"SqlConfig_firealarm", true},
                 {"SqlConfig_ipamp", true},
                 {"SqlConfig_tts01", true},
                 {"SqlConfig_callservergroup", true},
                 {"SqlConfig_timerplan", false},
                 {"SqlConfig_", false}};
    for (const auto &c : cases)
        EXPECT_EQ(pushTo(c.key, "[]"), c.taken) << c.key;
}

TEST_F(TerminalListMgrTest, PushedRowsEachBecomeOneUpdate)
{
    auto *m = mgr<OrvMicManage>(OrvManageCenter::MicManage);
    std::vector<std::string> seen;
    m->terminalUpdate.set(this, [&](OrvMic &mic) { seen.push_back(mic.name); });
    EXPECT_TRUE(pushTo("SqlConfig_mic11",
                       R"([{"terminalId":"4","name":"b"},{"terminalId":"2","name":"a"}])"));
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "a"}));
    seen.clear();
    EXPECT_TRUE(pushTo("SqlConfig_mic11", "garbage")); // ours, but nothing to deliver
    EXPECT_TRUE(seen.empty());
    m->terminalUpdate.clear(this);
}

TEST_F(TerminalListMgrTest, MicListManagerFollowsListOneStationAndPushes)
{
    OrvMicListMgr list(&center);
    QObject::connect(&list, &OrvMicListMgr::gotMicList, &log, [&] { log.add("list"); });
    QObject::connect(&list, &OrvMicListMgr::micChanged, &log,
                     [&](int id) { log.add("changed" + std::to_string(id)); });
    QObject::connect(&list, &OrvMicListMgr::micDeleted, &log,
                     [&](int id) { log.add("deleted" + std::to_string(id)); });

    // A push before the first list has nowhere to go.
    pushTo("SqlConfig_mic11", R"([{"terminalId":"9","name":"early"}])");
    replyAll(262, R"([{"terminalId":"3","name":"A","type":"Mic11","status":"1"},)"
                  R"({"terminalId":"1","name":"","type":"Mic11"}])");
    ASSERT_TRUE(processUntil([&] { return log.events.size() >= 1; }));
    EXPECT_EQ(list.count(), 2u);
    EXPECT_FALSE(list.find(9));
    EXPECT_EQ(list.find(1)->name, "M11_1");

    pushTo("SqlConfig_mic11", R"([{"terminalId":"3","name":"A2","status":"0"}])");
    replyAll(263, R"([{"terminalId":"7","name":"New"},{"terminalId":"8","name":"ignored"}])");
    onWorker([&] { mgr<OrvMicManage>(OrvManageCenter::MicManage)->onDeleteMessage("MIC", 1); });
    ASSERT_TRUE(processUntil([&] { return log.events.size() >= 4; }));
    EXPECT_EQ(log.joined(), "list changed3 changed7 deleted1 ");
    std::vector<int> ids;
    for (const OrvMic &m : list.records())
        ids.push_back(m.terminalId);
    EXPECT_EQ(ids, (std::vector<int>{3, 7})); // the replaced station moved to the end
    EXPECT_EQ(list.find(3)->name, "A2");
    EXPECT_FALSE(list.find(8));

    // Replies of other families, and the refused list, leave the registry alone.
    replyAll(228, R"([{"terminalId":"50"}])");
    replyAll(262, R"([{"terminalId":"60"}])", false);
    replyAll(262, "not json");
    EXPECT_EQ(list.count(), 2u);
}

TEST_F(TerminalListMgrTest, MicBooksAndCandidatesGoToTheirSlots)
{
    OrvMicListMgr list(&center);
    replyAll(272, R"([{"terminalId":"3","monitorId":"12","monitorType":"5","orderId":"1"}])");
    replyAll(269, R"([{"terminalId":"12","name":"P","type":"Mic02","exten":"812"}])");
    replyAll(274, R"([{"terminalId":"3","sourceId":"4","orderId":"2"},)"
                  R"({"terminalId":"3","sourceId":"6","orderId":"1"}])");
    const std::vector<OrvBookEntry> monitor = list.bookList(272);
    ASSERT_EQ(monitor.size(), 1u);
    EXPECT_EQ(monitor[0].targetId, 12);
    EXPECT_EQ(monitor[0].targetType, 5);
    ASSERT_EQ(list.bookList(274).size(), 2u);
    EXPECT_EQ(list.bookList(274)[1].targetId, 6);
    ASSERT_EQ(list.candidateList(269).size(), 1u);
    EXPECT_EQ(list.candidateList(269)[0].exten, "812");
    EXPECT_TRUE(list.bookList(276).empty());
    // A later reply of the same kind replaces the list; an unparsable one keeps it.
    replyAll(272, "[]");
    EXPECT_TRUE(list.bookList(272).empty());
    replyAll(274, "{oops");
    EXPECT_EQ(list.bookList(274).size(), 2u);
}

// The m12 family answers to its own kinds only: a fire-alarm list reply (289) must not become
// an m12 list.
TEST_F(TerminalListMgrTest, FamiliesTakeOnlyTheirOwnKinds)
{
    OrvM12ListMgr m12(&center);
    OrvFAlarmListMgr alarms(&center);
    replyAll(278, R"([{"terminalId":"18","name":"Gate","type":"M12"}])");
    replyAll(289, R"([{"terminalId":"9","name":"Fire","broadcast":"A#$%3"}])");
    ASSERT_EQ(m12.count(), 1u);
    EXPECT_EQ(m12.find(18)->name, "Gate");
    ASSERT_EQ(alarms.count(), 1u);
    EXPECT_EQ(alarms.find(9)->broadcast, "A#$%3");
    EXPECT_EQ(mgr<OrvM12Manage>(OrvManageCenter::M12Manage)->hasKind(289), -1);
    EXPECT_EQ(mgr<OrvM12Manage>(OrvManageCenter::M12Manage)->hasKind(288), 0);
    EXPECT_EQ(mgr<OrvFAlarmManage>(OrvManageCenter::FAlarmManage)->hasKind(293), 0);
    EXPECT_EQ(mgr<OrvCapManage>(OrvManageCenter::CapManage)->hasKind(78), 0);
    EXPECT_EQ(mgr<OrvMicManage>(OrvManageCenter::MicManage)->hasKind(277), 0);
}

// Every family removes with kind 7; the amplifier registry hears only about its own removals.
TEST_F(TerminalListMgrTest, RemovalAnswerReachesOnlyTheSender)
{
    OrvPlayTermListMgr amps(&center);
    int errors = 0;
    QObject::connect(&amps, &OrvPlayTermListMgr::delTermError, &log, [&] { ++errors; });
    replyAll(7, "{\"Result\":\"mic removed\"}");
    QCoreApplication::processEvents();
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(amps.lastRemoveAnswer(), "");
}

TEST_F(TerminalListMgrTest, AmplifierRegistrySortsAndKeepsLocalFields)
{
    OrvPlayTermListMgr amps(&center);
    QObject::connect(&amps, &OrvPlayTermListMgr::gotPlayTermList, &log, [&] { log.add("list"); });
    QObject::connect(&amps, &OrvPlayTermListMgr::playTermChanged, &log,
                     [&](int id) { log.add("changed" + std::to_string(id)); });

    OrvTerminal early;
    early.terminalId = 1;
    EXPECT_EQ(amps.addOne(early), -1); // not filled yet
    EXPECT_EQ(amps.removeOne(1), -1);

    replyAll(3, R"([{"terminalId":"30","name":"c"},{"terminalId":"10","name":"a"},)"
                R"({"terminalId":"20","name":"b","input":"2"}])");
    ASSERT_TRUE(processUntil([&] { return !log.events.empty(); }));
    auto ids = [&] {
        std::vector<int> v;
        for (const OrvTerminal &t : amps.records())
            v.push_back(t.terminalId);
        return v;
    };
    EXPECT_EQ(ids(), (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(amps.find(20)->input);

    // A pushed unknown amplifier is added at its sorted place; a known one is replaced in place.
    ASSERT_TRUE(amps.addOne(early) == 0);
    EXPECT_EQ(amps.removeOne(1), 0);
    EXPECT_TRUE(amps.find(20));
    OrvTerminal powered;
    ASSERT_TRUE(amps.get(20, &powered));
    powered.powerSwitch = 1;
    powered.maxVol = 80;
    amps.fillList({amps.find(10).value(), powered, amps.find(30).value()});
    log.events.clear();
    pushTo("SqlConfig_ipamp", R"([{"terminalId":"15","name":"new"},)"
                              R"({"terminalId":"20","name":"b2","status":"1"}])");
    ASSERT_TRUE(processUntil([&] { return log.events.size() >= 2; }));
    EXPECT_EQ(log.joined(), "list changed20 ");
    EXPECT_EQ(ids(), (std::vector<int>{10, 15, 20, 30}));
    const OrvTerminal after = amps.find(20).value();
    EXPECT_EQ(after.name, "b2");
    EXPECT_EQ(after.powerSwitch, 1); // rows never carry the switch the console set
    EXPECT_EQ(after.maxVol, 80);

    // An empty list still counts as a list.
    log.events.clear();
    replyAll(3, "[]");
    ASSERT_TRUE(processUntil([&] { return !log.events.empty(); }));
    EXPECT_EQ(log.joined(), "list ");
    EXPECT_EQ(amps.count(), 0u);
}

TEST_F(TerminalListMgrTest, PanelsCaptureTtsGroupsFollowTheirReplies)
{
    OrvM02ListMgr m02(&center);
    OrvM04ListMgr m04(&center);
    OrvCapListMgr caps(&center);
    OrvTtsListMgr tts(&center);
    OrvMicGroupListMgr groups(&center);
    QObject::connect(&m02, &OrvM02ListMgr::gotM02BtnCallList, &log, [&] { log.add("calls"); });
    QObject::connect(&caps, &OrvCapListMgr::capChanged, &log,
                     [&](int id) { log.add("cap" + std::to_string(id)); });
    QObject::connect(&tts, &OrvTtsListMgr::TTsChanged, &log,
                     [&](int id) { log.add("tts" + std::to_string(id)); });

    replyAll(228, R"([{"terminalId":"12","type":"Mic02","ppt":"1"}])");
    replyAll(238, R"([{"terminalId":"20","type":"Mic04","ledTxt":"hi"}])");
    replyAll(75, R"([{"terminalId":"5","name":"A","capSamplerate":"16000"}])");
    replyAll(254, R"([{"terminalId":"40","name":""}])");
    replyAll(222, R"([{"groupId":"6","name":"Desk","terminalId":"4 9"}])");
    replyAll(233, R"([{"terminalId":"12","startCall":"ButtonPopUp","mic11Id":"3"}])");
    replyAll(243, R"([{"terminalId":"20","startCall":"ButtonPushDown","groupId":"2"}])");
    pushTo("SqlConfig_capm03", R"([{"terminalId":"5","name":"A2"}])");
    pushTo("SqlConfig_tts01", R"([{"terminalId":"41","name":"T"}])");
    ASSERT_TRUE(processUntil([&] { return log.events.size() >= 3; }));
    EXPECT_EQ(log.joined(), "calls cap5 tts41 ");
    EXPECT_TRUE(m02.find(12)->ppt);
    EXPECT_EQ(m02.find(12)->name, "M02_12");
    EXPECT_EQ(m04.find(20)->ledTxt, "hi");
    EXPECT_EQ(caps.find(5)->name, "A2");
    EXPECT_EQ(tts.find(40)->name, "40");
    EXPECT_EQ(tts.count(), 2u);
    ASSERT_TRUE(groups.find(6));
    EXPECT_EQ(groups.find(6)->members, (std::vector<int32_t>{4, 9}));
    ASSERT_EQ(m02.buttonCalls().size(), 1u);
    EXPECT_EQ(m02.buttonCalls()[0].mic11Id, 3);
    ASSERT_EQ(m04.buttonCalls().size(), 1u);
    EXPECT_EQ(m04.buttonCalls()[0].groupId, 2);
}

// The write bookkeeping of a list manager, driven by hand: attempts stand in for the blocking
// request, writeReplied for the reply handler on the session worker.
class WriteProbe : public OrvTermListBase<OrvTerminal>
{
public:
    WriteProbe() : OrvTermListBase(nullptr) {}
    using OrvTermListBase::writeAndApply;
    using OrvTermListBase::writeReplied;
};

// A write started during another write's wait (a timer firing inside the blocking request)
// keeps its own effect, and the first write's effect still runs once.
TEST(TerminalListMgrWrites, NestedWriteKeepsBothEffects)
{
    struct Case
    {
        const char *what;
        RequestKind outerKind;
        RequestKind innerKind;
        bool outerReplySeen; // the reply handler saw the outer reply (else it ends accepted)
        bool outerOk;
        int outerResult;
        const char *effects;
    };
    const Case cases[] = {
        {"different kinds", 5, 6, true, true, RequestAccepted, "outer inner "},
        {"same kind", 5, 5, true, true, RequestAccepted, "outer inner "},
        {"outer refused", 5, 6, true, false, RequestRefused, "inner "},
        {"outer reply not seen", 5, 6, false, true, RequestAccepted, "inner outer "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteProbe probe;
        std::string effects;
        int innerTries = 0;
        int innerResult = -9;
        auto inner = [&] {
            // First try: the outer request still holds the channel. Then its reply comes in,
            // and the inner one is sent and answered.
            if (++innerTries == 1) {
                if (c.outerReplySeen)
                    onWorker([&] { probe.writeReplied(c.outerKind, c.outerOk); });
                return int(RequestBusy);
            }
            onWorker([&] { probe.writeReplied(c.innerKind, true); });
            return int(RequestAccepted);
        };
        auto outer = [&] {
            innerResult = probe.writeAndApply(
                c.innerKind, inner, [&] { effects += "inner "; }, 0);
            return c.outerResult;
        };
        const int result = probe.writeAndApply(
            c.outerKind, outer, [&] { effects += "outer "; }, 0);
        EXPECT_EQ(result, c.outerResult);
        EXPECT_EQ(innerResult, int(RequestAccepted));
        EXPECT_EQ(innerTries, 2);
        EXPECT_EQ(effects, c.effects);
        // Nothing is left waiting: a late reply of either kind runs nothing.
        probe.writeReplied(c.outerKind, true);
        probe.writeReplied(c.innerKind, true);
        EXPECT_EQ(effects, c.effects);
    }
}

// A reply of another kind, or a refusal, runs no effect; an answered write is not answered
// twice.
TEST(TerminalListMgrWrites, RepliesMatchTheirOwnKind)
{
    WriteProbe probe;
    std::string effects;
    const int result = probe.writeAndApply(
        5,
        [&] {
            probe.writeReplied(6, true); // someone else's reply
            probe.writeReplied(5, false);
            probe.writeReplied(5, true); // a second reply of the kind: nothing waits for it
            return int(RequestRefused);
        },
        [&] { effects += "power "; }, 0);
    EXPECT_EQ(result, int(RequestRefused));
    EXPECT_EQ(effects, "");
}

// Requests without a centre or without the family's manager send nothing and answer -1.
TEST(TerminalListMgrNoCentre, RequestsAnswerMinusOne)
{
    OrvMicListMgr mic(nullptr);
    EXPECT_EQ(mic.requestList(), -1);
    EXPECT_EQ(mic.removeStation(1), -1);
    OrvManageCenter empty;
    OrvPlayTermListMgr amps(&empty);
    EXPECT_EQ(amps.requestList(), -1);
    EXPECT_EQ(amps.setPower(1, 1), -1);
    OrvMicManage orphan(nullptr);
    EXPECT_EQ(orphan.requestList(), -1);
    EXPECT_EQ(orphan.requestBookList(268, 1), -1); // a write kind is not a list
}

} // namespace
