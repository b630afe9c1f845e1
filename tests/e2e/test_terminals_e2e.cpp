// The terminal managers and list managers against the in-process simulator: every family's
// lists, edits with their pushed rows, removals, and no protocol violation anywhere.
#include <OrvCapListMgr.h>
#include <OrvFAlarmListMgr.h>
#include <OrvM02ListMgr.h>
#include <OrvM02Manage.h>
#include <OrvM04ListMgr.h>
#include <OrvM04Manage.h>
#include <OrvM12ListMgr.h>
#include <OrvManageCenter.h>
#include <OrvMicGroupListMgr.h>
#include <OrvMicListMgr.h>
#include <OrvPlayTermListMgr.h>
#include <OrvTermKinds.h>
#include <OrvTermRows.h>
#include <OrvTerminalInstall.h>
#include <OrvTtsListMgr.h>
#include <SimServer.h>
#include <SimStore.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>
#include "../common/QtTestEnv.h"

namespace {

using orvtest::processUntil;

// Counts seen as they reach the GUI thread.
class SignalCount : public QObject
{
public:
    // Counts hits per signal name; ids records the id of each hit in arrival order, with 0 for
    // signals that carry none.
    std::map<std::string, int> count;
    std::vector<int> ids;
    void hit(const std::string &name, int id = 0)
    {
        ++count[name];
        ids.push_back(id);
    }
};

// Each test gets its own simulator and a centre logged in as admin; every test also ends with no
// protocol violation, which TearDown checks.
class TerminalsE2E : public ::testing::Test
{
protected:
    TerminalsE2E() : server(options()) {}
    static sim::SimOptions options()
    {
        sim::SimOptions o;
        o.port = 0;
        o.verbose = false;
        o.speakerCheckMs = 200;
        return o;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        orvInstallTerminalManagers(&center);
        center.setServer("127.0.0.1", server.port());
        ASSERT_EQ(center.setUser("admin", "admin123"), 0);
        center.startWorker();
        // Stops waiting on StateClosed too, so a refused login fails at the next assertion rather
        // than timing out.
        ASSERT_TRUE(processUntil(
            [&] { return center.state() == StateLoggedIn || center.state() == StateClosed; }));
        ASSERT_EQ(center.state(), StateLoggedIn);
    }
    void TearDown() override
    {
        center.stopWorker();
        const std::vector<std::string> v = server.violations();
        // The message is only streamed on failure, so v.front() is never called on an empty
        // vector.
        EXPECT_TRUE(v.empty()) << v.size() << " violations, first: " << v.front();
    }
    // Values of one column, in the order the statement returns them.
    std::vector<std::string> column(const std::string &sql, const char *name)
    {
        std::vector<sim::SimStore::Row> rows;
        EXPECT_TRUE(server.store().query(sql, &rows)) << sql;
        std::vector<std::string> values;
        for (const auto &row : rows) {
            for (const auto &cell : row) {
                if (cell.first == name)
                    values.push_back(cell.second);
            }
        }
        return values;
    }
    // Returns -1 when the statement yields no row, which callers either assert against or pass on
    // as an id.
    int firstId(const std::string &sql)
    {
        const std::vector<std::string> ids = column(sql, "terminalId");
        return ids.empty() ? -1 : std::stoi(ids.front());
    }
    // Changes the store directly. Each test then requests a list or a reread, so the managers read
    // the new status from the server.
    void setStatus(const char *table, int id, int status)
    {
        ASSERT_TRUE(server.store().exec(std::string("update ") + table +
                                        " set status = " + std::to_string(status) +
                                        " where terminalId = " + std::to_string(id)));
    }

