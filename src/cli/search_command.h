#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zeltra::cli {

// `zeltra-cli search`: finds devices and lists them as the device grid would show them after a search.
// Returns 0 when at least one device is listed, 1 when none, 2 for usage errors.
int RunSearchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kSearchUsage;

} // namespace zeltra::cli
