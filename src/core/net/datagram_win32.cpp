// Datagrams on Windows: plain sendto and recvfrom. Arrival information would need WSARecvMsg; without
// it a discovery socket binds to the chosen address, which keeps the search on that adapter.

#include "net/datagram.h"

#include <algorithm>
#include <climits>

namespace zeltra {

namespace {
bool SetIntOption(SocketHandle socket, int level, int option, int value) {
    return setsockopt(socket, level, option, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}
} // namespace

bool ArrivalInfoSupported() {
    return false;
}

bool EnableArrivalInfo(SocketHandle) {
    return false;
}

int ReceiveDatagram(SocketHandle socket, void* buffer, std::size_t capacity, sockaddr_in* from,
                    DatagramArrival* arrival) {
    if (arrival != nullptr)
        *arrival = DatagramArrival{};
    const int size = static_cast<int>(std::min<std::size_t>(capacity, INT_MAX));
    int fromSize = sizeof *from;
    const int n = recvfrom(socket, static_cast<char*>(buffer), size, 0, reinterpret_cast<sockaddr*>(from),
                           from != nullptr ? &fromSize : nullptr);
    // Winsock fails a datagram longer than the buffer, having filled the buffer; elsewhere the rest is
    // dropped and the read counts as the buffer's length.
    if (n < 0 && WSAGetLastError() == WSAEMSGSIZE)
        return size;
    return n < 0 ? -1 : n;
}

long SendDatagram(SocketHandle socket, const void* data, std::size_t length, const sockaddr_in& to,
                  const LocalInterface*) {
    return sendto(socket, static_cast<const char*>(data), static_cast<int>(length), 0,
                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void RequestReceiveBuffer(SocketHandle socket, int bytes) {
    SetIntOption(socket, SOL_SOCKET, SO_RCVBUF, bytes);
}

int GrantedReceiveBuffer(SocketHandle socket) {
    int value = 0;
    int size = sizeof value;
    if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&value), &size) != 0)
        return 0;
    return value;
}

bool AllowAddressReuse(SocketHandle socket) {
    return SetIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
}

bool AllowBroadcast(SocketHandle socket) {
    return SetIntOption(socket, SOL_SOCKET, SO_BROADCAST, 1);
}

} // namespace zeltra
