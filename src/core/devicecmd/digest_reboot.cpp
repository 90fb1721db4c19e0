/*
 * Runs the recorder reboot as a fixed sequence of up to four exchanges on one ExchangeRecord. An
 * unsigned login draws a Digest challenge, and the signed login yields a thread id. The reboot
 * order then goes out unsigned and, if refused with a new nonce, again signed with nc 00000002.
 * Each step reads only the answer of the exchange just made, since CommandExchange rewrites the
 * record. Every stop other than a confirmed reboot, the send-command text or an unauthorized
 * account goes through failed(), which logs the reason. DigestReboot starts the operation budget
 * once, so every exchange shares its deadline.
 */
#include "devicecmd/digest_reboot.h"

#include "devicecmd/command_result_text.h"
#include "devicecmd/digest_auth.h"
#include "http/answer_judge.h"
#include "http/exchange.h"
#include "http/request_catalogue.h"
#include "util/debug_log.h"

#include <algorithm>

namespace zeltra {

namespace {

// The login is signed with nonce count 1 and the reboot order with 2, each written as eight
// hexadecimal digits.
constexpr std::string_view kFirstNc = "00000001";
constexpr std::string_view kSecondNc = "00000002";
constexpr const char* kOutOfTime = "the reboot's time ran out";

class RebootDialogue final {
public:
    RebootDialogue(ExchangeRecord& record, const DeviceLogin& device, const ExchangeOptions& options)
        : m_record(record), m_device(device), m_options(options) {}

    std::string run() {
        // The user name goes unescaped into every Authorization line, so it is checked before any
        // request goes out.
        if (!IsSafeRequestValue(m_device.user))
            return failed("the user name holds a line break");
        if (!exchange(LoginRequest(m_device.ip)))
            return failed(kOutOfTime);
        // This only looks for the text "Digest" anywhere in the answer; the parse below then
        // insists on realm, qop and nonce.
        if (!AnswerContains(answer(), "Digest"))
            return failed("no Digest challenge");
        std::optional<DigestChallenge> challenge = ParseDigestChallenge(answer());
        if (!challenge)
            return failed("the challenge lacks realm, qop or nonce");

        if (!exchange(LoginRequest(m_device.ip, digestLine(*challenge, kLoginPath, kFirstNc))))
            return failed(kOutOfTime);
        // Matching "nauthorized" catches both "Unauthorized" and "unauthorized".
        if (AnswerContains(answer(), "nauthorized"))
            return std::string(kTextUnauthorized);
        const std::optional<std::string> threadId = RebootThreadId(answer());
        if (!threadId)
            return failed("no thread id after the login");

        if (!exchange(RebootOrderRequest(m_device.ip, *threadId)))
            return failed(kOutOfTime);
        // An order that is not refused needs no signature; it counts as done only when confirmed()
        // finds OK.
        if (!AnswerContains(answer(), "nauthorized"))
            return confirmed() ? std::string(kTextRebootOk) : failed("reboot order refused");
        std::optional<std::string> nonce = ChallengeValue(answer(), "nonce=");
        if (!nonce)
            return failed("no new nonce for the reboot order");
        // Realm and qop stay from the first challenge; only the nonce is replaced.
        challenge->nonce = std::move(*nonce);

        // The Digest uri for the order is the reboot path prefix followed by the thread id.
        const std::string path = std::string(kRebootPathPrefix) + *threadId;
        if (!exchange(RebootOrderRequest(m_device.ip, *threadId, digestLine(*challenge, path, kSecondNc))))
            return failed(kOutOfTime);
        // Nothing back (refused, hung up, silent): nothing shows the order arrived, as for the first one.
        if (answer().empty())
            return failed("no answer to the signed reboot order");
        if (AnswerContains(answer(), "nauthorized"))
            return std::string(kTextUnauthorized);
        // A signed order that was answered but not confirmed gives the send-command text rather
        // than failure.
        return std::string(confirmed() ? kTextRebootOk : kTextSendCommand);
    }

private:
    const std::string& answer() const { return m_record.response; }
    // "OK" confirms the order only in an answer whose status line does not refuse it.
    bool confirmed() const { return !AnswerRefused(answer()) && AnswerContains(answer(), "OK"); }

    // One request of the dialogue; false when the reboot's time ran out during it.
    bool exchange(const std::string& request) {
        // Overwrites the record with this exchange, so answer() afterwards shows only this
        // request's reply.
        CommandExchange(m_record, m_device.ip, m_device.port, request, m_options);
        return !m_record.outOfTime;
    }

    std::string digestLine(const DigestChallenge& challenge, std::string_view uri,
                           std::string_view nc) const {
        // A clientNonce set in the options replaces the time-based one. Each call makes one cnonce
        // and uses it for both the hash and the header line.
        const std::string cnonce = m_options.clientNonce ? m_options.clientNonce() : LocalTimeClientNonce();
        const std::string response =
            DigestResponse(m_device.user, m_device.password, challenge, uri, nc, cnonce);
        return DigestAuthorizationLine(m_device.user, challenge, uri, cnonce, nc, response);
    }

    std::string failed(const char* why) const {
        DebugLog("Ip[%s] Digest reboot: %s", m_device.ip.c_str(), why);
        return std::string(kTextRebootFailed);
    }

    // These are references only: the record, login and options must outlive the dialogue, which
    // DigestReboot ensures by running it within one expression.
    ExchangeRecord& m_record;
    const DeviceLogin& m_device;
    const ExchangeOptions& m_options;
};

} // namespace

// Takes the first "ID=[" in the answer and the first ']' after it.
std::optional<std::string> RebootThreadId(std::string_view answer) {
    constexpr std::string_view kStart = "ID=[";
    const std::size_t start = answer.find(kStart);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = answer.substr(start + kStart.size());
    const std::size_t end = rest.find(']');
    // end == 0 rejects an empty id, as in "ID=[]".
    if (end == std::string_view::npos || end == 0)
        return std::nullopt;
    const std::string_view id = rest.substr(0, end);
    // Each byte must be above space and not DEL, so spaces, tabs, line breaks and other control
    // bytes reject the id; bytes from 0x80 up pass.
    if (!std::all_of(id.begin(), id.end(),
                     [](char c) { return static_cast<unsigned char>(c) > ' ' && c != 0x7f; }))
        return std::nullopt;
    return std::string(id);
}

std::string DigestReboot(ExchangeRecord& record, const DeviceLogin& device, const ExchangeOptions& options) {
    // The budget starts here, once, and the dialogue holds a reference to this local copy.
    const ExchangeOptions operation = StartOperation(options);
    return RebootDialogue(record, device, operation).run();
}

} // namespace zeltra
