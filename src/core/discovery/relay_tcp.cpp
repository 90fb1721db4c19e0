/*
 * Asks a relay for its device list over TCP. The code opens a socket and connects within a time
 * limit, then sends the relay search request and pauses. It then reads into a fixed buffer until
 * the relay closes, an error occurs, the buffer fills or a deadline passes, and hands the received
 * text to ParseRelayReply. The outcome records how far it got. A reply is flagged as cut only when
 * the buffer is full and one more byte can still be peeked before the same deadline.
 */
#include "discovery/relay_tcp.h"

#include "discovery/packet.h"
#include "discovery/relay_reply.h"
#include "net/socket.h"
#include "net/stream_io.h"
#include "net/tcp_connect.h"
#include "util/debug_log.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

namespace zeltra {

namespace {
// A reply that exactly fills the buffer is whole when the relay closes right after it: only a byte still
// waiting to be read means devices were cut off.
bool BytesLeftUnread(SocketHandle socket, std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    // A deadline already past is clamped to a zero wait, so this only checks whether data is
    // waiting. Only a result of 1 leads on to the peek; any other counts as nothing left.
    if (WaitReadable(socket, static_cast<int>(std::max<long long>(left, 0))) != 1)
        return false;
    char next = 0;
    // Peeking leaves the byte in the socket. A relay that closed right after filling the buffer
    // gives no byte here, so the reply counts as whole.
    return PeekSome(socket, &next, 1) > 0;
}
} // namespace

RelayTcpOutcome QueryRelayOverTcp(Ipv4Address relayAddress, DeviceCollector& collector, int port) {
    RelayTcpOutcome outcome;
    const sockaddr_in address = MakeSocketAddress(relayAddress.hostOrder(), port);

    ScopedSocket socket(OpenTcpSocket());
    if (!socket.valid()) {
        DebugLog("CREATE SOCKET ERROR");
        return outcome;
    }
    // On failure, connectError holds the code, connected stays false and added stays 0.
    if (ConnectWithin(socket.get(), address, kRelayConnectTimeoutMs, &outcome.connectError) != 0) {
        DebugLog("CONNECT ERROR %s:%d: %s", relayAddress.text().c_str(), port,
                 SocketErrorText(outcome.connectError).c_str());
        return outcome;
    }
    outcome.connected = true;

    // With no packet built, nothing is sent, yet the pause and the read still run. A short send is
    // only logged.
    if (const auto request = BuildWirePacket(kFlagRelaySearch, nullptr)) {
        const long sent = SendSome(socket.get(), request->data(), request->size());
        if (sent < 0 || static_cast<std::size_t>(sent) != request->size())
            DebugLog("SEND ERROR");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kRelayPauseMs));

    // Read until the relay closes, an error, a full buffer, or the reply time-out since the pause ended.
    std::vector<char> reply(kRelayReplyBufferSize, '\0');
    int received = 0;
    // The deadline is fixed once, after the pause, and BytesLeftUnread reuses it. A call therefore
    // waits about the pause plus the reply time-out at most, beyond the connect wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRelayReplyTimeoutMs);
    while (received < kRelayReplyBufferSize) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0 || WaitReadable(socket.get(), static_cast<int>(left)) != 1)
            break;
        const long n = ReceiveSome(socket.get(), reply.data() + received,
                                   static_cast<std::size_t>(kRelayReplyBufferSize - received));
        // A result of 0 (the relay closed) or a negative one (an error) ends the read with
        // whatever came so far.
        if (n <= 0)
            break;
        received += static_cast<int>(n);
    }
    outcome.receivedBytes = received;
    outcome.truncated = received == kRelayReplyBufferSize && BytesLeftUnread(socket.get(), deadline);
    if (outcome.truncated)
        DebugLog("Relay reply cut at %d bytes\n", received);

    // Only the received bytes are parsed, even when cut. With none, the decoded buffer is all
    // zeros, its first text is empty, and 0 devices are added.
    outcome.added = ParseRelayReply(std::string_view(reply.data(), received), collector);
    return outcome;
}

} // namespace zeltra
