#include "upgrade_command.h"

#include "cli_command.h"
#include "cli_options.h"
#include "console.h"
#include "device_output.h"
#include "device_targets.h"
#include "i18n/message_entries.h"
#include "run_records.h"
#include "upgrade/upgrade_run.h"
#include "upgrade/upload_thread_release.h"
#include "upgrade/version_watch.h"
#include "util/display_text.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zeltra::cli {

namespace {

// How often the progress line is redrawn; the release of the next batch is looked at as often.
constexpr std::chrono::milliseconds kProgressPeriod{200};
// The progress line names this many devices' states at most.
constexpr std::size_t kShownStates = 3;
constexpr long kMaxVerifySeconds = 86400;

// What the drivers report for the progress line: the run's bytes and each running device's state.
class LiveProgress final : public UpgradeProgress {
public:
    void advance(unsigned) override {}
    void setLabel(const std::string&) override {}
    void deviceState(std::size_t device, const std::string& text) override {
        const std::lock_guard lock(m_mutex);
        m_states[device] = text;
    }
    void runBytes(std::uint64_t sent, std::uint64_t total) override {
        const std::lock_guard lock(m_mutex);
        m_sent = sent;
        m_total = total;
    }
    // The device's driver has ended: its state leaves the line.
    void ended(std::size_t device) {
        const std::lock_guard lock(m_mutex);
        m_states.erase(device);
    }

    // "[#####     ]  12.5 of 100.0 MiB, 3/10 devices done; 10.0.0.1 Uploading... 45 %, ..."
    std::string line(const std::vector<DeviceAddress>& devices, std::size_t done) const {
        constexpr int kWidth = 30;
        const std::lock_guard lock(m_mutex);
        const double share =
            m_total > 0 ? std::min(1.0, static_cast<double>(m_sent) / static_cast<double>(m_total)) : 0.0;
        char head[160];
        std::snprintf(head, sizeof head, "[%-*s] %7.1f of %.1f MiB, %zu/%zu devices done", kWidth,
                      std::string(static_cast<std::size_t>(share * kWidth), '#').c_str(),
                      static_cast<double>(m_sent) / 1048576.0, static_cast<double>(m_total) / 1048576.0, done,
                      devices.size());
        std::string text = head;
        std::size_t shown = 0;
        for (const auto& [device, state] : m_states) {
            if (shown == kShownStates) {
                text += ", +" + std::to_string(m_states.size() - shown) + " more";
                break;
            }
            text += (shown++ ? ", " : "; ") + devices[device].ip + ' ' + state;
        }
        return text;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::size_t, std::string> m_states;
    std::uint64_t m_sent = 0;
    std::uint64_t m_total = 0;
};

// Redraws the progress line in place; returns its width, so the next one can blank what it leaves.
std::size_t DrawProgress(std::ostream& err, const std::string& text, std::size_t previousWidth) {
    err << '\r' << text;
    if (previousWidth > text.size())
        err << std::string(previousWidth - text.size(), ' ');
    err << std::flush;
    return text.size();
}

// Blanks a progress line of that width, so that a table line can take its place.
void EraseProgress(std::ostream& err, std::size_t width) {
    err << '\r' << std::string(width, ' ') << '\r' << std::flush;
}

// Each device's end as the drivers and the version watch report it, read by the command's own thread:
// final once its flag is set.
class DeviceEnds final {
public:
    DeviceEnds(std::size_t devices, bool verify)
        : m_verify(verify), m_ends(devices), m_final(new std::atomic<bool>[devices]),
          m_uploadEnded(new std::atomic<bool>[devices]) {
        for (std::size_t i = 0; i < devices; ++i) {
            m_final[i].store(false, std::memory_order_relaxed);
            m_uploadEnded[i].store(false, std::memory_order_relaxed);
        }
    }

    // On the device's driver thread, once. True when the device is to be watched until it is back.
    bool uploaded(std::size_t device, const UpgradeResult& result) {
        End& end = m_ends[device];
        end.result = result;
        m_uploadEnded[device].store(true, std::memory_order_release);
        m_uploaded.fetch_add(1, std::memory_order_relaxed);
        if (m_verify && result.outcome == UpgradeOutcome::Finished)
            return true;
        end.verdict = {VerifyOutcome::Skipped, result.before, {}, 0};
        finish(device);
        return false;
    }

    // On a poller thread, once, for a device that uploaded() said is watched.
    void verified(std::size_t device, const VersionVerdict& verdict) {
        m_ends[device].verdict = verdict;
        finish(device);
    }

