/*
 * Sends one API command path to a device on the worker's thread and turns the answer into a result
 * text. The command is checked for line breaks first: a refused command sends nothing, shows a
 * warning, and returns the refused text.
 */
#include "devicecmd/brev_thread_api.h"

#include "devicecmd/command_result_text.h"
#include "http/exchange.h"
#include "http/request_catalogue.h"
#include "i18n/message_entries.h"
#include "util/base64.h"
#include "util/debug_log.h"

namespace zeltra {

namespace {

// Runs on the worker's thread and writes only into the job, which the base class owns.
std::string SendApiCommand(const std::string& command, WorkerJob& job) {
    const char* ip = job.device.ip.c_str();
    DebugLog("IP:%s, In A_SendAPI\r\n", ip);
    if (!IsSafeRequestValue(command)) {
        DebugLog("Ip[%s] %s", ip, kApiCommandRefusedMessage);
        ShowDeviceMessage(job.options.messages,
                          {kApiCommandRefusedMessage, Text(ItemStringEntry::Warning), MessageIcon::Warning});
        return kTextApiCommandRefused;
    }
    // The credentials are kept in the job, and their Base64 form goes into the request's
    // authorization.
    job.credentials = job.device.user + ":" + job.device.password;
    const std::string request = ApiCommandRequest(job.device.ip, EncodeBase64(job.credentials), command);
    DebugLog("00, In A_SendAPI\r\n");
    ApiExchange(job.exchange, job.device.ip, job.device.port, request, StartOperation(job.options));
    DebugLog("11, In A_SendAPI\r\n");
    // The command is passed as well, because a "default_test" command that got no answer still
    // counts as sent.
    std::string text = ApiResultText(job.exchange.response, command);
    DebugLog("IP:%s, In A_SendAPI\r\n", ip);
    DebugLog("CreateLink result:%d, In A_SendAPI\r\n", job.exchange.result);
    DebugLog("REPLY:%s, In A_SendAPI\r\n", text.c_str());
    return text;
}

} // namespace

CBrevThread_api::CBrevThread_api(int row, std::string ip, std::string port, std::string user,
                                 std::string password, std::string apiCommand, ExchangeOptions options)
    : DeviceWorker(row, {std::move(ip), std::move(port), std::move(user), std::move(password)},
                   std::move(options)),
      m_apiCommand(std::move(apiCommand)) {
    // The lambda captures a copy of the command rather than the member, so the thread never
    // touches the derived class's fields, which are destroyed before the base class waits for the
    // thread.
    start([command = m_apiCommand](WorkerJob& job) { return SendApiCommand(command, job); });
}

} // namespace zeltra
