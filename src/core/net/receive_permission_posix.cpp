// No system firewall or network profile is asked here: what blocks a search on these systems is told by
// its counts alone.

#include "net/receive_permission.h"

namespace zeltra {

ReceivePermission ReceivePermissionOn(Ipv4Address /*local*/, int /*port*/) {
    return {};
}

} // namespace zeltra
