#pragma once

// One run of an upgrade or configuration upload over one or several devices: a job record and a driver
// per device, waiting at their start gates so that whoever releases them (the progress dialog,
// zeltra-cli) lets at most kUploadBatch go at once; a driver's thread is made at its release. Every
// driver uploads from the run's one image.
//
// Each device's job reports to its own relay of the plan's progress (RunProgress): the progress gets
// every device's live state and the bytes of the whole run besides the dialog's steps.
//
// In a run of several devices the boxes the exchanges raise ("Upload expired!", "Invalid file!", ...) are
// gathered: one box per text once the run is over, naming the devices it concerns, rather than one modal
// box per device. A run of one device shows its boxes as they come.

#include "upgrade/multi_thread.h"
#include "upgrade/run_progress.h"
#include "upgrade/start_gated_thread.h"
#include "upgrade/upgrade_driver.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zeltra {

struct UpgradeRunPlan {
    std::vector<UpgradeTarget> devices;
    std::shared_ptr<const UploadImage> image;
    UpgradeMode mode = UpgradeMode::Firmware;
    std::string user;
    std::string password;
    bool multi = false;                  // several devices: list statuses and gathered boxes
    UpgradeProgress* progress = nullptr; // not owned; must outlive the run
    ExchangeOptions options;             // its messages sink shows the boxes (see gatheredMessages)
    // Ask each device its firmware version before its checks (UpgradeResult::before), for a check of
    // the version after the reboot.
    bool readVersionBefore = false;
};

class UpgradeRun final {
public:
    // Called on the device's driver thread when it is done (on the releasing thread when no driver thread
    // could be made): the index in plan.devices and the result.
    using StatusHandler = std::function<void(std::size_t device, const UpgradeResult& result)>;

    UpgradeRun(UpgradeRunPlan plan, StatusHandler onStatus);
    // Drivers never released end without running; released ones are waited for.
    ~UpgradeRun();
    UpgradeRun(const UpgradeRun&) = delete;
    UpgradeRun& operator=(const UpgradeRun&) = delete;

    // The drivers, in device order, for UploadThreadRelease.
    std::vector<StartGatedThread*> threads() const;

    // Stops the run: running drivers end their exchanges within a wait slice and report "cancelled" unless
    // their device already took the file; their boxes are no longer gathered. Drivers not yet released
    // are for the caller to leave at their gates.
    void cancel();

    // Whether at least one device took the file; final once every driver has ended.
    bool anySuccess() const { return m_anySuccess.load(std::memory_order_acquire); }

    // Once every driver has ended: one box per gathered text, its devices named after it. Empty in a run
    // of one device, whose boxes went out as they came.
    std::vector<DeviceMessage> gatheredMessages() const;

private:
    struct Gathered {
        DeviceMessage message;
        std::vector<std::string> devices;
    };

    void drive(std::size_t device);
    void report(std::size_t device, const UpgradeResult& result);
    DeviceMessageSink gatheringSink(const std::string& ip);

    const UpgradeRunPlan m_plan;
    const StatusHandler m_onStatus;
    std::vector<tMultiThread> v_MultiThread;
    RunProgress m_progress;
    const std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> m_anySuccess{false};
    mutable std::mutex m_gatheredMutex;
    std::vector<Gathered> m_gathered;
    // Last: the drivers end before the state above goes.
    std::vector<std::unique_ptr<StartGatedThread>> m_threads;
};

// The box of a run whose file could not be read: the "File Error." text, the file and the reason.
DeviceMessage ImageRefusedMessage(const std::string& error);

} // namespace zeltra
