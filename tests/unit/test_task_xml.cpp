// XML play and plan tasks: the task element, list and single replies, push routing, dispatch
// by kind; and the character-safe cut of fixed-size text fields.
#include "test_task_support.h"

#include <OrvPlanManage.h>
#include <OrvPlayTaskManage.h>
#include <OrvTaskText.h>

#include <gtest/gtest.h>

using namespace tasktest;

namespace {

// XML declaration put in front of every reply and push body below, so each parser gets a full
// document header.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// Each case expects the longest prefix of at most max bytes that does not end inside a multi-byte
// UTF-8 sequence. For example, 29 'a' plus a 3-byte character is 32 bytes; a limit of 31 would
// keep only two of its three bytes, so the cut falls back to 29.
TEST(Utf8Cut, NeverSplitsACharacter)
{
    const std::string e2 = "é";  // 2 bytes
    const std::string h3 = "中"; // 3 bytes
    const std::string g4 = "😀";  // 4 bytes
    struct Case
    {
        const char *what;
        std::string text;
        // Byte limit handed to cutUtf8; every expected result below is at most this long.
        size_t max;
        std::string expected;
    } cases[] = {
        {"short text stays", "abc", 31, "abc"},
        {"ASCII cut at the limit", std::string(40, 'a'), 31, std::string(31, 'a')},
        {"cut before a 2-byte character", std::string(30, 'a') + e2, 31, std::string(30, 'a')},
        {"3-byte character ending exactly at the limit stays", std::string(28, 'a') + h3 + "b", 31,
         std::string(28, 'a') + h3},
        {"cut inside a 3-byte character", std::string(29, 'a') + h3, 31, std::string(29, 'a')},
        {"cut inside a 4-byte character", std::string(28, 'a') + g4, 31, std::string(28, 'a')},
        {"33-byte level name field", std::string(32, 'a') + h3, 33, std::string(32, 'a')},
        {"bytes that are not UTF-8 are cut plainly", std::string(40, '\x80'), 31,
         std::string(31, '\x80')},
    };
    // The case's what text labels any failing comparison.
    for (const Case &c : cases)
        EXPECT_EQ(orv::task::cutUtf8(c.text, c.max), c.expected) << c.what;
}

// Builds "<name attrs>children</name>", with one space always put before attrs;
// taskElement("Task", "id=\"1\"", "<exec/>") gives <Task id="1"><exec/></Task>.
std::string taskElement(const std::string &name, const std::string &attrs,
                        const std::string &children)
{
    return "<" + name + " " + attrs + ">" + children + "</" + name + ">";
}

// Children for all four parts a task element reads: exec entries (one without "i"), files (a full
// path, a directory path ending in "/", a bare name), the TTS settings, and terminals with a group
// vol and entries per terminal.
const std::string kParts =
    "<exec><e i=\"4\" n=\"first\" rule=\"2\"/><e n=\"no id\"/></exec>"
    "<files><f i=\"1\" n=\"/media/a/bell.mp3\" rule=\"3\" t=\"9\"/><f i=\"2\" n=\"/media/dir/\"/>"
    "<f n=\"plain.mp3\"/></files>"
    "<TtsInfo tts_text=\"hello\" role=\"1\" speed=\"6\"/>"
    "<terminals vol=\"40\"><t i=\"7\" vol=\"50\"/><t i=\"0\" vol=\"60\"/><t i=\"8\"/></terminals>";

TEST(PlayTaskElement, AttributesChildrenAndDefaults)
{
    OrvPlayTaskManage m;
    const std::string longName(40, 'N');
    // Kind 14 is taken as a single-task reply; the 40-character name is there to be cut.
    m.onReplySuccess(14, kDecl + taskElement("Task",
                                             "id=\"12\" name=\"" + longName +
                                                 "\" lv=\"3\" dur=\"90\" em=\"1\" ev=\"55\""
                                                 " SchemeID=\"4\" exe=\"1\"",
                                             kParts));
    const OrvPlayTask t = m.currentTask();
    EXPECT_EQ(t.id, 12);
    // The name keeps 31 bytes, as in the "ASCII cut at the limit" case.
    EXPECT_EQ(t.name, std::string(31, 'N'));
    EXPECT_EQ(t.level, 3);
    EXPECT_EQ(t.duration, 90);
    EXPECT_EQ(t.em, 1);
    EXPECT_EQ(t.ev, 55);
    EXPECT_EQ(t.emv, 100); // defaults where attributes are missing
    EXPECT_EQ(t.type, 1);
    EXPECT_EQ(t.beginDate, -1);
    EXPECT_EQ(t.eChannel, 1);
    EXPECT_EQ(t.userCode, 0);
    EXPECT_EQ(t.enabled, 1);
    EXPECT_EQ(t.executing, 1);
    EXPECT_EQ(t.schemeId, 4);
    ASSERT_EQ(t.execList.size(), 2u);
    EXPECT_EQ(t.execList[0].id, 4);
    EXPECT_EQ(t.execList[0].rule, 2);
    // An "e" without "i" keeps the id -1.
    EXPECT_EQ(t.execList[1].id, -1);
    // The "f" whose "n" ends with "/" names no file and is dropped.
    ASSERT_EQ(t.files.size(), 2u);
    // fileName is the text after the last "/" of "n", and path is the whole attribute; "plain.mp3"
    // has no "/", so it is its own name.
    EXPECT_EQ(t.files[0].fileName, "bell.mp3");
    EXPECT_EQ(t.files[0].path, "/media/a/bell.mp3");
    EXPECT_EQ(t.files[0].rule, 3);
    EXPECT_EQ(t.files[0].t, 9);
    EXPECT_EQ(t.files[1].fileName, "plain.mp3");
    EXPECT_EQ(t.ttsText, "hello");
    EXPECT_EQ(t.ttsRole, 1);
    EXPECT_EQ(t.ttsSpeed, 6);
    // TtsInfo has no tone or sample attribute, so these are the defaults.
    EXPECT_EQ(t.ttsTone, 5);
    EXPECT_EQ(t.ttsSample, 16000);
    // The group volume comes from the vol on the terminals element itself.
    EXPECT_EQ(t.volume, 40);
    // "i" 0 adds no terminal, but its "vol" still counts; a "t" without "vol" adds none.
    EXPECT_EQ(t.terminalIds, (std::vector<int32_t>{7, 8}));
    // Index 1 of the two lists therefore holds id 8 and the 60 of the i=0 entry.
    EXPECT_EQ(t.terminalVolumes, (std::vector<int32_t>{50, 60}));
}

// Each "任务" is two characters of three bytes. A limit of 31 would split the eleventh character, so
// 30 bytes, ten whole characters, remain.
TEST(PlayTaskElement, UnicodeNamesAreCutAtACharacter)
{
    OrvPlayTaskManage m;
    std::string name;
    for (int i = 0; i < 14; ++i)
        name += "任务"; // 28 characters, 84 bytes
    const std::string exec = "<exec><e n=\"" + name + "\"/></exec>";
    m.onReplySuccess(
        14, kDecl + taskElement("Task", "name=\"" + name + "\"", exec + "<files/><terminals/>"));
    const OrvPlayTask t = m.currentTask();
    EXPECT_EQ(t.name, name.substr(0, 30)); // ten whole characters
    ASSERT_EQ(t.execList.size(), 1u);
    EXPECT_EQ(t.execList[0].name, name.substr(0, 30));
    // A terminals element without vol leaves the volume at -1.
    EXPECT_EQ(t.volume, -1);
}

// Kind 13 is the list reply. A task that lacks any one of exec, files or terminals is dropped, so
// only ids 1 and 5 survive.
TEST(PlayTaskLists, ListRepliesSkipIncompleteTasks)
{
    OrvPlayTaskManage m;
    std::vector<std::string> delivered;
    m.listListener.set(&m, [&](std::vector<OrvPlayTask> &l) {
        std::string s;
        for (const OrvPlayTask &t : l)
            s += std::to_string(t.id) + ",";
        delivered.push_back(s);
    });
    const std::string list = kDecl + "<TaskList>" + taskElement("Task", "id=\"1\"", kParts) +
                             taskElement("Task", "id=\"2\"", "<files/><terminals/>") + // no exec
                             taskElement("Task", "id=\"3\"", "<exec/><terminals/>") +  // no files
                             taskElement("Task", "id=\"4\"", "<exec/><files/>") + // no terminals
                             taskElement("Task", "id=\"5\"", "<exec/><files/><terminals/>") +
                             "</TaskList>";
    m.onReplySuccess(13, list);
    // A truncated body still fires the listener, passing the list kept from the last good reply.
    m.onReplySuccess(13, kDecl + "<TaskList><Task id=\"1\""); // broken: list kept, still told
    // A different root also hands over the kept list again, which gives the third entry.
    m.onReplySuccess(13, kDecl + "<Other/>");
    // Kind 20 is not handled here and gives no entry.
    m.onReplySuccess(20, list); // not this family's kind
    EXPECT_EQ(delivered, (std::vector<std::string>{"1,5,", "1,5,", "1,5,"}));

    // The plan family reads only its own list root.
    OrvPlanManage plan;
    // Kind 215 with a "TaskList" root is ignored; the plan family needs "PlanTaskList".
    plan.onReplySuccess(215, list);
    EXPECT_TRUE(plan.taskList().empty());
    plan.onReplySuccess(215, kDecl + "<PlanTaskList>" +
                                 taskElement("PlanTask", "id=\"9\"", kParts) + "</PlanTaskList>");
    ASSERT_EQ(plan.taskList().size(), 1u);
    EXPECT_EQ(plan.taskList()[0].id, 9);
}

// onPush returns whether the family took the key. A key is taken when it is the family's root name
// or that name followed by "_"; "TaskList" and "SqlConfig_Task" go to neither family.
TEST(PlayTaskRouting, PushesGoToTheirOwnFamily)
{
    OrvPlayTaskManage play;
    OrvPlanManage plan;
    std::vector<std::string> got;
    play.taskListener3.set(&play,
                           [&](OrvPlayTask &t) { got.push_back("play" + std::to_string(t.id)); });
    plan.taskListener3.set(&plan,
                           [&](OrvPlayTask &t) { got.push_back("plan" + std::to_string(t.id)); });
    const std::string task = kDecl + taskElement("Task", "id=\"3\"", kParts);
    const std::string planTask = kDecl + taskElement("PlanTask", "id=\"4\"", "<exec/>");

    struct Case
    {
        const char *key;
        const std::string *body;
        bool play, plan;
    } cases[] = {
        {"Task", &task, true, false},
        {"PlanTask", &planTask, false, true},
        {"Task_", &task, true, false}, // Packet-Type "Task" without a subtype
        {"PlanTask_", &planTask, false, true},
        {"TaskList", &task, false, false},
        {"SqlConfig_Task", &task, false, false},
    };
    for (const Case &c : cases) {
        // Each key is offered to both managers in turn, so a wrong match in either one shows up.
        EXPECT_EQ(play.onPush(c.key, *c.body), c.play) << c.key;
        EXPECT_EQ(plan.onPush(c.key, *c.body), c.plan) << c.key;
    }
    // A task lacking parts is still taken as the current task.
    EXPECT_EQ(got, (std::vector<std::string>{"play3", "plan4", "play3", "plan4"}));
    // The last plan push leaves task 4 as the current task.
    EXPECT_EQ(plan.currentTask().id, 4);
}

TEST(PlayTaskDispatch, KindSelectsTheListener)
{
    OrvPlanManage m;
    std::vector<std::string> got;
    // Makes a task listener that records the given tag followed by the id of the delivered task.
    auto task = [&](const char *tag) {
        return [&got, tag](OrvPlayTask &t) { got.push_back(tag + std::to_string(t.id)); };
    };
    m.listListener.set(
        &m, [&](std::vector<OrvPlayTask> &l) { got.push_back("list" + std::to_string(l.size())); });
    m.taskListener1.set(&m, task("t1:"));
    m.taskListener2.set(&m, task("t2:"));
    m.taskListener3.set(&m, task("t3:"));
    m.flagListener1.set(&m, [&](int f) { got.push_back("f1:" + std::to_string(f)); });
    m.flagListener2.set(&m, [&](int f) { got.push_back("f2:" + std::to_string(f)); });
    m.notifyListener.set(&m, [&](int id) { got.push_back("n:" + std::to_string(id)); });

    // The single reply of kind 216 fires taskListener1 at once, which gives the first "t1:6", and
    // leaves task 6 as the current task for the dispatches.
    m.onReplySuccess(216, kDecl + taskElement("PlanTask", "id=\"6\"", kParts));
    // dispatch(k, 7) gives 7 to the flag listeners, the current task 6 to the task listeners and
    // the empty list to the list listener. Kinds 215 to 221 return true but add only six entries,
    // so one accepted kind calls no listener; kind 222 is refused.
    for (RequestKind k = 215; k <= 222; ++k)
        EXPECT_EQ(m.dispatch(k, 7), k <= 221) << k;
    // Only the "PlanTask" key belongs to this family: it notifies id 31 and returns 0, while
    // "Task" returns -1 and notifies nothing.
    EXPECT_EQ(m.onDeleteMessage("PlanTask", 31), 0);
    EXPECT_EQ(m.onDeleteMessage("Task", 32), -1);
    EXPECT_EQ(got, (std::vector<std::string>{"t1:6", "list0", "t1:6", "t2:6", "f1:7", "f2:7",
                                             "t3:6", "n:31"}));

    // A delete reply counts only with the DeletePlanTask root.
    EXPECT_TRUE(m.isDeleteReply(kDecl + "<DeletePlanTask id=\"1\"/>"));
    EXPECT_FALSE(m.isDeleteReply(kDecl + "<DeletePlayTask id=\"1\"/>"));
    EXPECT_TRUE(m.isListReply(kDecl + "<PlanTaskList/>"));
    EXPECT_TRUE(m.isSingleReply(kDecl + "<PlanTask/>"));
}

} // namespace
