/*
 * Checks GenerateDevices, which builds a requested count of simulated devices from a first IPv4
 * address and reports problems in an error string. The tests confirm that addresses run on
 * consecutively across octet boundaries and that MACs and names are all distinct. They also check
 * that every record passes the address_rules predicates, and that bad starts, zero counts and
 * ranges running past the unicast space are refused.
 */
#include "devsim/devices/address_rules.h"
#include "devsim/devices/device_generator.h"
#include "util/fixed_text.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace zeltra;
using namespace zeltra::devsim;

TEST(DeviceGenerator, ConsecutiveAddressesUniqueMacsAndAMixOfProducts) {
    const GeneratedDevices generated = GenerateDevices(300, "10.77.1.1");
    ASSERT_EQ(generated.error, "");
    ASSERT_EQ(generated.devices.size(), 300u);
    EXPECT_EQ(FieldText(generated.devices[0].record.ip), "10.77.1.1");
    EXPECT_EQ(FieldText(generated.devices[254].record.ip), "10.77.1.255");
    EXPECT_EQ(FieldText(generated.devices[255].record.ip), "10.77.2.0");
    EXPECT_EQ(FieldText(generated.devices[299].record.ip), "10.77.2.44");

    std::set<std::string> macs;
    std::set<std::string> names;
    std::set<std::string> projects;
    for (const SimDevice& device : generated.devices) {
        const tComUnitInfo& r = device.record;
        EXPECT_TRUE(IsMacAddress(FieldText(r.mac))) << r.mac;
        EXPECT_TRUE(IsNetmask(FieldText(r.netmask))) << r.netmask;
        // IsHostAddressIn is given each generated gateway with its netmask and must accept every
        // pair.
        EXPECT_TRUE(IsHostAddressIn(FieldText(r.gateway), FieldText(r.netmask))) << r.gateway;
        EXPECT_EQ(FieldText(r.vendor), "Brevane");
        EXPECT_EQ(FieldText(r.idpw), "1");
        EXPECT_EQ(device.user, "Admin");
        EXPECT_EQ(device.password, "8642");
        macs.emplace(FieldText(r.mac));
        names.emplace(FieldText(r.name));
        projects.emplace(FieldText(r.proj));
    }
    EXPECT_EQ(macs.size(), 300u);
    EXPECT_EQ(names.size(), 300u);
    // Across 300 devices, all five product kinds appear and no others.
    EXPECT_EQ(projects, (std::set<std::string>{"MegaPixelCamera", "VideoServer", "NVR", "DVR", "VSS"}));
}

TEST(DeviceGenerator, MacsStayUniqueAcrossTheWholeRange) {
    // kMaxGeneratedDevices is the largest count tried here; a MAC set of the same size proves that
    // no MAC repeats even at that count.
    const GeneratedDevices generated = GenerateDevices(kMaxGeneratedDevices, "10.0.0.1");
    ASSERT_EQ(generated.error, "");
    std::set<std::string> macs;
    for (const SimDevice& device : generated.devices)
        macs.emplace(FieldText(device.record.mac));
    EXPECT_EQ(macs.size(), static_cast<std::size_t>(kMaxGeneratedDevices));
}

TEST(DeviceGenerator, RefusesBadStartAndRangesRunningOutOfAddresses) {
    EXPECT_NE(GenerateDevices(3, "10.77.1").error.find("--first-ip \"10.77.1\" is not an IPv4 host address"),
              std::string::npos);
    EXPECT_NE(GenerateDevices(3, "223.255.255.254").error.find("run out of unicast addresses"),
              std::string::npos);
    EXPECT_EQ(GenerateDevices(2, "223.255.255.254").error, "");
    // A count of zero is refused as well.
    EXPECT_NE(GenerateDevices(0, "10.0.0.1").error, "");
}
