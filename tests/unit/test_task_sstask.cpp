// Sound-source tasks: rows, request bodies, the manager's reply and push paths, and the data
// manager that keeps the list for the task pages.
#include "test_task_support.h"

#include <OrvSsTaskDataMgr.h>
#include <OrvSsTaskManage.h>
#include <OrvTaskKinds.h>

#include <gtest/gtest.h>

using namespace tasktest;

namespace {

std::string row(int id, const std::string &name, const std::string &extra = "")
{
    // Builds one row object with sourceId as a string; extra is spliced in before the closing
    // brace, so it must begin with a comma. For example, row(4, "") gives
    // {"sourceId":"4","name":""}.
    return R"({"sourceId":")" + std::to_string(id) + R"(","name":")" + name + "\"" + extra + "}";
}

TEST(SoundSourceRows, ParsingRules)
{
    std::vector<SoundSourceTask> tasks;
    // The first row has an empty name, so the parser names it from its terminalId ("Task_12"). In
    // the second row, terminalId is split on runs of blanks into {3, 7} and the raw text is also
    // kept. executeTime holds entries split by "!!!", and each entry carries a label and seconds
    // split by "#$%".
    ASSERT_TRUE(orv::task::parseSoundSourceRows(
        "[" +
            row(4, "",
                R"(,"terminalId":"12","timerPlanId":"3","status":"1","sourceCategory":"3")") +
            "," +
            row(5, "Bell",
                R"(,"terminalId":"3  7 ","timerPlanId":"3","playVol":"80",)"
                R"("startDate":"1706745600",)"
                R"("executeTime":"0800#$%28800!!!Noon#$%43200","sourceContent":"a.mp3@#$%b.mp3")") +
            "]",
        &tasks));
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].id, 4);
    EXPECT_EQ(tasks[0].name, "Task_12");
    EXPECT_EQ(tasks[0].timerPlanId, -1); // unnamed rows belong to no plan
    EXPECT_EQ(tasks[0].status, 1);
    EXPECT_EQ(tasks[0].sourceCategory, 3);
    EXPECT_EQ(tasks[0].playVol, 0); // a missing member reads as 0
    EXPECT_EQ(tasks[1].terminals, (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(tasks[1].terminalId, "3  7 ");
    EXPECT_EQ(tasks[1].timerPlanId, 3);
    EXPECT_EQ(tasks[1].startDate, 1706745600);
    ASSERT_EQ(tasks[1].execTimes.size(), 2u);
    EXPECT_EQ(tasks[1].execTimes[1].seconds, 43200);
    EXPECT_EQ(tasks[1].sourceContent, "a.mp3@#$%b.mp3");

    // Both malformed JSON and a lone object, rather than an array, return false and leave the two
    // existing elements in place.
    std::vector<SoundSourceTask> untouched(2);
    EXPECT_FALSE(orv::task::parseSoundSourceRows("{not json", &untouched));
    EXPECT_FALSE(orv::task::parseSoundSourceRows(row(1, "x"), &untouched)); // no array
    EXPECT_EQ(untouched.size(), 2u);
}

TEST(SoundSourceRequests, BodiesByAction)
{
    SoundSourceTask t;
    t.name = "Bell";
    t.terminalId = "1 2";
    t.executeTime = "a#$%1";
    // These are the expected member names in the sorted order that memberNames returns; a full
    // body carries all sixteen of them.
    const std::vector<std::string> all = {
        "Action",    "Duration",       "EndDate",       "ExecuteTime",
        "Id",        "Name",           "OpenAmp",       "PlayTimes",
        "PlayVol",   "SourceCategory", "SourceContent", "SourceType",
        "StartDate", "TerminalId",     "TimerPlanId",   "Week"};
    // When full is set, the body must hold every member in all; otherwise only Action and Id. Add,
    // modify and delete use the SoundSource packet type, while start and stop use
    // SoundSourceSwitch.
    struct Case
    {
        int action;
        const char *type;
        const char *word;
        bool full;
    } cases[] = {{SsTaskAdd, "SoundSource", "Add", true},
                 {SsTaskModify, "SoundSource", "Mod", true},
                 {SsTaskDelete, "SoundSource", "Del", true},
                 {SsTaskStart, "SoundSourceSwitch", "Start", false},
                 {SsTaskStop, "SoundSourceSwitch", "Stop", false}};
    for (const Case &c : cases) {
        const std::string m = OrvSsTaskManage::buildTaskRequest(7, c.action, t);
        EXPECT_NE(m.find(std::string("Packet-Type:") + c.type + "\r\n"), std::string::npos);
        const Json::Value body = bodyJson(m);
        EXPECT_EQ(body["Action"].asString(), c.word);
        EXPECT_EQ(body["Id"].asString(), "0"); // a new task goes out with Id 0
        EXPECT_EQ(memberNames(body), (c.full ? all : std::vector<std::string>{"Action", "Id"}));
        // Every member is sent as a JSON string, including numeric ones such as Id and PlayVol.
        for (const std::string &name : memberNames(body))
            EXPECT_TRUE(body[name].isString()) << name;
    }
    // A task whose timerPlanId was never set goes out with the string "-1".
    EXPECT_EQ(bodyJson(OrvSsTaskManage::buildTaskRequest(7, SsTaskAdd, t))["TimerPlanId"], "-1");
    // Action code 5 produces no message at all.
    EXPECT_TRUE(OrvSsTaskManage::buildTaskRequest(7, 5, t).empty());
    // Content-Length 25 is the byte count of "select * from soundsource".
    EXPECT_NE(OrvSsTaskManage::buildListRequest(3).find(
                  "Packet-Subtype: SoundSourceList\r\nContent-Length:25\r\n\r\n"
                  "select * from soundsource"),
              std::string::npos);
}

TEST(SoundSourceNames, DisplayTables)
{
    // Source types outside the named ones fall back to "File Play Broadcast", as 0 and 9 show.
    // Status 3 and negative statuses both read "Illegality".
    EXPECT_STREQ(orv::task::sourceTypeName(3), "TTS Broadcast");
    EXPECT_STREQ(orv::task::sourceTypeName(0), "File Play Broadcast");
    EXPECT_STREQ(orv::task::sourceTypeName(9), "File Play Broadcast");
    EXPECT_STREQ(orv::task::taskStatusName(1), "Running");
    EXPECT_STREQ(orv::task::taskStatusName(3), "Illegality");
    EXPECT_STREQ(orv::task::taskStatusName(-1), "Illegality");
}

// Listener events of the manager as text.
struct EventLog
{
    // Records each event as "code:ids,text" and appends "!refused" when accepted is false. For
    // example, a refused 251 with empty text becomes "251:!refused".
    explicit EventLog(OrvSsTaskManage &m)
    {
        m.listener.set(this, [this](OrvSsTaskEvent &e) {
            std::string s = std::to_string(e.code) + ":";
            for (const SoundSourceTask &t : e.tasks)
                s += std::to_string(t.id) + ",";
            s += e.text + (e.accepted ? "" : "!refused");
            calls.push_back(s);
        });
    }
    std::vector<std::string> calls;
};

TEST(SsTaskManage, ReplyAndPushPaths)
{
    OrvSsTaskManage m(nullptr);
    EventLog log(m);
    // Only the first reply and the delete replies (251) reach the listener. Zero rows, unparsable
    // text, the empty 249 reply, the 252 reply and the 250 failure all produce no event.
    m.onReplySuccess(247, "[" + row(1, "a") + "," + row(2, "b") + "]");
    m.onReplySuccess(247, "[]");   // zero rows: not delivered
    m.onReplySuccess(247, "oops"); // not parsed: not delivered
    m.onReplySuccess(249, "");     // add, modify, start, stop: the push follows
    m.onReplySuccess(252, "[" + row(9, "x") + "]");
    m.onReplySuccess(251, "");
    m.onReplySuccess(251, "in use");
    m.onReplyFailure(251, "");
    m.onReplyFailure(250, "ignored");
    // A push with two rows raises one 250 event per row, even when both rows carry the same id 3.
    // A push keyed to a different table returns false and raises nothing.
    EXPECT_TRUE(m.onPush("SqlConfig_soundsource", "[" + row(3, "c") + "," + row(3, "d") + "]"));
    EXPECT_FALSE(m.onPush("SqlConfig_timerplan", "[" + row(3, "c") + "]"));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"247:1,2,", "251:", "251:in use", "251:!refused",
                                                   "250:3,", "250:3,"}));
    EXPECT_EQ(m.onReplyFailure(251, ""), 3); // the base answer: position in the kind list
}

