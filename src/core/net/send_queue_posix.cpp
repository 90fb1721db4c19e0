// Acknowledged bytes on POSIX systems: the socket's output queue holds what the peer has not acknowledged
// yet, whether sent or still waiting to be.

#include "net/send_queue.h"

#include <algorithm>
#include <sys/ioctl.h>

namespace zeltra {

std::optional<std::uint64_t> AcknowledgedBytes(SocketHandle socket, std::uint64_t handed) {
    int unacknowledged = 0;
    if (ioctl(socket, TIOCOUTQ, &unacknowledged) != 0 || unacknowledged < 0)
        return std::nullopt;
    return handed - std::min<std::uint64_t>(handed, static_cast<std::uint64_t>(unacknowledged));
}

} // namespace zeltra
