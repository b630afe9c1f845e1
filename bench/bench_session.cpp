// Framing plus header extraction of one big list reply fed in 4096-byte blocks, the way the
// session worker receives it. Bytes per second must not fall as the reply grows.
#include <MessageFramer.h>
#include <OrvServerRequest.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// A JSON list of amplifier rows, the shape of the biggest replies the console receives.
std::string listBody(size_t bodyBytes)
{
    std::string body = "[";
    int id = 1;
    while (body.size() < bodyBytes) {
        if (body.size() > 1)
            body += ',';
        body += "{\"ip\":\"10.0." + std::to_string(id % 250) + "." + std::to_string(id % 200) +
                "\",\"name\":\"Amplifier " + std::to_string(id) + "\",\"status\":\"1\","
                "\"terminalId\":\"" + std::to_string(id) + "\",\"volume\":\"60\"}";
        ++id;
    }
    body += "]\n";
    return body;
}

void BM_FrameAndParseListReply(benchmark::State &state)
{
    const std::string body = listBody(static_cast<size_t>(state.range(0)));
    const std::string message = "DBP/1.0 200 OK\r\nCSeq: 42\r\nContent-Length:" +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    // One framer and one parsed record for the whole run, as in the session worker, and each
    // block copied through a 4096-byte receive buffer first, as recv delivers it.
    MessageFramer framer;
    OrvServerRequest parsed;
    char block[4096];
    for (auto _ : state) {
        int delivered = 0;
        for (size_t off = 0; off < message.size(); off += sizeof block) {
            const size_t n = std::min(sizeof block, message.size() - off);
            std::memcpy(block, message.data() + off, n);
            framer.feed(block, n, [&](std::string_view m) {
                parsed.parse(m);
                ++delivered;
            });
        }
        if (delivered != 1 || parsed.cseq != 42 || parsed.body.size() != body.size())
            state.SkipWithError("reply not delivered exactly once");
        benchmark::DoNotOptimize(parsed.body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(message.size()));
}

} // namespace

BENCHMARK(BM_FrameAndParseListReply)
    ->Arg(300 * 1000)
    ->Arg(3 * 1000 * 1000)
    ->Arg(30 * 1000 * 1000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
