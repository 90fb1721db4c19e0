// Which adapters a search asks from when a computer has more than it may ask from at once, and which
// adapter's subnet holds a device.

#include "discovery/search_adapters.h"
#include "ip_literal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

std::vector<Ipv4Address> Numbered(const std::string& prefix, int count) {
    std::vector<Ipv4Address> addresses;
    for (int i = 1; i <= count; ++i)
        addresses.push_back(Ip(prefix + std::to_string(i)));
    return addresses;
}

// Of 22 addresses, 16 are chosen and 6 left out: both LANs and all eleven 100.64 addresses stay,
// and only the first three link-local ones fill the remaining places; the expected chosen list
// keeps the input order rather than the order of preference.
TEST(ChooseSearchAdapters, PrivateLansFirstThenOthersThenLinkLocalAndTheRestNamed) {
    // A laptop with tunnels and link-local leftovers that sort before its two LANs.
    std::vector<Ipv4Address> addresses = Numbered("100.64.0.", 11);
    for (const Ipv4Address address : Numbered("169.254.7.", 9))
        addresses.push_back(address);
    // The LANs go last, so a choice that simply took the first addresses would drop them.
    addresses.insert(addresses.end(), {Ip("172.20.1.10"), Ip("192.168.5.1")});
    const SearchAdapterChoice choice = ChooseSearchAdapters(addresses);
    std::vector<Ipv4Address> chosen = Numbered("100.64.0.", 11);
    chosen.insert(chosen.end(), {Ip("169.254.7.1"), Ip("169.254.7.2"), Ip("169.254.7.3"), Ip("172.20.1.10"),
                                 Ip("192.168.5.1")});
    EXPECT_EQ(choice.chosen, chosen);
    EXPECT_EQ(choice.leftOut,
              (std::vector<Ipv4Address>{Ip("169.254.7.4"), Ip("169.254.7.5"), Ip("169.254.7.6"),
                                        Ip("169.254.7.7"), Ip("169.254.7.8"), Ip("169.254.7.9")}));
}

TEST(ChooseSearchAdapters, UpToTheLimitEveryAddressOnceInTheGivenOrder) {
    std::vector<Ipv4Address> addresses = Numbered("169.254.0.", kMaxSearchAdapters);
    // A repeat of the first address beyond the limit is dropped rather than counted as left out,
    // so leftOut stays empty.
    addresses.push_back(Ip("169.254.0.1"));
    const SearchAdapterChoice choice = ChooseSearchAdapters(addresses);
    EXPECT_EQ(choice.chosen, Numbered("169.254.0.", kMaxSearchAdapters));
    EXPECT_TRUE(choice.leftOut.empty());
}

// With mask 0xFFFFFF00 the first three octets must match; with a zero mask the expected answer is
// false even for the adapter's own address, where plain masking would match everything.
TEST(SubnetHolds, OnlyAnAddressOfTheAdaptersSubnetAndNeverWithoutAMask) {
    const struct {
        SearchedAdapter adapter;
        const char* device;
        bool holds;
    } cases[] = {
        {{Ip("192.168.1.10"), 0xFFFFFF00u}, "192.168.1.50", true},
        {{Ip("192.168.1.10"), 0xFFFFFF00u}, "192.168.2.50", false},
        {{Ip("10.77.0.1"), 0xFFFF0000u}, "10.77.6.50", true},
        {{Ip("10.77.0.1"), 0}, "10.77.0.1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubnetHolds(c.adapter, Ip(c.device)), c.holds)
            << c.adapter.address.text() << " " << c.device;
}

} // namespace
} // namespace zeltra
