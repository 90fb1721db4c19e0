/*
 * Serves the relay's device list over TCP, one client at a time, through SerialTcpServer's serve()
 * hook. serve() reads until DecodeRequest yields a request and accepts only the relay-search flag.
 * It then encodes a snapshot of the device set with EncodeRelayList, sends it under a send
 * timeout, and shuts down its sending side. Any failure is logged and serve() returns.
 */
#include "devsim/relay/relay_list_server.h"

#include "devsim/server/wire_request.h"
#include "discovery/packet.h"
#include "discovery/wire.h"
#include "util/debug_log.h"

#include <chrono>
#include <cstdint>

#ifndef _WIN32
#include <sys/time.h>
#endif

namespace zeltra::devsim {

namespace {
constexpr int kListenBacklog = 16;
constexpr std::size_t kMaxRequestSize = 4096;
// A client that stops reading cannot hold the relay longer than this per send.
constexpr int kSendTimeoutMs = 3000;

void SetSendTimeout(SocketHandle socket, int timeoutMs) {
#ifdef _WIN32
    const DWORD value = static_cast<DWORD>(timeoutMs);
#else
    // SO_SNDTIMEO takes milliseconds as a DWORD on Windows and a timeval elsewhere; 3000 ms
    // becomes 3 s and 0 µs.
    const timeval value{timeoutMs / 1000, static_cast<suseconds_t>(timeoutMs % 1000) * 1000};
#endif
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&value), sizeof value);
}

bool SendAll(SocketHandle socket, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const auto n = send(socket, text.data() + sent, static_cast<int>(text.size() - sent), kSendNoSignal);
        // Zero or a failure ends the send, and that includes a send timed out by SetSendTimeout.
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

std::string EncodeRelayList(const std::vector<SimDevice>& devices) {
    std::string records;
    for (const SimDevice& device : devices) {
        if (device.silent)
            continue;
        records += FormatDeviceReply(device.record);
        records += '\0';
    }
    // WireEncode takes the bytes as they are (WireEncodeText would add one more NUL).
    std::string wire((records.size() + 2) / 3 * 4 + 1, '\0');
    wire.resize(WireEncode(wire.data(), wire.size(), reinterpret_cast<const std::uint8_t*>(records.data()),
                           records.size()));
    return wire;
}

// The base is built before the members, so config.bindAddress and config.port are read before
// m_config moves them.
RelayListServer::RelayListServer(SimDeviceSet& devices, RelayListServerConfig config)
    : SerialTcpServer(config.bindAddress, config.port, kListenBacklog), m_devices(devices),
      m_config(std::move(config)) {}

RelayListServer::~RelayListServer() {
    // stop() is called here so that it runs before this class's members are destroyed.
    stop();
}

bool RelayListServer::readRequest(SocketHandle client, std::string& plain) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRelayRequestWaitMs);
    std::string wire;
    char chunk[512];
    while (!stopping() && wire.size() < kMaxRequestSize) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Waits in kStopPollMs slices, so a stop or the overall deadline is noticed between them.
        if (WaitReadable(client, kStopPollMs) != 1)
            continue;
        const auto n = recv(client, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        wire.append(chunk, static_cast<std::size_t>(n));
        // Tried after every chunk, since the request may arrive split; reaching kMaxRequestSize
        // without a decode fails.
        if (const auto decoded = DecodeRequest(wire)) {
            plain = *decoded;
            return true;
        }
    }
    return false;
}

void RelayListServer::serve(SocketHandle client) {
    std::string request;
    if (!readRequest(client, request)) {
        DebugLog("relay list: no complete request within %d ms; connection closed", kRelayRequestWaitMs);
        return;
    }
    if (PlainPacketFlag(request) != kFlagRelaySearch) {
        DebugLog("relay list: request with flag %02d ignored; connection closed", PlainPacketFlag(request));
        return;
    }
    const std::string list = EncodeRelayList(m_devices.snapshot());
    SetSendTimeout(client, kSendTimeoutMs);
    if (!SendAll(client, list)) {
        DebugLog("relay list: sending %d characters failed: %s", static_cast<int>(list.size()),
                 LastSocketErrorText().c_str());
        return;
    }
    DebugLog("relay list: sent %d characters", static_cast<int>(list.size()));
#ifdef _WIN32
    shutdown(client, SD_SEND);
#else
    // Ending only the sending side tells the client that the list is complete.
    shutdown(client, SHUT_WR);
#endif
}

} // namespace zeltra::devsim
