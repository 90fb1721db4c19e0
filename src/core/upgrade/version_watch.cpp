#include "upgrade/version_watch.h"

#include "devicecmd/version_query.h"
#include "http/port_knocks.h"
#include "http/stoppable_waits.h"
#include "util/debug_log.h"

#include <algorithm>
#include <system_error>

namespace zeltra {

namespace {

// How often the knocking thread looks at the knocks under way.
constexpr std::chrono::milliseconds kKnockSlice{20};

} // namespace

struct VersionWatch::Device {
    enum class Stage { Knock, Knocking, Poll, Polling, Decided };

    std::size_t index;
    UpgradeTarget target;
    std::optional<std::string> before;
    Clock::time_point start;
    Clock::time_point deadline;
    Clock::time_point due; // of its next knock, or, knocked, of its poll
    Stage stage = Stage::Knock;
    bool seenAway = false;
    std::optional<std::string> heard; // the version it gave since it was last seen away, no verdict yet
    bool lastCall = false;            // its time is up: this knock and poll decide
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
    if (m_knocker.joinable())
        m_knocker.join();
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
        decide(added, notBack(added, now), lock);
        return;
    }
    if (!startThreads()) {
        DebugLog("Ip[%s] no thread to read the version back", target.ip.c_str());
        decide(added, notBack(added, now), lock);
        return;
    }
    lock.unlock();
    m_changed.notify_all();
}

bool VersionWatch::startThreads() {
    try {
        if (!m_knocker.joinable())
            m_knocker = std::thread([this] { knocker(); });
        if (m_pollers.size() < std::max<std::size_t>(1, m_plan.pollers) && m_pollers.size() < m_undecided)
            m_pollers.emplace_back([this] { poller(); });
    } catch (const std::system_error&) {
        // The threads already running take this device too; without a knocker and a poller, nobody can.
    }
    return m_knocker.joinable() && !m_pollers.empty();
}

void VersionWatch::cancel() {
    std::unique_lock lock(m_mutex);
    m_cancelled = true;
    m_stop->store(true, std::memory_order_release);
    // decide() lets the lock go for the handler: the devices to end are picked first.
    std::vector<Device*> waiting;
    for (const auto& device : m_devices)
        if (device->stage == Device::Stage::Knock || device->stage == Device::Stage::Knocking ||
            device->stage == Device::Stage::Poll) // a poll on its way decides when it returns
            waiting.push_back(device.get());
    const Clock::time_point now = Clock::now();
    for (Device* device : waiting)
        decide(*device, notBack(*device, now), lock);
    lock.unlock();
    m_changed.notify_all();
}

bool VersionWatch::waitAll(std::chrono::milliseconds slice) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, slice, [this] { return m_undecided == 0; });
}

void VersionWatch::knocker() {
    PortKnocks knocks; // this thread's alone
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
        Clock::time_point now = Clock::now();
        for (const PortKnocks::Ended& ended : knocks.collect(now)) {
            Device& device = *m_devices[ended.id];
            if (device.stage != Device::Stage::Knocking)
                continue; // decided while its knock was under way
            if (ended.answered) {
                device.stage = Device::Stage::Poll;
                device.due = now;
                m_changed.notify_all();
            } else if (device.lastCall) {
                decide(device, notBack(device, now), lock);
            } else {
                device.seenAway = true;
                device.heard.reset();
                knockAgain(device, now);
            }
        }
        now = Clock::now();
        // The devices due longest go first when more are due than may be knocked at once.
        std::vector<std::size_t> due;
        Clock::time_point next = now + m_plan.limit;
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            const Device& device = *m_devices[i];
            if (device.stage != Device::Stage::Knock)
                continue;
            if (device.due <= now)
                due.push_back(i);
            else
                next = std::min(next, device.due);
        }
        std::sort(due.begin(), due.end(),
                  [this](std::size_t a, std::size_t b) { return m_devices[a]->due < m_devices[b]->due; });
        for (const std::size_t i : due) {
            Device& device = *m_devices[i];
            if (knocks.size() >= std::max<std::size_t>(1, m_plan.knocks))
                break;
            if (device.stage != Device::Stage::Knock || timeIsUp(device, now, lock))
                continue;
            device.stage = Device::Stage::Knocking;
            knocks.knock(i, device.target.ip, device.target.port, now + m_plan.knockBudget);
        }
        if (knocks.size() > 0 || !due.empty())
            next = std::min(next, now + kKnockSlice);
        m_changed.wait_until(lock, next);
    }
}

