/*
 * Serves the relay's HTML device page, one client at a time. serve() reads the request head until
 * its blank line. RelayPageAnswer() checks the request line for the device.get path and decodes
 * the DeviceType value. RelayPageHtml() then builds a table of the snapshot's non-silent devices
 * of that type. Any other request gets a 404 with an empty body, and a head that never completes
 * gets no answer at all.
 */
#include "devsim/relay/relay_page_server.h"

#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <cctype>
#include <chrono>

namespace zeltra::devsim {

namespace {

constexpr int kListenBacklog = 16;
constexpr std::size_t kMaxHeadBytes = 8192;
constexpr int kRequestWaitMs = 3000;
constexpr std::string_view kPagePath = "/device.get?DeviceType=";

std::string Cell(std::string_view text) {
    return "<td>" + std::string(text) + "</td>";
}

bool IsOfType(const SimDevice& device, std::string_view type) {
    // ALL matches every device; any other type must equal the proj or the name field exactly.
    return type == "ALL" || FieldText(device.record.proj) == type || FieldText(device.record.name) == type;
}

// "%2F" and the like back to their bytes, so "NVR%2FVSS" asks for NVR/VSS.
std::string DecodeQuery(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a percent sign followed by two hex digits is decoded; "%zz" or a trailing "%2"
        // stays as written, and '+' is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

} // namespace

std::string RelayPageHtml(const std::vector<SimDevice>& devices, std::string_view deviceType,
                          std::string_view lineEnd) {
    const std::string end(lineEnd);
    std::string rows;
    for (const SimDevice& device : devices) {
        if (device.silent || !IsOfType(device, deviceType))
            continue;
        const tComUnitInfo& r = device.record;
        rows += "<tr>" + Cell(FieldText(r.model)) + Cell(FieldText(r.proj)) + Cell(FieldText(r.name)) +
                Cell(FieldText(r.ip)) + Cell(FieldText(r.trigger_port)) + Cell(FieldText(r.netmask)) +
                Cell(FieldText(r.mac)) + "</tr>" + end;
    }
    // With no matching device the page is a single line, without the table.
    if (rows.empty())
        return "<html><body>No available items</body></html>" + end;
    // lineEnd is used only between the HTML's lines; the HTTP head in RelayPageAnswer always uses
    // CR LF.
    return "<html>" + end + "<head>" + end + "<title>Device List</title>" + end + "</head>" + end + "<body>" +
           end + "<table border=\"1\">" + end + "<tr>" + Cell("Model") + Cell("Project") + Cell("Name") +
           Cell("IP") + Cell("Port") + Cell("Netmask") + Cell("MAC") + "</tr>" + end + rows + "</table>" +
           end + "</body>" + end + "</html>" + end;
}

std::string RelayPageAnswer(const std::vector<SimDevice>& devices, std::string_view requestHead,
                            std::string_view lineEnd) {
    // If there is no CR, the whole head counts as the request line.
    const std::string_view requestLine = requestHead.substr(0, requestHead.find('\r'));
    const std::string prefix = "GET " + std::string(kPagePath);
    // rfind from position 0 only tests that the line starts with the prefix.
    if (requestLine.rfind(prefix, 0) != 0)
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    const std::string_view query = requestLine.substr(prefix.size());
    // The value ends at the space before the HTTP version: "GET /device.get?DeviceType=NVR%2FVSS
    // HTTP/1.1" asks for NVR/VSS.
    const std::string type = DecodeQuery(query.substr(0, query.find(' ')));
    DebugLog("relay page: DeviceType=%s", type.c_str());
    const std::string page = RelayPageHtml(devices, type, lineEnd);
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(page.size()) +
           "\r\nConnection: close\r\n\r\n" + page;
}

RelayPageServer::RelayPageServer(SimDeviceSet& devices, RelayPageServerConfig config)
    : SerialTcpServer(config.bindAddress, config.port, kListenBacklog), m_devices(devices),
      m_config(std::move(config)) {}

RelayPageServer::~RelayPageServer() {
    stop();
}

void RelayPageServer::serve(SocketHandle client) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestWaitMs);
    std::string head;
    char chunk[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        // The size is checked before each read, so a head can pass kMaxHeadBytes by up to one
        // chunk before it is dropped.
        if (stopping() || head.size() > kMaxHeadBytes || std::chrono::steady_clock::now() >= deadline)
            return;
        if (WaitReadable(client, kStopPollMs) != 1)
            continue;
        const auto n = recv(client, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        head.append(chunk, static_cast<std::size_t>(n));
    }
    const std::string answer = RelayPageAnswer(m_devices.snapshot(), head, m_config.crlf ? "\r\n" : "\n");
    std::size_t sent = 0;
    while (sent < answer.size() && !stopping()) {
        // Writes wait in kStopPollMs slices, so a stop ends the send between them.
        if (WaitWritable(client, kStopPollMs) != 1)
            continue;
        const auto n =
            send(client, answer.data() + sent, static_cast<int>(answer.size() - sent), kSendNoSignal);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace zeltra::devsim
