// The amplifier defaults and transport packets against the in-process simulator: what it takes,
// what it refuses as a fault of the console, and the rows it pushes back.
#include <OrvManageCenter.h>
#include <OrvPlayTermListMgr.h>
#include <OrvTermKinds.h>
#include <OrvTerminalInstall.h>
#include <OrvTerminalManage.h>
#include <SimServer.h>
#include <SimStore.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include "../common/QtTestEnv.h"

namespace {

using orvtest::processUntil;

// Each test gets its own simulator and a centre logged in as admin on it; the tests read amplifier
// and station ids from the simulator's store instead of fixing them, so they follow whatever rows
// the store holds.
class TerminalDefaultsE2E : public ::testing::Test
{
protected:
    TerminalDefaultsE2E() : server(options()) {}
    static sim::SimOptions options()
    {
        sim::SimOptions o;
        // Port 0 leaves the choice of a free port to the server; SetUp reads the chosen one back
        // through server.port().
        o.port = 0;
        o.verbose = false;
        return o;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        orvInstallTerminalManagers(&center);
        center.setServer("127.0.0.1", server.port());
        ASSERT_EQ(center.setUser("admin", "admin123"), 0);
        center.startWorker();
        // The wait also ends on StateClosed, so a refused login stops the loop at once and the
        // next assertion reports the wrong state instead of a timeout.
        ASSERT_TRUE(processUntil(
            [&] { return center.state() == StateLoggedIn || center.state() == StateClosed; }));
        ASSERT_EQ(center.state(), StateLoggedIn);
    }
    void TearDown() override { center.stopWorker(); }

    // Returns the first cell of the first row as text, or an empty string when the query yields no
    // rows; for a count query such as the one below it returns digits like "2". A failing query is
    // a nonfatal failure that names the SQL.
    std::string value(const std::string &sql)
    {
        std::vector<sim::SimStore::Row> rows;
        EXPECT_TRUE(server.store().query(sql, &rows)) << sql;
        return rows.empty() || rows[0].empty() ? std::string() : rows[0][0].second;
    }
    // Takes the first cell of every row and parses it with std::stoi, which throws on non-numeric
    // text, so the statement must select an id column first.
    std::vector<int> ids(const std::string &sql)
    {
        std::vector<sim::SimStore::Row> rows;
        EXPECT_TRUE(server.store().query(sql, &rows)) << sql;
        std::vector<int> out;
        for (const auto &row : rows)
            out.push_back(std::stoi(row[0].second));
        return out;
    }
    // A hand-written typed post through the centre, as a faulty console would send it.
    int post(RequestKind kind, const std::string &type, const std::string &json)
    {
        // The centre supplies the CSeq to the builder. Content-Length counts the body plus its
        // trailing newline, so a 60-byte JSON body is announced as 61.
        return center.request(OrvManageCenter::TerminalManage, kind, [&](int cseq) {
            return "POST DBP/1.0\r\nCSeq: " + std::to_string(cseq) + "\r\nPacket-Type:" + type +
                   "\r\nContent-Length:" + std::to_string(json.size() + 1) + "\r\n\r\n" + json +
                   "\n";
        });
    }

