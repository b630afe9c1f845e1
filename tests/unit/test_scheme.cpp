// Timer plans: the execution-time codec, timer plan rows, the scheme manager's replies, pushes
// and delete messages, and the scheme store with its view updates.
#include "test_task_support.h"

#include <OrvQtViewCtrl.h>
#include <OrvQtViewSignal.h>
#include <OrvSchemeManage.h>
#include <OrvTaskKinds.h>
#include <OrvViewBaseCtr.h>
#include <SchemeStore.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tasktest;

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// Writes entries as "[label|seconds]" so a decoded list compares as one string.
std::string entriesText(const std::vector<ExecuteTimeEntry> &entries)
{
    std::string s;
    for (const ExecuteTimeEntry &e : entries)
        s += "[" + e.label + "|" + std::to_string(e.seconds) + "]";
    return s;
}

TEST(ExecuteTimeCodec, DecodeTable)
{
    const std::string han10 = "一二三四五六七八九十"; // 30 bytes
    // Entries are joined by "!!!", and each entry is a label, "#$%", then the seconds. A part that
    // does not split into exactly two pieces is skipped. A label keeps at most 31 bytes without
    // splitting a UTF-8 character: han10 plus one more three-byte character is 33 bytes, the cut
    // at 31 falls inside that character, so 30 bytes stay.
    struct Case
    {
        const char *what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"two entries", "0800#$%28800!!!Noon#$%43200", "[0800|28800][Noon|43200]"},
        {"three pieces give nothing", "x#$%1#$%2", ""},
        {"empty text", "", ""},
        {"a part without label separator is skipped", "a#$%5!!!broken!!!b#$%7", "[a|5][b|7]"},
        {"empty seconds read as 0", "late#$%", "[late|0]"},
        {"long label keeps 31 bytes", std::string(40, 'L') + "#$%60",
         "[" + std::string(31, 'L') + "|60]"},
        {"UTF-8 label is cut before a split character", han10 + "零#$%60", "[" + han10 + "|60]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(entriesText(orv::task::decodeExecuteTimes(c.text)), c.expected) << c.what;
}

TEST(ExecuteTimeCodec, EncodeTable)
{
    // Separators are removed from labels until none is left. Removing the inner "#$%" of "#$#$%%"
    // leaves "#$%", which goes too, so the label ends empty.
    struct Case
    {
        const char *what;
        std::vector<ExecuteTimeEntry> entries;
        std::string expected;
    } cases[] = {
        {"two entries", {{28800, "0800"}, {43200, "Noon"}}, "0800#$%28800!!!Noon#$%43200"},
        {"no entries", {}, ""},
        {"separators leave the label", {{5, "a!!!b#$%c"}}, "abc#$%5"},
        {"a separator formed by removal goes too", {{5, "#$#$%%"}}, "#$%5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orv::task::encodeExecuteTimes(c.entries), c.expected) << c.what;

    // What the editor writes comes back entry for entry.
    const std::vector<ExecuteTimeEntry> odd = {{1, "x!!"}, {2, "!y"}, {3, "z#"}, {4, "#$"}};
    EXPECT_EQ(entriesText(orv::task::decodeExecuteTimes(orv::task::encodeExecuteTimes(odd))),
              entriesText(odd));
}

TEST(ExecuteTimeCodec, DisplayTable)
{
    struct Case
    {
        int64_t seconds;
        const char *shown;
    } cases[] = {{0, "00:00:00"},     {3661, "01:01:01"},       {86399, "23:59:59"},
                 {90000, "25:00:00"}, {3600 * 300, "44:00:00"}, {3600 * 256 + 59, "00:00:59"}};
    // Hours are not wrapped at a day but are taken modulo 256. 90000 s shows 25 hours, 300 hours
    // shows 44 (300 − 256), and 256 hours plus 59 s shows 00:00:59.
    for (const Case &c : cases)
        EXPECT_EQ(orv::task::formatSeconds(c.seconds), c.shown) << c.seconds;
    EXPECT_EQ(orv::task::firstExecuteTimeText({}), "------");
    // The first entry is shown, not the earliest: 28800 s gives 08:00:00 though a 0 follows.
    EXPECT_EQ(orv::task::firstExecuteTimeText({{28800, "a"}, {0, "b"}}), "08:00:00");
}

TEST(TimerPlanRows, NamesEnableAndFailure)
{
    std::vector<OrvScheme> rows;
    // Id and enable arrive as strings and become numbers. An empty name becomes "Scheme_" plus
    // terminalId, and comment is copied as is.
    ASSERT_TRUE(orv::task::parseTimerPlanRows(
        R"([{"timerplanId":"3","name":"","terminalId":"5","enable":"0","comment":"c"},)"
        R"({"timerplanId":"4","name":"Plan","enable":"1"}])",
        &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(rows[0].name, "Scheme_5");
    EXPECT_EQ(rows[0].enable, 0);
    EXPECT_EQ(rows[0].comment, "c");
    EXPECT_EQ(rows[1].name, "Plan");
    EXPECT_EQ(rows[1].enable, 1);

    // Non-JSON text, a lone object instead of an array, and empty text all fail. Each leaves the
    // output vector as it was, here one default row.
    for (const char *bad : {"not json", "{\"timerplanId\":\"1\"}", ""}) {
        std::vector<OrvScheme> untouched(1);
        EXPECT_FALSE(orv::task::parseTimerPlanRows(bad, &untouched)) << bad;
        EXPECT_EQ(untouched.size(), 1u);
    }
}

// Records what the scheme manager hands its four listeners.
struct SchemeListeners
{
    // Each listener gets the scheme kind k, 0 to 3 here, and records it after the call name, e.g.
    // "updated2:".
    explicit SchemeListeners(OrvSchemeManage &m)
    {
        m.listListener.set(this, [this](std::vector<OrvScheme> &l, int k) {
            std::string names;
            for (const OrvScheme &s : l)
                names += s.name + ",";
            calls.push_back("list" + std::to_string(k) + ":" + names);
        });
        m.addedListener.set(this, [this](OrvScheme &s, int k) {
            calls.push_back("added" + std::to_string(k) + ":" + std::to_string(s.id) + s.name);
        });
        m.updatedListener.set(this, [this](OrvScheme &s, int k) {
            calls.push_back("updated" + std::to_string(k) + ":" + std::to_string(s.id) + s.name +
                            "/" + std::to_string(s.enable));
        });
        m.deletedListener.set(this, [this](int id, int k) {
            calls.push_back("deleted" + std::to_string(k) + ":" + std::to_string(id));
        });
    }
    std::vector<std::string> calls;
};

// Two timer plan rows, ids 1 and 2, used both as list replies and as pushes.
const char *kTwoPlans = R"([{"timerplanId":"1","name":"Default","enable":"1"},)"
                        R"({"timerplanId":"2","name":"Summer","enable":"0"}])";

TEST(SchemeManage, ListRepliesDeliverTheTimerPlanListUnderTheAskedKind)
{
    OrvSchemeManage m(nullptr);
    SchemeListeners l(m);
    // Codes 79, 83 and 91 are list replies for kinds 0, 1 and 3. The latter two ignore their body
    // and deliver the timer plan list already parsed from the 79 reply.
    m.onReplySuccess(79, kTwoPlans);
    m.onReplySuccess(83, "ignored body"); // kind 1 list: the timer plan list again
    m.onReplySuccess(91, "");
    EXPECT_EQ(l.calls, (std::vector<std::string>{"list0:Default,Summer,", "list1:Default,Summer,",
                                                 "list3:Default,Summer,"}));

    // Rows that do not parse deliver nothing and keep the list.
    l.calls.clear();
    // The failed parse keeps the two earlier rows in currentList rather than emptying it.
    m.onReplySuccess(79, "[{broken");
    EXPECT_TRUE(l.calls.empty());
    EXPECT_EQ(m.currentList().size(), 2u);

    // Codes 78 and 95 fall outside the scheme range and reach no listener.
    m.onReplySuccess(78, kTwoPlans); // not a scheme kind
    m.onReplySuccess(95, kTwoPlans);
    EXPECT_TRUE(l.calls.empty());
}

TEST(SchemeManage, WriteRepliesReportWhatWasSentNotTheLastPushedScheme)
{
    OrvSchemeManage m(nullptr);
    SchemeListeners l(m);
    // A pushed XML scheme becomes the manager's current scheme.
    ASSERT_TRUE(m.onSetMessage(kDecl + R"(<Scheme Id="9" SchemeName="Pushed" Status="1"/>)"));
    // Clearing here drops the push's own update, so only the write replies are compared.
    l.calls.clear();

    OrvScheme edited;
    edited.id = 2;
    edited.name = "Renamed";
    edited.enable = 1;
    // With no centre both calls return -1, yet the edited plan and the deleted id are kept for
    // reply codes 81 and 82 below.
    EXPECT_EQ(m.modify(edited, SchemeTimerPlan), -1); // no centre: recorded, not sent
    OrvScheme gone;
    gone.id = 4;
    EXPECT_EQ(m.remove(gone, SchemeTimerPlan), -1);

    m.onReplySuccess(80, ""); // add with an empty body: the push will bring the plan
    m.onReplySuccess(81, ""); // modify: the plan as sent
    m.onReplySuccess(82, ""); // delete: the Id sent
    m.onReplySuccess(82, ""); // nothing left to confirm
    m.onReplySuccess(80, R"([{"timerplanId":"7","name":"New","enable":"1"}])");
    // Each confirmation is used once, and the pushed scheme 9 never appears in a write reply.
    EXPECT_EQ(l.calls,
              (std::vector<std::string>{"updated0:2Renamed/1", "deleted0:4", "added0:7New"}));
}

TEST(SchemeManage, PushesAndXmlSchemeMessages)
{
    OrvSchemeManage m(nullptr);
    SchemeListeners l(m);
    // The timer plan key delivers each row as an updated kind-0 scheme. An unparsable body still
    // returns true with no call, while any other key returns false, even one differing only by a
    // blank.
    EXPECT_TRUE(m.onPush("SqlConfig_timerplan", kTwoPlans));
    EXPECT_TRUE(m.onPush("SqlConfig_timerplan", "garbage")); // still this manager's key
    EXPECT_FALSE(m.onPush("SqlConfig_soundsource", kTwoPlans));
    EXPECT_FALSE(m.onPush("SqlConfig_ timerplan", kTwoPlans));
    EXPECT_EQ(l.calls, (std::vector<std::string>{"updated0:1Default/1", "updated0:2Summer/0"}));

    l.calls.clear();
    // The root name picks the kind: AmpScheme 1, PowerScheme 2, VolumeScheme 3. Id, SchemeName and
    // Status fill id, name and enable, and level, type and SchemeRemark fill level, type and
    // remark.
    EXPECT_TRUE(m.onSetMessage(kDecl +
                               R"(<AmpScheme Id="7" SchemeName="Amp" Status="1" level="2" type="3")"
                               R"( SchemeRemark="r"/>)"));
    const OrvScheme amp = m.currentScheme();
    EXPECT_EQ(amp.level, 2);
    EXPECT_EQ(amp.type, 3);
    EXPECT_EQ(amp.remark, "r");
    // Missing Id and Status read as 0; the previous scheme's name does not carry over.
    EXPECT_TRUE(m.onSetMessage(kDecl + R"(<VolumeScheme level="1"/>)"));
    EXPECT_TRUE(m.currentScheme().name.empty());
    // A SchemeList root is not a single scheme, so it is rejected.
    EXPECT_FALSE(m.onSetMessage(kDecl + R"(<SchemeList/>)"));
    EXPECT_FALSE(m.onSetMessage(kDecl + R"(<Scheme Id="1")")); // not well-formed
    // A push that is not the timer plan key reaches the XML entry through the base.
    EXPECT_TRUE(m.onPush("Scheme_", kDecl + R"(<PowerScheme Id="5" Status="0"/>)"));
    EXPECT_EQ(l.calls,
              (std::vector<std::string>{"updated1:7Amp/1", "updated3:0/0", "updated2:5/0"}));
}

TEST(SchemeManage, DeleteMessagesNameTheirKind)
{
    OrvSchemeManage m(nullptr);
    SchemeListeners l(m);
    // Each text names a kind: SchemeData 0, AmpSchemeData 1, PowerSchemeData 2, and VolumeScheme 3
    // without a Data suffix. Other text returns -1 and delivers nothing.
    struct Case
    {
        const char *text;
        int result;
    } cases[] = {
        {"SchemeData", 0}, {"AmpSchemeData", 0}, {"PowerSchemeData", 0}, {"VolumeScheme", 0},
        {"", -1},          {"Region", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(m.onDeleteMessage(c.text, 12), c.result) << c.text;
    EXPECT_EQ(l.calls, (std::vector<std::string>{"deleted0:12", "deleted1:12", "deleted2:12",
                                                 "deleted3:12"}));
}

TEST(SchemeManage, ToggleInvertsEnableAndBodiesCarryIt)
{
    // toggle sets enable to 1 only from 0 and to 0 otherwise, so 2 and -1 both become 0; the
    // modify body carries the new value as a decimal string.
    struct Case
    {
        int before, after;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}, {-1, 0}};
    OrvSchemeManage m(nullptr);
    for (const Case &c : cases) {
        OrvScheme s;
        s.id = 3;
        s.enable = c.before;
        m.toggle(&s, SchemeTimerPlan);
        EXPECT_EQ(s.enable, c.after) << c.before;
        EXPECT_EQ(bodyJson(OrvSchemeManage::buildModify(1, s))["Enable"].asString(),
                  std::to_string(c.after));
    }

    OrvScheme s;
    s.name = "N";
    s.comment = "C";
    s.enable = 0;
    s.id = 8;
    // The add body holds Id "-1" and Enable "1" although the scheme holds id 8 and enable 0.
    const Json::Value add = bodyJson(OrvSchemeManage::buildAdd(1, s));
    EXPECT_EQ(memberNames(add),
              (std::vector<std::string>{"Action", "Comment", "Enable", "Id", "Name"}));
    EXPECT_EQ(add["Action"].asString(), "Add");
    EXPECT_EQ(add["Enable"].asString(), "1");
    EXPECT_EQ(add["Id"].asString(), "-1");
    EXPECT_EQ(bodyJson(OrvSchemeManage::buildDelete(1, s))["Action"].asString(), "Del");
    EXPECT_EQ(bodyJson(OrvSchemeManage::buildDelete(1, s))["Id"].asString(), "8");
    EXPECT_NE(OrvSchemeManage::buildList(5).find("Packet-Subtype: schemelist\r\n"),
              std::string::npos);
    // The codes in this file fit 79 + 4 × kind + operation, with list 0, add 1, modify 2 and
    // delete 3. Delete of kind 3 is 79 + 12 + 3 = 94, while kind 4 gives -1.
    EXPECT_EQ(OrvSchemeManage::kindOf(OrvSchemeManage::OpDelete, 3), 94);
    EXPECT_EQ(OrvSchemeManage::kindOf(OrvSchemeManage::OpList, 4), -1);
}

// Records the store's view updates in order.
class RecordingView : public OrvViewBaseCtr
{
public:
    void notifyListChanged() override { calls.push_back("list"); }
    void notifyAdded(int id) override { calls.push_back("added:" + std::to_string(id)); }
    void notifyRemoved(int id) override { calls.push_back("removed:" + std::to_string(id)); }
    void notifyUpdated(int id) override { calls.push_back("updated:" + std::to_string(id)); }
    std::vector<std::string> calls;
};

OrvScheme scheme(int id, const std::string &name)
{
    OrvScheme s;
    s.id = id;
    s.name = name;
    return s;
}

std::string names(const std::vector<OrvScheme> &list)
{
    std::string s;
    for (const OrvScheme &x : list)
        s += std::to_string(x.id) + x.name + " ";
    return s;
}

TEST(SchemeStoreTest, ListenersKeepTheListsAndTellTheViews)
{
    // With a null centre the test fills the store by calling its listener methods directly.
    SchemeStore store(nullptr);
    RecordingView view0, view1;
    store.setViewInterface(0, &view0);
    store.setViewInterface(1, &view1);
    std::vector<OrvScheme> out;

    // Kind 4 lies past the four kinds 0 to 3 kept by the store.
    EXPECT_FALSE(store.list(0, &out)); // not loaded yet
    EXPECT_FALSE(store.list(4, &out)); // no such kind
    // Before the first list a single scheme must not pass for the whole list.
    store.onUpdated(scheme(5, "Early"), 0);
    // The early update is still told to view 0 as added:5 but does not mark kind 0 loaded, and the
    // list below replaces it.
    EXPECT_FALSE(store.list(0, &out));

    store.onList({scheme(1, "A"), scheme(2, "B")}, 0);
    store.onUpdated(scheme(2, "B2"), 0); // known Id: overwritten
    store.onUpdated(scheme(3, "C"), 0);  // new Id: appended, told as added
    store.onAdded(scheme(1, "A2"), 0);   // known Id: overwritten, told as added
    store.onDeleted(2, 0);
    store.onDeleted(42, 0); // unknown: nothing removed, still told
    ASSERT_TRUE(store.list(0, &out));
    EXPECT_EQ(names(out), "1A2 3C ");
    EXPECT_EQ(view0.calls, (std::vector<std::string>{"added:5", "list", "updated:2", "added:3",
                                                     "added:1", "removed:2", "removed:42"}));
    // current() holds A2, the scheme passed to onAdded.
    EXPECT_EQ(store.current().name, "A2");

    OrvScheme found;
    EXPECT_TRUE(store.find(3, 0, &found));
    EXPECT_EQ(found.name, "C");
    // Kinds are kept apart, and view1, set for kind 1, is never told of kind 0 changes.
    EXPECT_FALSE(store.find(3, 1, &found)); // other kinds are separate
    EXPECT_FALSE(store.find(2, 0, &found));
    EXPECT_TRUE(view1.calls.empty());
}

TEST(SchemeStoreTest, NotificationsFromTheWorkerArriveQueuedOnTheGuiThread)
{
    SchemeStore store(nullptr);
    int lists = 0;
    std::vector<int> updated;
    QObject receiver;
    // List changes surface as haveTerminals and updated ids as updateTerminal on view 0's signal
    // object.
    OrvQtViewSignal *signal = store.viewController(0)->signalObject();
    QObject::connect(signal, &OrvQtViewSignal::haveTerminals, &receiver, [&] {
        EXPECT_EQ(QThread::currentThread(), receiver.thread());
        ++lists;
    });
    QObject::connect(signal, &OrvQtViewSignal::updateTerminal, &receiver,
                     [&](int id) { updated.push_back(id); });
    onWorker([&] {
        store.onList({scheme(1, "A")}, 0);
        store.onUpdated(scheme(1, "A1"), 0);
    });
    // Delivery waits for this thread's event loop; processUntil runs it until both signals are in,
    // and the check inside the slot confirms the receiver's thread.
    EXPECT_EQ(lists, 0); // nothing runs on the worker
    ASSERT_TRUE(processUntil([&] { return lists == 1 && updated.size() == 1; }));
    EXPECT_EQ(updated.front(), 1);
}

TEST(SchemeStoreTest, StoreRequestsGoOverTheWire)
{
    TaskWire wire;
    ASSERT_TRUE(wire.connected);
    SchemeStore store(&wire.center);

    // The list is asked for once and arrives through the listener.
    wire.answer(true, kTwoPlans);
    std::vector<OrvScheme> out;
    // The first list call for an unloaded kind returns false and sends the request; after join its
    // reply has gone through the listener.
    EXPECT_FALSE(store.list(0, &out));
    wire.join();
    ASSERT_TRUE(store.list(0, &out));
    EXPECT_EQ(names(out), "1Default 2Summer ");

    // Toggling Enable 2 sends 0, and the confirmed change reaches the list.
    OrvScheme odd = scheme(2, "Summer");
    odd.enable = 2;
    wire.answer(true, "");
    // Enable 2 is not 0, so toggle sends 0 in a Mod message; the confirmed reply updates the
    // stored row, which find then shows.
    EXPECT_EQ(store.toggle(&odd, 0), RequestAccepted);
    wire.join();
    std::vector<std::string> sent = wire.messages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].find("Packet-Type:TimerPlan\r\n"), std::string::npos);
    EXPECT_EQ(bodyJson(sent[1])["Enable"].asString(), "0");
    EXPECT_EQ(bodyJson(sent[1])["Action"].asString(), "Mod");
    ASSERT_TRUE(store.find(2, 0, &odd));
    EXPECT_EQ(odd.enable, 0);

    // A refused add leaves current() alone and reports the refusal.
    wire.answer(false, "");
    // A refused add leaves current() as it was, while an accepted add makes the sent scheme
    // current before any join.
    EXPECT_EQ(store.add(scheme(-1, "Refused"), 0), RequestRefused);
    EXPECT_NE(store.current().name, "Refused");
    wire.answer(true, "");
    EXPECT_EQ(store.add(scheme(-1, "Winter"), 0), RequestAccepted);
    EXPECT_EQ(store.current().name, "Winter");

    // A confirmed delete removes the plan the console named.
    wire.answer(true, "");
    // Removal goes by the id sent, 1, once the reply is confirmed.
    EXPECT_EQ(store.remove(scheme(1, "Default"), 0), RequestAccepted);
    wire.join();
    EXPECT_FALSE(store.find(1, 0, &odd));
}

} // namespace
