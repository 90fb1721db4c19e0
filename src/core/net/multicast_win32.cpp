// The multicast TTL on Windows: a DWORD.

#include "net/multicast.h"

#include <algorithm>

namespace zeltra {

bool SetMulticastTtl(SocketHandle socket, int ttl) {
    const DWORD hops = static_cast<DWORD>(std::clamp(ttl, 1, 255));
    return setsockopt(socket, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&hops),
                      sizeof hops) == 0;
}

} // namespace zeltra
