#pragma once

// zeltra-cli upnp-info: the UPnP search's kept descriptions with their nineteen texts, as the detail
// dialog shows them, for scripts.

namespace zeltra::cli {

struct CommandCall;

int RunUpnpInfoCommand(const CommandCall& call);

} // namespace zeltra::cli
