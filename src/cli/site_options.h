#pragma once

// zeltra-cli search's site options. --save-site FILE [--site-name NAME] keeps what the search listed as a
// site file, to compare the next visit with; --compare FILE tells each listed device what changed since
// the file's visit and lists the file's devices not heard now after the others. Both files are dealt with
// before the search, so that a refused one costs no search: the compared site is read, and the saved
// site's place taken in its folder (it may be the compared file itself).

#include "discovery/search_run.h"
#include "listing/list_export.h"
#include "listing/site_file.h"
#include "util/replace_file.h"

#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace zeltra::cli {

class CliOptions;
struct CommandCall;

// save-site, site-name and compare.
const std::set<std::string>& SiteOptionNames();

// Their usage lines.
std::string SiteOptionsUsage();

struct SiteSettings {
    std::optional<Site> compared;          // --compare's site
    std::string name;                      // --site-name, or the saved file's name without its extension
    std::unique_ptr<FileReservation> save; // --save-site's place, taken before the search
};

// Reads the options, the compared file and the saved file's place; nothing, with the message written on
// err (the usage too when the command line itself is wrong), when any is refused.
std::optional<SiteSettings> ReadSiteSettings(const CommandCall& call);

// Each row's change since the compared site, then a row for each of the site's devices not heard now,
// made of its record in the site (which must outlive the rows).
void AddSiteComparison(std::vector<ListedRow>& rows, const Site& compared);

// Saves the rows as this visit's site: now, with the adapters and relays the plan searched. False, with
// the reason on err, when the file could not be written or there is nothing to save (a site of no device
// would hide the one it replaces).
bool SaveSite(SiteSettings& settings, const SearchPlan& plan, const SearchResult& result,
              const std::vector<ListedRow>& rows, std::ostream& err);

} // namespace zeltra::cli
