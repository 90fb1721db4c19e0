/*
 * Runs one device's upload as a chain of checks against the device, each writing its result code
 * into the caller's reply, then turns the outcome into the text a list row or box shows.
 * RunUpgradeDriver picks the firmware or configuration chain by mode, and both chains end in
 * Upload, where a zero reply means failure. JobResult attaches the job's last exchange fault only
 * to failed outcomes, and UpgradeStatusText joins the outcome text with that fault in brackets.
 */
#include "upgrade/upgrade_driver.h"

#include "http/answer_judge.h"
#include "i18n/message_entries.h"
#include "upgrade/upload_steps.h"
#include "util/debug_log.h"

namespace zeltra {

namespace {

// Returned as is, without going through Text, for the list row of a several-device run when a
// special name is refused.
constexpr const char* kFirmwareTooOldStatus = "FW is too old.";

// Any nonzero reply from UploadFile counts as the device taking the file, and the code stays in
// reply for the caller.
UpgradeOutcome Upload(THttpConnect& job, const UpgradeTarget& device, const UploadImage& image,
                      UploadForm form, int& reply) {
    reply = UploadFile(job, device.ip, device.port, image.bytes(), image.name(), form);
    return reply != 0 ? UpgradeOutcome::Finished : UpgradeOutcome::UploadFailed;
}

UpgradeOutcome Firmware(THttpConnect& job, const UpgradeTarget& device, const UploadImage& image,
                        const std::string& user, const std::string& password, int& reply) {
    const bool multi = job.multi != 0;
    if (!multi)
        DebugLog("Software Upgrade Start");
    // The first check uses the false flag and the API form. It only supplies the reply bits used
    // below: a zero reply here does not end the chain.
    reply = VerifyDevice(job, device.ip, device.port, user, password, false, UploadForm::Api);
    DebugLog(multi ? "step1 pThis->v_MultiThread[i].t_Reply = %d" : "step1 pThis->Reply = %d", reply);
    DebugLog("step2 filename = %s", image.name().c_str());
    // A special name is refused unless the first reply has kResultPtzNewFirmware set. For example,
    // reply 0 with "switch.bin" ends as FirmwareTooOld with no second check and no upload.
    if (IsSpecialFirmwareName(image.name()) && (reply & kResultPtzNewFirmware) == 0)
        return UpgradeOutcome::FirmwareTooOld;
    // Firmware built on or before 2011-09-30 takes the upload its own web page makes.
    const UploadForm form = (reply & kResultOldFirmware) != 0 ? UploadForm::Web : UploadForm::Api;
    if (!multi)
        DebugLog(form == UploadForm::Web ? "step2 Use UICmd" : "step2 Use APICmd");
    // The second check runs in the chosen form, and only its reply decides LoginFailed: zero stops
    // before the upload.
    reply = VerifyDevice(job, device.ip, device.port, user, password, true, form);
    if (reply == 0)
        return UpgradeOutcome::LoginFailed;
    return Upload(job, device, image, form, reply);
}

UpgradeOutcome Config(THttpConnect& job, const UpgradeTarget& device, const UploadImage& image,
                      const std::string& user, const std::string& password, int& reply) {
    const bool multi = job.multi != 0;
    if (!multi)
        DebugLog("Config Upload Start");
    reply = VerifyDevice(job, device.ip, device.port, user, password, false, UploadForm::Api);
    DebugLog(multi ? "step1 pThis->v_MultiThread[i].t_Reply = %d" : "step1 pThis->Reply = %d", reply);
    if (multi)
        DebugLog("step2 filename = %s", image.name().c_str());
    // Only a first reply of exactly 0 or exactly kResultPtzNewFirmware lets a configuration
    // through. Any other value, including that bit combined with others, is PlatformRefused.
    if (reply != 0 && reply != kResultPtzNewFirmware)
        return UpgradeOutcome::PlatformRefused;
    // A configuration always goes in API form, with no second check.
    return Upload(job, device, image, UploadForm::Api, reply);
}

// Two outcomes read differently by run size. FirmwareTooOld is the short constant in a list row
// and the longer box text alone. PlatformRefused shows as an upload failure in a row and as a
// login failure in a box.
std::string OutcomeText(UpgradeOutcome outcome, bool multi) {
    switch (outcome) {
    case UpgradeOutcome::Finished:
        return Text(ItemStringEntry::UploadFinished);
    case UpgradeOutcome::UploadFailed:
        return Text(ItemStringEntry::UploadFailed);
    case UpgradeOutcome::LoginFailed:
        return Text(ItemStringEntry::LoginFailed);
    case UpgradeOutcome::FirmwareTooOld:
        return multi ? kFirmwareTooOldStatus : Text(MessageEntry::FirmwareTooOldToUpload);
    case UpgradeOutcome::PlatformRefused:
        return Text(multi ? ItemStringEntry::UploadFailed : ItemStringEntry::LoginFailed);
    case UpgradeOutcome::Cancelled:
        return Text(ItemStringEntry::Cancelled);
    }
    // Reached only for a value outside the enumerators, which then reads as an upload failure.
    return Text(ItemStringEntry::UploadFailed);
}

} // namespace

bool IsSpecialFirmwareName(std::string_view name) {
    return name == "module.bin" || name == "switch.bin" || name == "main.bin";
}

bool IsConfigFileName(std::string_view name) {
    // A substring match anywhere in the name, and case-sensitive, so "my_config_file.bin"
    // qualifies and "Config_File" does not.
    return name.find("config_file") != std::string_view::npos;
}

UpgradeOutcome RunUpgradeDriver(THttpConnect& job, const UpgradeTarget& device, const UploadImage& image,
                                UpgradeMode mode, const std::string& user, const std::string& password,
                                int& reply) {
    // Any mode other than Firmware runs the configuration chain.
    return mode == UpgradeMode::Firmware ? Firmware(job, device, image, user, password, reply)
                                         : Config(job, device, image, user, password, reply);
}

UpgradeResult JobResult(UpgradeOutcome outcome, const THttpConnect& job) {
    // Finished and FirmwareTooOld carry ExchangeFault::None whatever the job's last exchange
    // recorded; every other outcome takes job.fault.
    const bool failed = outcome != UpgradeOutcome::Finished && outcome != UpgradeOutcome::FirmwareTooOld;
    return {outcome, failed ? job.fault : ExchangeFault::None};
}

std::string FaultText(ExchangeFault fault) {
    switch (fault) {
    case ExchangeFault::None:
        return {};
    case ExchangeFault::NoConnection:
        return Text(ItemStringEntry::NoConnection);
    case ExchangeFault::ConnectionLost:
        return Text(ItemStringEntry::ConnectionLost);
    case ExchangeFault::NoAnswer:
        return Text(ItemStringEntry::NoAnswer);
    }
    // An unlisted value gives empty text, as None does, so UpgradeStatusText adds no bracket.
    return {};
}

std::string UpgradeStatusText(const UpgradeResult& result, bool multi) {
    std::string text = OutcomeText(result.outcome, multi);
    const std::string fault = FaultText(result.fault);
    // For example, UploadFailed with NoAnswer gives the upload-failed text, then " (", the
    // no-answer text and ")".
    if (!fault.empty())
        text += " (" + fault + ")";
    return text;
}

} // namespace zeltra