    sim::SimServer server;
    OrvManageCenter center; // outlives the list managers of each test
    SignalCount seen;
};

TEST_F(TerminalsE2E, EveryFamilyListArrives)
{
    OrvPlayTermListMgr amps(&center);
    OrvMicListMgr mics(&center);
    OrvM12ListMgr m12(&center);
    OrvM02ListMgr m02(&center);
    OrvM04ListMgr m04(&center);
    OrvCapListMgr caps(&center);
    OrvFAlarmListMgr alarms(&center);
    OrvTtsListMgr tts(&center);
    OrvMicGroupListMgr groups(&center);
    // Only three families' list signals are counted; the others are checked through count() alone.
    QObject::connect(&amps, &OrvPlayTermListMgr::gotPlayTermList, &seen, [&] { seen.hit("amps"); });
    QObject::connect(&mics, &OrvMicListMgr::gotMicList, &seen, [&] { seen.hit("mics"); });
    QObject::connect(&tts, &OrvTtsListMgr::gotTTsList, &seen, [&] { seen.hit("tts"); });

    // One row per family: its store table, how to request its list, and how many records the
    // manager holds.
    const struct
    {
        const char *table;
        std::function<int()> request;
        std::function<size_t()> count;
    } families[] = {
        {"ipamp", [&] { return amps.requestList(); }, [&] { return amps.count(); }},
        {"mic11", [&] { return mics.requestList(); }, [&] { return mics.count(); }},
        {"m12", [&] { return m12.requestList(); }, [&] { return m12.count(); }},
        {"mic02", [&] { return m02.requestList(); }, [&] { return m02.count(); }},
        {"mic04", [&] { return m04.requestList(); }, [&] { return m04.count(); }},
        {"capm03", [&] { return caps.requestList(); }, [&] { return caps.count(); }},
        {"firealarm", [&] { return alarms.requestList(); }, [&] { return alarms.count(); }},
        {"tts01", [&] { return tts.requestList(); }, [&] { return tts.count(); }},
        {"callservergroup", [&] { return groups.requestList(); }, [&] { return groups.count(); }},
    };
    // For each family the store must hold rows, and the manager's count must equal them right
    // after requestList returns. This shows that an accepted request has already filled the list
    // when it returns.
    for (const auto &f : families) {
        const std::vector<std::string> n =
            column(std::string("select count(*) as n from ") + f.table, "n");
        ASSERT_EQ(n.size(), 1u) << f.table;
        ASSERT_GT(std::stoul(n[0]), 0u) << f.table;
        EXPECT_EQ(f.request(), RequestAccepted) << f.table;
        EXPECT_EQ(f.count(), std::stoul(n[0])) << f.table;
    }
    // The signals reach the GUI thread through the event loop, so they are awaited, and each must
    // fire exactly once.
    ASSERT_TRUE(processUntil([&] {
        return seen.count["amps"] == 1 && seen.count["mics"] == 1 && seen.count["tts"] == 1;
    }));

    // The amplifier registry is sorted; the station list reads its capture volume.
    int previous = -1;
    for (const OrvTerminal &t : amps.records()) {
        EXPECT_GT(t.terminalId, previous);
        previous = t.terminalId;
    }
    // The lowest mic11 id; its capVol in the store must match the manager's record.
    const int station = firstId("select terminalId from mic11 order by terminalId");
    const std::vector<std::string> capVol =
        column("select capVol from mic11 where terminalId = " + std::to_string(station), "capVol");
    ASSERT_EQ(capVol.size(), 1u);
    EXPECT_EQ(mics.find(station)->capVol, std::stoi(capVol[0]));
    EXPECT_EQ(mics.find(station)->typeCode(), 6);

    // The books and candidates of one station and of one m12 terminal, and the button calls.
    for (RequestKind kind :
         {TermKinds::MicCallList, TermKinds::MicCallCandidates, TermKinds::MicPlayCandidates,
          TermKinds::MicTransferList, TermKinds::MicMonitorList, TermKinds::MicSsTaskList,
          TermKinds::MicRegionList})
        EXPECT_EQ(mics.requestBookList(kind, station), RequestAccepted) << kind;
    // The two candidate requests in the loop have filled these lists.
    EXPECT_FALSE(mics.candidateList(TermKinds::MicCallCandidates).empty());
    EXPECT_FALSE(mics.candidateList(TermKinds::MicPlayCandidates).empty());
    // A write kind is rejected with -1, a value distinct from both RequestAccepted and
    // RequestRefused.
    EXPECT_EQ(mics.requestBookList(TermKinds::MicCallBook, station), -1); // a write kind
    const int m12Id = firstId("select terminalId from m12 order by terminalId");
    for (RequestKind kind : {TermKinds::M12CallList, TermKinds::M12CallCandidates,
                             TermKinds::M12SsTaskList, TermKinds::M12RegionList})
        EXPECT_EQ(m12.requestBookList(kind, m12Id), RequestAccepted) << kind;
    EXPECT_FALSE(m12.candidateList(TermKinds::M12CallCandidates).empty());
    EXPECT_EQ(m12.requestTerminal(m12Id), RequestAccepted);
    // No order by here: any mic02 or mic04 row will do.
    EXPECT_EQ(m02.requestButtonCalls(firstId("select terminalId from mic02")), RequestAccepted);
    EXPECT_EQ(m04.requestButtonCalls(firstId("select terminalId from mic04")), RequestAccepted);
}

TEST_F(TerminalsE2E, EditedTalkStationComesBackPushed)
{
    OrvMicListMgr mics(&center);
    QObject::connect(&mics, &OrvMicListMgr::micChanged, &seen,
                     [&](int id) { seen.hit("changed", id); });
    ASSERT_EQ(mics.requestList(), RequestAccepted);
    // Picks a station whose stored ver is non-empty, so the value can tell the pushed row apart
    // from the listed one.
    const int id = firstId("select terminalId from mic11 where ver <> '' order by terminalId");
    ASSERT_GT(id, 0);
    OrvMic edited = mics.find(id).value();
    EXPECT_EQ(edited.ver, ""); // the station list does not select it; the pushed row has it
    edited.name = "Front desk";
    edited.capVol = 33;
    edited.pttMode = 1;
    // On acceptance the manager's record takes the new values at once, as the name check on the
    // next line shows.
    ASSERT_EQ(mics.writeSettings(edited), RequestAccepted);
    EXPECT_EQ(mics.find(id)->name, "Front desk");

    // The accepted write and then the server's pushed row each announce the station.
    const std::string ver =
        column("select ver from mic11 where terminalId = " + std::to_string(id), "ver").at(0);
    // ver only arrives with the server's pushed row, so the manager holds that row once its ver
    // matches the store.
    ASSERT_TRUE(processUntil([&] { return mics.find(id)->ver == ver; }));
    // At least two micChanged signals, one for the accepted write and one for the push, and every
    // one must name the edited station.
    ASSERT_TRUE(processUntil([&] { return seen.count["changed"] >= 2; }));
    for (int changed : seen.ids)
        EXPECT_EQ(changed, id);
    const OrvMic pushed = mics.find(id).value();
    // The pushed row keeps the values written, so the push did not undo the edit.
    EXPECT_EQ(pushed.capVol, 33);
    EXPECT_EQ(pushed.pttMode, 1);
    EXPECT_EQ(column("select name from mic11 where terminalId = " + std::to_string(id), "name"),
              std::vector<std::string>{"Front desk"});

    // Re-reading one station replaces it, and it moves to the end of the list.
    const int other = firstId("select terminalId from mic11 order by terminalId desc");
    ASSERT_NE(other, id);
    const size_t before = mics.count();
    // Re-reading a held station leaves the count unchanged but moves the station to the back of
    // records().
    ASSERT_EQ(mics.requestStation(other), RequestAccepted);
    EXPECT_EQ(mics.count(), before);
    EXPECT_EQ(mics.records().back().terminalId, other);

    // A pushed row of a station the list does not hold yet is appended.
    ASSERT_TRUE(server.store().exec("insert into mic11 (terminalId, name) values (9001, 'New')"));
    server.pushSqlConfig("mic11", R"([{"terminalId":"9001","name":"New","type":"Mic11"}])");
    ASSERT_TRUE(processUntil([&] { return mics.find(9001).has_value(); }));
    EXPECT_EQ(mics.count(), before + 1);
    EXPECT_EQ(mics.records().back().terminalId, 9001);
    // The last micChanged signal names the appended station.
    ASSERT_TRUE(processUntil([&] { return seen.ids.back() == 9001; }));
}

TEST_F(TerminalsE2E, OfflineTerminalsAreRemoved)
{
    OrvMicListMgr mics(&center);
    OrvPlayTermListMgr amps(&center);
    QObject::connect(&mics, &OrvMicListMgr::micDeleted, &seen,
                     [&](int id) { seen.hit("micDeleted", id); });
    // delTermError serves here as the amplifier manager's answer to a removal; it is counted on
    // success too, as the check after removeTerminal shows.
    QObject::connect(&amps, &OrvPlayTermListMgr::delTermError, &seen,
                     [&] { seen.hit("ampAnswer"); });
    const int station = firstId("select terminalId from mic11 order by terminalId");
    const int online = firstId("select terminalId from mic11 order by terminalId desc");
    const int amp = firstId("select terminalId from ipamp order by terminalId");
    // Statuses are set before the lists are requested, so the lists hold station and amp as
    // offline (0) and online as online (1).
    setStatus("mic11", station, 0);
    setStatus("mic11", online, 1);
    setStatus("ipamp", amp, 0);
    ASSERT_EQ(mics.requestList(), RequestAccepted);
    ASSERT_EQ(amps.requestList(), RequestAccepted);

    EXPECT_EQ(mics.removeStation(online), RequestRefused); // the server keeps online terminals
    EXPECT_TRUE(mics.find(online));
    // An accepted removal drops the station both from the manager and from the mic11 table.
    EXPECT_EQ(mics.removeStation(station), RequestAccepted);
    EXPECT_FALSE(mics.find(station));
    EXPECT_TRUE(column("select terminalId from mic11 where terminalId = " + std::to_string(station),
                       "terminalId")
                    .empty());
    // Exactly one micDeleted signal, for the removed station.
    ASSERT_TRUE(processUntil([&] { return seen.count["micDeleted"] == 1; }));
    EXPECT_EQ(seen.count["ampAnswer"], 0); // not the amplifiers' removal

    // The amplifier leaves the manager at once, and its answer signal then fires once.
    // lastRemoveAccepted tells the caller whether that answer was a success.
    EXPECT_EQ(amps.removeTerminal(amp), RequestAccepted);
    EXPECT_FALSE(amps.find(amp));
    ASSERT_TRUE(processUntil([&] { return seen.count["ampAnswer"] == 1; }));
    EXPECT_TRUE(amps.lastRemoveAccepted());
    // The amplifier is gone locally, so a second removal is rejected with -1.
    EXPECT_EQ(amps.removeTerminal(amp), -1); // no longer known
}

TEST_F(TerminalsE2E, AmplifierOperations)
{
    OrvPlayTermListMgr amps(&center);
    ASSERT_EQ(amps.requestList(), RequestAccepted);
    const int id = firstId("select terminalId from ipamp order by terminalId");
    // The list was read before this change, so a reread is needed and the test waits for the new
    // status to arrive.
    setStatus("ipamp", id, 1);
    ASSERT_EQ(amps.requestReread(), RequestAccepted);
    ASSERT_TRUE(processUntil([&] { return amps.find(id)->status == 1; }));

    // powerSwitch is set locally when the request is accepted; power only changes with the
    // server's pushed row.
    EXPECT_EQ(amps.setPower(id, 1), RequestAccepted);
    EXPECT_EQ(amps.find(id)->powerSwitch, 1);
    ASSERT_TRUE(processUntil([&] { return amps.find(id)->power; })); // the pushed row
    EXPECT_EQ(amps.find(id)->powerSwitch, 1);

    OrvTerminal t = amps.find(id).value();
    t.name = "Lobby amplifier";
    t.broVol = 42;
    // updateTerminal and then updateThresholds are sent from the same record. The store checks
    // below show that both reached the server: broVol from the first call and maxVol from the
    // second.
    EXPECT_EQ(amps.updateTerminal(t), RequestAccepted);
    t.warnTempThreshold = 70;
    t.fanTempThreshold = 55;
    t.maxVol = 90;
    EXPECT_EQ(amps.updateThresholds(t), RequestAccepted);
    EXPECT_EQ(column("select broVol from ipamp where terminalId = " + std::to_string(id), "broVol"),
              std::vector<std::string>{"42"});
    EXPECT_EQ(column("select maxVol from ipamp where terminalId = " + std::to_string(id), "maxVol"),
              std::vector<std::string>{"90"});
    EXPECT_EQ(amps.speakerCheck(id), RequestAccepted);
    // Waits until the speaker field leaves 3, which needs the pushed result of the check.
    ASSERT_TRUE(processUntil([&] { return amps.find(id)->speaker != 3; }));
    // The row pushed after the check still carries the earlier name and maxVol, so it did not
    // bring back older values.
    const OrvTerminal after = amps.find(id).value();
    EXPECT_EQ(after.name, "Lobby amplifier");
    EXPECT_EQ(after.maxVol, 90);
}

TEST_F(TerminalsE2E, FamilyWrites)
{
    OrvMicListMgr mics(&center);
    OrvM12ListMgr m12(&center);
    OrvM02ListMgr m02(&center);
    OrvM04ListMgr m04(&center);
    OrvCapListMgr caps(&center);
    OrvFAlarmListMgr alarms(&center);
    OrvTtsListMgr tts(&center);
    OrvMicGroupListMgr groups(&center);
    // All lists are loaded first, because the writes below edit records().front() and look records
    // up with find().
    for (auto request : std::vector<std::function<int()>>{
             [&] { return mics.requestList(); }, [&] { return m12.requestList(); },
             [&] { return m02.requestList(); }, [&] { return m04.requestList(); },
             [&] { return caps.requestList(); }, [&] { return alarms.requestList(); },
             [&] { return tts.requestList(); }, [&] { return groups.requestList(); }})
        ASSERT_EQ(request(), RequestAccepted);

    const std::vector<std::string> sources = column("select sourceId from soundsource", "sourceId");
    const std::vector<std::string> regions = column("select regionId from region", "regionId");
    // Two sound sources are needed for the ordering check of the task book, and one region for the
    // m12 region book.
    ASSERT_GE(sources.size(), 2u);
    ASSERT_FALSE(regions.empty());

    // Talk-station books: the monitor book from two play candidates, regions, sound sources.
    const int station = firstId("select terminalId from mic11 order by terminalId");
    ASSERT_EQ(mics.requestBookList(TermKinds::MicPlayCandidates, station), RequestAccepted);
    std::vector<std::string> monitor;
    // Takes monitor tokens from the first two play candidates, or fewer if the list is shorter.
    for (const OrvCandidate &c : mics.candidateList(TermKinds::MicPlayCandidates)) {
        if (monitor.size() < 2)
            monitor.push_back(orvMonitorToken(c));
    }
    EXPECT_EQ(mics.writeBook(TermKinds::MicMonitorBook, station, orvJoinBook(monitor)),
              RequestAccepted);
    // An empty region book is accepted.
    EXPECT_EQ(mics.writeBook(TermKinds::MicRegionBook, station, ""), RequestAccepted);
    // The two sources are written in reverse order. The list read back starts with sources[1], so
    // the book keeps the written order rather than sorting it.
    EXPECT_EQ(mics.writeBook(TermKinds::MicSsTaskBook, station, sources[1] + " " + sources[0]),
              RequestAccepted);
    ASSERT_EQ(mics.requestBookList(TermKinds::MicSsTaskList, station), RequestAccepted);
    const std::vector<OrvBookEntry> ss = mics.bookList(TermKinds::MicSsTaskList);
    ASSERT_EQ(ss.size(), 2u);
    EXPECT_EQ(std::to_string(ss[0].targetId), sources[1]);
    ASSERT_EQ(mics.requestBookList(TermKinds::MicMonitorList, station), RequestAccepted);
    EXPECT_EQ(mics.bookList(TermKinds::MicMonitorList).size(), monitor.size());

    // m12: name with zero volumes, call book from candidates, regions.
    OrvM12 gate = m12.records().front();
    gate.name = "Gate";
    EXPECT_EQ(m12.writeName(gate), RequestAccepted);
    EXPECT_EQ(m12.find(gate.terminalId)->name, "Gate");
    ASSERT_EQ(m12.requestBookList(TermKinds::M12CallCandidates, gate.terminalId), RequestAccepted);
    std::vector<std::string> calls;
    for (const OrvCandidate &c : m12.candidateList(TermKinds::M12CallCandidates)) {
        // Skips the gate itself and keeps at most two call tokens.
        if (c.terminalId != gate.terminalId && calls.size() < 2)
            calls.push_back(orvCallToken(c));
    }
    EXPECT_EQ(m12.writeBook(TermKinds::M12CallBook, gate.terminalId, orvJoinBook(calls)),
              RequestAccepted);
    EXPECT_EQ(m12.writeBook(TermKinds::M12RegionBook, gate.terminalId, regions[0]),
              RequestAccepted);
    EXPECT_EQ(m12.writeBook(TermKinds::M12SsTaskBook, gate.terminalId, sources[0]),
              RequestAccepted);

    // mic02: settings, then the dialog's bindings with one station and nothing else.
    OrvMic panel = m02.records().front();
    panel.broVol = 12;
    EXPECT_EQ(m02.writeSettings(panel), RequestAccepted);
    // Only the first button is bound, to the lowest station. Read back, the bindings number four:
    // the first names the station and the fourth has startCall "BackupShortPress".
    OrvM02ButtonChoice buttons[3];
    buttons[0] = {true, station, false, 0};
    EXPECT_EQ(m02.writeButtonCalls(panel.terminalId,
                                   OrvM02Manage::dialogBindings(panel.terminalId, buttons, true)),
              RequestAccepted);
    ASSERT_EQ(m02.requestButtonCalls(panel.terminalId), RequestAccepted);
    ASSERT_EQ(m02.buttonCalls().size(), 4u);
    EXPECT_EQ(m02.buttonCalls()[0].mic11Id, station);
    EXPECT_EQ(m02.buttonCalls()[3].startCall, "BackupShortPress");

    // mic04: the three settings variants and the button call.
    OrvMic desk = m04.records().front();
    desk.name = "Desk";
    // The three variants are written in turn on the same record, each after changing the fields
    // that the step before it left alone.
    EXPECT_EQ(m04.writeSettings(desk, OrvM04Manage::VariantSettings), RequestAccepted);
    desk.broVol = 77;
    EXPECT_EQ(m04.writeSettings(desk, OrvM04Manage::VariantVolume), RequestAccepted);
    desk.ledColor = 28;
    desk.switchMode = 4;
    desk.ledTxt = "欢迎";
    // Non-ASCII LED text must come back unchanged from the mic04 table.
    EXPECT_EQ(m04.writeSettings(desk, OrvM04Manage::VariantLed), RequestAccepted);
    EXPECT_EQ(m04.writeButtonCall(OrvM04Manage::dialogBinding(desk.terminalId, station, 0)),
              RequestAccepted);
    EXPECT_EQ(
        column("select ledTxt from mic04 where terminalId = " + std::to_string(desk.terminalId),
               "ledTxt"),
        std::vector<std::string>{"欢迎"});

    // Capture, fire alarm, TTS.
    OrvCap cap = caps.records().front();
    cap.capVol = 8;
    cap.capSamplerate = 32000;
    EXPECT_EQ(caps.writeSettings(cap), RequestAccepted);
    OrvFAlarm alarm = alarms.records().front();
    alarm.name = "East wing";
    alarm.triggerType = 1;
    EXPECT_EQ(alarms.writeName(alarm), RequestAccepted);
    OrvFAlarmChannel channel;
    channel.terminalId = alarm.terminalId;
    channel.index = 1;
    channel.name = "Stairs";
    channel.sourceId = std::stoi(sources[0]);
    channel.triggerSwitch = 1;
    EXPECT_EQ(alarms.writeChannel(channel), RequestAccepted);
    // The manager rejects this name with -1 and does not send it, so the store keeps the "Stairs"
    // channel written just before.
    channel.name = "bad!!!name";
    EXPECT_EQ(alarms.writeChannel(channel), -1); // never sent
    // The channels are parsed from the manager's updated alarm record; the loop keeps the last
    // channel with index 1.
    const std::vector<OrvFAlarmChannel> channels =
        orvParseFAlarmChannels(alarms.find(alarm.terminalId).value());
    const OrvFAlarmChannel *stairs = nullptr;
    for (const OrvFAlarmChannel &c : channels)
        stairs = c.index == 1 ? &c : stairs;
    ASSERT_NE(stairs, nullptr);
    EXPECT_EQ(stairs->name, "Stairs");
    EXPECT_EQ(stairs->sourceId, std::stoi(sources[0]));
    EXPECT_EQ(stairs->triggerSwitch, 1);
    EXPECT_EQ(stairs->stopPlay, 0);
    OrvTts voice = tts.records().front();
    // A non-ASCII name must round-trip through the write and the manager's record.
    voice.name = "会议室";
    EXPECT_EQ(tts.writeName(voice), RequestAccepted);
    EXPECT_EQ(tts.find(voice.terminalId)->name, "会议室");

    // Call service groups: add, change, delete.
    OrvCallServiceGroup g;
    g.name = "Reception";
    g.callWaitRule = 4;
    g.ringTime = 20;
    g.members = {station};
    const size_t before = groups.count();
    // addGroup returns only a status, so the new group is then found by name to learn the groupId
    // that the server assigned.
    ASSERT_EQ(groups.addGroup(g), RequestAccepted);
    ASSERT_EQ(groups.count(), before + 1);
    OrvCallServiceGroup added;
    for (const OrvCallServiceGroup &each : groups.records()) {
        if (each.name == "Reception")
            added = each;
    }
    ASSERT_GT(added.groupId, 0);
    EXPECT_EQ(added.members, std::vector<int32_t>{station});
    added.ringTime = 45;
    added.members.clear();
    // A modify with an empty member list is accepted, and the changed ringTime shows in the
    // manager's record.
    EXPECT_EQ(groups.modifyGroup(added), RequestAccepted);
    EXPECT_EQ(groups.find(added.groupId)->ringTime, 45);
    // Deleting the group brings the count back to what it was before the add.
    EXPECT_EQ(groups.deleteGroup(added), RequestAccepted);
    EXPECT_FALSE(groups.find(added.groupId));
    EXPECT_EQ(groups.count(), before);
}

} // namespace
