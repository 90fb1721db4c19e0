// Windows Firewall's answer for the devices' replies, judged from its profile settings and rules.

#include "net/receive_permission.h"

#include <gtest/gtest.h>
#include <vector>

namespace zeltra {
namespace {

// Each case asks whether a port list covers 6667. "*" covers any port, a range covers both its
// ends and what lies between, and a comma list holds when any entry does, so "x,6667" holds
// despite an entry that is not a number. An empty list, a word such as "RPC" and a range with no
// upper end cover nothing.
TEST(PortListHolds, StarNumbersAndRanges) {
    const struct {
        const char* ports;
        bool holds;
    } cases[] = {
        {"*", true},         {"6667", true},       {"6666", false},        {"80,6667", true},
        {"6000-7000", true}, {"6668-7000", false}, {"80,6600-6670", true}, {"", false},
        {"RPC", false},      {"6667-", false},     {"x,6667", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortListHolds(c.ports, 6667), c.holds) << c.ports;
}

// A rule that counts in every respect for an inbound UDP reply on 6667, for this profile and
// program, from any address; only allow varies. Each rule built from it below clears one field, so
// that field alone is what keeps the rule from counting.
FirewallRule Rule(bool allow) {
    return {.enabled = true,
            .inbound = true,
            .allow = allow,
            .forProfile = true,
            .forUdp = true,
            .forProgram = true,
            .localPorts = "6667",
            .anyAddress = true};
}

// The cases fix the order. A profile that is off gives Off even beside a blocking rule.
// blockAllInbound, or a blocking rule that counts, gives Blocks over any allowing rule. Next comes
// an allowing rule, and only then inboundDefaultAllow. An allowing rule limited to some addresses
// gives Unknown only when no unlimited rule allows. A blocking rule so limited gives Unknown even
// beside an unlimited allowing rule.
TEST(JudgeFirewall, OffThenBlockingRulesThenAllowingRulesThenTheDefault) {
    // Only enabled is set, so inbound traffic without a rule is blocked, as the second case shows.
    const FirewallProfileSettings on{.enabled = true};
    FirewallRule otherProfile = Rule(true);
    otherProfile.forProfile = false;
    FirewallRule otherPort = Rule(true);
    otherPort.localPorts = "80";
    FirewallRule outbound = Rule(true);
    outbound.inbound = false;
    FirewallRule disabled = Rule(false);
    disabled.enabled = false;
    FirewallRule tcp = Rule(true);
    tcp.forUdp = false;
    FirewallRule otherProgram = Rule(true);
    otherProgram.forProgram = false;
    FirewallRule someAddressesAllowed = Rule(true);
    someAddressesAllowed.anyAddress = false;
    FirewallRule someAddressesBlocked = Rule(false);
    someAddressesBlocked.anyAddress = false;
    const struct {
        const char* what;
        FirewallProfileSettings settings;
        std::vector<FirewallRule> rules;
        FirewallVerdict verdict;
    } cases[] = {
        {"off for the profile", {}, {Rule(false)}, FirewallVerdict::Off},
        {"no rule, inbound blocked", on, {}, FirewallVerdict::Blocks},
        {"no rule, inbound allowed",
         {.enabled = true, .inboundDefaultAllow = true},
         {},
         FirewallVerdict::Allows},
        {"an allowing rule", on, {Rule(true)}, FirewallVerdict::Allows},
        {"a blocking rule wins", on, {Rule(true), Rule(false)}, FirewallVerdict::Blocks},
        {"all inbound blocked",
         {.enabled = true, .blockAllInbound = true},
         {Rule(true)},
         FirewallVerdict::Blocks},
        {"rules that do not apply",
         on,
         {otherProfile, otherPort, outbound, tcp, otherProgram},
         FirewallVerdict::Blocks},
        {"a disabled blocking rule",
         {.enabled = true, .inboundDefaultAllow = true},
         {disabled},
         FirewallVerdict::Allows},
        {"allowed from some addresses only", on, {someAddressesAllowed}, FirewallVerdict::Unknown},
        {"allowed, and from some addresses also",
         on,
         {someAddressesAllowed, Rule(true)},
         FirewallVerdict::Allows},
        {"blocked from some addresses", on, {Rule(true), someAddressesBlocked}, FirewallVerdict::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeFirewall(c.settings, c.rules, 6667), c.verdict) << c.what;
}

} // namespace
} // namespace zeltra
