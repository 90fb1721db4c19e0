// zeltra-devsim: simulated devices for the end-to-end tests and for trying Zeltra without hardware.

#include "devsim/app/devsim_options.h"
#include "devsim/devices/device_config.h"
#include "devsim/devices/device_generator.h"
#include "devsim/devices/sim_device_set.h"
#include "devsim/discovery/discovery_server.h"
#include "devsim/http/http_server.h"
#include "devsim/relay/relay_list_server.h"
#include "devsim/relay/relay_page_server.h"
#include "devsim/server/sim_server.h"
#include "devsim/upnp/upnp_server.h"
#include "net/socket.h"
#include "util/debug_log.h"
#include "util/error_text.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

using namespace zeltra;
using namespace zeltra::devsim;

namespace {

// Exit statuses as DevsimUsage lists them: 1 when a socket cannot be bound, 2 for a bad command
// line or device file.
constexpr int kExitBindFailed = 1;
constexpr int kExitUsage = 2;
// How often WaitForEnd looks at the stop flag, so the simulator starts to stop within about 50 ms
// of a signal.
constexpr auto kSignalPoll = std::chrono::milliseconds(50);

// Set only by the signal handler and read by the main thread's wait loop.
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is written from a signal handler");

// Only stores the flag; all closing happens in main after WaitForEnd returns, outside the handler.
extern "C" void OnStopSignal(int) {
    g_stopRequested.store(true);
}

void InstallSignalHandlers() {
#ifndef _WIN32
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR
    // in the servers' code.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
#else
    // Windows has no sigaction, so the standard signal function sets the same handler there.
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
#endif
    // A relay client that hangs up mid-reply must not end the simulator.
    IgnoreBrokenPipeSignal();
}

// Prints the message and a pointer to --help, and gives the usage exit status for main to return.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "zeltra-devsim: %s\nTry 'zeltra-devsim --help'.\n", message.c_str());
    return kExitUsage;
}

// The devices of the command line, with the reply jitter every device without its own gets.
struct DeviceSetup {
    // Either read from the JSON file or generated at consecutive addresses.
    std::vector<SimDevice> devices;
    int defaultJitterMs = 0;
    // Not empty when the file or the generation failed; main then exits with status 2.
    std::string error;
};

// Takes the devices from --config when it is given, otherwise generates --devices N from
// --first-ip. An --jitter-ms on the command line overrides the file's "jitter_ms": file 20 and
// --jitter-ms 5 give 5, and neither gives 0.
DeviceSetup LoadDevices(const DevsimOptions& options) {
    DeviceSetup setup;
    if (!options.configPath.empty()) {
        DeviceConfig config = LoadDeviceConfig(options.configPath);
        setup.devices = std::move(config.devices);
        setup.defaultJitterMs = config.jitterMs.value_or(0);
        setup.error = std::move(config.error);
    } else {
        GeneratedDevices generated = GenerateDevices(options.deviceCount, options.firstIp);
        setup.devices = std::move(generated.devices);
        setup.error = std::move(generated.error);
    }
    if (options.jitterMs)
        setup.defaultJitterMs = *options.jitterMs;
    return setup;
}

// The web servers hold one listening socket per device, and the default soft limit is often 1024.
void RaiseDescriptorLimit() {
#ifndef _WIN32
    rlimit limit{};
    // Raises only the soft limit, and only up to the hard limit, which an unprivileged process may
    // do; a failure is logged and the run goes on.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            DebugLog("could not raise the open-file limit: %s", ErrorText(errno).c_str());
    }
#endif
}

void WaitForEnd(double lifetimeSeconds) {
    const auto start = std::chrono::steady_clock::now();
    const auto lifetime = std::chrono::duration<double>(lifetimeSeconds);
    while (!g_stopRequested.load()) {
        if (lifetimeSeconds > 0 && std::chrono::steady_clock::now() - start >= lifetime)
            return;
        std::this_thread::sleep_for(kSignalPoll);
    }
}

} // namespace

