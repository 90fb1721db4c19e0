// Feeds arbitrary device answers through everything that reads them: the judging of every request label,
// the result texts, the Digest challenge and the reboot thread id.

#include "devicecmd/command_result_text.h"
#include "devicecmd/digest_auth.h"
#include "devicecmd/digest_reboot.h"
#include "http/answer_judge.h"
#include "http/exchange_record.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    for (const std::string_view label : {zeltra::kLabelPlatformCheck, zeltra::kLabelFirmwareDateCheck,
                                         zeltra::kLabelBeforeUpgrade, zeltra::kLabelPost, std::string_view()})
        for (const zeltra::PtzCheck ptz : {zeltra::PtzCheck::Skip, zeltra::PtzCheck::Apply})
            zeltra::JudgeAnswer(label, answer, size % 2 == 0, ptz, "Ip[1.2.3.4] ");
    zeltra::VersionResultText(answer);
    zeltra::RestartResultText(answer);
    zeltra::FactoryDefaultResultText(answer);
    zeltra::ApiResultText(answer, "default_test");
    if (const auto challenge = zeltra::ParseDigestChallenge(answer))
        zeltra::DigestAuthorizationLine(
            "Admin", *challenge, "/auth/login", "c", "00000001",
            zeltra::DigestResponse("Admin", "8642", *challenge, "/auth/login", "00000001", "c"));
    zeltra::RebootThreadId(answer);
    return 0;
}
