#pragma once

// The two steps an upgrade driver runs per device: the checks before an upload, and the upload itself.
// Both move the job's progress bar and leave the last exchange's result in the job.

#include "http/request_catalogue.h"
#include "upgrade/upgrade_job.h"

#include <string_view>

namespace zeltra {

// Stores the credentials in the job, then:
// - before-upgrade: asks the device (in the form's way) whether it takes an upgrade; the exchange's result;
// - otherwise: the platform check and, for a known platform, the build date check: its bit set
//   (kResultOldFirmware, kResultPtzNewFirmware); an unknown platform gives 1, a refusal 0.
int VerifyDevice(THttpConnect& job, std::string_view ip, std::string_view port, std::string_view user,
                 std::string_view password, bool beforeUpgrade, UploadForm form);

// Uploads the file with the job's credentials: the API form in one request, the web form as upload.cgi
// followed, when that succeeded, by doupgrade.cgi. The body goes out as its pieces, the file straight from
// fileBytes (no copy of it is made). Returns the final result. A file name holding a line
// break is refused with the "File Error." box (result 0), as is a body whose memory cannot be had (with
// its own box).
int UploadFile(THttpConnect& job, std::string_view ip, std::string_view port, std::string_view fileBytes,
               std::string_view fileName, UploadForm form);

} // namespace zeltra