// Parses the options, builds every server, opens all of them before starting any, prints the ready
// line, waits for the end and stops the servers in the order they were added.
int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseDevsimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty())
        return UsageError(parsed.error);
    const DevsimOptions& options = parsed.options;
    if (options.help) {
        std::fputs(DevsimUsage().c_str(), stdout);
        return 0;
    }
    if (options.verbose)
        SetDebugLogSink([](std::string_view line) {
            std::fprintf(stderr, "zeltra-devsim: %.*s\n", static_cast<int>(line.size()), line.data());
        });

    DeviceSetup setup = LoadDevices(options);
    if (!setup.error.empty()) {
        std::fprintf(stderr, "zeltra-devsim: %s\n", setup.error.c_str());
        return kExitUsage;
    }
    // Counted before the devices are moved into the set, for the log line below.
    const int deviceCount = static_cast<int>(setup.devices.size());
    SimDeviceSet devices(std::move(setup.devices));

    std::vector<std::unique_ptr<SimServer>> servers;
    // The discovery server is added on every run; the relay list, UPnP, relay page and HTTP
    // servers only when their options ask for them.
    servers.push_back(std::make_unique<DiscoveryServer>(
        devices, DiscoveryServerConfig{options.bindAddress, options.port, options.spreadMs,
                                       setup.defaultJitterMs, options.replyBroadcast}));
    if (options.relayTcp)
        servers.push_back(std::make_unique<RelayListServer>(
            devices, RelayListServerConfig{options.bindAddress, options.relayPort}));
    if (!options.upnpAddress.empty()) {
        // Uses kDefaultUpnpMakes when --upnp-makes was not given; a generation error exits with
        // status 2 before any socket is opened.
        UpnpSimDevices upnp =
            GenerateUpnpDevices(options.upnpDevices, options.upnpFirstIp,
                                options.upnpMakes.empty() ? kDefaultUpnpMakes : options.upnpMakes);
        if (!upnp.error.empty()) {
            std::fprintf(stderr, "zeltra-devsim: %s\n", upnp.error.c_str());
            return kExitUsage;
        }
        servers.push_back(std::make_unique<UpnpServer>(
            std::move(upnp.devices), UpnpServerConfig{options.upnpAddress, options.upnpPort}));
    }
    if (options.relayPage)
        servers.push_back(std::make_unique<RelayPageServer>(
            devices,
            RelayPageServerConfig{options.bindAddress, options.relayPagePort, options.relayPageCrlf}));
    if (options.http) {
        // Raised only for the web servers, which hold one listening socket per device.
        RaiseDescriptorLimit();
        servers.push_back(std::make_unique<HttpServer>(
            devices, HttpServerConfig{options.httpSlowMs, options.rebootSeconds}));
    }

    // Set up before the first server opens its socket.
    StartSockets();
    InstallSignalHandlers();
    // Every server opens before any starts, so a port that cannot be bound exits with status 1
    // before anything answers.
    for (const auto& server : servers) {
        std::string error;
        if (server->open(error) != 0) {
            std::fprintf(stderr, "zeltra-devsim: %s\n", error.c_str());
            return kExitBindFailed;
        }
    }
    for (const auto& server : servers)
        server->start();
    DebugLog("%d devices on %s, discovery port %d%s", deviceCount, options.bindAddress.c_str(), options.port,
             options.relayTcp ? (", relay list TCP port " + std::to_string(options.relayPort)).c_str() : "");
    if (options.http)
        DebugLog("web interface of every device on its own address and HTTP port");
    // A test waits for this line, so it is printed only after every socket is bound; the flush
    // sends it at once even when stdout is a pipe and would otherwise hold it in its buffer.
    std::fputs("zeltra-devsim ready\n", stdout);
    std::fflush(stdout);

    WaitForEnd(options.lifetimeSeconds);
    // Runs after WaitForEnd returns, whether a signal or the lifetime ended the wait; main then
    // exits with status 0.
    for (const auto& server : servers)
        server->stop();
    return 0;
}
