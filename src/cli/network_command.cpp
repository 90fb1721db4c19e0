/*
 * Carries out set-network and batch-network. Both start with SearchFirst, which checks the shared
 * options, runs the planned search and works out the route the commands take. set-network finds
 * the one device with the MAC, refuses shared MACs, merges the typed fields over the device's
 * current values, checks them and sends one command, waiting for its answer. batch-network turns
 * every --mac into a row, assigns addresses column by column from the start values, checks subnets
 * and conflicts unless DHCP, then runs the rows. Each command prints and records every device's
 * outcome in call.records.
 */
#include "network_command.h"

#include "cli_command.h"
#include "cli_options.h"
#include "device_targets.h"
#include "discovery/device_facts.h"
#include "i18n/message_entries.h"
#include "net/adapters.h"
#include "netsetup/address_field_check.h"
#include "netsetup/batch_allocation.h"
#include "netsetup/batch_run.h"
#include "netsetup/mac_claim.h"
#include "netsetup/net_form_apply.h"
#include "netsetup/set_network_send.h"
#include "run_records.h"
#include "search_command.h"
#include "util/debug_log.h"
#include "util/display_text.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace zeltra::cli {

namespace {

// The searched devices, and the route their commands take.
struct Searched {
    // The search's outcome; its device list is also what the shared-MAC and address-conflict
    // checks run against.
    SearchResult result;
    // Local address and relay target for the set-network datagrams, taken from the search plan
    // rather than from what the search found.
    SetNetworkRoute route;
};

// Checks what every such command needs, reads the search options and searches. Returns nothing with
// exitCode set when the command ends here (usage error, no search possible).
std::optional<Searched> SearchFirst(const CommandCall& call, int& exitCode) {
    const CliOptions& options = call.options;
    // Sets exitCode from UsageError and yields nothing, so each failed check is a single return.
    auto usageError = [&](const std::string& message) {
        exitCode = UsageError(call, message);
        return std::nullopt;
    };
    if (!options.positional().empty())
        return usageError("unexpected argument '" + options.positional().front() + "'");
    // Checked before searching, so a missing --mac costs no search.
    if (options.values("mac").empty())
        return usageError("--mac MAC is required");
    Searched searched;
    SearchPlan plan;
    if (const auto problem = ReadSearchOptions(options, plan))
        return usageError(*problem);
    // When --local was not given, RunPlannedSearch fills in the local addresses, so
    // plan.localAddress below is empty only when no usable address was found.
    searched.result = RunPlannedSearch(plan);
    WriteAdaptersLeftOut(call.err, call.command.name, searched.result);
    // Any status but Done ends the command with 1; the adapter messages were already written.
    if (searched.result.status != SearchStatus::Done) {
        call.err << "zeltra-cli " << call.command.name
                 << ": the search failed (run 'zeltra-cli search' with the same options)\n";
        exitCode = 1;
        return std::nullopt;
    }
    // A relay search binds none; the command's socket needs one (the first adapter's, as chosen above).
    searched.route.localAddress = plan.localAddress.value_or(Ipv4Address());
    // The relay page's ":port" names no datagram's destination: such a route sends nothing.
    if (plan.way != SearchWay::Broadcast && plan.relayAddress.suffix.empty())
        searched.route.relayAddress = plan.relayAddress.address;
    else if (plan.way != SearchWay::Broadcast)
        searched.route.unreadableRelay = plan.relayAddress.text();
    // By here the route has a relay address only for a relay search whose relay text had no
    // suffix; a broadcast search sets neither relay field.
    return searched;
}

// The first shown device with the MAC, as the grid would offer it.
const tComUnitInfo* FindByMac(const SearchResult& result, std::string_view mac) {
    // Looks only at result.shown, the rows the filter let through, so a device hidden by --filter
    // is not found; the first match wins and the comparison is SameMac's.
    for (const tComUnitInfo* device : result.shown)
        if (SameMac(FieldText(device->mac), mac))
            return device;
    return nullptr;
}

// Only the exact words "static" and "dhcp" match; a missing --mode gives nothing as well.
std::optional<AddressMode> ReadMode(const std::optional<std::string>& mode) {
    if (mode == "static")
        return AddressMode::Static;
    if (mode == "dhcp")
        return AddressMode::Dhcp;
    return std::nullopt;
}

// The checks made on leaving the typed fields: an invalid address refuses (its text), an unreasonable
// gateway only warns on err.
std::optional<std::string> CheckTypedFields(const CliOptions& options, const NetFormFields& fields,
                                            std::ostream& err) {
    // Checked in this order, so the first invalid field is the one reported.
    const struct {
        const char* option;
        ItemStringEntry title;
    } typed[] = {{"ip", ItemStringEntry::IpAddress},
                 {"gateway", ItemStringEntry::Gateway},
                 {"netmask", ItemStringEntry::Netmask},
                 {"dns", ItemStringEntry::Dns}};
    for (const auto& field : typed) {
        const auto value = options.value(field.option);
        if (!value)
            continue;
        // Only the gateway gets the device context, built from the merged fields, so it is judged
        // against the typed ip and netmask when given, else the current ones.
        const GatewayContext device{fields.ip, fields.netmask};
        const auto warning = CheckAddressField(*value, Text(field.title),
                                               field.title == ItemStringEntry::Gateway ? &device : nullptr);
        // An invalid field stops the checks at once; warnings for earlier fields have already been
        // printed.
        if (warning && warning->kind == AddressFieldWarning::Kind::Invalid)
            return warning->text;
        if (warning)
            err << Text(ItemStringEntry::Warning) << ": " << warning->text << '\n';
    }
    return std::nullopt;
}

// The report record of a device that a command went to at oldIp, with where it left the device.
ReportRecord NetworkRecord(std::string_view oldIp, std::string_view mac, std::string status,
                           std::string newIp) {
    // Member order: time, an empty operation that RunRecords::add overwrites with the run's, old
    // ip, MAC, status, no verification, new ip.
    return {ReportTime(std::chrono::system_clock::now()),
            {},
            std::string(oldIp),
            std::string(mac),
            std::move(status),
            std::nullopt,
            std::move(newIp)};
}

} // namespace

