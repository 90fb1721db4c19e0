#pragma once

// What the drivers of one run report, turned into each device's live state ("Verifying...",
// "Uploading... 45 %") and the bytes of the whole run, for the run's progress. Each device's job gets
// its own relay as its progress; the relay passes every call on and adds the device's state. The calls
// come under the progress lock (AdvanceProgress, ReportBodySent), which also guards the counts here.

#include "upgrade/upgrade_job.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zeltra {

class RunProgress final {
public:
    // shown: not owned, may be null (then nothing is reported). expectedBodyBytes: what one device's
    // upload body is thought to be until its upload says.
    RunProgress(UpgradeProgress* shown, std::size_t devices, std::uint64_t expectedBodyBytes);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // The progress the device's job reports to; null when there is nothing to show.
    UpgradeProgress* device(std::size_t index);

    // The device is done, whether its body went out or not: it counts as sent in full. Takes the lock.
    void deviceEnded(std::size_t index);

private:
    class DeviceRelay;

    void reportBytes();

    UpgradeProgress* const m_shown;
    std::vector<std::unique_ptr<DeviceRelay>> m_devices;
    std::uint64_t m_sent = 0;
    std::uint64_t m_total = 0;
    std::uint64_t m_lastReportedShare = ~std::uint64_t{0}; // in thousandths: bytes are told at that step
};

// "Uploading... 45 %": the upload label with the share of the device's body sent.
std::string UploadingText(unsigned percent);

} // namespace zeltra
