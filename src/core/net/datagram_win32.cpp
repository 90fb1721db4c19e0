// Datagrams on Windows: plain sendto and recvfrom. Arrival information would need WSARecvMsg; without
// it a discovery socket binds to the chosen address, which keeps the search on that adapter.

#include "net/datagram.h"

namespace zeltra {

bool ArrivalInfoSupported() {
    return false;
}

bool EnableArrivalInfo(SocketHandle) {
    return false;
}

int ReceiveDatagram(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity, sockaddr_in* from,
                    DatagramArrival* arrival) {
    if (arrival != nullptr)
        *arrival = DatagramArrival{};
    int fromSize = sizeof *from;
    const int n = recvfrom(socket, reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0,
                           reinterpret_cast<sockaddr*>(from), &fromSize);
    return n < 0 ? -1 : n;
}

long SendDatagram(SocketHandle socket, const void* data, std::size_t length, const sockaddr_in& to,
                  const LocalInterface*) {
    return sendto(socket, static_cast<const char*>(data), static_cast<int>(length), 0,
                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void RequestReceiveBuffer(SocketHandle socket, int bytes) {
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

} // namespace zeltra
