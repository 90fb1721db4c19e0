// Parsing a hostile relay's list: a 4 MiB reply whose decoded text is "Brevane,01," followed by commas
// only. Every pair of commas is an empty field, so this is the worst case of the empty-field padding.
// Target: under 100 ms.

#include "discovery/relay_reply.h"
#include "discovery/relay_tcp.h"
#include "discovery/wire.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace {

// The plain text whose wire form fills exactly the relay reply buffer: with its NUL, a multiple of three
// bytes encodes without padding, four characters for three bytes.
std::string CommaFloodReply() {
    const std::size_t plainLength = zeltra::kRelayReplyBufferSize / 4 * 3 - 1;
    std::string plain = "Brevane,01,";
    plain.resize(plainLength, ',');
    return zeltra::WireEncodeText(plain);
}

void BM_CommaFloodRelayReply(benchmark::State& state) {
    const std::string reply = CommaFloodReply();
    for ([[maybe_unused]] auto _ : state) {
        zeltra::DeviceList devices;
        zeltra::DeviceCollector collector(devices, "ALL", [](const zeltra::tComUnitInfo&) {});
        benchmark::DoNotOptimize(zeltra::ParseRelayReply(reply, collector));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_CommaFloodRelayReply)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