    sim::SimServer server;
    OrvManageCenter center;
};

TEST_F(TerminalDefaultsE2E, AcceptedListsChangeEveryListedRowAndPushThem)
{
    // A second console sees only what the server pushes.
    OrvManageCenter watcher;
    // The watcher is a separate centre that sends nothing itself, so every row it receives through
    // terminalUpdate was pushed by the server after the other centre's writes.
    orvInstallTerminalManagers(&watcher);
    watcher.setServer("127.0.0.1", server.port());
    ASSERT_EQ(watcher.setUser("admin", "admin123"), 0);
    watcher.startWorker();
    ASSERT_TRUE(processUntil([&] { return watcher.state() == StateLoggedIn; }));
    std::mutex pushedMutex;
    std::vector<OrvTerminal> pushed;
    auto *watched = watcher.managerAs<OrvTerminalManage>(OrvManageCenter::TerminalManage);
    // The callback and the polling below share pushed, so both take pushedMutex.
    watched->terminalUpdate.set(this, [&](OrvTerminal &t) {
        std::lock_guard<std::mutex> lock(pushedMutex);
        pushed.push_back(t);
    });
    // Returns a copy made under the lock, so callers can index and size it without holding the
    // mutex.
    auto pushedRows = [&] {
        std::lock_guard<std::mutex> lock(pushedMutex);
        return pushed;
    };

    OrvPlayTermListMgr amps(&center);
    std::set<int> changed;
    // Collects the ids that the list manager announces as changed; the set ignores a repeat of the
    // same id.
    QObject::connect(&amps, &OrvPlayTermListMgr::playTermChanged, &amps,
                     [&](int id) { changed.insert(id); });
    ASSERT_EQ(amps.requestList(), RequestAccepted);
    // Ordered by id, so all[0] is the smallest, and at least four rows are needed for the indexes
    // used below.
    const std::vector<int> all = ids("select terminalId from ipamp order by terminalId");
    ASSERT_GE(all.size(), 4u);

    // The ids go in descending order. MalformedPacketsAreViolations shows that the server refuses
    // a non-ascending Id list as a violation, so acceptance here shows that the manager puts them
    // in order. The arguments set defaultPower 0, defaultVolumn 35 and isDefault 1, as the count
    // query checks.
    ASSERT_EQ(amps.setDefaults({all[2], all[0]}, 0, 35, 1), RequestAccepted);
    EXPECT_EQ(value("select count(*) from ipamp where defaultPower = 0 and defaultVolumn = 35 "
                    "and isDefault = 1"),
              "2");
    for (int id : {all[0], all[2]}) {
        const OrvTerminal t = amps.find(id).value();
        EXPECT_EQ(t.defaultPower, 0);
        EXPECT_EQ(t.defaultVolume, 35);
        EXPECT_EQ(t.isDefault, 1);
    }
    // all[1] is left out of the list, so it keeps isDefault 0.
    EXPECT_EQ(amps.find(all[1])->isDefault, 0); // the demo's own default
    ASSERT_TRUE(processUntil([&] { return changed == std::set<int>{all[0], all[2]}; }));
    // One push with the two rows, in id order, carrying the new values.
    ASSERT_TRUE(processUntil([&] { return pushedRows().size() == 2; }));
    std::vector<OrvTerminal> rows = pushedRows();
    EXPECT_EQ(rows[0].terminalId, all[0]);
    EXPECT_EQ(rows[1].terminalId, all[2]);
    for (const OrvTerminal &t : rows) {
        EXPECT_EQ(t.defaultPower, 0);
        EXPECT_EQ(t.defaultVolume, 35);
        EXPECT_EQ(t.isDefault, 1);
        // Still 0, because setTransport has not run yet.
        EXPECT_EQ(t.transportTcp, 0);
    }

    ASSERT_EQ(amps.setTransport(std::vector<int32_t>(all.begin(), all.end()), 1), RequestAccepted);
    EXPECT_EQ(value("select count(*) from ipamp where transport_tcp = 1"),
              std::to_string(all.size()));
    for (int id : all)
        EXPECT_EQ(amps.find(id)->transportTcp, 1);
    // Pushes pile up in the same vector: the two earlier rows plus one per amplifier, appended in
    // id order after index 2.
    ASSERT_TRUE(processUntil([&] { return pushedRows().size() == 2 + all.size(); }));
    rows = pushedRows();
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rows[2 + i].terminalId, all[i]);
        EXPECT_EQ(rows[2 + i].transportTcp, 1);
    }
    // The callback is removed before the watcher stops, so no late push can reach the local vector
    // after the test returns.
    watched->terminalUpdate.clear(this);
    watcher.stopWorker();
    // The streamed message is only evaluated when the expectation fails, so front() is only called
    // on a non-empty vector.
    EXPECT_TRUE(server.violations().empty()) << server.violations().front();
}

