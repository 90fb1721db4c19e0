#include "upgrade_command.h"

#include "cli_command.h"
#include "cli_options.h"
#include "device_output.h"
#include "device_targets.h"
#include "i18n/message_entries.h"
#include "upgrade/upgrade_run.h"
#include "upgrade/upload_thread_release.h"
#include "util/display_text.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace zeltra::cli {

namespace {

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

// "[#####     ]  12.5 of 100.0 MiB, 3/10 devices done", redrawn in place. Returns its width.
std::size_t DrawProgress(std::ostream& err, std::uint64_t sent, std::uint64_t total, std::size_t done,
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
    return std::strlen(line) - 1; // the carriage return takes no room
}

// Blanks a progress line of that width, so that a table line can take its place.
void EraseProgress(std::ostream& err, std::size_t width) {
    err << '\r' << std::string(width, ' ') << '\r' << std::flush;
}

// What the drivers report, read by the command's own thread: each device's outcome, final once its flag
// is set.
class DeviceEnds final {
public:
    explicit DeviceEnds(std::size_t devices)
        : m_outcomes(devices, UpgradeOutcome::UploadFailed), m_ended(new std::atomic<bool>[devices]) {
        for (std::size_t i = 0; i < devices; ++i)
            m_ended[i].store(false, std::memory_order_relaxed);
    }

    // On the device's driver thread, once.
    void end(std::size_t device, UpgradeOutcome outcome) {
        m_outcomes[device] = outcome;
        m_ended[device].store(true, std::memory_order_release);
        m_count.fetch_add(1, std::memory_order_relaxed);
    }

    bool ended(std::size_t device) const { return m_ended[device].load(std::memory_order_acquire); }
    // Only once ended(device) has returned true.
    UpgradeOutcome outcome(std::size_t device) const { return m_outcomes[device]; }
    std::size_t count() const { return m_count.load(std::memory_order_relaxed); }

private:
    std::vector<UpgradeOutcome> m_outcomes;
    std::unique_ptr<std::atomic<bool>[]> m_ended;
    std::atomic<std::size_t> m_count{0};
};

void WriteJsonStatuses(std::ostream& out, const std::vector<DeviceAddress>& devices,
                       const std::vector<UpgradeOutcome>& outcomes) {
    out << '[';
    for (std::size_t i = 0; i < devices.size(); ++i)
        out << (i ? ",\n " : "\n ") << "{\"ip\": " << JsonString(devices[i].ip)
            << ", \"port\": " << JsonString(devices[i].port)
            << ", \"status\": " << JsonString(UpgradeStatusText(outcomes[i], true)) << '}';
    out << (devices.empty() ? "]\n" : "\n]\n");
}

void WriteTableLine(std::ostream& out, const DeviceAddress& device, UpgradeOutcome outcome) {
    out << device.ip << '\t' << UpgradeStatusText(outcome, true) << '\n' << std::flush;
}

// The file of the run, or a message on err naming why there is none.
std::shared_ptr<const UploadImage> ReadImage(const CommandCall& call, UpgradeMode mode) {
    const std::optional<std::string> path = call.options.value("file");
    if (!path || path->empty()) {
        UsageError(call, "--file PATH is required");
        return nullptr;
    }
    std::ostream& err = call.err;
    const std::string& command = call.command.name;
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

int RunUpgradeCommand(const CommandCall& call, bool progressOnErr) {
    const CliOptions& options = call.options;
    std::ostream& out = call.out;
    std::ostream& err = call.err;
    const std::string& command = call.command.name;
    const std::optional<OutputFormat> format = ReadOutputFormat(call, false);
    if (!format)
        return kUsageExit;
    const auto devices = ReadDeviceAddresses(options.positional(), err, command.c_str());
    if (!devices)
        return kUsageExit;
    const UpgradeMode mode = command == "upgrade" ? UpgradeMode::Firmware : UpgradeMode::Config;
    const std::shared_ptr<const UploadImage> image = ReadImage(call, mode);
    if (!image)
        return kUsageExit;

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

    DeviceEnds ends(devices->size());
    UpgradeRun run(std::move(plan),
                   [&ends](std::size_t device, UpgradeOutcome outcome) { ends.end(device, outcome); });
    // The body of one device's upload, for the line's total: every device would get about as much.
    const std::uint64_t total = static_cast<std::uint64_t>(image->bytes().size() + 256) * devices->size();
    // A table line goes out as soon as its device has ended, so that a device that holds its upload
    // holds back no one else's result; JSON is written whole at the end.
    std::vector<bool> written(devices->size(), false);
    std::size_t progressWidth = 0;
    const auto writeEnded = [&] {
        for (std::size_t i = 0; i < devices->size(); ++i) {
            if (written[i] || !ends.ended(i))
                continue;
            if (progressWidth > 0) {
                EraseProgress(err, progressWidth);
                progressWidth = 0;
            }
            WriteTableLine(out, (*devices)[i], ends.outcome(i));
            written[i] = true;
        }
    };
    UploadThreadRelease release;
    release.setMultiRun(run.threads());
    bool over = false;
    while (!over) {
        over = release.tick(kProgressPeriod);
        if (*format == OutputFormat::Table)
            writeEnded();
        if (progressOnErr)
            progressWidth = DrawProgress(err, progress.sent(), total, ends.count(), devices->size());
    }
    if (progressOnErr)
        err << '\n';
    // Every driver has ended: the outcomes are final.
    std::vector<UpgradeOutcome> outcomes;
    for (std::size_t i = 0; i < devices->size(); ++i)
        outcomes.push_back(ends.outcome(i));
    for (const DeviceMessage& box : run.gatheredMessages())
        printBox(box);
    if (*format == OutputFormat::Json)
        WriteJsonStatuses(out, *devices, outcomes);
    for (const UpgradeOutcome outcome : outcomes)
        if (outcome != UpgradeOutcome::Finished)
            return 1;
    return 0;
}

} // namespace zeltra::cli
