// The amplifier defaults and transport packets byte for byte, and the amplifier rows that carry
// the values back.
#include <OrvManageCenter.h>
#include <OrvPlayTermListMgr.h>
#include <OrvTermKinds.h>
#include <OrvTermRows.h>
#include <OrvTerminalInstall.h>
#include <OrvTerminalManage.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "../common/QtTestEnv.h"

namespace {


// Assembles a POST DBP/1.0 packet: a CSeq line with a space after the colon, a Packet-Type line
// without one, Content-Length equal to the JSON byte count, a blank line, then the JSON.
std::string formB(int cseq, const std::string &type, const std::string &json)
{
    return "POST DBP/1.0\r\nCSeq: " + std::to_string(cseq) + "\r\nPacket-Type:" + type +
           "\r\nContent-Length:" + std::to_string(json.size()) + "\r\n\r\n" + json;
}

// buildDefaults sorts the ids in ascending order, sends each one only once, joins them with single
// spaces into "Id", and writes the three numbers as quoted strings. The JSON ends in a newline
// that counts toward Content-Length.
TEST(TerminalDefaultsPackets, DefaultsCarryTheListAndThreeStrings)
{
    // Building a packet needs no centre here, so a null one is passed.
    OrvTerminalManage amp(nullptr);
    const struct
    {
        std::vector<int32_t> ids;
        int power, volume, isDefault;
        const char *json;
    } cases[] = {
        {{7}, 1, 40, 1, R"({"Id":"7","defaultPower":"1","defaultVolumn":"40","isDefault":"1"})"},
        {{9, 3, 5},
         0,
         0,
         0,
         R"({"Id":"3 5 9","defaultPower":"0","defaultVolumn":"0","isDefault":"0"})"},
        // A selection that names an amplifier twice sends it once.
        {{12, 4, 12, 100},
         1,
         100,
         0,
         R"({"Id":"4 12 100","defaultPower":"1","defaultVolumn":"100","isDefault":"0"})"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(amp.buildDefaults(12, c.ids, c.power, c.volume, c.isDefault),
                  formB(12, "IpAmpDefault", std::string(c.json) + "\n"))
            << c.json;
    }
    // The example of the packet's description, whole.
    EXPECT_EQ(amp.buildDefaults(12, {3, 5, 9}, 1, 40, 1),
              "POST DBP/1.0\r\nCSeq: 12\r\nPacket-Type:IpAmpDefault\r\nContent-Length:71\r\n\r\n"
              "{\"Id\":\"3 5 "
              "9\",\"defaultPower\":\"1\",\"defaultVolumn\":\"40\",\"isDefault\":\"1\"}\n");
}

TEST(TerminalDefaultsPackets, TransportCarriesTheListAndOneString)
{
    OrvTerminalManage amp(nullptr);
    // The ids {4, 3, 2, 1} come out sorted as "1 2 3 4"; the 36 JSON bytes plus the newline give
    // 37.
    EXPECT_EQ(amp.buildTransport(13, {4, 3, 2, 1}, 1),
              "POST DBP/1.0\r\nCSeq: 13\r\nPacket-Type:IpAmpTransport\r\nContent-Length:37\r\n"
              "\r\n{\"Id\":\"1 2 3 4\",\"transport_tcp\":\"1\"}\n");
    EXPECT_EQ(amp.buildTransport(1, {2}, 0),
              formB(1, "IpAmpTransport", "{\"Id\":\"2\",\"transport_tcp\":\"0\"}\n"));
}

// Kinds 8 and 9 belong to the amplifier manager alone, and their replies reach the write
// listener like the other amplifier writes.
TEST(TerminalDefaultsPackets, KindsAreTheAmplifierManagersOwn)
{
    // Every installed manager lists its request kinds in kinds(); only the TerminalManage slot may
    // hold IpAmpDefault and IpAmpTransport, and empty slots are skipped.
    OrvManageCenter center;
    orvInstallTerminalManagers(&center);
    for (int slot = 0; slot < OrvManageCenter::ManagerCount; ++slot) {
        const OrvBaseMgr *m = center.manager(slot);
        if (!m)
            continue;
        for (RequestKind k : {TermKinds::IpAmpDefault, TermKinds::IpAmpTransport}) {
            const bool has =
                std::find(m->kinds().begin(), m->kinds().end(), k) != m->kinds().end();
            EXPECT_EQ(has, slot == OrvManageCenter::TerminalManage) << slot << " kind " << k;
        }
    }
    auto *amp = center.managerAs<OrvTerminalManage>(OrvManageCenter::TerminalManage);
    ASSERT_NE(amp, nullptr);
    std::vector<std::string> seen;
    // The listener is registered with this as its key and cleared with the same key before seen,
    // which the lambda captures, goes out of scope.
    amp->writeReply.set(this, [&](RequestKind k, bool ok, const std::string &) {
        seen.push_back(std::to_string(k) + (ok ? "+" : "-"));
    });
    amp->onReplySuccess(TermKinds::IpAmpDefault, "");
    amp->onReplyFailure(TermKinds::IpAmpTransport, "");
    // The codes 8 and 9 are IpAmpDefault and IpAmpTransport; a success gives "+" and a failure
    // "-".
    EXPECT_EQ(seen, (std::vector<std::string>{"8+", "9-"}));
    amp->writeReply.clear(this);
}

// The row's "defaultVolumn" fills defaultVolume, and any of the four values missing from a row
// stays -1.
TEST(TerminalDefaultsRows, RowsCarryTheValuesOrLeaveThemUnreported)
{
    std::vector<OrvTerminal> rows;
    ASSERT_TRUE(orvParseIpampRows(
        R"([{"terminalId":"1","defaultPower":"0","defaultVolumn":"35","isDefault":"1",)"
        R"("transport_tcp":"1"},{"terminalId":"2","name":"old server"}])",
        &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].defaultPower, 0);
    EXPECT_EQ(rows[0].defaultVolume, 35);
    EXPECT_EQ(rows[0].isDefault, 1);
    EXPECT_EQ(rows[0].transportTcp, 1);
    for (int32_t v :
         {rows[1].defaultPower, rows[1].defaultVolume, rows[1].isDefault, rows[1].transportTcp})
        EXPECT_EQ(v, -1);
}

using orvtest::processUntil;

// A pushed row that does not report the values keeps what the registry knew; one that does
// replaces them.
TEST(TerminalDefaultsRows, PushedRowsKeepUnreportedValues)
{
    OrvManageCenter center;
    orvInstallTerminalManagers(&center);
    OrvPlayTermListMgr amps(&center);
    int changed = 0;
    QObject::connect(&amps, &OrvPlayTermListMgr::playTermChanged, &amps, [&](int) { ++changed; });
    auto *m = center.managerAs<OrvTerminalManage>(OrvManageCenter::TerminalManage);
    // Runs fn on its own thread and joins it, as the session worker would. The registry's change
    // signal then arrives queued, so processUntil turns the event loop until it lands.
    auto onWorker = [](const std::function<void()> &fn) { std::thread(fn).join(); };

    onWorker([&] {
        m->onReplySuccess(TermKinds::PlayTermList,
                          R"([{"terminalId":"5","defaultPower":"1","defaultVolumn":"70",)"
                          R"("isDefault":"1","transport_tcp":"1"}])");
    });
    // The list can be read as soon as the worker returns, before any event is processed; only the
    // change signal below needs the loop.
    ASSERT_EQ(amps.count(), 1u);
    // This row carries only a name, so all four values must survive from the list reply.
    onWorker([&] { m->onPush("SqlConfig_ipamp", R"([{"terminalId":"5","name":"renamed"}])"); });
    ASSERT_TRUE(processUntil([&] { return changed == 1; }));
    OrvTerminal t = amps.find(5).value();
    EXPECT_EQ(t.name, "renamed");
    EXPECT_EQ(t.defaultPower, 1);
    EXPECT_EQ(t.defaultVolume, 70);
    EXPECT_EQ(t.isDefault, 1);
    EXPECT_EQ(t.transportTcp, 1);

    onWorker([&] {
        // Zeros that are given count as reported and overwrite the 1, 70, 1 and 1 from before.
        m->onPush("SqlConfig_ipamp",
                  R"([{"terminalId":"5","defaultPower":"0",)"
                  R"("defaultVolumn":"0","isDefault":"0","transport_tcp":"0"}])");
    });
    ASSERT_TRUE(processUntil([&] { return changed == 2; }));
    t = amps.find(5).value();
    EXPECT_EQ(t.defaultPower, 0);
    EXPECT_EQ(t.defaultVolume, 0);
    EXPECT_EQ(t.isDefault, 0);
    EXPECT_EQ(t.transportTcp, 0);
}

// Nothing to send: no request, no manager needed beyond the centre's.
TEST(TerminalDefaultsRows, EmptySelectionSendsNothing)
{
    OrvManageCenter center; // never connected: a send would answer 4
    orvInstallTerminalManagers(&center);
    OrvPlayTermListMgr amps(&center);
    // An empty selection returns RequestAccepted before any send, while a non-empty one reaches
    // the unconnected centre and gets RequestNotConnected.
    EXPECT_EQ(amps.setDefaults({}, 1, 50, 1), RequestAccepted);
    EXPECT_EQ(amps.setTransport({}, 1), RequestAccepted);
    EXPECT_EQ(amps.setTransport({1}, 1), RequestNotConnected);
    // A registry without a centre answers -1 even when amplifiers are selected.
    OrvPlayTermListMgr orphan(nullptr);
    EXPECT_EQ(orphan.setDefaults({1}, 1, 50, 1), -1);
}

} // namespace