VersionWatch::Device* VersionWatch::nextToPoll() {
    Device* next = nullptr;
    for (const auto& device : m_devices)
        if (device->stage == Device::Stage::Poll && (!next || device->due < next->due))
            next = device.get();
    return next;
}

void VersionWatch::poller() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_closing)
            return;
        Device* device = nextToPoll();
        if (!device) {
            m_changed.wait(lock);
            continue;
        }
        device->stage = Device::Stage::Polling;
        ExchangeOptions options = WithStoppableWaits(m_plan.options, m_stop);
        options.operationDeadline = Clock::now() + m_plan.pollBudget;
        // The knock paces the tries; a pause after refused connects would only delay the next poll.
        options.connectRetryPauseMs = 0;
        // Connecting may take the whole poll: the poll's own end is what stops it, and says so.
        options.connectBudgetMs = static_cast<int>(std::max<long long>(
            1, std::chrono::duration_cast<std::chrono::milliseconds>(m_plan.pollBudget).count()));
        const DeviceLogin login{device->target.ip, device->target.port, m_plan.user, m_plan.password};
        lock.unlock();
        const VersionPoll poll = m_plan.poll(login, options);
        lock.lock();
        const Clock::time_point now = Clock::now();
        if (poll.version) {
            if (const std::optional<VersionVerdict> verdict = judge(*device, *poll.version)) {
                decide(*device, *verdict, lock);
                continue;
            }
            device->heard = poll.version;
        } else if (poll.away) {
            device->seenAway = true;
            device->heard.reset();
        }
        // Its last call, or a cancel, ends the wait without a version that settles it.
        if (device->lastCall || m_cancelled)
            decide(*device, notBack(*device, now), lock);
        else
            knockAgain(*device, now);
    }
}

bool VersionWatch::timeIsUp(Device& device, Clock::time_point now, std::unique_lock<std::mutex>& lock) {
    if (now < device.deadline || device.lastCall)
        return false;
    // It answered and was not seen away since: its answer now decides.
    if (device.heard) {
        device.lastCall = true;
        return false;
    }
    decide(device, notBack(device, now), lock);
    return true;
}

std::optional<VersionVerdict> VersionWatch::judge(const Device& device, const std::string& version) const {
    if (device.before && version != *device.before)
        return VersionVerdict{VerifyOutcome::Upgraded, device.before, version, 0};
    // The same version says "unchanged" only when the device still gives it as its time ends: one back
    // from a reboot with its old version may be on its way to another (a first reboot into its updater).
    if (device.before)
        return device.lastCall
                   ? std::optional(VersionVerdict{VerifyOutcome::Unchanged, device.before, version, 0})
                   : std::nullopt;
    // With none known before, any version is the one after the reboot once the device went away, changed
    // its answer, or still gives it when its time is up.
    const bool changedAnswer = device.heard && *device.heard != version;
    if (!device.seenAway && !device.lastCall && !changedAnswer)
        return std::nullopt;
    return VersionVerdict{VerifyOutcome::Back, std::nullopt, version, 0};
}

void VersionWatch::knockAgain(Device& device, Clock::time_point now) {
    device.stage = Device::Stage::Knock;
    device.due = std::min(now + m_plan.pollPeriod, device.deadline);
    m_changed.notify_all();
}

VersionVerdict VersionWatch::notBack(const Device& device, Clock::time_point now) const {
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(
        m_cancelled ? now - device.start : std::chrono::duration_cast<Clock::duration>(m_plan.limit));
    return {VerifyOutcome::NotBack, device.before, {}, static_cast<int>(waited.count())};
}

void VersionWatch::decide(Device& device, const VersionVerdict& verdict, std::unique_lock<std::mutex>& lock) {
    device.stage = Device::Stage::Decided;
    // The handler runs without the lock, so it may take its own (or post to a window) freely.
    lock.unlock();
    if (m_onVerdict)
        m_onVerdict(device.index, verdict);
    lock.lock();
    --m_undecided;
    m_changed.notify_all();
}

} // namespace zeltra