    bool final(std::size_t device) const { return m_final[device].load(std::memory_order_acquire); }
    // Whether the device's upload has ended (its verdict may still be awaited).
    bool uploadEnded(std::size_t device) const {
        return m_uploadEnded[device].load(std::memory_order_acquire);
    }
    // Only once final(device) has returned true.
    const UpgradeResult& result(std::size_t device) const { return m_ends[device].result; }
    const VersionVerdict& verdict(std::size_t device) const { return m_ends[device].verdict; }
    const std::string& time(std::size_t device) const { return m_ends[device].time; }
    std::size_t uploadedCount() const { return m_uploaded.load(std::memory_order_relaxed); }
    std::size_t finalCount() const { return m_finalCount.load(std::memory_order_relaxed); }

private:
    struct End {
        UpgradeResult result;
        VersionVerdict verdict;
        std::string time;
    };

    void finish(std::size_t device) {
        m_ends[device].time = ReportTime(std::chrono::system_clock::now());
        m_final[device].store(true, std::memory_order_release);
        m_finalCount.fetch_add(1, std::memory_order_relaxed);
    }

    const bool m_verify;
    std::vector<End> m_ends;
    std::unique_ptr<std::atomic<bool>[]> m_final;
    std::unique_ptr<std::atomic<bool>[]> m_uploadEnded;
    std::atomic<std::size_t> m_uploaded{0};
    std::atomic<std::size_t> m_finalCount{0};
};

std::string StatusText(const DeviceEnds& ends, std::size_t device) {
    return UpgradeStatusText(ends.result(device), true);
}

void WriteJsonStatuses(std::ostream& out, const std::vector<DeviceAddress>& devices, const DeviceEnds& ends,
                       bool verify) {
    out << '[';
    for (std::size_t i = 0; i < devices.size(); ++i) {
        out << (i ? ",\n " : "\n ") << "{\"ip\": " << JsonString(devices[i].ip)
            << ", \"port\": " << JsonString(devices[i].port)
            << ", \"status\": " << JsonString(StatusText(ends, i));
        if (verify) {
            const VersionVerdict& verdict = ends.verdict(i);
            out << ", \"before\": " << JsonString(VersionShown(verdict.before))
                << ", \"after\": " << JsonString(verdict.after)
                << ", \"verified\": " << JsonString(VerifyKey(verdict.outcome));
        }
        out << '}';
    }
    out << (devices.empty() ? "]\n" : "\n]\n");
}

void WriteTableLine(std::ostream& out, const DeviceAddress& device, const DeviceEnds& ends, std::size_t index,
                    bool verify) {
    out << device.ip << '\t' << StatusText(ends, index);
    if (verify)
        out << '\t' << DisplayText(VerifyText(ends.verdict(index)));
    out << '\n' << std::flush;
}

void AddRecords(RunRecords& records, const std::vector<DeviceAddress>& devices, const DeviceEnds& ends,
                bool verify) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
        std::optional<ReportVerify> checked;
        if (verify) {
            const VersionVerdict& verdict = ends.verdict(i);
            checked = ReportVerify{VersionShown(verdict.before), verdict.after,
                                   std::string(VerifyKey(verdict.outcome))};
        }
        records.add({ends.time(i), {}, devices[i].ip, "", StatusText(ends, i), checked});
    }
}

