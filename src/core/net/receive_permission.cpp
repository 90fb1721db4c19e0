/*
 * Judges, from firewall settings and rules already read into plain structs, whether a datagram for
 * this program on a port gets through. JudgeFirewall keeps only the rules whose flags and
 * PortListHolds say they apply, then weighs them in a fixed order.
 */
#include "net/receive_permission.h"

#include "net/port_text.h"

#include <optional>

namespace zeltra {

bool PortListHolds(std::string_view ports, int port) {
    while (!ports.empty()) {
        const std::size_t comma = ports.find(',');
        const std::string_view item = ports.substr(0, comma);
        // The item before the first comma is taken and the rest kept for the next pass; an empty
        // item, as in "80,,90", parses as no port and is skipped.
        ports = comma == std::string_view::npos ? std::string_view() : ports.substr(comma + 1);
        if (item == "*")
            return true;
        const std::size_t dash = item.find('-');
        const std::optional<int> low = ParsePort(item.substr(0, dash));
        const std::optional<int> high =
            dash == std::string_view::npos ? low : ParsePort(item.substr(dash + 1));
        if (low && high && *low <= port && port <= *high)
            return true;
    }
    return false;
}

FirewallVerdict JudgeFirewall(const FirewallProfileSettings& settings, const std::vector<FirewallRule>& rules,
                              int port) {
    if (!settings.enabled)
        return FirewallVerdict::Off;
    if (settings.blockAllInbound)
        return FirewallVerdict::Blocks;
    bool allowed = false;
    bool partlyAllowed = false; // by a rule for some addresses only
    bool partlyBlocked = false;
    for (const FirewallRule& rule : rules) {
        if (!rule.enabled || !rule.inbound || !rule.forProfile || !rule.forUdp || !rule.forProgram ||
            !PortListHolds(rule.localPorts, port))
            continue;
        if (!rule.allow && rule.anyAddress)
            return FirewallVerdict::Blocks;
        bool& mark = rule.allow ? (rule.anyAddress ? allowed : partlyAllowed) : partlyBlocked;
        mark = true;
    }
    // A block limited to some addresses might hit the datagram, so it leaves the answer unknown
    // even when an allowing rule or the default would let it in.
    if (partlyBlocked)
        return FirewallVerdict::Unknown;
    if (allowed || settings.inboundDefaultAllow)
        return FirewallVerdict::Allows;
    if (partlyAllowed)
        return FirewallVerdict::Unknown;
    return FirewallVerdict::Blocks;
}

} // namespace zeltra
