#pragma once

// One upgrade or configuration upload as the dialog and zeltra-cli run it. The session holds the run of
// the drivers, which whoever ticks it lets go at most kUploadBatch at a time; with the version read back,
// the watch each device that took the file is handed to as its driver ends; each device's end (its
// result, its verdict, when it came); the boxes gathered over the run; and the report's records.
//
// A cancel (Ctrl-C, the Cancel button) lets no more drivers go and stops the running ones; devices never
// let go end "cancelled". Once the drivers have ended the version wait ends too, with what is known.
//
// Ticks, waits, cancel and the reads of the ends come from one thread (the window's, the command's); the
// handlers are called on the driver and poller threads.

#include "report/run_report.h"
#include "upgrade/upgrade_run.h"
#include "upgrade/upload_thread_release.h"
#include "upgrade/version_verdict.h"
#include "upgrade/version_watch.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zeltra {

struct UpgradeSessionPlan {
    UpgradeRunPlan run;            // its readVersionBefore is the session's: set when versions are read back
    std::vector<std::string> macs; // each device's MAC for its record, in run order; none: unknown
    // Read each version back once its device took the file, waiting this long at most for the device to
    // come back from its reboot; none: no read-back.
    std::optional<std::chrono::milliseconds> verifyLimit;
};

// How one device's part of the session ended.
struct UpgradeEnd {
    UpgradeResult result;
    // The version read back: the watch's verdict for a device handed to it (watched), else "skipped" with
    // the version read before.
    VersionVerdict verdict;
    bool watched = false;
    std::string time; // when the end became final (ReportTime)
};

class UpgradeSession final {
public:
    struct Handlers {
        // A device's driver has ended, on its thread (or the ticking thread for a device never let go),
        // before the device is handed to the watch.
        std::function<void(std::size_t device, const UpgradeResult& result)> uploadEnded;
        // A watched device's verdict, on a poller thread (or in the thread that cancels).
        std::function<void(std::size_t device, const VersionVerdict& verdict)> versionRead;
    };

    UpgradeSession(UpgradeSessionPlan plan, Handlers handlers);
    // Drivers never let go end without running; running ones and the watch are waited for.
    ~UpgradeSession();
    UpgradeSession(const UpgradeSession&) = delete;
    UpgradeSession& operator=(const UpgradeSession&) = delete;

    // Lets go what may run and waits up to the slice for the drivers let go. True once every driver has
    // ended.
    bool tickRun(std::chrono::milliseconds slice = kUploadWaitSlice);
    // Once the run is over: waits up to the slice for every watched device's verdict. True when all are
    // in (at once without read-back).
    bool waitVersions(std::chrono::milliseconds slice);
    void cancel();
    bool cancelled() const { return m_cancelled; }

    std::size_t size() const { return m_ends.size(); }
    bool readsVersions() const { return m_watch.has_value(); }
    bool isFinal(std::size_t device) const { return m_final[device].load(std::memory_order_acquire); }
    // Only once isFinal(device).
    const UpgradeEnd& end(std::size_t device) const { return m_ends[device]; }
    // Devices whose driver has ended, and devices whose end is final.
    std::size_t uploadedCount() const { return m_uploadedCount.load(std::memory_order_relaxed); }
    std::size_t finalCount() const { return m_finalCount.load(std::memory_order_relaxed); }
    // Whether a device took the file; final once the run is over.
    bool anySuccess() const { return m_run.anySuccess(); }
    // Once the run is over: one box per text the exchanges raised (see UpgradeRun).
    std::vector<DeviceMessage> gatheredMessages() const { return m_run.gatheredMessages(); }
    // Once every device is final: one record per device, in run order.
    std::vector<ReportRecord> records() const;

private:
    void uploaded(std::size_t device, const UpgradeResult& result);
    void finish(std::size_t device);

    const UpgradeSessionPlan m_plan;
    const Handlers m_handlers;
    std::vector<UpgradeEnd> m_ends;
    std::unique_ptr<std::atomic<bool>[]> m_uploaded;
    std::unique_ptr<std::atomic<bool>[]> m_final;
    std::atomic<std::size_t> m_uploadedCount{0};
    std::atomic<std::size_t> m_finalCount{0};
    bool m_cancelled = false;
    bool m_runOver = false;
    bool m_watchCancelled = false;
    // The watch outlives the run, whose drivers hand devices to it; both go before the ends.
    std::optional<VersionWatch> m_watch;
    UpgradeRun m_run;
    UploadThreadRelease m_release;
};

// The operation a report names: "upgrade" or "upload-config".
const char* UpgradeOperation(UpgradeMode mode);

// The report's record of a device's end; its verdict is given only when the session read versions back.
ReportRecord UpgradeRecord(UpgradeMode mode, const std::string& ip, const std::string& mac,
                           const UpgradeEnd& end, bool readsVersions);

} // namespace zeltra