// --verify[=SECONDS]: how long each device may take to come back; none without --verify. A bad value
// writes the usage error and sets refused.
std::optional<std::chrono::seconds> ReadVerify(const CommandCall& call, bool& refused) {
    if (!call.options.flag("verify"))
        return std::nullopt;
    const std::optional<std::string> text = call.options.value("verify");
    if (!text)
        return kDefaultVerifyLimit;
    char* end = nullptr;
    const long seconds = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || (*text)[0] < '0' || (*text)[0] > '9' || seconds < 1 ||
        seconds > kMaxVerifySeconds) {
        refused = true;
        UsageError(call, "--verify=SECONDS: '" + *text + "' is not a number of seconds from 1 to " +
                             std::to_string(kMaxVerifySeconds));
        return std::nullopt;
    }
    return std::chrono::seconds(seconds);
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
    bool refused = false;
    const std::optional<std::chrono::seconds> verifyLimit = ReadVerify(call, refused);
    if (refused)
        return kUsageExit;
    const bool verify = verifyLimit.has_value();
    const auto devices = ReadDeviceAddresses(options.positional(), err, command.c_str());
    if (!devices)
        return kUsageExit;
    const UpgradeMode mode = command == "upgrade" ? UpgradeMode::Firmware : UpgradeMode::Config;
    const std::shared_ptr<const UploadImage> image = ReadImage(call, mode);
    if (!image)
        return kUsageExit;

    const Credentials credentials = ReadCredentials(options);
    LiveProgress progress;
    UpgradeRunPlan plan;
    for (const DeviceAddress& device : *devices)
        plan.devices.push_back({device.ip, device.port});
    plan.image = image;
    plan.mode = mode;
    plan.user = credentials.user;
    plan.password = credentials.password;
    plan.multi = true; // the dialog's several-device form, whatever the count
    plan.progress = &progress;
    plan.readVersionBefore = verify;
    const DeviceMessageSink printBox = PrintingMessageSink(err);
    plan.options.messages = printBox;

    DeviceEnds ends(devices->size(), verify);
    VersionWatchPlan watchPlan;
    watchPlan.user = credentials.user;
    watchPlan.password = credentials.password;
    watchPlan.limit = verifyLimit.value_or(kDefaultVerifyLimit);
    VersionWatch watch(watchPlan, [&ends](std::size_t device, const VersionVerdict& verdict) {
        ends.verified(device, verdict);
    });
    const std::vector<UpgradeTarget> targets = plan.devices;
    UpgradeRun run(std::move(plan), [&](std::size_t device, const UpgradeResult& result) {
        progress.ended(device);
        if (ends.uploaded(device, result))
            watch.watch(device, targets[device], result.before);
    });
    // A table line goes out as soon as its device is final, so that a device that holds its upload (or
    // its reboot) holds back no one else's result; JSON is written whole at the end.
    std::vector<bool> written(devices->size(), false);
    std::size_t progressWidth = 0;
    const auto writeFinal = [&] {
        for (std::size_t i = 0; i < devices->size(); ++i) {
            if (written[i] || !ends.final(i))
                continue;
            if (progressWidth > 0) {
                EraseProgress(err, progressWidth);
                progressWidth = 0;
            }
            WriteTableLine(out, (*devices)[i], ends, i, verify);
            written[i] = true;
        }
    };
    const auto tick = [&](const std::string& line) {
        if (*format == OutputFormat::Table)
            writeFinal();
        if (progressOnErr)
            progressWidth = DrawProgress(err, line, progressWidth);
    };
    // Ctrl-C stops the run: no driver starts any more, the running ones stop sending, and the run
    // reports what it knows.
    CatchInterrupt();
    bool interrupted = false;
    UploadThreadRelease release;
    release.setMultiRun(run.threads());
    for (bool over = false; !over;) {
        if (!interrupted && InterruptRequested()) {
            interrupted = true;
            run.cancel();
            release.stopReleasing();
        }
        over = release.tick(kProgressPeriod);
        tick(progress.line(*devices, ends.uploadedCount()));
    }
    if (interrupted) {
        // Drivers never released have not run and never will: their devices are cancelled.
        for (std::size_t i = 0; i < devices->size(); ++i)
            if (!ends.uploadEnded(i))
                ends.uploaded(i, UpgradeResult(UpgradeOutcome::Cancelled));
    }
    if (verify) {
        const auto start = std::chrono::steady_clock::now();
        while (!watch.waitAll(kProgressPeriod)) {
            if (InterruptRequested())
                watch.cancel();
            const auto waited =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
            tick("waiting for " + std::to_string(devices->size() - ends.finalCount()) +
                 " device(s) to come back from their reboot, " + std::to_string(waited.count()) + " s");
        }
    }
    if (*format == OutputFormat::Table)
        writeFinal();
    if (progressOnErr && progressWidth > 0)
        EraseProgress(err, progressWidth);
    // Every driver has ended and every watched device has its verdict: the ends are final.
    for (const DeviceMessage& box : run.gatheredMessages())
        printBox(box);
    if (*format == OutputFormat::Json)
        WriteJsonStatuses(out, *devices, ends, verify);
    AddRecords(call.records, *devices, ends, verify);
    if (interrupted)
        return kInterruptedExit;
    for (std::size_t i = 0; i < devices->size(); ++i) {
        const bool done = verify ? ends.verdict(i).outcome == VerifyOutcome::Upgraded
                                 : ends.result(i).outcome == UpgradeOutcome::Finished;
        if (!done)
            return 1;
    }
    return 0;
}

} // namespace zeltra::cli
