// The strict address rule for what users type, beside the classic one kept for device records.

#include "net/ipv4.h"

#include <gtest/gtest.h>
#include <optional>

namespace zeltra {
namespace {

TEST(UserAddress, OnlyFourPlainDecimalOctetsParse) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> address;
    } cases[] = {
        {"10.77.0.2", 0x0A4D0002u},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"192.168.100.1", 0xC0A86401u},
        {"010.077.0.002", std::nullopt}, // octal to the classic parser
        {"00.1.2.3", std::nullopt},
        {"1.2.3", std::nullopt}, // 1.2.0.3 to the classic parser
        {"167772162", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..2.3", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        {"10.77.0.2 junk", std::nullopt},
        {"10.77.0.2junk", std::nullopt},
        {" 10.77.0.2", std::nullopt},
        {"10.77.0.2 ", std::nullopt},
        {"10.77.0.2\n", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"1.2.3.1000", std::nullopt},
        {"0x0A.1.2.3", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseUserIPv4(c.text), c.address) << '"' << c.text << '"';
}

TEST(UserAddress, AHostIsNeverTheLimitedBroadcast) {
    EXPECT_TRUE(IsUserHostAddress("10.77.0.2"));
    EXPECT_TRUE(IsUserHostAddress("0.0.0.0"));
    EXPECT_FALSE(IsUserHostAddress("255.255.255.255"));
    EXPECT_FALSE(IsUserHostAddress("010.077.0.002"));
}

TEST(ClassicAddress, DeviceRecordsKeepTheSystemRules) {
    // Device text is not user input: the record's fields follow the classic parser, short forms included.
    EXPECT_EQ(ParseIPv4("010.077.0.002"), 0x083F0002u);
    EXPECT_EQ(ParseIPv4("1.2.3"), 0x01020003u);
    EXPECT_EQ(ParseIPv4("255.255.255.255"), std::nullopt);
}

TEST(AddressValue, EachSourceKeepsItsRuleAndTheValueItsText) {
    EXPECT_EQ(Ipv4Address::FromUserText("192.168.1.20"), Ipv4Address(0xC0A80114u));
    EXPECT_EQ(Ipv4Address::FromUserText("1.2.3"), std::nullopt);
    EXPECT_EQ(Ipv4Address::FromDeviceText("1.2.3"), Ipv4Address(0x01020003u));
    EXPECT_EQ(Ipv4Address::FromDeviceText(std::string_view("1.2.3.4\0junk", 12)), std::nullopt);
    EXPECT_EQ(Ipv4Address::FromDeviceText("255.255.255.255"), std::nullopt);
    EXPECT_EQ(Ipv4Address::FromDeviceText("010.077.0.002")->text(), "8.63.0.2");
    EXPECT_TRUE(Ipv4Address::FromUserText("255.255.255.255")->isLimitedBroadcast());
    EXPECT_TRUE(Ipv4Address().isUnspecified());
    EXPECT_LT(Ipv4Address(0x0A000002u), Ipv4Address(0x0A00000Au)); // by number, not as text sorts
}

} // namespace
} // namespace zeltra
