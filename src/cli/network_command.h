#pragma once

namespace zeltra::cli {

struct CommandCall;

// `zeltra-cli set-network`: searches, then sends one set-network command to the device with the MAC, as
// the Network Setup dialog does. Returns 0 when sent and not refused, 1 when the device refused, the
// send failed, or no device or several different ones have the MAC, 2 for usage errors and refusals by
// the checks.
int RunSetNetworkCommand(const CommandCall& call);

// `zeltra-cli batch-network`: searches, then gives the devices a static range or DHCP, as the Batch
// Network Setup dialog does; "IP<TAB>STATUS" per device. Returns 0 when every row succeeded, 1 otherwise
// (also when several different devices have one of the MACs: nothing is sent then), 2 for usage errors
// and refusals by the checks.
int RunBatchNetworkCommand(const CommandCall& call);

} // namespace zeltra::cli
