// Regions: the TerminalId text both ways, the region manager's replies and delete message, the
// region list manager's apply rules and sends; and the XML broadcast descriptions.
#include "test_task_support.h"

#include <OrvBroadcastManage.h>
#include <OrvRegionListMgr.h>
#include <OrvRegionManage.h>

#include <gtest/gtest.h>

using namespace tasktest;

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// Sets only id, name and members; every other field keeps OrvRegion's defaults.
OrvRegion region(int id, const std::string &name, std::vector<int32_t> terminals = {})
{
    OrvRegion r;
    r.id = id;
    r.name = name;
    r.terminals = std::move(terminals);
    return r;
}

TEST(RegionText, TerminalIdBothWays)
{
    // terminalIdText and the request's TerminalId must agree: ids joined by single blanks, and
    // empty text for no members.
    struct Case
    {
        std::vector<int32_t> members;
        const char *text;
    } out[] = {{{4, 9, 12}, "4 9 12"}, {{}, ""}, {{7}, "7"}};
    for (const Case &c : out) {
        EXPECT_EQ(region(1, "r", c.members).terminalIdText(), c.text);
        const Json::Value body = bodyJson(
            OrvRegionManage::buildActionRequest(1, region(1, "r", c.members), RegionModify));
        EXPECT_EQ(body["TerminalId"].asString(), c.text);
    }

    std::vector<OrvRegion> rows;
    // Repeated and trailing blanks in terminalId are tolerated, so "4  9 12 " gives 4, 9, 12; the
    // string regionId becomes a number, and a row without terminalId gets no members.
    ASSERT_TRUE(orv::task::parseRegionRows(
        R"([{"regionId":"3","name":"Hall","terminalId":"4  9 12 "},{"regionId":"5","name":"E"}])",
        &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(rows[0].name, "Hall");
    EXPECT_EQ(rows[0].terminals, (std::vector<int32_t>{4, 9, 12}));
    EXPECT_TRUE(rows[1].terminals.empty());
}

TEST(RegionRequests, ActionWordsAndShapes)
{
    // Each action code maps to a three-letter word, and the body holds exactly these four members,
    // with Id written as a string.
    struct Case
    {
        int code;
        const char *word;
    } cases[] = {{RegionAdd, "Add"}, {RegionModify, "Mod"}, {RegionDelete, "Del"}};
    for (const Case &c : cases) {
        const std::string m =
            OrvRegionManage::buildActionRequest(2, region(8, "Yard", {1}), c.code);
        EXPECT_NE(m.find("Packet-Type:BroadRegion\r\n"), std::string::npos);
        const Json::Value body = bodyJson(m);
        EXPECT_EQ(body["Action"].asString(), c.word);
        EXPECT_EQ(memberNames(body),
                  (std::vector<std::string>{"Action", "Id", "Name", "TerminalId"}));
        EXPECT_EQ(body["Id"].asString(), "8");
    }
    // An action code outside the three gives an empty message, and a manager on a null centre
    // returns -1 from sendAction.
    EXPECT_TRUE(OrvRegionManage::buildActionRequest(2, region(8, "Yard"), 7).empty());
    OrvRegionManage orphan(nullptr);
    EXPECT_EQ(orphan.sendAction(region(1, "x"), RegionAdd), -1);
    // Content-Length:20 is the byte count of the SQL body "select * from region" (6+1+1+1+4+1+6).
    // The subtype header has a blank after its colon while Packet-Type has none.
    EXPECT_NE(OrvRegionManage::buildListRequest(1).find(
                  "Packet-Subtype: RegionList\r\nContent-Length:20\r\n\r\nselect * from region"),
              std::string::npos);
}

// Only code 140 with at least one parsed row reaches the listener; codes 142 and 139 are dropped.
// A delete message naming "Region" arrives as code 143 with no rows and the given id. Each record
// reads code:row count:id.
TEST(RegionManageTest, ListRepliesAndDeleteMessages)
{
    OrvRegionManage m(nullptr);
    std::vector<std::string> got;
    m.listener.set(&m, [&](OrvRegionEvent &e) {
        got.push_back(std::to_string(e.code) + ":" + std::to_string(e.regions.size()) + ":" +
                      std::to_string(e.id));
    });
    m.onReplySuccess(140, R"([{"regionId":"1","name":"A"},{"regionId":"2","name":"B"}])");
    m.onReplySuccess(140, "[]");      // empty: not delivered
    m.onReplySuccess(140, "{broken"); // not parsed: not delivered
    m.onReplySuccess(142, R"([{"regionId":"1","name":"A"}])");
    m.onReplySuccess(139, R"([{"regionId":"1","name":"A"}])");
    EXPECT_EQ(m.onDeleteMessage("Region", 6), 0);
    EXPECT_EQ(m.onDeleteMessage("", 6), -1);
    EXPECT_EQ(got, (std::vector<std::string>{"140:2:0", "143:0:6"}));
}

// Writes each region as its id directly followed by its name and a blank, so "1A 2B " means
// regions 1 "A" and 2 "B" in that order.
std::string listed(const OrvRegionListMgr &mgr)
{
    std::string s;
    for (const OrvRegion &r : mgr.regions())
        s += std::to_string(r.id) + r.name + " ";
    return s;
}

TEST(RegionListMgrTest, ApplyRules)
{
    OrvRegionListMgr mgr(nullptr);
    OrvRegionEvent list;
    list.code = 140;
    list.regions = {region(1, "A"), region(2, "B")};
    // The seed list goes in before the watchers attach, so it adds nothing to the counts below.
    mgr.onEvent(list);
    SignalLog log;
    log.watch(&mgr, &OrvRegionListMgr::regionChanged, "changed");
    log.watch(&mgr, &OrvRegionListMgr::regionDeleted, "deleted");

    // Totals are cumulative over the cases, which run in order on one manager. Modify inserts or
    // overwrites by id, add only appends an unseen id, and delete signals only when the id was
    // present.
    struct Case
    {
        const char *what;
        OrvRegion region;
        int code;
        const char *after;
        int changed, deleted; // signal totals afterwards
    } cases[] = {
        {"modify a known region", region(2, "B2"), RegionModify, "1A 2B2 ", 1, 0},
        {"add a new region", region(3, "C"), RegionAdd, "1A 2B2 3C ", 2, 0},
        {"modify an unknown region appends it", region(4, "D"), RegionModify, "1A 2B2 3C 4D ", 3,
         0},
        {"add with a known Id changes nothing", region(1, "X"), RegionAdd, "1A 2B2 3C 4D ", 3, 0},
        {"delete a known region", region(3, "C"), RegionDelete, "1A 2B2 4D ", 3, 1},
        {"delete an unknown region does not add it", region(9, "Z"), RegionDelete, "1A 2B2 4D ", 3,
         1},
    };
    for (const Case &c : cases) {
        mgr.apply(c.region, c.code);
        EXPECT_EQ(listed(mgr), c.after) << c.what;
        EXPECT_EQ(log.count("changed"), c.changed) << c.what;
        EXPECT_EQ(log.count("deleted"), c.deleted) << c.what;
    }

    // The server's delete message and a zero-row list reply.
    OrvRegionEvent gone;
    gone.code = 143;
    gone.id = 2;
    // Code 143 removes by id alone and signals regionDeleted with that id, so the deleted numbers
    // are 3 from the table and then 2.
    mgr.onEvent(gone);
    EXPECT_EQ(listed(mgr), "1A 4D ");
    EXPECT_EQ(log.numbers("deleted"), (std::vector<int>{3, 2}));
}

TEST(RegionListMgrTest, SendAppliesOnlyAcceptedActions)
{
    // Each request below is preceded by the answer it should get. An accepted add needs two
    // answers: one for the add and one for the list request that follows it.
    TaskWire wire;
    ASSERT_TRUE(wire.connected);
    OrvRegionListMgr mgr(&wire.center);
    SignalLog log;
    log.watch(&mgr, &OrvRegionListMgr::gotRegionList, "list");

    wire.answer(true, R"([{"regionId":"1","name":"A","terminalId":"1 2"}])");
    EXPECT_EQ(mgr.requestList(), RequestAccepted);
    wire.answer(true, "[]"); // the empty list does not clear what is shown
    EXPECT_EQ(mgr.requestList(), RequestAccepted);
    wire.join();
    drainEvents();
    // One list signal arrives because the second, empty reply neither signals nor clears the list.
    EXPECT_EQ(log.count("list"), 1);
    EXPECT_EQ(listed(mgr), "1A ");

    wire.answer(false, "");
    // A refused modify leaves the list alone, while an accepted one is applied at once, before any
    // join.
    EXPECT_EQ(mgr.send(region(1, "Refused"), RegionModify), RequestRefused);
    EXPECT_EQ(listed(mgr), "1A ");
    wire.answer(true, "");
    EXPECT_EQ(mgr.send(region(1, "Hall", {3, 4}), RegionModify), RequestAccepted);
    EXPECT_EQ(listed(mgr), "1Hall ");

    // After an accepted add the list is asked for again, which brings the server's Id.
    wire.answer(true, "");
    wire.answer(true, R"([{"regionId":"1","name":"Hall"},{"regionId":"7","name":"New"}])");
    // The region sent with id 0 is not inserted locally; after join the list shows the
    // re-requested rows, where it has id 7.
    EXPECT_EQ(mgr.send(region(0, "New"), RegionAdd), RequestAccepted);
    wire.join();
    EXPECT_EQ(listed(mgr), "1Hall 7New ");
    // Code 3 sends nothing. The six messages are two lists, the refused modify, the accepted
    // modify, the add and its follow-up list, so sent[3] is the modify carrying "3 4".
    EXPECT_EQ(mgr.send(region(1, "x"), 3), -1);

    const std::vector<std::string> sent = wire.messages();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(bodyJson(sent[3])["TerminalId"].asString(), "3 4");
    EXPECT_EQ(bodyJson(sent[4])["Action"].asString(), "Add");
    EXPECT_NE(sent[5].find("Packet-Subtype: RegionList"), std::string::npos);
}

// em, emm and elm read as true when nonzero, so elm="5" is true; the second r has no v and reads
// as 0.
const std::string kBroadcast =
    "<Broadcast id=\"3\" code=\"B3\" name=\"Morning\" level=\"4\" ip=\"10.0.0.3\" status=\"1\""
    " mdir=\"/m\" esrc=\"2\" em=\"1\" ev=\"80\" emm=\"0\" emv=\"70\" elm=\"5\" elv=\"60\">"
    "<Region><r i=\"1\" v=\"50\"/><r i=\"2\"/></Region>"
    "<External><e i=\"9\"/></External>"
    "<File><f i=\"11\" n=\"bell.mp3\"/></File></Broadcast>";

TEST(BroadcastManageTest, RepliesAndPushes)
{
    OrvBroadcastManage m;
    std::vector<std::string> got;
    m.listListener.set(&m, [&](std::vector<OrvBroadcast> &l) {
        got.push_back("list" + std::to_string(l.size()));
    });
    m.singleListener.set(&m, [&](OrvBroadcast &b) { got.push_back("one" + std::to_string(b.id)); });
    m.pushListener.set(&m, [&](OrvBroadcast &b) { got.push_back("push" + std::to_string(b.id)); });

    const std::string list =
        kDecl + "<BroadcastList>" + kBroadcast + "<Broadcast id=\"4\"/></BroadcastList>";
    // Code 95 delivers the whole list and 96 and 97 a single broadcast. Code 98 delivers nothing
    // even with a list body, and so does a body that is not well-formed.
    m.onReplySuccess(95, list);
    m.onReplySuccess(96, kDecl + kBroadcast);
    m.onReplySuccess(97, kDecl + kBroadcast);
    m.onReplySuccess(98, list);
    m.onReplySuccess(95, kDecl + "<BroadcastList>"); // not well-formed
    // The Broadcast_ push hands each listed broadcast to the push listener on its own: ids 3 and
    // 4.
    EXPECT_TRUE(m.onPush("Broadcast_", list));       // each broadcast of the pushed list
    // onSetMessage rejects both bodies and reaches no listener.
    EXPECT_FALSE(m.onSetMessage(kDecl + kBroadcast));
    EXPECT_FALSE(m.onSetMessage(kDecl + "<BroadcastList><Broadcast>"));
    EXPECT_EQ(got, (std::vector<std::string>{"list2", "one3", "one3", "push3", "push4"}));

    OrvBroadcast b;
    ASSERT_TRUE(orv::task::parseBroadcast(kDecl + kBroadcast, &b));
    EXPECT_EQ(b.code, "B3");
    EXPECT_EQ(b.name, "Morning");
    EXPECT_EQ(b.level, 4);
    EXPECT_EQ(b.ip, "10.0.0.3");
    EXPECT_EQ(b.mediaDir, "/m");
    EXPECT_EQ(b.externalSource, 2);
    EXPECT_TRUE(b.em);
    EXPECT_FALSE(b.emm);
    EXPECT_TRUE(b.elm);
    EXPECT_EQ(b.ev, 80);
    EXPECT_EQ(b.elv, 60);
    EXPECT_EQ(b.regions, (std::vector<std::pair<int32_t, int32_t>>{{1, 50}, {2, 0}}));
    EXPECT_EQ(b.externals, (std::vector<int32_t>{9}));
    ASSERT_EQ(b.files.size(), 1u);
    EXPECT_EQ(b.files[0].id, 11);
    EXPECT_EQ(b.files[0].name, "bell.mp3");
}

} // namespace