int RunSetNetworkCommand(const CommandCall& call) {
    const CliOptions& options = call.options;
    std::ostream& err = call.err;
    // The mode is checked before any search is run.
    const std::optional<AddressMode> mode = ReadMode(options.value("mode"));
    if (!mode)
        return UsageError(call, "--mode static|dhcp is required");
    // Two or more --mac values are refused here; none at all is refused in SearchFirst.
    if (options.values("mac").size() > 1)
        return UsageError(call, "one --mac only (batch-network takes several)");
    int exitCode = 0;
    const std::optional<Searched> searched = SearchFirst(call, exitCode);
    if (!searched)
        return exitCode;
    // SearchFirst has refused an empty --mac list and the check above a second value, so exactly
    // one MAC is given.
    const std::string mac = *options.value("mac");
    const tComUnitInfo* device = FindByMac(searched->result, mac);
    if (device == nullptr) {
        err << "zeltra-cli set-network: no searched device has the MAC " << DisplayText(mac)
            << "; nothing sent\n";
        return 1;
    }
    // A matching device is still not sent to when another searched device claims the same MAC;
    // that ends with 1.
    if (const auto claim = SharedMacClaim(searched->result.devices, FieldText(device->mac))) {
        err << "zeltra-cli set-network: " << SharedMacText({*claim}) << "; nothing sent\n";
        return 1;
    }
    // Each field not given keeps the device's current value, so --mode dhcp alone resends the
    // current addresses with DHCP.
    NetFormFields fields{options.value("ip").value_or(std::string(FieldText(device->ip))),
                         options.value("gateway").value_or(std::string(FieldText(device->gateway))),
                         options.value("netmask").value_or(std::string(FieldText(device->netmask))),
                         options.value("dns").value_or(std::string(FieldText(device->dns))), *mode};
    // The typed-field checks, the whole-form check and the conflict check each run only when the
    // one before found nothing; the first refusal ends with 2 before anything is sent.
    std::optional<std::string> refusal = CheckTypedFields(options, fields, err);
    if (!refusal)
        if (const auto formRefusal = CheckNetFormFields(fields, Text(ItemStringEntry::IpAddress)))
            refusal = formRefusal->text;
    const std::string_view originalIp = FieldText(device->ip);
    // Conflicts are looked for at the new address, with the device's current address passed along.
    if (!refusal && HasAddressConflict(searched->result.devices, fields.ip, originalIp))
        refusal = Text(MessageEntry::IpAddressConflict);
    if (refusal) {
        err << "zeltra-cli set-network: " << *refusal << "; nothing sent\n";
        return 2;
    }
    DebugLog("m_IDPW_flag - [%s]", DisplayText(FieldText(device->idpw)).c_str());
    // The account is read only when the device wants one; otherwise the command carries an empty
    // user and password.
    const bool credentialed = WantsCredentials(*device);
    const Credentials credentials = credentialed ? ReadCredentials(options) : Credentials{};
    const tComUnitInfo command = NetFormCommand(*device, fields, credentials.user, credentials.password);
    // The search route is adjusted to the adapter the device was heard on.
    const SetNetworkRoute route = RouteFor(searched->route, searched->result.devices.heardOn(*device));
    // A device that wants no account can refuse the command too: its answer is waited for as well.
    const SetNetworkOutcome outcome = SendSetNetwork(command, originalIp, route, true);
    // The address printed and recorded comes from the old and typed addresses, the DHCP choice and
    // the outcome together.
    const std::string newIp =
        AddressAfterSetNetwork(originalIp, fields.ip, *mode == AddressMode::Dhcp, outcome);
    call.out << DisplayText(originalIp) << " -> " << DisplayText(newIp) << '\n'
             << SetNetworkReportText(outcome) << '\n';
    call.records.add(NetworkRecord(originalIp, FieldText(device->mac), SetNetworkReportText(outcome), newIp));
    // Only Sent gives 0; any other outcome gives 1, after its line and record were written.
    return outcome == SetNetworkOutcome::Sent ? 0 : 1;
}

