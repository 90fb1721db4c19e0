#include "upnp_info_command.h"

#include "cli_options.h"
#include "device_output.h"
#include "device_targets.h"
#include "net/adapters.h"
#include "net/ipv4.h"
#include "upnp/upnp_finder.h"
#include "util/debug_log.h"

#include <optional>

namespace zeltra::cli {

namespace {

const char* const kUsage = "usage: zeltra-cli upnp-info [--local ADDR] [--verbose] [IP]\n";

void WriteDescriptionsJson(std::ostream& out, const std::vector<UpnpDeviceDescription>& descriptions) {
    out << '[';
    for (std::size_t d = 0; d < descriptions.size(); ++d) {
        out << (d ? ",\n " : "\n ") << '{';
        for (std::size_t i = 0; i < kUpnpTextCount; ++i)
            out << (i ? ", " : "") << JsonString(kUpnpTextNames[i]) << ": " << JsonString(descriptions[d].texts[i]);
        out << '}';
    }
    out << (descriptions.empty() ? "]\n" : "\n]\n");
}

} // namespace

int RunUpnpInfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CliOptions options({"local"}, {"verbose", "help"});
    if (!options.parse(args) || options.positional().size() > 1) {
        err << "zeltra-cli upnp-info: "
            << (options.error().empty() ? "at most one device address" : options.error()) << '\n'
            << kUsage;
        return 2;
    }
    if (options.flag("help")) {
        out << kUsage;
        return 0;
    }
    std::string local = options.value("local").value_or("");
    if (!local.empty() && !IsUserHostAddress(local)) {
        err << "zeltra-cli upnp-info: --local: '" << local << "' is not an IPv4 address\n" << kUsage;
        return 2;
    }
    const std::string ip = options.positional().empty() ? "" : options.positional().front();
    if (!ip.empty() && !IsUserHostAddress(ip)) {
        err << "zeltra-cli upnp-info: '" << ip << "' is not an IPv4 address\n" << kUsage;
        return 2;
    }
    if (options.flag("verbose"))
        LogToStream(err);
    if (local.empty()) {
        AdapterAddressTable table;
        GetAdapterAddresses(table);
        local = DefaultLocalAddress(table).value_or("");
    }
    if (local.empty()) {
        err << "zeltra-cli upnp-info: " << kNoAdapterText << '\n';
        SetDebugLogSink(nullptr);
        return 1;
    }
    // As the detail command: every kept description whose presentation address holds the IP.
    std::vector<UpnpDeviceDescription> shown;
    for (UpnpDeviceDescription& description : FindUpnpDevices(local))
        if (description.text(UpnpText::PresentationURL).find(ip) != std::string::npos)
            shown.push_back(std::move(description));
    WriteDescriptionsJson(out, shown);
    SetDebugLogSink(nullptr);
    return shown.empty() ? 1 : 0;
}

} // namespace zeltra::cli
