// Filling and sorting the device grid as a search does: rows appended one by one, then sorted by model
// and row 1 selected. Two passes can store 8,000 replies, so 8,000 rows is the most a search shows.

#include "grid/device_grid.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <vector>

namespace {

std::vector<zeltra::GridRow> MakeDevices(int count) {
    static const char* const kModels[] = {"IPCam-2M", "ipcam-4m", "DVR16", "NVR32", "VS-4", "MegaCam-8"};
    static const char* const kProjects[] = {"MegaPixelCamera", "DVR", "NVR", "VideoServer"};
    std::mt19937 random(20240501u); // fixed: every run sorts the same rows
    const auto pick = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
    std::vector<zeltra::GridRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (unsigned i = 0; i < static_cast<unsigned>(count); ++i) {
        char ip[16];
        char name[32];
        char mac[24];
        char port[8];
        std::snprintf(ip, sizeof ip, "10.%u.%u.%u", pick(256), pick(256), pick(254) + 1);
        std::snprintf(name, sizeof name, "Site %u cam %u", pick(100), i);
        std::snprintf(mac, sizeof mac, "00:0F:7C:%02X:%02X:%02X", (i >> 16) & 0xFFu, (i >> 8) & 0xFFu,
                      i & 0xFFu);
        std::snprintf(port, sizeof port, "%u", pick(2) == 0 ? 80u : 8080u);
        rows.push_back({kModels[pick(6)], kProjects[pick(4)], name, ip, port, "255.255.0.0", mac, ""});
    }
    return rows;
}

void BM_FillAndSortGrid(benchmark::State& state) {
    const std::vector<zeltra::GridRow> devices = MakeDevices(static_cast<int>(state.range(0)));
    zeltra::gui::DeviceGrid grid;
    grid.resize(900, 600);
    grid.show();
    QApplication::processEvents();
    for ([[maybe_unused]] auto _ : state) {
        grid.beginSearch();
        for (const zeltra::GridRow& row : devices)
            grid.appendRow(row);
        benchmark::DoNotOptimize(grid.finishSearch());
        // Includes the repaint the window does right after.
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillAndSortGrid)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_SortGridByHeaderColumn(benchmark::State& state) {
    zeltra::gui::DeviceGrid grid;
    grid.beginSearch();
    for (const zeltra::GridRow& row : MakeDevices(static_cast<int>(state.range(0))))
        grid.appendRow(row);
    grid.finishSearch();
    int column = 0;
    for ([[maybe_unused]] auto _ : state) {
        // Name (text with the whole-row tie-break) and IP (numeric) alternate.
        grid.sortBy(column == zeltra::kColName ? zeltra::kColIp : zeltra::kColName);
        column = grid.sortColumn();
    }
}
BENCHMARK(BM_SortGridByHeaderColumn)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
