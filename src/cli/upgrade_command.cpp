#include "upgrade_command.h"

#include "cli_command.h"
#include "cli_options.h"
#include "console.h"
#include "device_output.h"
#include "device_targets.h"
#include "i18n/message_entries.h"
#include "run_records.h"
#include "upgrade/upgrade_session.h"
#include "util/display_text.h"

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

std::string StatusText(const UpgradeSession& session, std::size_t device) {
    return UpgradeStatusText(session.end(device).result, true);
}

void WriteJsonStatuses(std::ostream& out, const std::vector<DeviceAddress>& devices,
                       const UpgradeSession& session) {
    out << '[';
    for (std::size_t i = 0; i < devices.size(); ++i) {
        out << (i ? ",\n " : "\n ") << "{\"ip\": " << JsonString(devices[i].ip)
            << ", \"port\": " << JsonString(devices[i].port)
            << ", \"status\": " << JsonString(StatusText(session, i));
        if (session.readsVersions()) {
            const VersionVerdict& verdict = session.end(i).verdict;
            out << ", \"before\": " << JsonString(VersionShown(verdict.before))
                << ", \"after\": " << JsonString(verdict.after)
                << ", \"verified\": " << JsonString(VerifyKey(verdict.outcome));
        }
        out << '}';
    }
    out << (devices.empty() ? "]\n" : "\n]\n");
}

void WriteTableLine(std::ostream& out, const DeviceAddress& device, const UpgradeSession& session,
                    std::size_t index) {
    out << device.ip << '\t' << StatusText(session, index);
    if (session.readsVersions())
        out << '\t' << DisplayText(VerifyText(session.end(index).verdict));
    out << '\n' << std::flush;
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

// The session of the command's run: the dialog's several-device form, whatever the count.
UpgradeSessionPlan SessionPlan(const std::vector<DeviceAddress>& devices,
                               std::shared_ptr<const UploadImage> image, UpgradeMode mode,
                               const Credentials& credentials, UpgradeProgress& progress,
                               const DeviceMessageSink& printBox,
                               std::optional<std::chrono::seconds> verifyLimit) {
    UpgradeSessionPlan plan;
    for (const DeviceAddress& device : devices)
        plan.run.devices.push_back({device.ip, device.port});
    plan.run.image = std::move(image);
    plan.run.mode = mode;
    plan.run.user = credentials.user;
    plan.run.password = credentials.password;
    plan.run.multi = true;
    plan.run.progress = &progress;
    plan.run.options.messages = printBox;
    plan.verifyLimit = verifyLimit;
    return plan;
}

// What the command shows while its session runs: a table line as soon as its device is final, so that
// a device that holds its upload (or its reboot) holds back no one else's result, and the progress line
// on err. JSON is written whole at the end.
class RunLines final {
public:
    RunLines(const CommandCall& call, const std::vector<DeviceAddress>& devices,
             const UpgradeSession& session, bool table, bool progressOnErr)
        : m_out(call.out), m_err(call.err), m_devices(devices), m_session(session), m_table(table),
          m_progressOnErr(progressOnErr), m_written(devices.size(), false) {}

    void show(const std::string& progressLine) {
        if (m_table)
            writeFinal();
        if (m_progressOnErr)
            m_progressWidth = DrawProgress(m_err, progressLine, m_progressWidth);
    }

    void close() {
        if (m_table)
            writeFinal();
        if (m_progressOnErr && m_progressWidth > 0)
            EraseProgress(m_err, m_progressWidth);
    }

private:
    void writeFinal() {
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            if (m_written[i] || !m_session.isFinal(i))
                continue;
            if (m_progressWidth > 0) {
                EraseProgress(m_err, m_progressWidth);
                m_progressWidth = 0;
            }
            WriteTableLine(m_out, m_devices[i], m_session, i);
            m_written[i] = true;
        }
    }

    std::ostream& m_out;
    std::ostream& m_err;
    const std::vector<DeviceAddress>& m_devices;
    const UpgradeSession& m_session;
    const bool m_table;
    const bool m_progressOnErr;
    std::vector<bool> m_written;
    std::size_t m_progressWidth = 0;
};

// Ticks the session to its end, then waits for the versions. Ctrl-C cancels it: no driver starts any
// more, the running ones stop sending, and the wait ends with what is known. True when Ctrl-C came
// before every driver had ended.
bool RunToTheEnd(UpgradeSession& session, const LiveProgress& progress,
                 const std::vector<DeviceAddress>& devices, RunLines& lines) {
    CatchInterrupt();
    const auto cancelOnInterrupt = [&session] {
        if (session.cancelled() || !InterruptRequested())
            return false;
        session.cancel();
        return true;
    };
    bool interrupted = false;
    for (bool over = false; !over;) {
        interrupted = cancelOnInterrupt() || interrupted;
        over = session.tickRun(kProgressPeriod);
        lines.show(progress.line(devices, session.uploadedCount()));
    }
    const auto start = std::chrono::steady_clock::now();
    while (!session.waitVersions(kProgressPeriod)) {
        cancelOnInterrupt();
        const auto waited =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        lines.show("waiting for " + std::to_string(devices.size() - session.finalCount()) +
                   " device(s) to come back from their reboot, " + std::to_string(waited.count()) + " s");
    }
    lines.close();
    return interrupted;
}

} // namespace

int RunUpgradeCommand(const CommandCall& call, bool progressOnErr) {
    const std::string& command = call.command.name;
    const std::optional<OutputFormat> format = ReadOutputFormat(call, false);
    if (!format)
        return kUsageExit;
    bool refused = false;
    const std::optional<std::chrono::seconds> verifyLimit = ReadVerify(call, refused);
    if (refused)
        return kUsageExit;
    const auto devices = ReadDeviceAddresses(call.options.positional(), call.err, command.c_str());
    if (!devices)
        return kUsageExit;
    const UpgradeMode mode = command == "upgrade" ? UpgradeMode::Firmware : UpgradeMode::Config;
    std::shared_ptr<const UploadImage> image = ReadImage(call, mode);
    if (!image)
        return kUsageExit;

    LiveProgress progress;
    const DeviceMessageSink printBox = PrintingMessageSink(call.err);
    UpgradeSession session(
        SessionPlan(*devices, std::move(image), mode, ReadCredentials(call.options), progress, printBox,
                    verifyLimit),
        {[&progress](std::size_t device, const UpgradeResult&) { progress.ended(device); }, {}});
    RunLines lines(call, *devices, session, *format == OutputFormat::Table, progressOnErr);
    const bool interrupted = RunToTheEnd(session, progress, *devices, lines);

    // Every driver has ended and every watched device has its verdict: the ends are final.
    for (const DeviceMessage& box : session.gatheredMessages())
        printBox(box);
    if (*format == OutputFormat::Json)
        WriteJsonStatuses(call.out, *devices, session);
    for (ReportRecord& record : session.records())
        call.records.add(std::move(record));
    if (interrupted)
        return kInterruptedExit;
    for (std::size_t i = 0; i < devices->size(); ++i) {
        const UpgradeEnd& end = session.end(i);
        const bool done = verifyLimit ? end.verdict.outcome == VerifyOutcome::Upgraded
                                      : end.result.outcome == UpgradeOutcome::Finished;
        if (!done)
            return 1;
    }
    return 0;
}

} // namespace zeltra::cli
