// Acknowledged bytes on Windows. The connection's TCP statistics (SIO_TCP_INFO, Windows 10 1703 on) give
// the bytes sent and those still in flight: what left and is no longer in flight was acknowledged.
// Where the system has no such statistics (older Windows, wine), the count falls back to the handed
// bytes, and the socket's send buffer is kept small so that little can sit in it unacknowledged.

#include "net/send_queue.h"

#include <algorithm>
#include <mstcpip.h>

namespace zeltra {

namespace {

// What the TCP statistics of SIO_TCP_INFO (version 0) hold; declared here because the headers offer it
// only to programs that require that Windows version.
struct TcpInfoV0 {
    INT state;
    ULONG mss;
    ULONG64 connectionTimeMs;
    BOOLEAN timestampsEnabled;
    ULONG rttUs;
    ULONG minRttUs;
    ULONG bytesInFlight;
    ULONG cwnd;
    ULONG sndWnd;
    ULONG rcvWnd;
    ULONG rcvBuf;
    ULONG64 bytesOut;
    ULONG64 bytesIn;
    ULONG bytesReordered;
    ULONG bytesRetrans;
    ULONG fastRetrans;
    ULONG dupAcksIn;
    ULONG timeoutEpisodes;
    UCHAR synRetrans;
};

constexpr DWORD kTcpInfoRequest = _WSAIORW(IOC_VENDOR, 39); // SIO_TCP_INFO
constexpr int kFallbackSendBufferBytes = 64 * 1024;

void KeepSendBufferSmall(SocketHandle socket) {
    int size = 0;
    int length = sizeof size;
    if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&size), &length) == 0 &&
        size <= kFallbackSendBufferBytes)
        return;
    size = kFallbackSendBufferBytes;
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size);
}

} // namespace

std::optional<std::uint64_t> AcknowledgedBytes(SocketHandle socket, std::uint64_t handed) {
    DWORD version = 0;
    TcpInfoV0 info{};
    DWORD returned = 0;
    if (WSAIoctl(socket, kTcpInfoRequest, &version, sizeof version, &info, sizeof info, &returned, nullptr,
                 nullptr) != 0) {
        KeepSendBufferSmall(socket);
        return handed;
    }
    const std::uint64_t left = info.bytesOut - std::min<std::uint64_t>(info.bytesOut, info.bytesInFlight);
    return std::min(handed, left);
}

} // namespace zeltra
