/*
 * Tests HandleSetNetwork, which takes a set-network packet, finds the devices in a SimDeviceSet by
 * MAC and returns the answers to send. The fixture builds three generated devices, formats
 * commands with FormatRecordPacket and reads state back through snapshot. Unknown MACs and silent
 * devices get no answer. For the other devices, credentials are checked before the command: wrong
 * ones give ErrorIDPW, and a bad command then gives ErrorCmd. Only a fully valid command changes
 * the record, and it is answered with the new record.
 */
#include "devsim/devices/device_generator.h"
#include "devsim/discovery/set_network.h"
#include "discovery/packet.h"
#include "util/fixed_text.h"

#include <gtest/gtest.h>
#include <string>

using namespace zeltra;
using namespace zeltra::devsim;

namespace {

// Device 0 wants credentials (Admin / 8642), device 1 does not, device 2 is silent.
class SetNetwork : public ::testing::Test {
protected:
    SetNetwork() : m_devices(MakeDevices()) {}

    static std::vector<SimDevice> MakeDevices() {
        std::vector<SimDevice> devices;
        devices.reserve(3);
        for (int i = 0; i < 3; ++i)
            devices.push_back(MakeGeneratedDevice(i, 0x0A4D0101u + static_cast<std::uint32_t>(i)));
        // An idpw of "0" turns off credentials for device 1.
        CopyText(devices[1].record.idpw, "0");
        devices[2].silent = true;
        return devices;
    }

    // Reads from a fresh snapshot, so each call sees the changes made by earlier commands.
    tComUnitInfo record(int index) const {
        return m_devices.snapshot()[static_cast<std::size_t>(index)].record;
    }

    // A static-address command for device index as the network setup dialog fills it.
    tComUnitInfo command(int index, const char* credentials = "Admin:8642") const {
        // Starting from the current record keeps the MAC and any untouched fields matching the
        // device.
        tComUnitInfo c = record(index);
        CopyText(c.ip, "10.77.9.9");
        CopyText(c.netmask, "255.255.255.0");
        CopyText(c.gateway, "10.77.9.1");
        CopyText(c.dns, "10.77.9.2");
        CopyText(c.name, "Renamed");
        CopyText(c.note, "static");
        // In a command, idpw carries the credential text rather than the flag.
        CopyText(c.idpw, credentials);
        return c;
    }

    std::vector<DeviceAnswer> send(const tComUnitInfo& c) {
        return HandleSetNetwork(m_devices, FormatRecordPacket(kFlagSetNetwork, c));
    }

    // The error reply is a fixed vendor name, the error word, then the device's IP and MAC, all
    // comma-separated.
    static std::string errorText(const char* error, const tComUnitInfo& r) {
        return std::string("Brevane,") + error + "," + r.ip + "," + r.mac;
    }

    SimDeviceSet m_devices;
};

} // namespace

TEST_F(SetNetwork, RightCredentialsApplyTheSettingsAndAnswerTheNewRecord) {
    const std::vector<DeviceAnswer> answers = send(command(0));
    ASSERT_EQ(answers.size(), 1u);
    tComUnitInfo reply{};
    ASSERT_EQ(DM_ParsePacket(answers[0].text.c_str(), &reply), kFlagDeviceInfo) << answers[0].text;
    EXPECT_STREQ(reply.ip, "10.77.9.9");
    EXPECT_STREQ(reply.netmask, "255.255.255.0");
    EXPECT_STREQ(reply.gateway, "10.77.9.1");
    EXPECT_STREQ(reply.dns, "10.77.9.2");
    EXPECT_STREQ(reply.name, "Renamed");
    // The reply's idpw is the flag again, "1" for this device, not the credential text that was
    // sent.
    EXPECT_STREQ(reply.idpw, "1");

    const tComUnitInfo now = record(0);
    EXPECT_STREQ(now.ip, "10.77.9.9");
    EXPECT_STREQ(now.note, "static");
    EXPECT_STREQ(record(1).ip, "10.77.1.2"); // the other devices keep theirs
}

TEST_F(SetNetwork, WrongCredentialsAnswerErrorIdpwWithTheOldAddressAndChangeNothing) {
    const tComUnitInfo before = record(0);
    // Covers a wrong password, a wrong-case user, both parts empty and a trailing space, so
    // credentials must match exactly.
    for (const char* credentials : {"Admin:wrong", "admin:8642", ":", "Admin:8642 "}) {
        const std::vector<DeviceAnswer> answers = send(command(0, credentials));
        ASSERT_EQ(answers.size(), 1u) << credentials;
        // The error carries the old address, since nothing was changed.
        EXPECT_EQ(answers[0].text, errorText("ErrorIDPW", before)) << credentials;
    }
    EXPECT_STREQ(record(0).ip, before.ip);
    EXPECT_STREQ(record(0).name, before.name);
}

// A note of "manual" is itself a bad command, yet with wrong credentials the answer is ErrorIDPW,
// so credentials are checked first. Sending twice also shows that a refused command can be
// repeated with the same result.
TEST_F(SetNetwork, CredentialsAreCheckedBeforeTheCommand) {
    tComUnitInfo c = command(0, "Admin:wrong");
    CopyText(c.note, "manual");
    ASSERT_EQ(send(c).size(), 1u);
    EXPECT_EQ(send(c)[0].text, errorText("ErrorIDPW", record(0)));
}

