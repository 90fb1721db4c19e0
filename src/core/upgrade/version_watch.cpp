#include "upgrade/version_watch.h"

#include "devicecmd/version_query.h"
#include "http/stoppable_waits.h"
#include "util/debug_log.h"

#include <algorithm>
#include <system_error>

namespace zeltra {

struct VersionWatch::Device {
    std::size_t index;
    UpgradeTarget target;
    std::optional<std::string> before;
    Clock::time_point start;
    Clock::time_point deadline;
    Clock::time_point due;
    bool polling = false;
    bool decided = false;
    bool seenAway = false;     // a poll got no version since the upload
    bool answeredSame = false; // the last version it gave was the one from before
};

VersionWatch::VersionWatch(VersionWatchPlan plan, VerdictHandler onVerdict)
    : m_plan(std::move(plan)), m_onVerdict(std::move(onVerdict)) {}

VersionWatch::~VersionWatch() {
    cancel();
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    for (std::thread& poller : m_pollers)
        poller.join();
}

void VersionWatch::watch(std::size_t index, const UpgradeTarget& target, std::optional<std::string> before) {
    std::unique_lock lock(m_mutex);
    const Clock::time_point now = Clock::now();
    auto device = std::make_unique<Device>();
    device->index = index;
    device->target = target;
    device->before = std::move(before);
    device->start = now;
    device->deadline = now + m_plan.limit;
    device->due = now;
    Device& added = *m_devices.emplace_back(std::move(device));
    ++m_undecided;
    if (m_cancelled) {
        decide(added, {VerifyOutcome::NotBack, added.before, {}, 0}, lock);
        return;
    }
    if (m_pollers.size() < std::max<std::size_t>(1, m_plan.pollers) && m_pollers.size() < m_undecided) {
        try {
            m_pollers.emplace_back([this] { poller(); });
        } catch (const std::system_error&) {
            // The pollers already running take this device too; without any, it cannot be watched.
            DebugLog("Ip[%s] no thread to read the version back", target.ip.c_str());
            if (m_pollers.empty())
                decide(added, {VerifyOutcome::NotBack, added.before, {}, 0}, lock);
            return;
        }
    }
    lock.unlock();
    m_changed.notify_one();
}

void VersionWatch::cancel() {
    std::unique_lock lock(m_mutex);
    m_cancelled = true;
    m_stop->store(true, std::memory_order_release);
    // decide() lets the lock go for the handler: the devices to end are picked first.
    std::vector<Device*> waiting;
    for (const auto& device : m_devices)
        if (!device->decided && !device->polling) // a poll on its way decides when it returns
            waiting.push_back(device.get());
    for (Device* device : waiting)
        decide(*device, timeUp(*device, Clock::now()), lock);
    lock.unlock();
    m_changed.notify_all();
}

bool VersionWatch::waitAll(std::chrono::milliseconds slice) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, slice, [this] { return m_undecided == 0; });
}

VersionWatch::Device* VersionWatch::nextDue() {
    Device* next = nullptr;
    for (const auto& device : m_devices)
        if (!device->decided && !device->polling && (!next || device->due < next->due))
            next = device.get();
    return next;
}

void VersionWatch::poller() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_closing)
            return;
        Device* device = nextDue();
        if (!device) {
            m_changed.wait(lock);
            continue;
        }
        if (device->due > Clock::now()) {
            m_changed.wait_until(lock, device->due);
            continue;
        }
        const Clock::time_point start = Clock::now();
        if (start >= device->deadline) {
            decide(*device, timeUp(*device, start), lock);
            continue;
        }
        device->polling = true;
        // The last poll gets only what is left of the device's time.
        const bool cutToDeadline = start + m_plan.pollBudget > device->deadline;
        ExchangeOptions options = WithStoppableWaits(m_plan.options, m_stop);
        options.operationDeadline = cutToDeadline ? device->deadline : start + m_plan.pollBudget;
        // The poll period paces the tries; a pause after refused connects would only delay the next poll.
        options.connectRetryPauseMs = 0;
        // Connecting may take the whole poll: the poll's own end is what stops it, and says so.
        options.connectBudgetMs = static_cast<int>(std::max<long long>(
            1, std::chrono::duration_cast<std::chrono::milliseconds>(m_plan.pollBudget).count()));
        const DeviceLogin login{device->target.ip, device->target.port, m_plan.user, m_plan.password};
        lock.unlock();
        const VersionPoll poll = m_plan.poll(login, options);
        lock.lock();
        device->polling = false;
        const Clock::time_point now = Clock::now();
        const bool showsNothing = !poll.version && (m_cancelled || (poll.outOfTime && cutToDeadline));
        std::optional<VersionVerdict> verdict = showsNothing ? std::nullopt : judge(*device, poll.version);
        if (!verdict && (m_cancelled || now >= device->deadline))
            verdict = timeUp(*device, now);
        if (verdict) {
            decide(*device, *verdict, lock);
            continue;
        }
        device->due = std::min(now + m_plan.pollPeriod, device->deadline);
    }
}

std::optional<VersionVerdict> VersionWatch::judge(Device& device, const std::optional<std::string>& version) {
    if (!version) {
        device.seenAway = true;
        device.answeredSame = false;
        return std::nullopt;
    }
    const bool same = device.before && *version == *device.before;
    if (!same)
        return VersionVerdict{VerifyOutcome::Upgraded, device.before, *version, 0};
    if (device.seenAway)
        return VersionVerdict{VerifyOutcome::Unchanged, device.before, *version, 0};
    device.answeredSame = true; // not gone away yet: its reboot is still to come
    return std::nullopt;
}

VersionVerdict VersionWatch::timeUp(const Device& device, Clock::time_point now) const {
    // Still giving its old version when the time is up: it answered, with nothing new.
    if (!m_cancelled && device.answeredSame)
        return {VerifyOutcome::Unchanged, device.before, *device.before, 0};
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(
        m_cancelled ? now - device.start : std::chrono::duration_cast<Clock::duration>(m_plan.limit));
    return {VerifyOutcome::NotBack, device.before, {}, static_cast<int>(waited.count())};
}

void VersionWatch::decide(Device& device, const VersionVerdict& verdict, std::unique_lock<std::mutex>& lock) {
    device.decided = true;
    // The handler runs without the lock, so it may take its own (or post to a window) freely.
    lock.unlock();
    if (m_onVerdict)
        m_onVerdict(device.index, verdict);
    lock.lock();
    --m_undecided;
    m_changed.notify_all();
}

} // namespace zeltra