// Makes a task with only id, name and status set; status defaults to 2.
SoundSourceTask task(int id, const std::string &name, int status = 2)
{
    SoundSourceTask t;
    t.id = id;
    t.name = name;
    t.status = status;
    return t;
}

OrvSsTaskEvent event(int code, std::vector<SoundSourceTask> tasks, std::string text = "",
                     bool accepted = true)
{
    OrvSsTaskEvent e;
    e.code = code;
    e.tasks = std::move(tasks);
    e.text = std::move(text);
    e.accepted = accepted;
    return e;
}

// Joins id and name of each task in list order, so ids 1 and 2 named a and b give "1a 2b ".
std::string listed(const OrvSsTaskDataMgr &mgr)
{
    std::string s;
    for (const SoundSourceTask &t : mgr.snapshot())
        s += std::to_string(t.id) + t.name + " ";
    return s;
}

// The events are raised on a separate thread, so gotTaskList and taskChanged arrive queued. Each
// 250 event replaces the task with the same id in place, or appends it when the id is new. That is
// why 2 keeps its position and ends as "second".
TEST(SsTaskDataMgr, PushesAndListsFromTheWorker)
{
    OrvSsTaskDataMgr mgr(nullptr);
    SignalLog log;
    log.watch(&mgr, &OrvSsTaskDataMgr::gotTaskList, "list");
    log.watch(&mgr, &OrvSsTaskDataMgr::taskChanged, "changed");
    onWorker([&] {
        OrvSsTaskEvent e = event(247, {task(1, "a"), task(2, "b")});
        mgr.onEvent(e);
        OrvSsTaskEvent first = event(250, {task(2, "first", 1)});
        mgr.onEvent(first);
        OrvSsTaskEvent second = event(250, {task(2, "second", 2)});
        mgr.onEvent(second);
        OrvSsTaskEvent added = event(250, {task(8, "new")});
        mgr.onEvent(added);
    });
    EXPECT_TRUE(log.entries.empty()); // queued for the test thread
    // Three changes are expected (2, 2 and 8) but only one list signal, since only the 247 event
    // is a whole list.
    ASSERT_TRUE(processUntil([&] { return log.count("changed") == 3; }));
    EXPECT_EQ(log.count("list"), 1);
    EXPECT_EQ(log.numbers("changed"), (std::vector<int>{2, 2, 8}));
    EXPECT_EQ(listed(mgr), "1a 2second 8new ");
    SoundSourceTask found;
    ASSERT_TRUE(mgr.find(2, &found));
    EXPECT_EQ(found.status, 2);
    EXPECT_FALSE(mgr.find(3, &found));

    // The lock is recursive: a view may look a task up while iterating.
    mgr.lock();
    for (const SoundSourceTask &t : mgr.tasks())
        EXPECT_TRUE(mgr.find(t.id, &found));
    mgr.unlock();
}

