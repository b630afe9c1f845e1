// The amplifier form with many amplifiers: how long opening it takes (list request, registry
// fill, table fill), and how long 500 pushed single-row changes take to reach the table, with
// the longest time the GUI thread spent without returning to its event loop. Reports; asserts
// nothing; the last two columns repeat the fill and the pushes with the table sorted by name.
// Usage: bench_terminal_views [rows...]   (default 500 2000 5000)
#include <OrvManageCenter.h>
#include <OrvPlayTermListMgr.h>
#include <OrvPlayerInfoForm.h>
#include <OrvTerBaseCtr.h>
#include <OrvTerminalInstall.h>
#include <SimServer.h>
#include <SimStore.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kPushes = 500;
constexpr int kFirstId = 1000;

// Runs the event loop until done() or the time limit; returns the milliseconds it took.
double runUntil(const std::function<bool()> &done, int limitMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return t.nsecsElapsed() / 1e6;
}

// The longest interval between two turns of the event loop while it runs.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worst = std::max(m_worst, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_worst = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double stopMs()
    {
        m_timer.stop();
        return m_worst / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

bool fillAmplifiers(sim::SimStore &store, int rows)
{
    const std::string last = std::to_string(kFirstId + rows - 1);
    return store.exec("delete from ipamp") &&
           store.exec("insert into ipamp (terminalId, status, work, name, type, exten, ver, ip, "
                      "broVol, input, power, ampTemp, localTemp, speaker) "
                      "with recursive c(x) as (select " +
                      std::to_string(kFirstId) + " union all select x + 1 from c where x < " +
                      last +
                      ") select x, 1, 'Idle', 'Amplifier ' || x, 'IP', '6' || x, '2.1.7', "
                      "'10.1.' || (x / 250 % 256) || '.' || (x % 250), 60, 0, 1, 41, 35, 1 "
                      "from c");
}

struct Result
{
    int rows = 0;
    double openMs = 0;      // show -> table filled (request, parse, registry, table)
    double fillMs = 0;      // table fill from the registry alone (best of 5)
    double openStallMs = 0; // longest GUI stall while opening
    double pushMs = 0;      // first push -> last row redrawn
    double pushStallMs = 0; // longest GUI stall while the pushes arrive
    int redrawn = 0;
    bool listed = false; // the list request brought every row
    double viewUsPerPush = 0;
    // The same with the table sorted by name: the proxy places every row.
    double sortedFillMs = 0;
    double sortedUsPerPush = 0;
};

Result measure(sim::SimServer &server, int rows)
{
    Result r;
    r.rows = rows;
    if (!fillAmplifiers(server.store(), rows)) {
        std::printf("could not fill %d amplifiers\n", rows);
        return r;
    }
    // The pushed rows: 500 amplifiers spread over the table, each with a new state and volume.
    std::vector<std::string> pushes;
    pushes.reserve(kPushes);
    for (int i = 0; i < kPushes; ++i) {
        const int id = kFirstId + static_cast<int>(static_cast<long long>(i) * rows / kPushes);
        const std::string where = " where terminalId = " + std::to_string(id);
        server.store().exec("update ipamp set status = 3, work = 'Mic Broadcast', broVol = " +
                            std::to_string(20 + i % 70) + where);
        std::string json;
        server.store().select("select * from ipamp" + where, &json, nullptr);
        pushes.push_back(json);
    }
    // The list the form reads shows them idle, so every push changes its row.
    server.store().exec("update ipamp set status = 1, work = 'Idle', broVol = 60");

    OrvPlayerInfoForm form;
    form.resize(1400, 800);
    StallMeter stall;
    stall.start();
    form.show();
    r.openMs = runUntil([&] { return form.showAllCount() > 0 || form.listFailed(); });
    r.openStallMs = stall.stopMs();
    r.listed = form.controller()->rowCount() == rows;
    if (!r.listed) {
        // The list did not arrive: put the same amplifiers into the registry directly, so that
        // the table and the pushes can still be measured.
        std::vector<OrvTerminal> records(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            OrvTerminal &t = records[static_cast<size_t>(i)];
            t.terminalId = kFirstId + i;
            t.name = "Amplifier " + std::to_string(t.terminalId);
            t.type = "IP";
            t.ip = "10.1." + std::to_string(t.terminalId / 250 % 256) + "." +
                   std::to_string(t.terminalId % 250);
            t.status = 1;
            t.work = "Idle";
            t.broVol = 60;
            t.power = true;
            t.ampTemp = 41;
            t.ver = "2.1.7";
        }
        OrvPlayTermListMgr::instance()->fillList(std::move(records));
        form.slot_showAll();
        // The late reply is still on its way in; let it pass before the pushes are timed.
        runUntil([] { return false; }, 8000);
    }

    r.fillMs = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        form.slot_showAll();
        QCoreApplication::processEvents(); // the repaint that follows
        r.fillMs = std::min(r.fillMs, t.nsecsElapsed() / 1e6);
    }

    int changed = 0;
    QObject::connect(form.controller()->proxy(), &QAbstractItemModel::dataChanged,
                     [&changed] { ++changed; });
    stall.start();
    QElapsedTimer t;
    t.start();
    for (const std::string &json : pushes)
        server.pushSqlConfig("ipamp", json);
    runUntil([&] { return changed >= kPushes; });
    r.pushMs = t.nsecsElapsed() / 1e6;
    r.pushStallMs = stall.stopMs();
    r.redrawn = changed;

    // The GUI thread's own share of a push: registry replace, row rebuild, one-row redraw.
    OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
    QElapsedTimer v;
    v.start();
    for (int i = 0; i < kPushes; ++i) {
        const int id = kFirstId + static_cast<int>(static_cast<long long>(i) * rows / kPushes);
        OrvTerminal t;
        if (!amps->get(id, &t))
            continue;
        t.status = t.status == 1 ? 2 : 1;
        amps->addOne(t);
        form.slot_updateRow(id);
    }
    QCoreApplication::processEvents(); // the repaint of the changed rows
    r.viewUsPerPush = v.nsecsElapsed() / 1e3 / kPushes;

    form.tableView()->sortByColumn(0, Qt::AscendingOrder);
    r.sortedFillMs = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        form.slot_showAll();
        QCoreApplication::processEvents();
        r.sortedFillMs = std::min(r.sortedFillMs, t.nsecsElapsed() / 1e6);
    }
    QElapsedTimer sv;
    sv.start();
    for (int i = 0; i < kPushes; ++i) {
        const int id = kFirstId + static_cast<int>(static_cast<long long>(i) * rows / kPushes);
        OrvTerminal t;
        if (!amps->get(id, &t))
            continue;
        t.status = t.status == 1 ? 2 : 1;
        t.broVol = 20 + (t.broVol + 7) % 70;
        amps->addOne(t);
        form.slot_updateRow(id);
    }
    QCoreApplication::processEvents();
    r.sortedUsPerPush = sv.nsecsElapsed() / 1e3 / kPushes;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); // no message dumps
    // Forms remember their columns and sort in ./config.ini: each size starts unsorted.
    QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {500, 2000, 5000};

    sim::SimOptions o;
    o.port = 0;
    o.verbose = false;
    sim::SimServer server(o);
    if (!server.start()) {
        std::printf("simulator did not start\n");
        return 1;
    }
    // The first size is in the store before the console logs in.
    fillAmplifiers(server.store(), sizes.front());
    auto *center = new OrvManageCenter; // the list managers keep it for the process
    orvInstallTerminalManagers(center);
    center->setServer("127.0.0.1", server.port());
    center->setUser("admin", "admin123");
    center->startWorker();
    runUntil([&] { return center->state() == StateLoggedIn; }, 5000);
    if (center->state() != StateLoggedIn) {
        std::printf("login failed\n");
        return 1;
    }

    std::printf("%6s %10s %9s %11s %9s %9s %9s %9s %8s %12s %15s %19s\n", "rows", "open ms",
                "fill ms", "fill us/row", "stall ms", "push ms", "us/push", "stall ms", "redrawn",
                "view us/push", "sorted fill ms", "sorted view us/push");
    for (int rows : sizes) {
        const Result r = measure(server, rows);
        char open[32];
        std::snprintf(open, sizeof open, r.listed ? "%.1f" : "failed", r.openMs);
        std::printf("%6d %10s %9.1f %11.2f %9.1f %9.1f %9.1f %9.1f %8d %12.1f %15.1f %19.1f\n",
                    r.rows, open, r.fillMs, r.fillMs * 1000.0 / std::max(1, r.rows), r.openStallMs,
                    r.pushMs, r.pushMs * 1000.0 / kPushes, r.pushStallMs, r.redrawn,
                    r.viewUsPerPush, r.sortedFillMs, r.sortedUsPerPush);
        std::fflush(stdout);
    }
    std::fflush(stdout);
    const std::vector<std::string> v = server.violations();
    if (!v.empty())
        std::printf("simulator violations: %zu, first: %s\n", v.size(), v.front().c_str());
    center->stopWorker();
    std::fflush(nullptr);
    scratch.remove(); // _Exit runs no destructors
    std::_Exit(0);
}
