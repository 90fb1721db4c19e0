#pragma once

// Whether the system's firewall lets this program receive the devices' replies on a local adapter: on
// Windows the adapter's network profile (Public, Private, Domain) and Windows Firewall's word for it, the
// most frequent reason there for a search that hears nothing. receive_permission_win32.cpp asks the
// system; receive_permission_posix.cpp tells nothing. Whatever cannot be read is unknown, never allowed.

#include "net/ipv4.h"

#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

enum class NetworkProfile { Unknown, Public, Private, Domain };

enum class FirewallVerdict {
    Unknown, // a question went unanswered, or a rule may or may not apply
    Allows,  // the firewall is on for the profile and lets the program receive on the port
    Blocks,  // the firewall is on for the profile and drops what arrives for the program on the port
    Off,     // the firewall is off for the profile
};

struct ReceivePermission {
    bool told = false; // false where the system has nothing to tell (the other fields mean nothing then)
    NetworkProfile profile = NetworkProfile::Unknown;
    FirewallVerdict verdict = FirewallVerdict::Unknown;
};

// The firewall's settings for one profile, as far as they were read.
struct FirewallProfileSettings {
    bool enabled = false;
    bool blockAllInbound = false;     // "block all incoming connections", rules or not
    bool inboundDefaultAllow = false; // what arrives with no rule for it is let in
};

// One inbound rule of the firewall, as far as the verdict needs it.
struct FirewallRule {
    bool enabled = false;
    bool inbound = false;
    bool allow = false;
    bool forProfile = false; // its profiles include the adapter's
    bool forUdp = false;     // its protocol is UDP or any
    bool forProgram = false; // its program is this one, or any program
    std::string localPorts;  // "*", or ports and ranges: "6667", "6000-7000,8080"
    bool anyAddress = false; // its local and remote addresses are any
};

// Whether a rule's local ports ("*", numbers and ranges joined by ",") hold the port; false for a list
// it cannot read.
bool PortListHolds(std::string_view ports, int port);

// Windows Firewall's answer for a datagram arriving for the program on the port: off for the profile; a
// rule that blocks it wins over any that allows it; then an allowing rule; then the default. A rule that
// applies to some addresses only leaves the answer unknown where it would change it.
FirewallVerdict JudgeFirewall(const FirewallProfileSettings& settings, const std::vector<FirewallRule>& rules,
                              int port);

// The network profile and the firewall's verdict for this program receiving UDP on port through the adapter
// holding the local address.
ReceivePermission ReceivePermissionOn(Ipv4Address local, int port);

} // namespace zeltra