// Answers are queued before each request because the responder pairs them with requests in order.
// The one-row list is stored and signalled. The following empty list then neither clears it nor
// emits gotTaskList.
TEST(SsTaskDataMgr, ZeroRowListReplyKeepsTheList)
{
    TaskWire wire;
    ASSERT_TRUE(wire.connected);
    OrvSsTaskDataMgr mgr(&wire.center);
    SignalLog log;
    log.watch(&mgr, &OrvSsTaskDataMgr::gotTaskList, "list");
    wire.answer(true, "[" + row(1, "a") + "]");
    EXPECT_EQ(mgr.requestList(), RequestAccepted);
    wire.answer(true, "[]");
    EXPECT_EQ(mgr.requestList(), RequestAccepted);
    // Waits for the responder to finish both answers, then lets the queued signals arrive before
    // counting.
    wire.join();
    drainEvents();
    EXPECT_EQ(log.count("list"), 1);
    EXPECT_EQ(listed(mgr), "1a ");
    EXPECT_NE(wire.messages()[0].find("Packet-Subtype: SoundSourceList"), std::string::npos);
}

TEST(SsTaskDataMgr, DeleteReplyPaths)
{
    TaskWire wire;
    ASSERT_TRUE(wire.connected);
    OrvSsTaskDataMgr mgr(&wire.center);
    // Loads the list before the log starts watching, so that load emits nothing counted below.
    onWorker([&] {
        OrvSsTaskEvent e = event(247, {task(1, "a"), task(2, "b"), task(3, "c")});
        mgr.onEvent(e);
    });
    SignalLog log;
    log.watch(&mgr, &OrvSsTaskDataMgr::taskDeleted, "deleted");
    log.watch(&mgr, &OrvSsTaskDataMgr::taskDeleteFailed, "failed");

    // failure is the text expected in taskDeleteFailed, and nullptr means taskDeleted is expected
    // instead. after is the list expected once the case is done.
    struct Case
    {
        const char *what;
        bool ok;
        std::string body;
        int result;
        const char *failure; // nullptr: deleted
        const char *after;
    } cases[] = {
        {"accepted, empty text: deleted", true, "", RequestAccepted, nullptr, "1a 3c "},
        {"accepted with a text: a failure", true, "in use", RequestAccepted, "in use", "1a 3c "},
        {"refused without text: still a failure", false, "", RequestRefused, "Delete Error!",
         "1a 3c "},
        {"refused with a text", false, "busy", RequestRefused, "busy", "1a 3c "},
    };
    // Each case deletes a different id, and only the first case, id 2, succeeds. The later
    // failures leave "1a 3c " unchanged.
    const int ids[] = {2, 3, 3, 1};
    for (size_t i = 0; i < 4; ++i) {
        const Case &c = cases[i];
        // The counts are taken before each case so that each case must add exactly one signal of
        // the expected kind.
        const int deletedBefore = log.count("deleted");
        const int failedBefore = log.count("failed");
        // The answer is queued before send because send returns the result of the reply. The
        // pending delete id is already back to 0 when send returns, whatever the outcome.
        wire.answer(c.ok, c.body);
        EXPECT_EQ(mgr.send(task(ids[i], "x"), SsTaskDelete), c.result) << c.what;
        EXPECT_EQ(mgr.pendingDeleteId(), 0) << c.what;
        drainEvents();
        if (c.failure) {
            ASSERT_EQ(log.count("failed"), failedBefore + 1) << c.what;
            EXPECT_EQ(log.last("failed").text.toStdString(), c.failure) << c.what;
            EXPECT_EQ(log.count("deleted"), deletedBefore) << c.what;
        } else {
            ASSERT_EQ(log.count("deleted"), deletedBefore + 1) << c.what;
            EXPECT_EQ(log.last("deleted").number, ids[i]) << c.what;
        }
        EXPECT_EQ(listed(mgr), c.after) << c.what;
    }

    // A delete reply that comes after the pending Id was reset removes nothing.
    onWorker([&] {
        OrvSsTaskEvent late = event(251, {}, "");
        mgr.onEvent(late);
    });
    drainEvents();
    EXPECT_EQ(listed(mgr), "1a 3c ");
    EXPECT_EQ(log.count("deleted"), 1);

    // The body on the wire names the task being deleted.
    const std::vector<std::string> sent = wire.messages();
    // One message per send, four in all. The first deletes id 2 with Action Del.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(bodyJson(sent[0])["Action"].asString(), "Del");
    EXPECT_EQ(bodyJson(sent[0])["Id"].asString(), "2");
}

