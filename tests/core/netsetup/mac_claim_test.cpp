// Which MACs the searched records hold under more than one device, and the warning that names them.

#include "netsetup/mac_claim.h"
#include "sample_device.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

// Only the address, gateway and MAC vary, so two records differ in a field only when one of them
// has its own gateway.
tComUnitInfo Record(const char* ip, const char* mac, const char* gateway = "10.0.0.1") {
    return DeviceRecord({.ip = ip, .gateway = gateway, .mac = mac});
}

// The MAC asked for is the first record's. A claim needs at least two differing records holding
// that MAC, matched without regard to letter case. It lists their addresses in list order and each
// address once, so the same address with another gateway still counts. Identical copies and an
// empty MAC give no claim.
TEST(SharedMacClaim, DifferentRecordsWithOneMac) {
    const struct {
        const char* name;
        std::vector<tComUnitInfo> records;
        std::vector<std::string> addresses; // empty: not shared
    } cases[] = {
        {"one record", {Record("10.0.0.5", "02:aa"), Record("10.0.0.6", "02:bb")}, {}},
        {"a decoy elsewhere, the MAC in other letters",
         {Record("10.0.0.9", "02:AA"), Record("10.0.0.6", "02:bb"), Record("10.0.0.5", "02:aa")},
         {"10.0.0.9", "10.0.0.5"}},
        {"one address, other fields",
         {Record("10.0.0.5", "02:aa"), Record("10.0.0.5", "02:aa", "10.0.0.254")},
         {"10.0.0.5"}},
        {"identical copies", {Record("10.0.0.5", "02:aa"), Record("10.0.0.5", "02:aa")}, {}},
        {"no MAC", {Record("10.0.0.5", ""), Record("10.0.0.6", "")}, {}},
    };
    for (const auto& c : cases) {
        DeviceList devices;
        for (const tComUnitInfo& record : c.records)
            devices.append(record);
        const std::string mac = c.records.front().mac;
        const auto claim = SharedMacClaim(devices, mac);
        ASSERT_EQ(claim.has_value(), !c.addresses.empty()) << c.name;
        if (claim) {
            EXPECT_EQ(claim->addresses, c.addresses) << c.name;
        }
    }
}

TEST(SharedMacClaim, AMacTheSearchSawDisputedIsShared) {
    DeviceList devices;
    devices.append(Record("10.0.0.5", "02:aa"));
    devices.append(Record("10.0.0.6", "02:bb"));
    // A MAC noted as disputed is shared even when only one record holds it. The note matches
    // "02:aa" in other letters, and MACs that were not noted stay unshared.
    devices.noteDisputedMac("02:AA"); // a copy of 10.0.0.5 with other fields was dropped
    const auto claim = SharedMacClaim(devices, "02:aa");
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->addresses, std::vector<std::string>{"10.0.0.5"});
    EXPECT_FALSE(SharedMacClaim(devices, "02:bb"));
    EXPECT_FALSE(SharedMacClaim(devices, "02:cc"));
}

TEST(SharedMacClaims, EachMacOnceAndTheWarningNamesEveryAddress) {
    DeviceList devices;
    for (const auto& record :
         {Record("10.0.0.5", "02:aa"), Record("10.0.0.9", "02:aa"), Record("10.0.0.6", "02:bb"),
          Record("10.0.0.7", "02:cc"), Record("10.0.0.8\x1b[2J", "02:CC")})
        devices.append(record);
    // "02:AA" repeats "02:aa" and yields no second claim, and "02:bb" is held by only one record.
    // So two claims remain.
    const std::vector<MacClaim> claims = SharedMacClaims(devices, {"02:aa", "02:bb", "02:AA", "02:cc"});
    ASSERT_EQ(claims.size(), 2u);
    // Each claim prints as "[mac - addresses]" under the heading, and a control byte in an address
    // is written out as the text \x1b.
    EXPECT_EQ(SharedMacText(claims), "Several devices answer with this MAC address: the settings could reach "
                                     "another device than the one meant.\n"
                                     "[02:aa - 10.0.0.5, 10.0.0.9]\n"
                                     "[02:cc - 10.0.0.7, 10.0.0.8\\x1b[2J]");

    // Only kListedMacClaims claims are listed, then a closing "...". The newline count is
    // therefore one after the heading, one between each pair of listed claims and one before
    // "...".
    const std::vector<MacClaim> many(kListedMacClaims + 3, claims.front());
    const std::string text = SharedMacText(many);
    EXPECT_EQ(text.substr(text.size() - 4), "\n...");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(kListedMacClaims) + 1);
}

} // namespace
} // namespace zeltra
