#pragma once

#include "discovery/search_run.h"

#include <optional>
#include <set>
#include <string>

namespace zeltra::cli {

struct CommandCall;

// `zeltra-cli search`: finds devices and lists them as the device grid would show them after a search.
// Returns 0 when at least one device is listed, 1 when none, 2 for usage errors.
int RunSearchCommand(const CommandCall& call);

// The search options: --local, --relay, --protocol, --delay and --filter, which the commands that search
// first share with search.
const std::set<std::string>& SearchOptionNames();

// Their usage, "search options: ...", with every value the reader below takes.
std::string SearchOptionsUsage();

class CliOptions;

// Reads the search options into plan; on a bad value returns the message naming it.
std::optional<std::string> ReadSearchOptions(const CliOptions& options, SearchPlan& plan);

// The address the UDP ways and the UPnP search go out from: the plan's, else the default adapter's.
std::string SearchingAddress(const SearchPlan& plan);

// Runs the plan, from the default local address when the way binds one and none was given.
SearchResult RunPlannedSearch(SearchPlan& plan);

} // namespace zeltra::cli
