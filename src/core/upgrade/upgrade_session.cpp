/*
 * Wraps an UpgradeRun with a release schedule, an optional version watch and an end record per
 * device. Each driver's end goes through uploaded, which records the result and either hands a
 * Finished device to the watch or finishes it at once; the watch's verdict later finishes watched
 * devices. Two atomic flag arrays and two counters let the owning thread see which devices have
 * ended and which are final without a lock. That thread ticks the run until it is over, then waits
 * for versions, then reads the records.
 */
#include "upgrade/upgrade_session.h"

namespace zeltra {

namespace {

UpgradeRunPlan RunPlan(const UpgradeSessionPlan& plan) {
    UpgradeRunPlan run = plan.run;
    // Reading the version before the upload is tied to read-back: without verifyLimit no version
    // is queried, whatever the plan's run says.
    run.readVersionBefore = plan.verifyLimit.has_value();
    return run;
}

std::unique_ptr<std::atomic<bool>[]> Flags(std::size_t count) {
    auto flags = std::make_unique<std::atomic<bool>[]>(count);
    // Each flag starts false, stored before the run can report into the array.
    for (std::size_t i = 0; i < count; ++i)
        flags[i].store(false, std::memory_order_relaxed);
    return flags;
}

} // namespace

UpgradeSession::UpgradeSession(UpgradeSessionPlan plan, Handlers handlers)
    : m_plan(std::move(plan)), m_handlers(std::move(handlers)), m_ends(m_plan.run.devices.size()),
      m_uploaded(Flags(m_ends.size())), m_final(Flags(m_ends.size())),
      m_run(RunPlan(m_plan),
            [this](std::size_t device, const UpgradeResult& result) { uploaded(device, result); }) {
    if (m_plan.verifyLimit) {
        VersionWatchPlan watch;
        watch.user = m_plan.run.user;
        watch.password = m_plan.run.password;
        watch.limit = *m_plan.verifyLimit;
        // The verdict replaces the skipped one that uploaded set, and then finishes the device.
        m_watch.emplace(std::move(watch), [this](std::size_t device, const VersionVerdict& verdict) {
            if (m_handlers.versionRead)
                m_handlers.versionRead(device, verdict);
            m_ends[device].verdict = verdict;
            finish(device);
        });
    }
    const std::vector<StartGatedThread*> threads = m_run.threads();
    // Only a single-device plan that is not multi is released as a single run. Every other plan,
    // including one device in a multi plan, goes to the batch release.
    if (!m_plan.run.multi && threads.size() == 1)
        m_release.setSingleRun(*threads.front());
    else
        m_release.setMultiRun(threads);
}

UpgradeSession::~UpgradeSession() = default;

bool UpgradeSession::tickRun(std::chrono::milliseconds slice) {
    if (m_runOver)
        return true;
    // Until the release reports done, the run is not over and the cancelled sweep below does not
    // run.
    if (!m_release.tick(slice))
        return false;
    m_runOver = true;
    // Drivers never let go have not run and never will: their devices are cancelled.
    for (std::size_t device = 0; device < m_ends.size(); ++device)
        if (!m_uploaded[device].load(std::memory_order_acquire))
            uploaded(device, UpgradeResult(UpgradeOutcome::Cancelled));
    return true;
}

bool UpgradeSession::waitVersions(std::chrono::milliseconds slice) {
    if (!m_watch)
        return true;
    // The watch is cancelled once, on the first wait after a cancel. This is also how a cancel
    // made after the run was over reaches the watch.
    if (m_cancelled && !m_watchCancelled) {
        m_watchCancelled = true;
        m_watch->cancel();
    }
    return m_watch->waitAll(slice);
}

void UpgradeSession::cancel() {
    m_cancelled = true;
    if (m_runOver)
        return; // the version wait ends at its next look
    m_run.cancel();
    m_release.stopReleasing();
}

std::vector<ReportRecord> UpgradeSession::records() const {
    std::vector<ReportRecord> records;
    records.reserve(m_ends.size());
    for (std::size_t device = 0; device < m_ends.size(); ++device)
        records.push_back(UpgradeRecord(m_plan.run.mode, m_plan.run.devices[device].ip,
                                        device < m_plan.macs.size() ? m_plan.macs[device] : std::string(),
                                        m_ends[device], readsVersions()));
    return records;
}

void UpgradeSession::uploaded(std::size_t device, const UpgradeResult& result) {
    if (m_handlers.uploadEnded)
        m_handlers.uploadEnded(device, result);
    UpgradeEnd& end = m_ends[device];
    end.result = result;
    // The default is skipped, with the version read before; for a watched device, the watch's
    // verdict replaces it later.
    end.verdict = {VerifyOutcome::Skipped, result.before, {}, 0};
    end.watched = m_watch && result.outcome == UpgradeOutcome::Finished;
    // The end is written before this release store, so a reader that sees the flag with acquire
    // also sees the result.
    m_uploaded[device].store(true, std::memory_order_release);
    m_uploadedCount.fetch_add(1, std::memory_order_relaxed);
    // The device's time runs from now: it reboots as soon as it has the image.
    if (end.watched)
        m_watch->watch(device, m_plan.run.devices[device], result.before);
    else
        finish(device);
}

void UpgradeSession::finish(std::size_t device) {
    // The time is taken when the end turns final, which for a watched device is after its verdict,
    // not after its upload.
    m_ends[device].time = ReportTime(std::chrono::system_clock::now());
    m_final[device].store(true, std::memory_order_release);
    m_finalCount.fetch_add(1, std::memory_order_relaxed);
}

const char* UpgradeOperation(UpgradeMode mode) {
    return mode == UpgradeMode::Firmware ? "upgrade" : "upload-config";
}

ReportRecord UpgradeRecord(UpgradeMode mode, const std::string& ip, const std::string& mac,
                           const UpgradeEnd& end, bool readsVersions) {
    std::optional<ReportVerify> verify;
    // Without read-back the record has no verify part at all.
    if (readsVersions)
        verify = ReportVerify{VersionShown(end.verdict.before), end.verdict.after,
                              std::string(VerifyKey(end.verdict.outcome))};
    // Records always use the several-device status text, so even a single-device session records a
    // platform refusal as an upload failure rather than the box's login text.
    return {end.time, UpgradeOperation(mode), ip, mac, UpgradeStatusText(end.result, true), verify};
}

} // namespace zeltra
