#pragma once

// Reads the firmware version back from devices that took an upgrade: each device is asked again and
// again until it answers with a version, at most for the time allowed from when it was handed over. A
// device that refuses or ignores connections while it reboots is simply not back yet. A device that
// still answers with its old version before it has gone away has not rebooted yet either: the same
// version counts as "unchanged" only once the device was seen away, or when the time is up.
//
// A poll that gets no version shows the device away when the device refused the connection, hung up or
// answered without a version, or when the poll had its whole budget and got nothing. A poll whose time
// was cut to what was left of the device's own time, or that was cancelled, shows nothing: it ended for
// our reasons, not the device's.
//
// A few poller threads share all the devices, so that threads stay bounded whatever their number; every
// poll has its deadline, and cancel() ends the wait with what is known so far.

#include "devicecmd/version_query.h"
#include "http/exchange_options.h"
#include "upgrade/upgrade_driver.h"
#include "upgrade/version_verdict.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zeltra {

inline constexpr std::chrono::seconds kDefaultVerifyLimit{600};

struct VersionWatchPlan {
    std::string user;
    std::string password;
    std::chrono::milliseconds limit = kDefaultVerifyLimit; // per device, from when it is handed over
    std::chrono::milliseconds pollPeriod{500};             // between the end of one poll and the next
    std::chrono::milliseconds pollBudget{5000};            // one poll, connect and answer
    std::size_t pollers = 16;
    ExchangeOptions options; // each poll's exchange (tests shorten its waits)
    // One poll; tests answer in the device's place.
    std::function<VersionPoll(const DeviceLogin&, const ExchangeOptions&)> poll = PollVersion;
};

class VersionWatch final {
public:
    // Called once per device handed over, on a poller thread (or in cancel()'s caller): its index as
    // given to watch() and its verdict.
    using VerdictHandler = std::function<void(std::size_t device, const VersionVerdict& verdict)>;

    VersionWatch(VersionWatchPlan plan, VerdictHandler onVerdict);
    // Cancels what is still watched and waits for the pollers.
    ~VersionWatch();
    VersionWatch(const VersionWatch&) = delete;
    VersionWatch& operator=(const VersionWatch&) = delete;

    // Starts watching the device (any thread); its time runs from now.
    void watch(std::size_t index, const UpgradeTarget& target, std::optional<std::string> before);

    // Every device still watched gets its verdict now: "not back" after the time it was waited for. A
    // poll on its way is stopped within a slice of its waits.
    void cancel();

    // Waits until every device handed over has its verdict, at most for the slice. True when they have.
    bool waitAll(std::chrono::milliseconds slice);

private:
    using Clock = std::chrono::steady_clock;
    struct Device;

    void poller();
    Device* nextDue();
    // The verdict a poll's answer gives, if it gives one.
    std::optional<VersionVerdict> judge(Device& device, const std::optional<std::string>& version);
    // The verdict of a device whose time is up or whose wait was cancelled.
    VersionVerdict timeUp(const Device& device, Clock::time_point now) const;
    void decide(Device& device, const VersionVerdict& verdict, std::unique_lock<std::mutex>& lock);

    const VersionWatchPlan m_plan;
    const VerdictHandler m_onVerdict;
    const std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Device>> m_devices;
    std::size_t m_undecided = 0;
    bool m_cancelled = false;
    bool m_closing = false;
    std::vector<std::thread> m_pollers;
};

} // namespace zeltra
