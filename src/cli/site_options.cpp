/*
 * Handles the search command's site options in two phases. ReadSiteSettings runs before the
 * search: it checks the options, reads the compared site and reserves the saved file's place, so a
 * refused file costs no search. After the search, AddSiteComparison marks the listed rows against
 * the compared site and SaveSite writes those rows into the reservation. The SiteSettings that
 * ReadSiteSettings returns carries the compared site, the name and the reservation from the first
 * phase to the second.
 */
#include "site_options.h"

#include "cli_command.h"
#include "cli_options.h"
#include "discovery/grid_sort.h"
#include "listing/device_warnings.h"
#include "listing/site_compare.h"
#include "report/run_report.h"
#include "util/utf8_path.h"

#include <chrono>

namespace zeltra::cli {

namespace {

// Room taken for the saved site before the search; a longer site outgrows it when written.
constexpr std::size_t kSiteReservationBytes = 1 << 20;

// The default site name for --save-site: the saved file's name without its extension.
std::string FileStem(const std::string& utf8Path) {
    return Utf8String(Utf8Path(utf8Path).stem());
}

} // namespace

const std::set<std::string>& SiteOptionNames() {
    static const std::set<std::string> names = {"save-site", "site-name", "compare"};
    return names;
}

std::string SiteOptionsUsage() {
    return "site options:   [--save-site FILE [--site-name NAME]] [--compare FILE]\n";
}

std::optional<SiteSettings> ReadSiteSettings(const CommandCall& call) {
    const CliOptions& options = call.options;
    const std::optional<std::string> savePath = options.value("save-site");
    const std::optional<std::string> comparePath = options.value("compare");
    // This is a usage error and is checked before any file is opened or reserved.
    if (options.value("site-name") && !savePath) {
        UsageError(call, "--site-name names the site --save-site saves: give --save-site FILE too");
        return std::nullopt;
    }
    for (const auto& [option, path] :
         {std::pair{"--save-site", savePath}, std::pair{"--compare", comparePath}}) {
        // The loop checks both paths with one message form, naming the option that got the empty
        // value.
        if (path && path->empty()) { // an unset variable in a script: no name to read or write
            UsageError(call, std::string(option) + " needs a file name");
            return std::nullopt;
        }
    }
    SiteSettings settings;
    // The compared file is read before the saved file's place is reserved, so the same file can be
    // given to both options.
    if (comparePath) {
        SiteRead read = ReadSiteFile(*comparePath);
        if (!read.site) {
            call.err << "zeltra-cli search: --compare " << *comparePath << ": " << read.problem
                     << "\nnothing searched\n";
            return std::nullopt;
        }
        settings.compared = std::move(read.site);
    }
    if (savePath) {
        std::string error;
        settings.save = FileReservation::Make(*savePath, kSiteReservationBytes, error);
        if (!settings.save) {
            call.err << "zeltra-cli search: --save-site " << *savePath << ": " << error
                     << "\nnothing searched\n";
            return std::nullopt;
        }
        // An explicit --site-name wins; otherwise the name comes from the saved file's stem.
        settings.name = options.value("site-name").value_or(FileStem(*savePath));
    }
    return settings;
}

void AddSiteComparison(std::vector<ListedRow>& rows, const Site& compared) {
    // comparison.listed is read by row index, so it must hold one entry per row;
    // comparison.missing holds indexes into compared.devices.
    const SiteComparison comparison = CompareWithSite(SiteDevicesOf(rows), compared.devices);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].change = comparison.listed[i];
    for (const std::size_t index : comparison.missing) {
        const SiteDevice& device = compared.devices[index];
        GridRow cells = GridRowFor(device.record);
        // The firmware cell comes from the site, since the device gave none in this search.
        cells[kColFirmware] = device.firmware;
        // Not heard now, it has none of this list's warnings.
        rows.push_back({cells, &device.record, device.local, {}, DeviceChange{SiteChange::Missing, {}}});
    }
}

bool SaveSite(SiteSettings& settings, const SearchPlan& plan, const SearchResult& result,
              const std::vector<ListedRow>& rows, std::ostream& err) {
    // Refused before the reserved file is committed, so the file it would replace stays as it was.
    if (rows.empty()) {
        err << "zeltra-cli search: no device listed: the site was not saved\n";
        return false;
    }
    Site site{settings.name, ReportTime(std::chrono::system_clock::now()), {}, {}, SiteDevicesOf(rows)};
    for (const SearchedAdapter& adapter : result.searchedFrom)
        site.adapters.push_back(AdapterSubnetText(adapter));
    // A broadcast search records no relay; every other way records its relay address.
    if (plan.way != SearchWay::Broadcast)
        site.relays.push_back(plan.relayAddress.text());
    std::string error;
    // The site's JSON goes into the place reserved before the search; on failure, commit fills
    // error.
    if (settings.save->commit(SiteJson(site), error))
        return true;
    err << "zeltra-cli search: the site was not saved: " << error << '\n';
    return false;
}

} // namespace zeltra::cli
