/*
 * Lists as JSON the UPnP descriptions found from one local adapter, either all of them or only
 * those for one device. A bad device address or --local value is a usage error. With no --local,
 * the default adapter from the adapter table is used. Exits 1 when there is no adapter or nothing
 * matches, 0 otherwise.
 */
#include "upnp_info_command.h"

#include "cli_command.h"
#include "cli_options.h"
#include "device_output.h"
#include "net/adapters.h"
#include "net/ipv4.h"
#include "upnp/upnp_finder.h"
#include "util/display_text.h"

#include <optional>

namespace zeltra::cli {

namespace {

// Writes one object per description, keyed by the kUpnpTextNames entries in order; an empty list
// gives "[]".
void WriteDescriptionsJson(std::ostream& out, const std::vector<UpnpDeviceDescription>& descriptions) {
    out << '[';
    for (std::size_t d = 0; d < descriptions.size(); ++d) {
        out << (d ? ",\n " : "\n ") << '{';
        for (std::size_t i = 0; i < kUpnpTextCount; ++i)
            out << (i ? ", " : "") << JsonString(kUpnpTextNames[i]) << ": "
                << JsonString(descriptions[d].texts[i]);
        out << '}';
    }
    out << (descriptions.empty() ? "]\n" : "\n]\n");
}

} // namespace

int RunUpnpInfoCommand(const CommandCall& call) {
    const CliOptions& options = call.options;
    std::ostream& err = call.err;
    if (options.positional().size() > 1)
        return UsageError(call, "at most one device address");
    const std::string localText = options.value("local").value_or("");
    std::optional<Ipv4Address> local = Ipv4Address::FromUserText(localText);
    // An empty --local means no choice was made. The limited broadcast address is refused as a
    // local address.
    if (!localText.empty() && (!local || local->isLimitedBroadcast()))
        return UsageError(call, "--local: '" + localText + "' is not an IPv4 address");
    // The IP is looked for as text in each description's presentation address.
    const std::string ip = options.positional().empty() ? "" : options.positional().front();
    if (!ip.empty() && !IsUserHostAddress(ip))
        return UsageError(call, "'" + ip + "' is not an IPv4 address");
    if (localText.empty()) {
        AdapterAddressTable table;
        GetAdapterAddresses(table);
        // When no default adapter is found, local stays empty and the check below ends the
        // command.
        local = Ipv4Address::FromDeviceText(DefaultLocalAddress(table).value_or(""));
    }
    if (!local) {
        err << "zeltra-cli upnp-info: " << kNoAdapterText << '\n';
        return 1;
    }
    // As the detail command: every kept description whose presentation address holds the IP.
    std::vector<UpnpDeviceDescription> shown;
    // With no IP given, the empty text is found in every presentation URL, so every description is
    // kept.
    for (UpnpDeviceDescription& description : FindUpnpDevices({*local}))
        if (description.text(UpnpText::PresentationURL).find(ip) != std::string::npos)
            shown.push_back(std::move(description));
    WriteDescriptionsJson(call.out, shown);
    // Exits 1 when no description matched, which includes a search that found none.
    return shown.empty() ? 1 : 0;
}

} // namespace zeltra::cli
