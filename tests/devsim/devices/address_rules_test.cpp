/*
 * Checks the text validators for IPv4 dotted quads, host addresses, netmasks, hosts inside a
 * subnet, optional server addresses and colon-separated MAC addresses, with each case showing
 * which strings are accepted and which are refused.
 */
#include "devsim/devices/address_rules.h"

#include <gtest/gtest.h>

using namespace zeltra::devsim;

TEST(AddressRules, DottedQuadTakesOnlyTheFullDecimalForm) {
    // Octets 10, 77, 1 and 2 are 0x0A, 0x4D, 0x01 and 0x02, packed with the first octet highest.
    EXPECT_EQ(ParseDottedQuad("10.77.1.2"), 0x0A4D0102u);
    for (const char* text :
         {"10.5", "1.2.3.4.5", "256.1.1.1", "", " 1.2.3.4", "1.2.3.4 ", "0x1.2.3.4", "1..2.3"})
        EXPECT_FALSE(ParseDottedQuad(text)) << text;
}

TEST(AddressRules, HostAddressExcludesThisNetworkMulticastAndBroadcast) {
    EXPECT_TRUE(IsHostAddress("10.77.1.1"));
    // Loopback counts as a host, while 0.x, 224.x, 240.x and the all-ones broadcast are refused,
    // and a three-part text fails to parse.
    EXPECT_TRUE(IsHostAddress("127.0.0.11"));
    for (const char* text : {"0.1.2.3", "224.0.0.1", "240.0.0.1", "255.255.255.255", "10.77.1"})
        EXPECT_FALSE(IsHostAddress(text)) << text;
}

TEST(AddressRules, NetmaskNeedsContiguousOnes) {
    for (const char* text :
         {"255.255.255.0", "255.255.0.0", "255.255.255.252", "255.255.255.255", "128.0.0.0"})
        EXPECT_TRUE(IsNetmask(text)) << text;
    for (const char* text : {"0.0.0.0", "255.0.255.0", "255.255.255.1", "255.255.0", "abc"})
        EXPECT_FALSE(IsNetmask(text)) << text;
}

TEST(AddressRules, HostAddressInSubnetIsNeitherNetworkNorBroadcast) {
    EXPECT_TRUE(IsHostAddressIn("10.77.0.1", "255.255.0.0"));
    EXPECT_TRUE(IsHostAddressIn("10.77.1.0", "255.255.0.0")); // inside a /16, .0 is an ordinary host
    EXPECT_FALSE(IsHostAddressIn("10.77.0.0", "255.255.0.0"));
    EXPECT_FALSE(IsHostAddressIn("10.77.255.255", "255.255.0.0"));
    EXPECT_TRUE(IsHostAddressIn("10.0.0.0", "255.255.255.254")); // a /31 has no network address
    EXPECT_FALSE(IsHostAddressIn("10.0.0.5", "255.0.255.0"));
}

TEST(AddressRules, ServerAddressMayBeNone) {
    EXPECT_TRUE(IsOptionalServerAddress("0.0.0.0"));
    EXPECT_TRUE(IsOptionalServerAddress("10.77.0.1"));
    EXPECT_FALSE(IsOptionalServerAddress("dns.example"));
    EXPECT_FALSE(IsOptionalServerAddress(" "));
}

TEST(AddressRules, MacIsSixHexPairsWithColons) {
    EXPECT_TRUE(IsMacAddress("02:5A:45:00:10:01"));
    EXPECT_TRUE(IsMacAddress("02:5a:45:0f:10:01"));
    for (const char* text : {"02-5A-45-00-10-01", "02:5A:45:00:10", "02:5A:45:00:10:01:02",
                             "G2:5A:45:00:10:01", "025A:45:00:10:01:"})
        EXPECT_FALSE(IsMacAddress(text)) << text;
}
