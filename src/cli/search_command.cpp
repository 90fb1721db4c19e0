/*
 * Runs the search command and reads the search options that other commands share.
 * ReadSearchOptions fills a SearchPlan from --local, --relay, --protocol, --delay and --filter,
 * ChooseLocalAddresses fills in adapters when none were given, and RunPlannedSearch does that and
 * searches. RunSearchCommand reads every setting, can run a UPnP search alongside, reports each
 * shortfall of the result on err, and lists the devices by model with UPnP devices after them. It
 * can ask their firmware versions, save and compare the site, and writes the list in the chosen
 * format.
 */
#include "search_command.h"

#include "cli_command.h"
#include "cli_options.h"
#include "device_output.h"
#include "device_targets.h"
#include "discovery/grid_sort.h"
#include "discovery/project_filter.h"
#include "discovery/relay_page.h"
#include "discovery/relay_tcp.h"
#include "discovery/search_run.h"
#include "i18n/message_entries.h"
#include "listed_firmware.h"
#include "listing/list_export.h"
#include "net/adapters.h"
#include "net/ipv4.h"
#include "net/socket.h"
#include "site_options.h"
#include "upnp/port_forward_engine.h"
#include "upnp/upnp_finder.h"
#include "upnp/upnp_listing.h"
#include "util/debug_log.h"

#include <optional>