// Every refusal below is the console's fault and must be reported as a violation; nothing is
// written by any of them.
TEST_F(TerminalDefaultsE2E, MalformedPacketsAreViolations)
{
    const std::vector<int> amps = ids("select terminalId from ipamp order by terminalId");
    const std::vector<int> mics = ids("select terminalId from mic11 order by terminalId");
    // Two amplifier ids are needed for the two-id cases, and one mic11 id is needed for the case
    // that names a terminal from another table.
    ASSERT_GE(amps.size(), 2u);
    ASSERT_FALSE(mics.empty());
    const std::string a = std::to_string(amps[0]);
    const std::string b = std::to_string(amps[1]);
    // Starts with a closing quote so it ends the Id string: with a as "7", {"Id":" + a + values
    // gives {"Id":"7","defaultPower":"1","defaultVolumn":"50","isDefault":"1"}.
    const std::string values = R"(","defaultPower":"1","defaultVolumn":"50","isDefault":"1"})";
    // Each case pairs a packet type and body with a substring that the first violation must
    // contain. Descending or repeated ids fail on "ascending", and a double blank or an empty Id
    // fails on "single blanks". Other cases bring an unquoted Id, out-of-range values, a
    // misspelled or extra member, or a missing member.
    const struct
    {
        const char *type;
        std::string json;
        const char *fault; // part of the violation text
    } cases[] = {
        {"IpAmpDefault", R"({"Id":")" + b + " " + a + values, "ascending"},
        {"IpAmpDefault", R"({"Id":")" + a + " " + a + values, "ascending"},
        {"IpAmpDefault", R"({"Id":")" + a + "  " + b + values, "single blanks"},
        {"IpAmpDefault", R"({"Id":")" + values, "single blanks"},
        {"IpAmpDefault", R"({"Id":"x)" + values, "not a decimal"},
        {"IpAmpDefault", R"({"Id":")" + std::to_string(mics[0]) + values, "mic11"},
        {"IpAmpDefault",
         R"({"Id":)" + a +
             R"(,"defaultPower":"1","defaultVolumn":"50",)"
             R"("isDefault":"1"})",
         "not a string"},
        {"IpAmpDefault",
         R"({"Id":")" + a +
             R"(","defaultPower":"2","defaultVolumn":"50",)"
             R"("isDefault":"1"})",
         "defaultPower"},
        {"IpAmpDefault",
         R"({"Id":")" + a +
             R"(","defaultPower":"1","defaultVolumn":"101",)"
             R"("isDefault":"1"})",
         "defaultVolumn"},
        {"IpAmpDefault",
         R"({"Id":")" + a +
             R"(","defaultPower":"1","defaultVolume":"50",)"
             R"("isDefault":"1"})",
         "unknown member"},
        {"IpAmpDefault", R"({"Id":")" + a + R"(","defaultPower":"1","defaultVolumn":"50"})",
         "missing member \"isDefault\""},
        {"IpAmpDefault",
         R"({"Id":")" + a +
             R"(","defaultPower":"1","defaultVolumn":"50",)"
             R"("isDefault":"1","transport_tcp":"1"})",
         "unknown member"},
        {"IpAmpTransport", R"({"Id":")" + a + R"(","transport_tcp":"tcp"})", "transport_tcp"},
        {"IpAmpTransport", R"({"Id":")" + a + R"("})", "missing member \"transport_tcp\""},
        {"IpAmpTransport", R"({"Action":"Mod","Id":")" + a + R"(","transport_tcp":"1"})",
         "unknown member"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // Cleared for each case, so the first violation belongs to this packet.
        server.clearViolations();
        const RequestKind kind = std::string(c.type) == "IpAmpDefault" ? TermKinds::IpAmpDefault
                                                                       : TermKinds::IpAmpTransport;
        // Every malformed packet comes back as RequestRefused, whatever its fault.
        EXPECT_EQ(post(kind, c.type, c.json), RequestRefused);
        const std::vector<std::string> v = server.violations();
        ASSERT_FALSE(v.empty());
        EXPECT_NE(v.front().find(c.fault), std::string::npos) << v.front();
    }
    // No case wrote anything. This relies on the store starting with no amplifier marked default
    // or TCP, which the "0" also asserts.
    EXPECT_EQ(value("select count(*) from ipamp where isDefault = 1 or transport_tcp = 1"), "0");
}

// A list that names an amplifier removed meanwhile is refused as a whole, without a fault.
TEST_F(TerminalDefaultsE2E, UnknownAmplifierRefusesTheWholeList)
{
    const std::vector<int> amps = ids("select terminalId from ipamp order by terminalId");
    ASSERT_FALSE(amps.empty());
    // 99999 is expected to match no amplifier, while amps[0] is valid, so the list mixes a known
    // id with an unknown one.
    const std::string json =
        R"({"Id":")" + std::to_string(amps[0]) + R"( 99999","transport_tcp":"1"})";
    EXPECT_EQ(post(TermKinds::IpAmpTransport, "IpAmpTransport", json), RequestRefused);
    // The refusal is not the console's fault, so no violation is recorded.
    EXPECT_TRUE(server.violations().empty()) << server.violations().front();
    // Not even amps[0], the valid id, was changed.
    EXPECT_EQ(value("select count(*) from ipamp where transport_tcp = 1"), "0");
}

} // namespace
