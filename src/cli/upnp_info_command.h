#pragma once

// zeltra-cli upnp-info: the UPnP search's kept descriptions with their nineteen texts, as the detail
// dialog shows them, for scripts.

#include <ostream>
#include <string>
#include <vector>

namespace zeltra::cli {

int RunUpnpInfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace zeltra::cli
