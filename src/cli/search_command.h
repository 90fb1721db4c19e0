#pragma once

#include "discovery/search_run.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zeltra::cli {

// `zeltra-cli search`: finds devices and lists them as the device grid would show them after a search.
// Returns 0 when at least one device is listed, 1 when none, 2 for usage errors.
int RunSearchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kSearchUsage;

class CliOptions;

// Reads --local, --relay, --protocol, --delay and --filter into plan (the commands that search first
// share them); on a bad value returns the message naming it.
std::optional<std::string> ReadSearchOptions(const CliOptions& options, SearchPlan& plan);

// The address the UDP ways and the UPnP search go out from: the plan's, else the default adapter's.
std::string SearchingAddress(const SearchPlan& plan);

// Runs the plan, from the default local address when the way binds one and none was given.
SearchResult RunPlannedSearch(SearchPlan& plan);

} // namespace zeltra::cli
