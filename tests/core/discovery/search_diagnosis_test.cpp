// What each adapter of a search is said to have heard: the lines say what was counted, and nothing more.

#include "discovery/search_diagnosis.h"
#include "ip_literal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

constexpr std::uint32_t kSlash24 = 0xFFFFFF00u;

AdapterHearing Heard(int datagrams, std::size_t senders, int deviceReplies) {
    AdapterHearing hearing{.adapter = {Ip("10.0.0.5"), kSlash24}, .queriesSent = 2};
    hearing.datagrams = hearing.examined = datagrams;
    hearing.senders = senders;
    hearing.deviceReplies = deviceReplies;
    return hearing;
}

struct LinesCase {
    const char* what;
    AdapterHearing hearing;
    std::vector<std::string> lines;
};

TEST(DiagnosisLines, SayWhatEachAdapterHeard) {
    // One query sent and one refused: the expected line uses the singular "query" and adds the
    // "could not be sent" count.
    AdapterHearing refused = Heard(0, 0, 0);
    refused.queriesSent = 1;
    refused.queriesNotSent = 1;
    // Nothing sent at all still yields a full line, with "0 queries sent".
    AdapterHearing noneSent = Heard(0, 0, 0);
    noneSent.queriesSent = 0;
    noneSent.queriesNotSent = 2;
    // 9000 datagrams, 8000 examined and the sender count at its cap with moreSenders set: the line
    // puts "at least" before the count and limits the no-reply claim to the first 8000.
    AdapterHearing flooded = Heard(9000, kMaxCountedSenders, 0);
    flooded.examined = 8000;
    flooded.moreSenders = true;
    AdapterHearing outside = Heard(4, 1, 4);
    outside.outsideSubnet = 2;
    AdapterHearing outsideOne = Heard(1, 1, 1);
    outsideOne.outsideSubnet = 1;
    // Without link the "no link" line comes before the counts, and the counts are still given.
    AdapterHearing unplugged = Heard(0, 0, 0);
    unplugged.link = false;
    const LinesCase cases[] = {
        {"silent", Heard(0, 0, 0), {"10.0.0.5: 2 queries sent, 0 datagrams heard"}},
        {"junk from several",
         Heard(14, 3, 0),
         {"10.0.0.5: 2 queries sent, 14 datagrams from 3 addresses, none a device reply"}},
        {"junk from one",
         Heard(5, 1, 0),
         {"10.0.0.5: 2 queries sent, 5 datagrams from 1 address, none a device reply"}},
        {"one datagram",
         Heard(1, 1, 0),
         {"10.0.0.5: 2 queries sent, 1 datagram from 1 address, none a device reply"}},
        {"a reply", Heard(1, 1, 1), {"10.0.0.5: 2 queries sent, 1 datagram from 1 address, 1 device reply"}},
        {"replies",
         Heard(12, 3, 10),
         {"10.0.0.5: 2 queries sent, 12 datagrams from 3 addresses, 10 device replies"}},
        {"a send refused", refused, {"10.0.0.5: 1 query sent, 1 could not be sent, 0 datagrams heard"}},
        {"no send", noneSent, {"10.0.0.5: 0 queries sent, 2 could not be sent, 0 datagrams heard"}},
        // Past a pass's limit datagrams are read unseen: nothing is said of what they held.
        {"flooded",
         flooded,
         {"10.0.0.5: 2 queries sent, 9000 datagrams from at least 256 addresses, none of the first 8000 a "
          "device "
          "reply"}},
        {"outside its subnet",
         outside,
         {"10.0.0.5: 2 queries sent, 4 datagrams from 1 address, 4 device replies",
          "10.0.0.5: 2 devices answer from outside 10.0.0.0/24 (listed with other-subnet)"}},
        {"one outside",
         outsideOne,
         {"10.0.0.5: 2 queries sent, 1 datagram from 1 address, 1 device reply",
          "10.0.0.5: 1 device answers from outside 10.0.0.0/24 (listed with other-subnet)"}},
        {"searched without link",
         unplugged,
         {"10.0.0.5: no link", "10.0.0.5: 2 queries sent, 0 datagrams heard"}},
    };
    // Each case is diagnosed as a search of this one adapter, and SCOPED_TRACE names the case in
    // any failure.
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DiagnosisLines({.adapters = {c.hearing}}), c.lines);
    }
}

// Lines follow the adapters' order; a firewall line follows its adapter's counts only where
// permission.told is set, and the linkless addresses come last, each with "no link".
TEST(DiagnosisLines, EveryAdapterInOrderThenThoseWithoutLinkAndTheFirewallsWordWhereItHasOne) {
    AdapterHearing first = Heard(0, 0, 0);
    first.permission = {.told = true, .profile = NetworkProfile::Public, .verdict = FirewallVerdict::Blocks};
    AdapterHearing second = Heard(0, 0, 0);
    second.adapter = {Ip("192.168.1.10"), kSlash24};
    EXPECT_EQ(
        DiagnosisLines({.adapters = {first, second}, .linkless = {Ip("172.16.0.9")}}),
        (std::vector<std::string>{"10.0.0.5: 2 queries sent, 0 datagrams heard",
                                  "10.0.0.5: network profile Public, Windows Firewall blocks this program "
                                  "from receiving on UDP 6667",
                                  "192.168.1.10: 2 queries sent, 0 datagrams heard", "172.16.0.9: no link"}));
}

// The first line is the counts line, so .at(1) is the firewall line; an unknown profile is written
// in lower case, and an unknown verdict says it is unknown whether receiving is allowed.
TEST(DiagnosisLines, TheFirewallsWordForEachVerdict) {
    const struct {
        ReceivePermission permission;
        const char* line;
    } cases[] = {
        {{.told = true, .profile = NetworkProfile::Private, .verdict = FirewallVerdict::Allows},
         "10.0.0.5: network profile Private, Windows Firewall lets this program receive on UDP 6667"},
        {{.told = true, .profile = NetworkProfile::Domain, .verdict = FirewallVerdict::Off},
         "10.0.0.5: network profile Domain, Windows Firewall is off"},
        {{.told = true, .profile = NetworkProfile::Unknown, .verdict = FirewallVerdict::Unknown},
         "10.0.0.5: network profile unknown, unknown whether Windows Firewall lets this program receive on "
         "UDP "
         "6667"},
    };
    for (const auto& c : cases) {
        AdapterHearing hearing = Heard(0, 0, 0);
        hearing.permission = c.permission;
        EXPECT_EQ(DiagnosisLines({.adapters = {hearing}}).at(1), c.line);
    }
}

TEST(SenderCount, CountsEachSenderOnceUpToItsCapThenSaysMore) {
    SenderCount senders;
    for (std::uint32_t i = 0; i < kMaxCountedSenders; ++i) {
        senders.add(Ipv4Address(0x0A000001u + i));
        senders.add(Ipv4Address(0x0A000001u + i));
    }
    EXPECT_EQ(senders.count(), kMaxCountedSenders);
    senders.add(Ipv4Address(0x0A000001u)); // one already counted is no more
    EXPECT_FALSE(senders.more());
    senders.add(Ipv4Address(0x0B000001u));
    EXPECT_EQ(senders.count(), kMaxCountedSenders);
    EXPECT_TRUE(senders.more());
}

} // namespace
} // namespace zeltra
