// A visit compared with a saved site: the pairing of this search's devices with the file's, and reading
// the file, as the list grows.

#include "listing/site_compare.h"
#include "listing/site_file.h"

#include <benchmark/benchmark.h>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

zeltra::SiteDevice Device(int number, int address) {
    zeltra::SiteDevice device;
    std::snprintf(device.record.mac, sizeof device.record.mac, "02:5a:45:%02x:%02x:%02x",
                  (number >> 16) & 255, (number >> 8) & 255, number & 255);
    std::snprintf(device.record.ip, sizeof device.record.ip, "10.%d.%d.%d", (address >> 16) & 255,
                  (address >> 8) & 255, address & 255);
    std::snprintf(device.record.name, sizeof device.record.name, "Camera %d", number);
    std::snprintf(device.record.model, sizeof device.record.model, "MP-%d", number % 13);
    std::snprintf(device.record.netmask, sizeof device.record.netmask, "255.0.0.0");
    device.firmware = "V2.4." + std::to_string(number % 3);
    return device;
}

// The site of an earlier visit, and this one: most devices the same, some moved, renamed, upgraded,
// with their MAC in capitals, gone or new, heard in another order.
struct Visits {
    std::vector<zeltra::SiteDevice> before;
    std::vector<zeltra::SiteDevice> now;

    explicit Visits(int count) {
        for (int i = 0; i < count; ++i)
            before.push_back(Device(i, i));
        for (int i = count - 1; i >= 0; --i) {
            if (i % 20 == 7)
                continue; // gone
            zeltra::SiteDevice device = Device(i % 20 == 9 ? count + i : i, i % 10 == 1 ? count + i : i);
            if (i % 10 == 3)
                std::snprintf(device.record.name, sizeof device.record.name, "Renamed %d", i);
            if (i % 10 == 5)
                device.firmware = "V2.5.0";
            if (i % 2 == 0)
                for (char& c : device.record.mac)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            now.push_back(device);
        }
    }
};

void BM_CompareWithSite(benchmark::State& state) {
    const Visits visits(static_cast<int>(state.range(0)));
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(zeltra::CompareWithSite(visits.now, visits.before));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CompareWithSite)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ParseSiteJson(benchmark::State& state) {
    const Visits visits(static_cast<int>(state.range(0)));
    const std::string text =
        zeltra::SiteJson({"Harbour", "2026-12-14T03:52:07Z", {"10.0.0.5/8"}, {}, visits.before});
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(zeltra::ParseSiteJson(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseSiteJson)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
