// The multicast TTL on POSIX systems: one byte.

#include "net/multicast.h"

#include <algorithm>

namespace zeltra {

bool SetMulticastTtl(SocketHandle socket, int ttl) {
    const unsigned char hops = static_cast<unsigned char>(std::clamp(ttl, 1, 255));
    return setsockopt(socket, IPPROTO_IP, IP_MULTICAST_TTL, &hops, sizeof hops) == 0;
}

} // namespace zeltra
