/*
 * Sends one administrative command, chosen by CommandKind, to a device on the worker's thread and
 * turns the answer into a result text. Each kind builds its request with Basic credentials and
 * judges the response with its own text rule, except the Digest reboot, which runs its own
 * exchange. The outcome adds the MAC that the base outcome leaves out.
 */
#include "devicecmd/brev_thread_this.h"

#include "devicecmd/command_result_text.h"
#include "devicecmd/digest_reboot.h"
#include "devicecmd/version_query.h"
#include "http/exchange.h"
#include "http/request_catalogue.h"
#include "util/base64.h"

namespace zeltra {

namespace {

// Derives the exchange options once, before dispatching, so every kind uses the same options.
std::string RunCommand(CommandKind kind, WorkerJob& job) {
    const ExchangeOptions options = StartOperation(job.options);
    job.credentials = job.device.user + ":" + job.device.password;
    const std::string basic = EncodeBase64(job.credentials);
    const std::string& ip = job.device.ip;
    switch (kind) {
    case CommandKind::FirmwareVersion:
        CommandExchange(job.exchange, ip, job.device.port, FirmwareVersionRequest(ip, basic), options);
        return VersionResultText(job.exchange.response);
    // The whole exchange record is passed, not just the response text, so the checked text can
    // look at more than the answer.
    case CommandKind::CheckedFirmwareVersion:
        CommandExchange(job.exchange, ip, job.device.port, FirmwareVersionRequest(ip, basic), options);
        return CheckedVersionText(job.exchange);
    case CommandKind::Restart:
        CommandExchange(job.exchange, ip, job.device.port, RestartRequest(ip, basic), options);
        return RestartResultText(job.exchange.response);
    // This kind receives the device's login directly and builds no Basic request here.
    case CommandKind::DigestReboot:
        return DigestReboot(job.exchange, job.device, options);
    case CommandKind::FactoryDefault:
        CommandExchange(job.exchange, ip, job.device.port, FactoryDefaultRequest(ip, basic), options);
        return FactoryDefaultResultText(job.exchange.response);
    }
    // This is reached only by a value outside the listed kinds; it leaves an empty result text.
    return {};
}

} // namespace

CBrevThread_this::CBrevThread_this(int row, std::string ip, std::string port, std::string mac,
                                   std::string user, std::string password, CommandKind kind,
                                   ExchangeOptions options)
    : DeviceWorker(row, {std::move(ip), std::move(port), std::move(user), std::move(password)},
                   std::move(options)),
      m_mac(std::move(mac)), m_kind(kind) {
    // Only the kind is captured, by value, so the thread stays off this class's members.
    start([kind](WorkerJob& job) { return RunCommand(kind, job); });
}

// The MAC is filled in here because the base class knows nothing of it.
WorkerOutcome CBrevThread_this::outcome() const {
    WorkerOutcome outcome = DeviceWorker::outcome();
    outcome.mac = m_mac;
    return outcome;
}

} // namespace zeltra
