#pragma once

#include "discovery/search_run.h"

#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// Reads the search options into plan; on a bad value returns the message naming it. "--local all" asks
// from every usable adapter at once.
std::optional<std::string> ReadSearchOptions(const CliOptions& options, SearchPlan& plan);

// The usable adapters' addresses, sorted as the local-address box sorts them.
std::vector<Ipv4Address> UsableLocalAddresses();

// Chooses the adapters when --local gave none: a broadcast search and the UPnP search ask from every
// usable adapter when there are several; the relay ways go out from the first (lowest-sorting) one.
void ChooseLocalAddresses(SearchPlan& plan);

// Runs the plan, its adapters chosen as above.
SearchResult RunPlannedSearch(SearchPlan& plan);

// Names on err the adapters the search could not ask from, and why, as "zeltra-cli COMMAND: ...".
void WriteAdaptersLeftOut(std::ostream& err, std::string_view command, const SearchResult& result);

} // namespace zeltra::cli
