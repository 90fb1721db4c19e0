#include "upgrade_command.h"

#include "cli_options.h"
#include "device_command.h"
#include "device_output.h"
#include "device_targets.h"
#include "httpops/upgrade_run.h"
#include "httpops/upload_thread_release.h"
#include "i18n/message_entries.h"
#include "util/debug_log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>

namespace zeltra::cli {

namespace {

constexpr const char* kUsage =
    "usage: zeltra-cli upgrade|upload-config --file PATH [--user U] [--password P] [--format table|json]\n"
    "                  [--verbose] DEVICE...\n"
    "  upgrade sends a firmware image, upload-config a configuration file (its name must contain\n"
    "  \"config_file\") to every DEVICE (IP or IP:PORT, port 80 when omitted), at most 7 at once. The file\n"
    "  is read once, before anything is sent. The account defaults to Admin / 8642; the password may come\n"
    "  from the ZELTRA_PASSWORD environment variable instead of --password.\n";

// How often the progress line is redrawn; the release of the next batch is looked at as often.
constexpr std::chrono::milliseconds kProgressPeriod{200};

// Counts what the drivers report; read by the progress line.
class ByteProgress final : public UpgradeProgress {
public:
    void advance(unsigned) override {}
    void setLabel(const std::string&) override {}
    void bodySent(std::uint64_t bytes) override { m_sent.fetch_add(bytes, std::memory_order_relaxed); }
    std::uint64_t sent() const { return m_sent.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> m_sent{0};
};

// "[#####     ]  12.5 of 100.0 MiB, 3/10 devices done", redrawn in place.
void DrawProgress(std::ostream& err, std::uint64_t sent, std::uint64_t total, std::size_t done,
                  std::size_t devices) {
    constexpr int kWidth = 30;
    const double share =
        total > 0 ? std::min(1.0, static_cast<double>(sent) / static_cast<double>(total)) : 1.0;
    const int filled = static_cast<int>(share * kWidth);
    char line[160];
    std::snprintf(line, sizeof line, "\r[%-*s] %7.1f of %.1f MiB, %zu/%zu devices done", kWidth,
                  std::string(static_cast<std::size_t>(filled), '#').c_str(),
                  static_cast<double>(sent) / 1048576.0, static_cast<double>(total) / 1048576.0, done,
                  devices);
    err << line << std::flush;
}

void WriteStatuses(std::ostream& out, OutputFormat format, const std::vector<DeviceAddress>& devices,
                   const std::vector<std::string>& statuses) {
    if (format == OutputFormat::Json) {
        out << '[';
        for (std::size_t i = 0; i < devices.size(); ++i)
            out << (i ? ",\n " : "\n ") << "{\"ip\": " << JsonString(devices[i].ip)
                << ", \"port\": " << JsonString(devices[i].port)
                << ", \"status\": " << JsonString(statuses[i]) << '}';
        out << (devices.empty() ? "]\n" : "\n]\n");
        return;
    }
    for (std::size_t i = 0; i < devices.size(); ++i)
        out << devices[i].ip << '\t' << statuses[i] << '\n';
}

// The file of the run, or a message on err naming why there is none.
std::shared_ptr<const UploadImage> ReadImage(const std::string& command,
                                             const std::optional<std::string>& path, UpgradeMode mode,
                                             std::ostream& err) {
    if (!path || path->empty()) {
        err << "zeltra-cli " << command << ": --file PATH is required\n" << kUsage;
        return nullptr;
    }
    if (mode == UpgradeMode::Config && !IsConfigFileName(BareFileName(*path))) {
        err << "zeltra-cli " << command << ": " << Text(MessageEntry::FileError) << " '"
            << BareFileName(*path) << "' is no configuration file: its name must contain \"config_file\"\n";
        return nullptr;
    }
    UploadImageRead read = ReadUploadImage(*path);
    if (!read.image)
        err << "zeltra-cli " << command << ": " << Text(MessageEntry::FileError) << ' ' << read.error << '\n';
    return read.image;
}

} // namespace

bool IsUpgradeCommand(const std::string& command) {
    return command == "upgrade" || command == "upload-config";
}

int RunUpgradeCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err, bool progressOnErr) {
    CliOptions options({"file", "user", "password", "format"}, {"verbose", "help"});
    OutputFormat format{};
    bool helpShown = false;
    if (!ReadCommon(options, args, command.c_str(), kUsage, out, err, format, helpShown))
        return 2;
    if (helpShown)
        return 0;
    const auto devices = ReadDeviceAddresses(options.positional(), err, command.c_str());
    if (!devices)
        return 2;
    const UpgradeMode mode = command == "upgrade" ? UpgradeMode::Firmware : UpgradeMode::Config;
    const std::shared_ptr<const UploadImage> image = ReadImage(command, options.value("file"), mode, err);
    if (!image)
        return 2;

    const Credentials credentials = ReadCredentials(options);
    ByteProgress progress;
    UpgradeRunPlan plan;
    for (const DeviceAddress& device : *devices)
        plan.devices.push_back({device.ip, device.port});
    plan.image = image;
    plan.mode = mode;
    plan.user = credentials.user;
    plan.password = credentials.password;
    plan.multi = true; // the dialog's several-device form, whatever the count
    plan.progress = &progress;
    const DeviceMessageSink printBox = PrintingMessageSink(err);
    plan.options.messages = printBox;

    std::vector<std::string> statuses(devices->size(), Text(ItemStringEntry::UploadFailed));
    std::vector<UpgradeOutcome> outcomes(devices->size(), UpgradeOutcome::UploadFailed);
    std::atomic<std::size_t> done{0};
    UpgradeRun run(std::move(plan), [&](std::size_t device, UpgradeOutcome outcome) {
        outcomes[device] = outcome;
        done.fetch_add(1, std::memory_order_release);
    });
    // The body of one device's upload, for the line's total: every device would get about as much.
    const std::uint64_t total = static_cast<std::uint64_t>(image->bytes().size() + 256) * devices->size();
    UploadThreadRelease release;
    release.setMultiRun(run.threads());
    while (!release.tick(kProgressPeriod)) {
        if (progressOnErr)
            DrawProgress(err, progress.sent(), total, done.load(std::memory_order_acquire), devices->size());
    }
    if (progressOnErr) {
        DrawProgress(err, progress.sent(), total, done.load(std::memory_order_acquire), devices->size());
        err << '\n';
    }
    // Every driver has ended: the outcomes are final.
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        statuses[i] = UpgradeStatusText(outcomes[i], true);
    for (const DeviceMessage& box : run.gatheredMessages())
        printBox(box);
    WriteStatuses(out, format, *devices, statuses);
    SetDebugLogSink(nullptr);
    for (const UpgradeOutcome outcome : outcomes)
        if (outcome != UpgradeOutcome::Finished)
            return 1;
    return 0;
}

} // namespace zeltra::cli
