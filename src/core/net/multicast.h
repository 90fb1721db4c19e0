#pragma once

// IPv4 multicast sockets for the SSDP search and its simulated answerers. The one option whose form
// differs between systems (the TTL's width) is set in multicast_posix.cpp and multicast_win32.cpp.

#include "net/socket.h"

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

// Sets how many hops the socket's multicast datagrams may take (1..255); false when the system refuses.
bool SetMulticastTtl(SocketHandle socket, int ttl);

} // namespace zeltra
