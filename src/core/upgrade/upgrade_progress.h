#pragma once

// UpgradeProgress: the upgrade's progress dialog (or zeltra-cli's progress line) as the upgrade drivers
// see it. Called with the progress lock held, from the driver threads: an implementation hands the change
// to the thread that shows it and returns at once.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zeltra {

class UpgradeProgress {
public:
    virtual ~UpgradeProgress() = default;
    virtual void advance(unsigned amount) = 0;
    virtual void setLabel(const std::string& text) = 0;
    // An upload body of this many bytes starts going out.
    virtual void bodyStarted(std::uint64_t /*bytes*/) {}
    // Bytes of an upload body that the device acknowledged (a progress by bytes; the dialog's bar moves
    // by steps).
    virtual void bodySent(std::uint64_t /*bytes*/) {}
    // A run over several devices (UpgradeRun): the device's state changed, for its list row
    // ("Verifying...", "Uploading... 45 %"); device is its index in the run.
    virtual void deviceState(std::size_t /*device*/, const std::string& /*text*/) {}
    // A run over several devices: the body bytes sent over all of them, of all that the run will send.
    // A device that ends without sending its whole body counts as sent in full, so the bar ends full.
    virtual void runBytes(std::uint64_t /*sent*/, std::uint64_t /*total*/) {}
};

} // namespace zeltra
