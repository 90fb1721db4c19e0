/*
 * Exercises the per-device helpers: FormatDeviceReply turns a record into the comma-separated
 * search reply, CredentialDigest and WantsCredentials cover the account check, and SearchAnswers
 * picks which devices answer a given search pass at a given time. The round-trip test feeds a
 * reply through the same wire encoding and DM_ParsePacket that the client uses, comparing field by
 * field. The simulator and the client must therefore agree on field order.
 */
#include "devsim/devices/device_generator.h"
#include "devsim/devices/sim_device.h"
#include "devsim/discovery/device_answer.h"
#include "discovery/device_facts.h"
#include "discovery/packet.h"
#include "discovery/wire.h"
#include "util/fixed_text.h"
#include "util/md5.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace zeltra;
using namespace zeltra::devsim;

namespace {
SimDevice Generated(int index) {
    return MakeGeneratedDevice(index, 0x0A4D0101u + static_cast<std::uint32_t>(index));
}
} // namespace

// Fields appear in record order, with the plain idpw flag as the last one.
TEST(SimDevice, ReplyTextCarriesThePlainIdpwFlagLast) {
    EXPECT_EQ(FormatDeviceReply(Generated(0).record),
              "Brevane,01,MP-2130,MegaPixelCamera,SIM-00001,10.77.1.1,80,"
              "255.255.0.0,10.77.0.1,10.77.0.1,02:5A:45:00:00:01,eth0,static,1");
}

TEST(SimDevice, ReplyRoundTripsThroughTheProgramsDatagramDecoding) {
    for (int index : {0, 1, 2, 3, 4, 5}) {
        SimDevice device = Generated(index);
        CopyText(device.record.vendor, "OtherVendor");
        // Alternating "0" and "1" takes both flag values through the parser.
        CopyText(device.record.idpw, index % 2 ? "0" : "1");
        const std::string wire = WireEncodeText(FormatDeviceReply(device.record));
        const std::string plain = WireDecodeText(wire, kDatagramDecodeLimit);
        tComUnitInfo parsed{};
        ASSERT_EQ(DM_ParsePacket(plain.c_str(), &parsed), kFlagDeviceInfo) << plain;
        // Comparing every field by index through ComUnitField catches a field that was shifted or
        // dropped.
        for (int field = 0; field < kComUnitFieldCount; ++field)
            EXPECT_STREQ(ComUnitField(parsed, field), ComUnitField(device.record, field))
                << kComUnitFieldNames[field] << " of device " << index;
    }
}

TEST(SimDevice, CredentialDigestCoversUserColonPassword) {
    SimDevice device = Generated(0);
    // The digest is the MD5 hex of the user, a colon and the password.
    EXPECT_EQ(CredentialDigest(device), Md5Hex("Admin:8642"));
    device.password.clear();
    // An empty password still keeps the colon in the hashed text.
    EXPECT_EQ(CredentialDigest(device), Md5Hex("Admin:"));
    // WantsCredentials follows the idpw text: "1" wants credentials, "0" does not.
    EXPECT_TRUE(WantsCredentials(device.record));
    CopyText(device.record.idpw, "0");
    EXPECT_FALSE(WantsCredentials(device.record));
}

TEST(SimDevice, SearchAnswersLeaveOutSilentRebootingAndSecondPassRefusers) {
    const auto now = std::chrono::steady_clock::now();
    // Device 0 is plain, 1 is silent, 2 answers the first pass only, 3 has its own jitter, and 4
    // is rebooting for one more second.
    std::vector<SimDevice> devices = {Generated(0), Generated(1), Generated(2), Generated(3), Generated(4)};
    devices[1].silent = true;
    devices[2].answerBothPasses = false;
    devices[3].replyJitterMs = 30;
    devices[4].rebootingUntil = now + std::chrono::seconds(1);

    const std::vector<DeviceAnswer> first = SearchAnswers(devices, 0, now);
    // The silent and rebooting devices drop out, leaving devices 0, 2 and 3 in input order; the
    // third answer carries device 3's jitter.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].text, FormatDeviceReply(devices[0].record));
    EXPECT_EQ(first[1].text, FormatDeviceReply(devices[2].record));
    EXPECT_EQ(first[2].replyJitterMs, 30);
    EXPECT_FALSE(first[0].replyJitterMs);

    const std::vector<DeviceAnswer> second = SearchAnswers(devices, 1, now);
    // In pass 1, device 2 drops out too, leaving devices 0 and 3.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].text, FormatDeviceReply(devices[3].record));

    // Back from its restart, the device answers again.
    EXPECT_EQ(SearchAnswers(devices, 0, now + std::chrono::seconds(1)).size(), 4u);
}
