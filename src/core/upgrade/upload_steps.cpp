/*
 * Runs the two per-device upgrade steps over JobExchange. VerifyDevice stores the credentials in
 * the job and then, by its flag, sends either one before-upgrade request or the platform check
 * followed by the build date check. UploadFile rebuilds its credentials from job.user and
 * job.password, which VerifyDevice stores, and then sends the multipart upload and, for the web
 * form, the start request. Each step sets job.command to label its exchange and moves the progress
 * bar by one share first.
 */
#include "upgrade/upload_steps.h"

#include "http/answer_judge.h"
#include "i18n/message_entries.h"
#include "upgrade/job_exchange.h"
#include "upgrade/multipart_body.h"
#include "util/debug_log.h"

#include <new>
#include <string>

namespace zeltra {

namespace {

constexpr unsigned kStepProgress = 10;

// Joins the two parts as "user:password", the plain form the job keeps and that its debug log
// masks.
std::string CredentialText(std::string_view user, std::string_view password) {
    return std::string(user) + ":" + std::string(password);
}

} // namespace

int VerifyDevice(THttpConnect& job, std::string_view ip, std::string_view port, std::string_view user,
                 std::string_view password, bool beforeUpgrade, UploadForm form) {
    job.user = user;
    job.password = password;
    job.credentials = CredentialText(user, password);
    const std::string basic = BasicCredential(user, password);
    AdvanceProgress(job, ProgressShare(job, kStepProgress), Text(ItemStringEntry::Verifying));

    if (beforeUpgrade) {
        job.command = kLabelBeforeUpgrade;
        return JobExchange(job, ip, port, BeforeUpgradeRequest(form, ip, basic));
    }
    job.command = kLabelPlatformCheck;
    const int platform = JobExchange(job, ip, port, PlatformCheckRequest(ip, basic));
    // A platform check result of 1 goes on to the date check, whose result is returned as it
    // stands. Otherwise kResultUnknownPlatform gives 1 without the date check, and any other
    // result gives 0.
    if (platform == 1) {
        job.command = kLabelFirmwareDateCheck;
        return JobExchange(job, ip, port, FirmwareDateCheckRequest(ip, basic));
    }
    return platform == kResultUnknownPlatform ? 1 : 0;
}

int UploadFile(THttpConnect& job, std::string_view ip, std::string_view port, std::string_view fileBytes,
               std::string_view fileName, UploadForm form) {
    job.command = kLabelPost;
    AdvanceProgress(job, ProgressShare(job, kStepProgress), Text(ItemStringEntry::Uploading));

    job.credentials = CredentialText(job.user, job.password);
    const std::string basic = BasicCredential(job.user, job.password);
    DebugLog("ID_PW = %s", MaskCredential(job.credentials).c_str());
    DebugLog("sAuth = %s", MaskSecret(basic).c_str()); // Base64 gives the password away as well

    // The name is checked before any body is built, so a refused name never reaches the device.
    // The job's result is set to 0 and returned.
    if (!IsSafeRequestValue(fileName)) {
        ShowDeviceMessage(job.options.messages, {Text(MessageEntry::FileError),
                                                 Text(ItemStringEntry::Warning), MessageIcon::Warning});
        job.fault = ExchangeFault::None; // refused here, not by the device
        return job.result = 0;
    }
    int result = 0;
    try {
        // The body goes out as its pieces, the file straight from the caller's bytes.
        const MultipartBody body = MultipartPieces(form, fileName, fileBytes);
        // The header is given the whole body's size, so the length it declares covers all three
        // pieces sent after it.
        const std::string header = UploadRequest(form, ip, basic, fileName, body.size());
        const auto pieces = body.pieces();
        // The header goes first, then the three pieces in order, as one stream through a single
        // exchange.
        const std::string_view stream[] = {header, pieces[0], pieces[1], pieces[2]};
        result = JobExchange(job, ip, port, stream);
    } catch (const std::bad_alloc&) {
        ShowDeviceMessage(job.options.messages, {Text(MessageEntry::CouldNotAllocateMemory),
                                                 Text(ItemStringEntry::Warning), MessageIcon::None});
        job.fault = ExchangeFault::None; // refused here, not by the device
        return job.result = 0;
    }
    // The API form ends after its one exchange. The web form stops on a failed upload, and
    // otherwise returns the start request's result.
    if (form == UploadForm::Api || result == 0)
        return result;
    return JobExchange(job, ip, port, StartUpgradeRequest(ip, basic));
}

} // namespace zeltra
