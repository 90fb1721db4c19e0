/*
 * Runs one administrative command against one device on a thread the constructor starts, and the
 * command kind chooses both the request and how its answer is read. The firmware query, restart
 * and factory default each take one exchange with Basic credentials. The Digest reboot hands the
 * whole dialogue to DigestReboot, which returns the result text itself.
 */
#include "httpops/brev_thread_this.h"

#include "httpops/command_result_text.h"
#include "httpops/digest_reboot.h"
#include "httpops/exchange.h"
#include "httpops/request_catalogue.h"
#include "util/base64.h"
#include "util/debug_log.h"

namespace zeltra {

CBrevThread_this::CBrevThread_this(int row, std::string ip, std::string port, std::string mac,
                                   std::string user, std::string password, CommandKind kind,
                                   ExchangeOptions options)
    : m_row(row), m_device{std::move(ip), std::move(port), std::move(user), std::move(password)},
      m_mac(std::move(mac)), m_kind(kind), m_options(std::move(options)) {
    DebugLog("IP:%s, Username:%s, PW:%s, In CBrevThread_this\r\n", m_device.ip.c_str(), m_device.user.c_str(),
             MaskSecret(m_device.password).c_str());
    m_thread.emplace([this] { work(); });
    // No thread means work() never runs, so the result text is set here instead.
    if (!m_thread->started())
        m_resultText = kTextNotStarted;
}

void CBrevThread_this::work() {
    // Computed once, so every branch below uses the same options.
    const ExchangeOptions options = StartOperation(m_options);
    m_credentials = m_device.user + ":" + m_device.password;
    const std::string basic = EncodeBase64(m_credentials);
    const std::string& ip = m_device.ip;
    switch (m_kind) {
    case CommandKind::FirmwareVersion:
        CommandExchange(m_exchange, ip, m_device.port, FirmwareVersionRequest(ip, basic), options);
        m_resultText = VersionResultText(m_exchange.response);
        break;
    case CommandKind::Restart:
        CommandExchange(m_exchange, ip, m_device.port, RestartRequest(ip, basic), options);
        m_resultText = RestartResultText(m_exchange.response);
        break;
    case CommandKind::DigestReboot:
        // The Basic credentials built above go unused on this branch; DigestReboot takes the
        // device login itself.
        m_resultText = DigestReboot(m_exchange, m_device, options);
        break;
    case CommandKind::FactoryDefault:
        CommandExchange(m_exchange, ip, m_device.port, FactoryDefaultRequest(ip, basic), options);
        m_resultText = FactoryDefaultResultText(m_exchange.response);
        break;
    }
    // After this, only the result text and the result code stay readable.
    m_exchange.response.clear();
}

} // namespace zeltra
