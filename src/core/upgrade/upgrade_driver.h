#pragma once

// One device of a firmware upgrade or configuration upload: every decision before the upload (platform
// and build date, the special file names against the pan/tilt/zoom bit, the web or API form, the
// before-upgrade check) and the upload itself. The desktop dialog and zeltra-cli run the same steps.

#include "upgrade/upgrade_job.h"
#include "upgrade/upload_image.h"

#include <optional>
#include <string>
#include <string_view>

namespace zeltra {

enum class UpgradeMode { Firmware, Config };

enum class UpgradeOutcome {
    Finished,        // the device took the file
    UploadFailed,    // the upload (or the start of the upgrade) failed
    LoginFailed,     // the before-upgrade check refused
    FirmwareTooOld,  // a special file name for a device without the pan/tilt/zoom bit
    PlatformRefused, // a configuration upload the platform check refused
    Cancelled,       // the run was stopped before the device took the file
};

// How a device's part of a run ended. A failure the device caused by not answering carries why (fault),
// so that an unreachable device never reads as one that refused the credentials.
struct UpgradeResult {
    UpgradeResult(UpgradeOutcome ended = UpgradeOutcome::UploadFailed,
                  ExchangeFault why = ExchangeFault::None)
        : outcome(ended), fault(why) {}
    UpgradeOutcome outcome;
    ExchangeFault fault;
    // The version the device reported before the upload, when the run read it (none: it gave none).
    std::optional<std::string> before;
};

struct UpgradeTarget {
    std::string ip;
    std::string port;
};

// "module.bin", "switch.bin" and "main.bin", compared with the whole bare name, case-sensitive.
bool IsSpecialFirmwareName(std::string_view name);

// Whether a configuration file's name is one the devices restore: it contains "config_file".
bool IsConfigFileName(std::string_view name);

// Runs the device's steps with the job (credentials, progress, exchange options) and the run's image.
// reply receives each step's result code as the dialog keeps it (t_Reply, Reply); multi chooses the log
// lines of a several-device run.
UpgradeOutcome RunUpgradeDriver(THttpConnect& job, const UpgradeTarget& device, const UploadImage& image,
                                UpgradeMode mode, const std::string& user, const std::string& password,
                                int& reply);

// The result for the outcome of the job's steps: a failure takes the fault of the job's last exchange.
UpgradeResult JobResult(UpgradeOutcome outcome, const THttpConnect& job);

// The text a list row (several devices) or a box (one device) shows for the result. One device differs
// in two places: a special name refused gets the longer box text, and a configuration upload refused by
// the platform check says "Login failed!". A fault follows in brackets: "Upload failed! (no answer)".
std::string UpgradeStatusText(const UpgradeResult& result, bool multi);

// "no connection", "connection lost", "no answer"; empty for ExchangeFault::None.
std::string FaultText(ExchangeFault fault);

} // namespace zeltra
