/*
 * Runs one API command against one device on a thread the constructor starts. The command is
 * checked for line breaks, wrapped in a request with Basic credentials and exchanged, and its
 * response is turned into the result text. The owner reads resultText() and result() only after
 * done() reports true.
 */
#include "httpops/brev_thread_api.h"

#include "httpops/brev_thread_this.h"
#include "httpops/command_result_text.h"
#include "httpops/exchange.h"
#include "httpops/request_catalogue.h"
#include "i18n/message_entries.h"
#include "util/base64.h"
#include "util/debug_log.h"

namespace zeltra {

CBrevThread_api::CBrevThread_api(int row, std::string ip, std::string port, std::string user,
                                 std::string password, std::string apiCommand, ExchangeOptions options)
    : m_row(row), m_device{std::move(ip), std::move(port), std::move(user), std::move(password)},
      m_apiCommand(std::move(apiCommand)), m_options(std::move(options)) {
    // The line names the other worker class, as the command workers' does.
    DebugLog("IP:%s, Username:%s, PW:%s, In CBrevThread_this\r\n", m_device.ip.c_str(), m_device.user.c_str(),
             MaskSecret(m_device.password).c_str());
    // The thread starts only here, after every field is set, since work() reads them all.
    m_thread.emplace([this] { work(); });
    // With no thread, work() never runs, so the result text must be set here for the owner to see
    // why.
    if (!m_thread->started())
        m_resultText = kTextNotStarted;
}

void CBrevThread_api::work() {
    const char* ip = m_device.ip.c_str();
    DebugLog("IP:%s, In A_SendAPI\r\n", ip);
    // Refused before any credentials or request are built, so nothing is sent to the device.
    if (!IsSafeRequestValue(m_apiCommand)) {
        DebugLog("Ip[%s] %s", ip, kApiCommandRefusedMessage);
        ShowDeviceMessage(m_options.messages,
                          {kApiCommandRefusedMessage, Text(ItemStringEntry::Warning), MessageIcon::Warning});
        m_resultText = kTextApiCommandRefused;
        return;
    }
    m_credentials = m_device.user + ":" + m_device.password;
    const std::string request = ApiCommandRequest(m_device.ip, EncodeBase64(m_credentials), m_apiCommand);
    DebugLog("00, In A_SendAPI\r\n");
    ApiExchange(m_exchange, m_device.ip, m_device.port, request, StartOperation(m_options));
    DebugLog("11, In A_SendAPI\r\n");
    // The text is judged from the command as well as from the answer.
    const std::string text = ApiResultText(m_exchange.response, m_apiCommand);
    DebugLog("IP:%s, In A_SendAPI\r\n", ip);
    DebugLog("CreateLink result:%d, In A_SendAPI\r\n", m_exchange.result);
    DebugLog("REPLY:%s, In A_SendAPI\r\n", text.c_str());
    m_resultText = text;
    // Once the text is kept, the response body is not read again; result() still reads the
    // exchange's result code.
    m_exchange.response.clear();
}

} // namespace zeltra
