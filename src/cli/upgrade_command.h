#pragma once

namespace zeltra::cli {

struct CommandCall;

// `zeltra-cli upgrade|upload-config --file PATH ... DEVICE...`: the upgrade dialog's several-device run,
// at most 7 devices at once, one image of the file for all. One line per device in argument order.
// With --verify, each device's version is read back once it is done (a third column). Returns 0 when
// every device finished (with --verify: was upgraded), 1 otherwise, 2 for usage errors (nothing is sent
// then).
int RunUpgradeCommand(const CommandCall& call, bool progressOnErr);

} // namespace zeltra::cli
