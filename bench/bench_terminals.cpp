// Terminal lists: parse a list reply and fill its registry (1k, 10k, 100k rows), and apply
// pushed single-row changes to a registry of 10k terminals. Items are rows.
#include <OrvManageCenter.h>
#include <OrvMicListMgr.h>
#include <OrvMicManage.h>
#include <OrvPlayTermListMgr.h>
#include <OrvTermKinds.h>
#include <OrvTerminalInstall.h>
#include <OrvTerminalManage.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::string ampRow(int id, int status)
{
    const std::string n = std::to_string(id);
    return "{\"terminalId\":\"" + n + "\",\"status\":\"" + std::to_string(status) +
           "\",\"work\":\"Idle\",\"name\":\"Amplifier " + n + "\",\"type\":\"IP\",\"exten\":\"6" +
           n + "\",\"ver\":\"2.1.7\",\"ip\":\"10.1." + std::to_string(id / 250 % 256) + "." +
           std::to_string(id % 250) +
           "\",\"broVol\":\"60\",\"input\":\"0\",\"power\":\"1\",\"ampTemp\":\"41\","
           "\"localTemp\":\"35\",\"speaker\":\"1\"}";
}

// The microphone-station counterpart of ampRow, with type Mic11 and addresses in 10.2.x.y.
std::string micRow(int id, int status)
{
    const std::string n = std::to_string(id);
    return "{\"terminalId\":\"" + n + "\",\"type\":\"Mic11\",\"status\":\"" +
           std::to_string(status) + "\",\"work\":\"Idle\",\"name\":\"Station " + n +
           "\",\"ip\":\"10.2." + std::to_string(id / 250 % 256) + "." + std::to_string(id % 250) +
           "\",\"capvol\":\"50\",\"callVol\":\"60\",\"bellVol\":\"70\",\"broVol\":\"80\","
           "\"pttMode\":\"0\"}";
}

// Ids 1..rows in a scrambled (but fixed) order, so the sorted amplifier registry has to place
// every row.
template <class Row> std::string listBody(int rows, Row row)
{
    std::string body = "[";
    for (int i = 0; i < rows; ++i) {
        if (i)
            body += ',';
        // For the sizes benchmarked, 7919 shares no factor with rows, so each id from 1 to rows
        // appears once; with 1000 rows, i = 1 gives 7919%1000+1 = 920. Every listed row has status
        // 1.
        body += row(static_cast<int>((static_cast<long long>(i) * 7919) % rows) + 1, 1);
    }
    return body + "]";
}

struct Fixture
{
    // The managers are installed before any benchmark looks one up with managerAs; center is
    // constructed before this body runs.
    Fixture() { orvInstallTerminalManagers(&center); }
    OrvManageCenter center;
};

void BM_FillPlayTermList(benchmark::State &state)
{
    Fixture f;
    // The list manager is bound to the center; the count checks show that replies handled by the
    // terminal manager fill it.
    OrvPlayTermListMgr amps(&f.center);
    auto *manage = f.center.managerAs<OrvTerminalManage>(OrvManageCenter::TerminalManage);
    const int rows = static_cast<int>(state.range(0));
    const std::string body = listBody(rows, ampRow);
    for (auto _ : state) {
        // The same body is delivered every iteration, and the final count equal to rows shows that
        // a repeated fill replaces the registry rather than adding to it.
        manage->onReplySuccess(TermKinds::PlayTermList, body);
        benchmark::DoNotOptimize(amps.count());
    }
    if (amps.count() != static_cast<size_t>(rows))
        state.SkipWithError("registry not filled");
    // Throughput counts rows, so sizes of 1k, 10k and 100k can be compared per row.
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_FillMicList(benchmark::State &state)
{
    Fixture f;
    OrvMicListMgr mics(&f.center);
    auto *manage = f.center.managerAs<OrvMicManage>(OrvManageCenter::MicManage);
    const int rows = static_cast<int>(state.range(0));
    const std::string body = listBody(rows, micRow);
    for (auto _ : state) {
        manage->onReplySuccess(TermKinds::MicList, body);
        benchmark::DoNotOptimize(mics.count());
    }
    if (mics.count() != static_cast<size_t>(rows))
        state.SkipWithError("registry not filled");
    state.SetItemsProcessed(state.iterations() * rows);
}

// 1,000 pushes of one row each: nine in ten replace a known terminal, one in ten is new.
template <class Row> std::vector<std::string> pushBodies(int registryRows, Row row)
{
    std::vector<std::string> bodies;
    for (int i = 0; i < 1000; ++i) {
        // With 10000 rows, i = 9 gives the new id 10010 and i = 1 the known id 7920; the 100 new
        // ids are all distinct, and status i%3 makes most replacements differ from the listed
        // status 1.
        const int id = i % 10 == 9 ? registryRows + 1 + i : (i * 7919) % registryRows + 1;
        // Each push is a one-element JSON array, the same shape as a list reply.
        bodies.push_back("[" + row(id, i % 3) + "]");
    }
    return bodies;
}

void BM_PushPlayTermChanges(benchmark::State &state)
{
    Fixture f;
    OrvPlayTermListMgr amps(&f.center);
    auto *manage = f.center.managerAs<OrvTerminalManage>(OrvManageCenter::TerminalManage);
    const int rows = 10000;
    const std::string body = listBody(rows, ampRow);
    const std::vector<std::string> pushes = pushBodies(rows, ampRow);
    for (auto _ : state) {
        // The refill is left out of the timing so that every iteration starts from the same
        // 10000-row registry and only the 1000 pushes are measured.
        state.PauseTiming();
        manage->onReplySuccess(TermKinds::PlayTermList, body);
        state.ResumeTiming();
        for (const std::string &push : pushes)
            manage->onPush("SqlConfig_ipamp", push);
    }
    // Replacements keep the row count and each new id adds one, so 10000 + 100 rows must remain.
    if (amps.count() != static_cast<size_t>(rows + 100))
        state.SkipWithError("pushes not applied");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pushes.size()));
}

void BM_PushMicChanges(benchmark::State &state)
{
    Fixture f;
    OrvMicListMgr mics(&f.center);
    auto *manage = f.center.managerAs<OrvMicManage>(OrvManageCenter::MicManage);
    const int rows = 10000;
    const std::string body = listBody(rows, micRow);
    const std::vector<std::string> pushes = pushBodies(rows, micRow);
    for (auto _ : state) {
        state.PauseTiming();
        manage->onReplySuccess(TermKinds::MicList, body);
        state.ResumeTiming();
        for (const std::string &push : pushes)
            manage->onPush("SqlConfig_mic11", push);
    }
    if (mics.count() != static_cast<size_t>(rows + 100))
        state.SkipWithError("pushes not applied");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pushes.size()));
}

// Arguments are row counts; results are reported in milliseconds.
BENCHMARK(BM_FillPlayTermList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillMicList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushPlayTermChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushMicChanges)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main and runs every benchmark registered above.
BENCHMARK_MAIN();
