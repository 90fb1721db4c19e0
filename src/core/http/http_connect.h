#pragma once

// THttpConnect: the job record of one device in an upgrade or configuration upload, and the fields that
// every exchange reads and writes in its caller's record.

#include "http/exchange_options.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeltra {

// Request labels: they decide how an answer is judged. Any other label gets the general rule.
constexpr std::string_view kLabelPlatformCheck = "GET_Device_CheckA5S";
constexpr std::string_view kLabelFirmwareDateCheck = "GET_Firmware_Version_Check";
constexpr std::string_view kLabelBeforeUpgrade = "GET_Before_Upgrade";
constexpr std::string_view kLabelPost = "POST";

// Why an exchange got no answer to judge: a device that was never reached must not read as one that
// refused the credentials.
enum class ExchangeFault {
    None,           // the device answered (whatever it said)
    NoConnection,   // no connection could be made (refused, silent, no route, not an address)
    ConnectionLost, // the connection broke or stalled while the request went out
    NoAnswer,       // the request went out, nothing came back
};

// How an answer's reading ended: the device closed the connection in order, reset it, or sent every byte
// its Content-Length names (Whole: the requests ask for the connection to be kept, and a device may do
// so), or we stopped reading (a limit, or no connection at all).
enum class AnswerEnd { Cut, Closed, Reset, Whole };

// What an exchange reads (the label) and writes (the last answer and its result code).
struct ExchangeRecord {
    std::string command;                  // request label
    std::string response;                 // last answer
    int result = 0;                       // result code of the last exchange
    bool outOfTime = false;               // the last exchange ended because its operation's time ran out
    AnswerEnd answerEnd = AnswerEnd::Cut; // how the last answer ended
    ExchangeFault fault = ExchangeFault::None;
};

// The upgrade's progress dialog as the exchanges see it. Called with the progress lock held, from the
// upgrade driver threads: an implementation hands the change to the window thread and returns at once.
class UpgradeProgress {
public:
    virtual ~UpgradeProgress() = default;
    virtual void advance(unsigned amount) = 0;
    virtual void setLabel(const std::string& text) = 0;
    // An upload body of this many bytes starts going out.
    virtual void bodyStarted(std::uint64_t /*bytes*/) {}
    // Bytes of an upload body that went out (a progress by bytes; the dialog's bar moves by steps).
    virtual void bodySent(std::uint64_t /*bytes*/) {}
    // A run over several devices (UpgradeRun): the device's state changed, for its list row
    // ("Verifying...", "Uploading... 45 %"); device is its index in the run.
    virtual void deviceState(std::size_t /*device*/, const std::string& /*text*/) {}
    // A run over several devices: the body bytes sent over all of them, of all that the run will send.
    // A device that ends without sending its whole body counts as sent in full, so the bar ends full.
    virtual void runBytes(std::uint64_t /*sent*/, std::uint64_t /*total*/) {}
};

struct THttpConnect final : ExchangeRecord {
    std::string user;
    std::string password;
    int multi = 0;                       // 1 when several devices run at once
    int deviceCount = 0;                 // devices in the run
    UpgradeProgress* progress = nullptr; // not owned; none: no progress shown
    std::string credentials;             // user, ":", password
    ExchangeOptions options;
};

// The job's share of a progress amount: divided by the device count in a multi-device run.
unsigned ProgressShare(const THttpConnect& job, unsigned amount);

// Moves the job's bar and, when a label is given, shows it, in one hold of the progress lock. Nothing
// happens when the job has no progress dialog.
void AdvanceProgress(const THttpConnect& job, unsigned amount, const std::string& label = {});

// Tells the job's progress that an upload body starts, and later that bytes of it went out, under the
// progress lock.
void ReportBodyStarted(const THttpConnect& job, std::uint64_t bytes);
void ReportBodySent(const THttpConnect& job, std::uint64_t bytes);

} // namespace zeltra
