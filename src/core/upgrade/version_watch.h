#pragma once

// Reads the firmware version back from devices that took an upgrade: each device is asked again and
// again until its answers give a verdict, at most for the time allowed from when it was handed over.
//
// A device is knocked at (a connect, closed at once) before each poll, all knocks from one thread at
// once: a silent address costs the pollers nothing, and a device back from its reboot is polled as soon
// as it takes a connection. A device is seen away when a knock or poll gets no connection, or when it
// hangs up or resets without a word; a poll that is only slow, or an answer without a version, shows
// nothing.
//
// Another version than the one before is "upgraded" at once. The same version is "unchanged" only when
// the device still gives it as its time ends (asked once more then): a device back from a reboot with its
// old version may reboot again into the new one. With the version before unknown, any version is "back"
// once the device was seen away or changed its answer, or when it still gives it as its time ends. A
// device that does not answer when its time is up is not back.
//
// A few poller threads share all the devices, so that threads stay bounded whatever their number; every
// poll and knock has its deadline, and cancel() ends the wait with what is known so far.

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
    std::chrono::milliseconds pollPeriod{500};             // between the end of one poll and the next knock
    std::chrono::milliseconds pollBudget{5000};            // one poll, connect and answer
    std::chrono::milliseconds knockBudget{5000};           // one knock's connect
    std::size_t pollers = 16;
    std::size_t knocks = 1024; // knocks under way at once (a socket each)
    ExchangeOptions options;   // each poll's exchange (tests shorten its waits)
    // One poll; tests answer in the device's place.
    std::function<VersionPoll(const DeviceLogin&, const ExchangeOptions&)> poll = PollVersion;
};

class VersionWatch final {
public:
    // Called once per device handed over, on a poller or the knocking thread (or in cancel()'s caller):
    // its index as given to watch() and its verdict.
    using VerdictHandler = std::function<void(std::size_t device, const VersionVerdict& verdict)>;

    VersionWatch(VersionWatchPlan plan, VerdictHandler onVerdict);
    // Cancels what is still watched and waits for the threads.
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

    // Under the lock: starts the knocking thread and another poller when they are due. False when there
    // is no knocker or no poller to watch a device.
    bool startThreads();
    void knocker();
    void poller();
    Device* nextToPoll();
    // Past its time: the device's last knock and poll start, or its verdict comes. True when it came.
    bool timeIsUp(Device& device, Clock::time_point now, std::unique_lock<std::mutex>& lock);
    // The verdict a version gives, if it gives one.
    std::optional<VersionVerdict> judge(const Device& device, const std::string& version) const;
    // The device is knocked at again after the poll period (at its deadline at the latest).
    void knockAgain(Device& device, Clock::time_point now);
    VersionVerdict notBack(const Device& device, Clock::time_point now) const;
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
    std::thread m_knocker;
    std::vector<std::thread> m_pollers;
};

} // namespace zeltra
