// Processing after the passes: decoding, parsing and de-duplicating the stored datagrams of a search.

#include "discovery/search.h"
#include "discovery/wire.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds count wire-encoded replies; for an index with i % 4 == 3 it reuses device i - 3, so index
// 3 repeats device 0 and index 7 repeats device 4, making about a quarter of the stored datagrams
// duplicates for the de-duplication to meet.
std::vector<std::string> Datagrams(int count) {
    std::vector<std::string> datagrams;
    for (int i = 0; i < count; ++i) {
        char text[256];
        // Every fourth reply repeats an earlier device, as devices answering both passes do.
        const int device = i % 4 == 3 ? i - 3 : i;
        std::snprintf(text, sizeof text,
                      "Brevane,01,CAM-%04d,MegaPixelCamera,Camera %d,10.%d.%d.%d,80,255.0.0.0,10.0.0.254,"
                      "10.0.0.254,00:0f:00:%02x:%02x:%02x,dev,static,0",
                      device % 97, device, (device >> 16) & 255, (device >> 8) & 255, device & 255,
                      (device >> 16) & 255, (device >> 8) & 255, device & 255);
        datagrams.push_back(zeltra::WireEncodeText(text));
    }
    return datagrams;
}

void BM_ProcessStoredDatagrams(benchmark::State& state) {
    const std::vector<std::string> datagrams = Datagrams(static_cast<int>(state.range(0)));
    for ([[maybe_unused]] auto _ : state) {
        // Storing into fresh slots and a fresh device list is kept out of the timing, so each
        // iteration starts from empty and only ProcessStoredDatagrams is measured.
        state.PauseTiming();
        zeltra::ReceiveSlots slots;
        for (const std::string& datagram : datagrams)
            slots.store(reinterpret_cast<const std::uint8_t*>(datagram.data()), datagram.size());
        zeltra::DeviceList devices;
        zeltra::DeviceCollector collector(devices, "ALL", [](const zeltra::tComUnitInfo&) {});
        state.ResumeTiming();
        benchmark::DoNotOptimize(zeltra::ProcessStoredDatagrams(slots, collector));
    }
    // With Complexity(), the library fits the time against this datagram count across the 1000 and
    // 8000 runs.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProcessStoredDatagrams)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