namespace zeltra::cli {

namespace {

// The values of --protocol and --delay, in the order the usage and the messages name them.
template <class Value> struct Choice {
    // The word as typed after the option.
    const char* name;
    // What that word selects.
    Value value;
};

// Broadcast has no entry: it is the way taken when no --relay is given.
constexpr Choice<SearchWay> kProtocols[] = {
    {"udp", SearchWay::UdpRelay}, {"tcp", SearchWay::TcpRelay}, {"httpcmd", SearchWay::RelayPage}};
constexpr Choice<DelayTime> kDelays[] = {
    {"short", DelayTime::Short}, {"middle", DelayTime::Middle}, {"long", DelayTime::Long}};

template <class Value, std::size_t N>
std::string ChoiceNames(const Choice<Value> (&choices)[N], const char* separator) {
    std::string names;
    for (const Choice<Value>& choice : choices)
        names += (names.empty() ? "" : separator) + std::string(choice.name);
    return names;
}

template <class Value, std::size_t N>
std::optional<Value> FindChoice(const Choice<Value> (&choices)[N], const std::string& name) {
    // Exact, case-sensitive match: "TCP" is not accepted.
    for (const Choice<Value>& choice : choices)
        if (name == choice.name)
            return choice.value;
    return std::nullopt;
}

} // namespace

const std::set<std::string>& SearchOptionNames() {
    // The option names that ReadSearchOptions reads.
    static const std::set<std::string> names = {"local", "relay", "protocol", "delay", "filter"};
    return names;
}

std::string SearchOptionsUsage() {
    const std::string protocols = ChoiceNames(kProtocols, "|");
    const std::string delays = ChoiceNames(kDelays, "|");
    return "search options: [--local ADDR|all] [--relay ADDR] [--protocol " + protocols + "]\n" +
           "                [--delay " + delays + "] [--filter TEXT]\n";
}

std::optional<std::string> ReadSearchOptions(const CliOptions& options, SearchPlan& plan) {
    if (const auto local = options.value("local")) {
        const std::optional<Ipv4Address> address = Ipv4Address::FromUserText(*local);
        // "all" is tested first, so its failed parse as an address does not matter.
        if (*local == "all") {
            // Every usable address is searched from, with the first as the main one; when none is
            // usable both stay empty and no error is given.
            plan.localAddresses = UsableLocalAddresses();
            if (!plan.localAddresses.empty())
                plan.localAddress = plan.localAddresses.front();
        } else if (!address || address->isLimitedBroadcast()) {
            return std::string("--local: '" + *local + "' is not an IPv4 address, nor all");
        } else {
            plan.localAddress = address;
        }
    }
    const std::optional<std::string> protocol = options.value("protocol");
    const std::optional<std::string> relayText = options.value("relay");
    if (relayText) {
        // The relay's web page may sit on a port of its own; the discovery ways take a plain address.
        const std::optional<RelayAddress> relay =
            ReadRelayAddress(*relayText, protocol == "httpcmd" ? SearchWay::RelayPage : SearchWay::TcpRelay);
        if (!relay)
            return std::string("--relay: '" + *relayText + "' is not an IPv4 address" +
                               (protocol == "httpcmd" ? " (with an optional :port)" : ""));
        plan.relayAddress = *relay;
        // A relay is asked over TCP unless told otherwise, as the window's protocol box starts on "TCP".
        plan.way = SearchWay::TcpRelay;
    }
    if (protocol) {
        // The relay is checked first, so a bad --relay is reported before a stray --protocol.
        if (!relayText)
            return std::string("--protocol applies to a relay search: give --relay ADDR too");
        const std::optional<SearchWay> way = FindChoice(kProtocols, *protocol);
        if (!way)
            return "--protocol: '" + *protocol + "' is not one of " + ChoiceNames(kProtocols, ", ");
        plan.way = *way;
    }
    if (const auto delay = options.value("delay")) {
        const std::optional<DelayTime> time = FindChoice(kDelays, *delay);
        if (!time)
            return "--delay: '" + *delay + "' is not one of " + ChoiceNames(kDelays, ", ");
        plan.delay = *time;
    }
    // The filter text is kept as given; ProjectFilter interprets it later.
    if (const auto filter = options.value("filter"))
        plan.filter = *filter;
    return std::nullopt;
}

// A given address is kept as it is. One usable adapter sets only localAddress; several also fill
// localAddresses: with adapters A and B, localAddress is A and localAddresses is {A, B}. None
// usable leaves the plan unchanged.
void ChooseLocalAddresses(SearchPlan& plan) {
    if (plan.localAddress)
        return;
    const std::vector<Ipv4Address> usable = UsableLocalAddresses();
    if (usable.empty())
        return;
    plan.localAddress = usable.front();
    if (usable.size() > 1)
        plan.localAddresses = usable;
}

// The plan is changed in place, so callers see the local addresses it searched from.
SearchResult RunPlannedSearch(SearchPlan& plan) {
    ChooseLocalAddresses(plan);
    return RunSearch(plan);
}

std::vector<Ipv4Address> UsableLocalAddresses() {
    AdapterAddressTable table;
    GetAdapterAddresses(table);
    DebugLog("AddrCount(%d)\n", table.count);
    // Addresses come from the adapter table sorted first, so "first adapter" is the first in that
    // order.
    return SystemAddresses(SortedAdapterAddresses(table));
}

namespace {

// Everything read from the command line before any search starts.
struct SearchSettings {
    SearchPlan plan; // without a local address when --local is not given
    OutputFormat format = OutputFormat::Table;
    bool upnp = false;     // --upnp: also the UPnP devices, when the filter takes them
    bool firmware = false; // --firmware: every listed device asked its version
    SiteSettings site;
};

// --firmware and the account it asks with, which nothing else of a search uses.
std::optional<std::string> ReadFirmwareOptions(const CliOptions& options, bool& firmware) {
    firmware = options.flag("firmware");
    // Only firmware queries use an account, so --user or --password without --firmware is a usage
    // error.
    if (!firmware && (options.value("user") || options.value("password")))
        return std::string("--user and --password apply to --firmware");
    return std::nullopt;
}

// Reads and checks the options; on failure returns nothing and has written a message naming the problem.
std::optional<SearchSettings> ReadSettings(const CommandCall& call) {
    const CliOptions& options = call.options;
    SearchSettings settings;
    auto fail = [&](const std::string& message) {
        UsageError(call, message);
        return std::nullopt;
    };
    // Checks run in this order, and the first failure is the only message. ReadOutputFormat and
    // ReadSiteSettings write their own messages, so their failures just return nothing.
    if (!options.positional().empty())
        return fail("unexpected argument '" + options.positional().front() + "'");
    settings.upnp = options.flag("upnp");
    if (const auto problem = ReadFirmwareOptions(options, settings.firmware))
        return fail(*problem);

    if (const auto problem = ReadSearchOptions(options, settings.plan))
        return fail(*problem);
    const std::optional<OutputFormat> format = ReadOutputFormat(call, true);
    if (!format)
        return std::nullopt;
    settings.format = *format;
    std::optional<SiteSettings> site = ReadSiteSettings(call);
    if (!site)
        return std::nullopt;
    settings.site = std::move(*site);
    return settings;
}

std::vector<GridRow> RowsFor(const std::vector<const tComUnitInfo*>& records) {
    std::vector<GridRow> rows;
    rows.reserve(records.size());
    for (const tComUnitInfo* record : records)
        rows.push_back(GridRowFor(*record));
    return rows;
}

// The records in the order the grid sorts their rows by model.
std::vector<const tComUnitInfo*> ByModel(const std::vector<const tComUnitInfo*>& records) {
    std::vector<const tComUnitInfo*> sorted;
    sorted.reserve(records.size());
    // GridRowOrder gives indexes into the rows, which are built in the same order as the records,
    // so each index picks the matching record.
    for (const std::size_t at : GridRowOrder(RowsFor(records), kColModel, false))
        sorted.push_back(records[at]);
    return sorted;
}

// The shown devices sorted by model, then the UPnP devices in the order they answered.
std::vector<ListedRow> ListDevices(SearchResult& result, const UpnpListing& upnp) {
    // UPnP records are appended to result.devices, so the conflict warnings built below see them
    // beside the searched devices.
    std::vector<const tComUnitInfo*> records = ByModel(result.shown);
    // The UPnP devices join the search's list as the window lists them: one at the address of a searched
    // device is an address conflict on both rows.
    for (const tComUnitInfo& record : upnp.records)
        records.push_back(&result.devices.append(record));
    const std::vector<GridRow> rows = RowsFor(records);
    // Built after the UPnP records were added, so their rows take part in the warnings.
    const ListWarnings warnings(result.devices, result.searchedFrom);
    std::vector<ListedRow> listed;
    listed.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        listed.push_back(ListedRowFor(rows[i], *records[i], result.devices, warnings));
    return listed;
}

void WriteDevices(std::ostream& out, const SearchSettings& settings, const std::vector<ListedRow>& listed) {
    // Any format other than Table and Csv is written as JSON.
    if (settings.format == OutputFormat::Table)
        WriteListTable(out, listed, settings.firmware);
    else if (settings.format == OutputFormat::Csv)
        WriteListCsv(out, listed);
    else
        WriteListJson(out, listed);
}

std::string JoinedAddresses(const std::vector<SearchedAdapter>& adapters) {
    std::vector<Ipv4Address> addresses;
    addresses.reserve(adapters.size());
    for (const SearchedAdapter& adapter : adapters)
        addresses.push_back(adapter.address);
    return JoinedText(addresses);
}

} // namespace

void WriteAdaptersLeftOut(std::ostream& err, std::string_view command, const SearchResult& result) {
    // Adapters beyond the limit are named first, before the socket problems.
    if (!result.beyondAdapterLimit.empty())
        err << "zeltra-cli " << command << ": not searched, more than " << kMaxSearchAdapters
            << " adapters: " << JoinedText(result.beyondAdapterLimit) << '\n';
    // SocketFailed means the search could not go on; notOpened names without that status are
    // adapters skipped while the others were searched.
    if (result.status == SearchStatus::SocketFailed) {
        err << "zeltra-cli " << command << ": cannot open the discovery socket on "
            << JoinedText(result.notOpened) << " (port " << kLocalPort
            << "; run with --verbose for the reason)\n";
    } else if (!result.notOpened.empty()) {
        err << "zeltra-cli " << command << ": not searched, the discovery socket cannot be opened (port "
            << kLocalPort << "): " << JoinedText(result.notOpened) << '\n';
    }
}

int RunSearchCommand(const CommandCall& call) {
    std::ostream& out = call.out;
    std::ostream& err = call.err;
    std::optional<SearchSettings> settings = ReadSettings(call);
    if (!settings)
        return kUsageExit;

    SearchPlan& plan = settings->plan;
    // The UPnP search runs only when --upnp is given and the filter would list UPnP devices;
    // otherwise --upnp is ignored apart from a debug line.
    const bool upnp = settings->upnp && ProjectFilter(plan.filter).takesUpnpDevices();
    if (settings->upnp && !upnp)
        DebugLog("No UPnP search: the filter %s takes no UPnP devices\n", plan.filter.c_str());
    // Local addresses are chosen when the search way binds one or the UPnP search needs adapters;
    // a relay way that binds none is left without one.
    if (BindsLocalAddress(plan.way) || upnp)
        ChooseLocalAddresses(plan);
    // The UPnP search runs beside the search, from the same adapters whatever the way, and is listed after
    // it.
    CPortForwardEngine engine;
    if (upnp)
        engine.StartSearch([searching = PlannedAdapters(plan).chosen] { return FindUpnpDevices(searching); });
    SearchResult result = RunSearch(plan);
    UpnpListing upnpListing;
    if (upnp) {
        // The wait is bounded; on timeout the descriptions gathered so far are still read.
        if (!engine.waitForCompletion(kUpnpSearchWaitLimit))
            DebugLog("The UPnP search did not end in time; no UPnP device is listed\n");
        upnpListing = ListUpnpDevices(engine.descriptions());
        engine.closeCompletion();
        // A filter that does not name every project takes only UPnP devices, so the searched rows
        // are dropped.
        if (!ProjectFilter(plan.filter).namesAllProjects())
            result.shown.clear(); // "UPNP": the UPnP devices are the only rows
        if (upnpListing.notListed > 0)
            err << "zeltra-cli search: " << upnpListing.notListed << " UPnP devices beyond the first "
                << kMaxUpnpListed << " are not listed\n";
    }

    // Checked after the UPnP search is closed, so the engine is finished before this return.
    if (result.status == SearchStatus::NoAdapter) {
        err << "zeltra-cli search: " << kNoAdapterText << '\n';
        return 1;
    }
    if (!result.searchedFrom.empty())
        err << "searched from " << JoinedAddresses(result.searchedFrom) << '\n';
    WriteAdaptersLeftOut(err, call.command.name, result);
    // The relay failure is worded for the way used: a TCP connection here, the relay page below.
    if (result.status == SearchStatus::RelayUnreachable && plan.way == SearchWay::TcpRelay) {
        err << "zeltra-cli search: cannot connect to the relay device " << plan.relayAddress.text() << ':'
            << kRelayTcpPort;
        if (result.relayError != 0)
            err << ": " << SocketErrorText(result.relayError);
        err << '\n';
    }
    if (result.status == SearchStatus::RelayUnreachable && plan.way == SearchWay::RelayPage) {
        err << "zeltra-cli search: cannot read the relay device's page at " << plan.relayAddress.text();
        if (result.relayError != 0)
            err << ": " << SocketErrorText(result.relayError);
        err << '\n';
    }
    if (result.status == SearchStatus::RelayPageRefused) {
        err << "zeltra-cli search: the relay device " << plan.relayAddress.text()
            << " did not give its page: " << HttpGetStatusText(result.pageStatus);
        if (result.pageHttpStatus != 0)
            err << " " << result.pageHttpStatus;
        err << '\n';
    }
    if (result.relayListTruncated)
        err << "zeltra-cli search: the relay's list was longer than " << kRelayReplyBufferSize
            << " bytes; the devices behind that are missing\n";
    if (result.storeFull)
        err << Text(MessageEntry::ReceiveBufferFull) << '\n';
    if (result.beyondLimit > 0)
        err << "zeltra-cli search: " << result.beyondLimit << " devices beyond the first "
            << kMaxListedDevices << " are not listed\n";

    // Worked out before ListDevices, which only reorders the shown devices and appends the UPnP
    // records.
    const bool none = result.shown.empty() && upnpListing.records.empty();
    std::vector<ListedRow> listed = ListDevices(result, upnpListing);
    if (settings->firmware)
        ReadListedFirmware(call, listed); // before the site is saved: it keeps the versions
    // A site is saved only when asked for; a failed save still lets the list be written, but the
    // exit code becomes 1.
    const bool saved = !settings->site.save || SaveSite(settings->site, plan, result, listed, err);
    // The comparison is added after saving, so the saved site does not hold the Change values.
    if (settings->site.compared)
        AddSiteComparison(listed, *settings->site.compared);
    WriteDevices(out, *settings, listed);
    if (none)
        err << Text(ItemStringEntry::NoDeviceFound) << '\n';
    // No device found and a failed save each give 1, even though the list was written.
    return none || !saved ? 1 : 0;
}

} // namespace zeltra::cli
