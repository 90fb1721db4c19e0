#pragma once

namespace zeltra::cli {

struct CommandCall;

// `zeltra-cli handover --site FILE [--compare OLD] --out FILE.html`: the handover report of a saved site,
// with what changed since an earlier one, as one HTML page written whole or not at all. Returns 0 when
// the page was written, 1 when it could not be, 2 for usage errors and refused site files.
int RunHandoverCommand(const CommandCall& call);

} // namespace zeltra::cli