int RunBatchNetworkCommand(const CommandCall& call) {
    const CliOptions& options = call.options;
    std::ostream& err = call.err;
    // Equal values mean both or neither were given: --dhcp with --start-ip, or neither of them, is
    // a usage error.
    if (options.flag("dhcp") == options.value("start-ip").has_value())
        return UsageError(call, "give either --dhcp or --start-ip A.B.C.D");
    int exitCode = 0;
    const std::optional<Searched> searched = SearchFirst(call, exitCode);
    if (!searched)
        return exitCode;
    const DeviceList& devices = searched->result.devices;
    std::vector<BatchRow> rows;
    // Every --mac must match a shown device; the first one that does not ends the command with 1
    // before any row is sent.
    for (const std::string& mac : options.values("mac")) {
        const tComUnitInfo* device = FindByMac(searched->result, mac);
        if (device == nullptr) {
            err << "zeltra-cli batch-network: no searched device has the MAC " << DisplayText(mac)
                << "; nothing sent\n";
            return 1;
        }
        rows.push_back(BatchRowFor(*device));
        // Each row keeps the adapter its device was heard on, so it can be routed through that
        // adapter.
        rows.back().heardOn = devices.heardOn(*device);
    }
    std::vector<std::string> macs;
    macs.reserve(rows.size());
    for (const BatchRow& row : rows)
        macs.emplace_back(FieldText(row.device.mac));
    // All MACs are checked together, and the message names every shared claim.
    if (const std::vector<MacClaim> claims = SharedMacClaims(devices, macs); !claims.empty()) {
        err << "zeltra-cli batch-network: " << SharedMacText(claims) << "; nothing sent\n";
        return 1;
    }
    const bool dhcp = options.flag("dhcp");
    auto refuse = [&](const std::string& text) {
        err << "zeltra-cli batch-network: " << text << "; nothing sent\n";
        return 2;
    };
    const struct {
        const char* option;
        AssignColumn column;
    } columns[] = {{"start-ip", AssignColumn::Ip},
                   {"gateway", AssignColumn::Gateway},
                   {"netmask", AssignColumn::Netmask},
                   {"dns", AssignColumn::Dns}};
    std::vector<ColumnStart> given;
    for (const auto& c : columns) {
        const auto value = options.value(c.option);
        if (!value)
            continue;
        // A value without exactly three dots gives four empty boxes: "10.1.2" is taken as blank.
        const DottedQuad quad = SplitDottedQuad(*value, kBatchPartWidth);
        // The start value as the four octet boxes take it: three digits each at most.
        std::array<std::string, 4> boxes = quad.parts;
        if (std::count(value->begin(), value->end(), '.') != 3)
            boxes = {};
        // Only the IP start is checked here; with --dhcp there is no start IP, so only gateway,
        // netmask and DNS starts can be given.
        if (c.column == AssignColumn::Ip && !ReadStartValue(boxes))
            return refuse(InvalidFieldText(Text(ItemStringEntry::Ip), *value));
        given.push_back({c.column, boxes});
    }
    // Fills the rows' columns from the start values, given the addresses already taken by searched
    // devices; a refusal ends with 2.
    if (const auto refusal = AssignColumns(rows, given, TakenAddresses(devices)))
        return refuse(*refusal);
    // Subnet and per-row checks run only for a static range; DHCP rows skip them.
    if (!dhcp) {
        if (const auto refusal = CheckBatchSubnets(rows))
            return refuse(*refusal);
        if (const auto refusal = CheckBatchRows(rows, devices))
            return refuse(*refusal);
    }
    // The account is read only when at least one row wants credentials.
    if (CountCredentialedRows(rows) > 0) {
        const Credentials credentials = ReadCredentials(options);
        SetRowCredentials(rows, credentials.user, credentials.password);
    }
    bool allSucceeded = true;
    const char* keyword = dhcp ? "dhcp" : "static";
    // Each outcome is printed and flushed as it arrives, so progress shows before the batch ends;
    // one non-Sent outcome makes the exit code 1.
    RunBatchSetNetwork(rows, keyword, searched->route, [&](std::size_t row, SetNetworkOutcome outcome) {
        allSucceeded = allSucceeded && outcome == SetNetworkOutcome::Sent;
        const std::string_view oldIp = FieldText(rows[row].device.ip);
        const std::string newIp = AddressAfter(rows[row], keyword, outcome);
        call.out << DisplayText(oldIp) << '\t' << BatchRowStatus(outcome) << '\t' << DisplayText(newIp)
                 << '\n'
                 << std::flush;
        call.records.add(
            NetworkRecord(oldIp, FieldText(rows[row].device.mac), BatchRowStatus(outcome), newIp));
    });
    return allSucceeded ? 0 : 1;
}

} // namespace zeltra::cli
