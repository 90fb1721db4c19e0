#pragma once

// UDP datagrams and IPv4 multicast for the SSDP search and its simulated answerers, kept here with the
// other system socket calls.

#include "net/socket.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zeltra {

// A UDP socket bound to localAddress (host order) on an ephemeral port, whose multicast goes out of
// that address's interface with the given TTL. kInvalidSocket on failure, with the reason in error.
SocketHandle OpenMulticastSender(std::uint32_t localAddress, int ttl, std::string& error);

// A UDP socket bound to 0.0.0.0:port (address reuse on), a member of group on the interface of
// interfaceAddress. kInvalidSocket on failure, with the reason in error.
SocketHandle OpenMulticastListener(std::uint32_t group, int port, std::uint32_t interfaceAddress,
                                   std::string& error);

// One datagram: the count sent or -1.
long SendDatagram(SocketHandle socket, const char* data, std::size_t size, const sockaddr_in& to);
// One datagram of at most size bytes (the rest of a longer one is lost): the count or -1.
long ReceiveDatagram(SocketHandle socket, char* buffer, std::size_t size, sockaddr_in* from);

} // namespace zeltra