TEST(SsTaskDataMgr, StartAndStopSendOnlyActionAndIdAndReportResults)
{
    TaskWire wire;
    ASSERT_TRUE(wire.connected);
    OrvSsTaskDataMgr mgr(&wire.center);
    // terminalId is set to show that a switch body still carries only Action and Id.
    SoundSourceTask t = task(6, "Bell");
    t.terminalId = "1 2";
    wire.answer(true, "");
    EXPECT_EQ(mgr.send(t, SsTaskStart), RequestAccepted);
    wire.answer(false, "");
    // A 400 reply maps to RequestRefused rather than RequestAccepted.
    EXPECT_EQ(mgr.send(t, SsTaskStop), RequestRefused); // a refusal is not a success
    wire.join();
    const std::vector<std::string> sent = wire.messages();
    ASSERT_EQ(sent.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(sent[i].find("Packet-Type:SoundSourceSwitch\r\n"), std::string::npos);
        EXPECT_EQ(memberNames(bodyJson(sent[i])), (std::vector<std::string>{"Action", "Id"}));
        EXPECT_EQ(bodyJson(sent[i])["Id"].asString(), "6");
    }
    EXPECT_EQ(bodyJson(sent[1])["Action"].asString(), "Stop");

    // A manager built without a centre returns -1 for both send and requestList.
    OrvSsTaskDataMgr orphan(nullptr);
    EXPECT_EQ(orphan.send(t, SsTaskAdd), -1);
    EXPECT_EQ(orphan.requestList(), -1);
}

TEST(SsTaskDataMgr, PushThroughTheDispatcherReachesTheList)
{
    TaskWire wire;
    ASSERT_TRUE(wire.connected);
    OrvSsTaskDataMgr mgr(&wire.center);
    SignalLog log;
    log.watch(&mgr, &OrvSsTaskDataMgr::taskChanged, "changed");
    onWorker([&] {
        // push writes "Packet-Subtype:soundsource" with no blank, so this message matches the
        // sound-source push handler and adds task 4.
        wire.center.onMessage(TaskWire::push("SqlConfig", "soundsource", "[" + row(4, "p") + "]"));
        // The blank after the colon belongs to the subtype, so this key matches nobody.
        wire.center.onMessage(
            "POST DBP/1.0\r\nPacket-Type:SqlConfig\r\nPacket-Subtype: soundsource\r\n"
            "Content-Length:2\r\n\r\n[]");
    });
    // After the first change arrives, the remaining events are drained so that a second change,
    // had the blank-subtype message matched, would be counted too.
    ASSERT_TRUE(processUntil([&] { return log.count("changed") == 1; }));
    drainEvents();
    EXPECT_EQ(log.count("changed"), 1);
    EXPECT_EQ(listed(mgr), "4p ");
}

} // namespace