// Device 1 has idpw "0" and accepts ":", an empty user and an empty password.
TEST_F(SetNetwork, DeviceWithoutCredentialsTakesTheEmptyAccountsDigest) {
    const std::vector<DeviceAnswer> answers = send(command(1, ":"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_STREQ(record(1).ip, "10.77.9.9");
}

TEST_F(SetNetwork, MalformedCommandsAnswerErrorCmdAndChangeNothing) {
    // Each case spoils one field of an otherwise valid command that has the right credentials.
    const tComUnitInfo before = record(0);
    const struct {
        const char* what;
        void (*spoil)(tComUnitInfo&);
    } cases[] = {
        {"unknown mode", [](tComUnitInfo& c) { CopyText(c.note, "manual"); }},
        {"mode in capitals", [](tComUnitInfo& c) { CopyText(c.note, "STATIC"); }},
        {"short address form", [](tComUnitInfo& c) { CopyText(c.ip, "10.77.9"); }},
        {"network address", [](tComUnitInfo& c) { CopyText(c.ip, "10.77.9.0"); }},
        {"broadcast address", [](tComUnitInfo& c) { CopyText(c.ip, "10.77.9.255"); }},
        {"multicast address", [](tComUnitInfo& c) { CopyText(c.ip, "224.0.0.9"); }},
        {"non-contiguous netmask", [](tComUnitInfo& c) { CopyText(c.netmask, "255.0.255.0"); }},
        {"gateway out of range", [](tComUnitInfo& c) { CopyText(c.gateway, "300.1.1.1"); }},
        {"dns name", [](tComUnitInfo& c) { CopyText(c.dns, "dns.example"); }},
        {"empty gateway", [](tComUnitInfo& c) { CopyText(c.gateway, ""); }},
        {"eznet with bad netmask",
         [](tComUnitInfo& c) {
             // Pairs eznet with a non-contiguous netmask; the mode check is case-sensitive, as the
             // STATIC case above shows.
             CopyText(c.note, "eznet");
             CopyText(c.netmask, "255.255.255.1");
         }},
    };
    // A fresh command for each case keeps one spoilt field from carrying over into the next.
    for (const auto& c : cases) {
        tComUnitInfo spoilt = command(0);
        c.spoil(spoilt);
        const std::vector<DeviceAnswer> answers = send(spoilt);
        ASSERT_EQ(answers.size(), 1u) << c.what;
        // The credentials are right, so the refusal must be ErrorCmd with the old address.
        EXPECT_EQ(answers[0].text, errorText("ErrorCmd", before)) << c.what;
        EXPECT_STREQ(record(0).ip, before.ip) << c.what;
        EXPECT_STREQ(record(0).name, before.name) << c.what;
    }
}

TEST_F(SetNetwork, ADeviceSwitchedToRefuseAnswersErrorCmdAfterTheCredentials) {
    // update runs the lambda on the stored devices, changing device 0 in place.
    m_devices.update([](std::vector<SimDevice>& all) { all[0].refusesSetNetwork = true; });
    const tComUnitInfo before = record(0);
    // Even on a refusing device, wrong credentials still give ErrorIDPW first.
    EXPECT_EQ(send(command(0, "Admin:wrong"))[0].text, errorText("ErrorIDPW", before));
    EXPECT_EQ(send(command(0))[0].text, errorText("ErrorCmd", before));
    EXPECT_STREQ(record(0).ip, before.ip);
}

// In dhcp mode the reply keeps the device's address and netmask, while other fields such as the
// name are still taken from the command.
TEST_F(SetNetwork, DhcpKeepsTheAddressAndIgnoresTheCommandsAddresses) {
    const tComUnitInfo before = record(0);
    tComUnitInfo c = command(0);
    CopyText(c.note, "dhcp");
    CopyText(c.netmask, "0.0.0.0"); // what a device fresh from DHCP may report
    const std::vector<DeviceAnswer> answers = send(c);
    ASSERT_EQ(answers.size(), 1u);
    tComUnitInfo reply{};
    ASSERT_EQ(DM_ParsePacket(answers[0].text.c_str(), &reply), kFlagDeviceInfo);
    EXPECT_STREQ(reply.ip, before.ip);
    EXPECT_STREQ(reply.netmask, before.netmask);
    EXPECT_STREQ(reply.note, "dhcp");
    EXPECT_STREQ(reply.name, "Renamed");
}

// An empty name goes over the wire as a space and is stored back as empty.
TEST_F(SetNetwork, EmptyNameArrivesAsASpaceAndIsStoredEmpty) {
    tComUnitInfo c = command(0);
    CopyText(c.name, "");
    ASSERT_EQ(send(c).size(), 1u);
    EXPECT_STREQ(record(0).name, "");
}

TEST_F(SetNetwork, MacIsMatchedWithoutRegardToCase) {
    tComUnitInfo c = command(0);
    // A lower-case MAC still finds the device whose MAC is stored in upper case.
    CopyText(c.mac, "02:5a:45:00:00:01");
    ASSERT_EQ(send(c).size(), 1u);
    EXPECT_STREQ(record(0).ip, "10.77.9.9");
}

TEST_F(SetNetwork, UnknownMacAndSilentDevicesGetNoAnswer) {
    tComUnitInfo unknown = command(0);
    CopyText(unknown.mac, "02:5A:45:FF:FF:FF");
    // An unknown MAC gets no answer and leaves every record unchanged.
    EXPECT_TRUE(send(unknown).empty());
    EXPECT_STREQ(record(0).ip, "10.77.1.1");

    // Silent device 2 gets nothing, even with valid credentials.
    EXPECT_TRUE(send(command(2)).empty());
    EXPECT_STREQ(record(2).ip, "10.77.1.3");
}

TEST_F(SetNetwork, EveryDeviceWithTheMacAnswers) {
    // Copies device 0's MAC onto device 1, so one command reaches both and each answers once.
    m_devices.update([](std::vector<SimDevice>& all) { CopyText(all[1].record.mac, all[0].record.mac); });
    EXPECT_EQ(send(command(0)).size(), 2u);
}
