#pragma once

// Datagrams with the interface they arrive on and leave by. The system calls live in datagram_posix.cpp
// (IP_PKTINFO) and datagram_win32.cpp (plain sendto/recvfrom); the build takes the one for its platform.
// Multicast sockets are in multicast.h.

#include "net/adapters.h"
#include "net/socket.h"

#include <cstddef>
#include <cstdint>

namespace zeltra {

// Whether this system tells where a datagram arrived and sends through a chosen interface; without
// it a discovery socket binds to the chosen address itself.
bool ArrivalInfoSupported();

// Where a datagram arrived, as IP_PKTINFO tells it.
struct DatagramArrival {
    bool known = false;             // the system said (IP_PKTINFO is on)
    std::uint32_t destination = 0;  // the address it was sent to, host order
    std::uint32_t localAddress = 0; // the local address a reply to it leaves from, host order
    unsigned interfaceIndex = 0;    // the interface it came in on
};

// Asks the system to tell the destination and interface of every datagram the socket reads.
bool EnableArrivalInfo(SocketHandle socket);

// Reads one datagram of at most capacity bytes into buffer (the rest of a longer one is lost); *from,
// when given, gets the sender and *arrival, when given, where it arrived. Returns its length, or -1.
int ReceiveDatagram(SocketHandle socket, void* buffer, std::size_t capacity, sockaddr_in* from,
                    DatagramArrival* arrival = nullptr);

// Sends one datagram to `to`, never raising SIGPIPE. With `via`, from via->address and, for a broadcast
// destination, out of via->index; a unicast goes wherever the routes take it. Returns the bytes sent or -1.
long SendDatagram(SocketHandle socket, const void* data, std::size_t length, const sockaddr_in& to,
                  const LocalInterface* via = nullptr);

// Asks for a receive buffer of the given size, lifting the system cap where the process may.
void RequestReceiveBuffer(SocketHandle socket, int bytes);
// The receive buffer the system granted, or 0 when it cannot be read.
int GrantedReceiveBuffer(SocketHandle socket);

// Lets the socket bind a port another socket has bound too (SO_REUSEADDR); false when refused.
bool AllowAddressReuse(SocketHandle socket);
// Lets the socket send to broadcast addresses (SO_BROADCAST); false when refused.
bool AllowBroadcast(SocketHandle socket);

} // namespace zeltra
