#pragma once

namespace zeltra::cli {

struct CommandCall;

// `zeltra-cli fw-version|restart|factory-default`: one worker per device, all at once; one line per
// device. Returns 0 when every device succeeded, 1 otherwise, 2 for usage errors.
int RunDeviceCommand(const CommandCall& call);

// `zeltra-cli api`: one free API command per device, with the batch "%d" numbering.
int RunApiCommand(const CommandCall& call);

} // namespace zeltra::cli
