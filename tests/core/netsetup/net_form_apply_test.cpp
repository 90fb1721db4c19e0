// What Apply of the single-device dialog decides before anything is sent, the record it sends, and how
// the device's replies are judged.

#include "../discovery/fake_channel.h"
#include "discovery/wire.h"
#include "ip_literal.h"
#include "netsetup/net_form_apply.h"
#include "netsetup/set_network_send.h"
#include "util/fixed_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zeltra {
namespace {

TEST(CheckNetFormFields, RefusalsInTheirOrder) {
    // An empty refusal means the fields are accepted.
    const struct {
        NetFormFields fields;
        std::optional<std::string> refusal;
    } cases[] = {
        {{"192.168.1.10", "192.168.1.1", "255.255.255.0", "8.8.8.8", AddressMode::Static}, std::nullopt},
        {{"192.168.1.10", "192.168.1.1", "255.255.255", "", AddressMode::Static}, "Invalid Netmask."},
        {{"192.168.1.10", "192.168.1.1", "255.255.256.0", "", AddressMode::Static}, "Invalid Netmask."},
        {{"192.168.1.10", "192.168.1.1", "0.0.0.0", "", AddressMode::Dhcp}, "Invalid Netmask."},
        {{"192.168.1.10", "192.168.1.1", "255.255.255.250", "", AddressMode::Static}, "Invalid Netmask."},
        // Only the fourth octets are compared here.
        {{"192.168.1.10", "192.168.2.1", "255.255.255.0", "", AddressMode::Static}, std::nullopt},
        {{"192.168.1.10", "192.168.1.200", "255.255.255.128", "", AddressMode::Static}, "Invalid Netmask."},
        {{"192.168.1.255", "192.168.1.1", "255.255.255.0", "", AddressMode::Static},
         "Invalid IP Address - [192.168.1.255]"},
        {{"192.168.0.255", "192.168.1.1", "255.255.0.0", "", AddressMode::Static}, std::nullopt},
        // DHCP ignores the address: a device on its subnet's edge address may take it.
        {{"192.168.1.255", "192.168.1.1", "255.255.255.0", "", AddressMode::Dhcp}, std::nullopt},
        {{"192.168.1.0", "192.168.1.0", "255.255.255.0", "", AddressMode::Dhcp}, std::nullopt},
        {{"192.168.1.10", "192.168.1.1", "255.255.255.0", "", AddressMode::None},
         "Please specify the network type first."},
    };
    for (const auto& c : cases) {
        const auto refusal = CheckNetFormFields(c.fields, "IP Address");
        // The assert stops the case before the refusal is dereferenced when only one side has a
        // value; the streamed address and netmask tell which row failed.
        ASSERT_EQ(refusal.has_value(), c.refusal.has_value()) << c.fields.ip << ' ' << c.fields.netmask;
        if (refusal) {
            EXPECT_EQ(refusal->text, *c.refusal);
        }
    }
    // The refusal for a missing network type carries the warning caption, like the shape refusals.
    EXPECT_EQ(CheckNetFormFields({"1.1.1.1", "1.1.1.1", "255.0.0.0", "", AddressMode::None}, "IP")->caption,
              ItemStringEntry::Warning);
}

// Fields are checked in the order IP, gateway, DNS, and only the first bad one is reported: in the
// last row both the IP and the gateway are malformed, yet the IP is named. A leading zero ("010")
// and an empty DNS are refused even under DHCP. The netmask is not looked at here.
TEST(CheckAddressShapes, EachFieldFourDecimalsUpTo255) {
    // Each title fills "Invalid <title> - [<text>]" for its own field.
    const AddressFieldTitles titles{"IP Address", "Gateway", "DNS"};
    const struct {
        NetFormFields fields;
        std::optional<std::string> refusal;
    } cases[] = {
        {{"10.77.1.25", "10.77.1.1", "", "0.0.0.0", AddressMode::Dhcp}, std::nullopt},
        {{"10.77.1.256", "10.77.1.1", "", "10.77.1.1", AddressMode::Static},
         "Invalid IP Address - [10.77.1.256]"},
        {{"10.77.1.25", "10.77.1", "", "10.77.1.1", AddressMode::Static}, "Invalid Gateway - [10.77.1]"},
        {{"10.77.1.25", "10.77.1.1", "", "010.77.1.1", AddressMode::Static}, "Invalid DNS - [010.77.1.1]"},
        {{"10.77.1.25", "10.77.1.1", "", "", AddressMode::Dhcp}, "Invalid DNS - []"},
        {{"10.77.1.25.", "1.2.3.4.5", "", "", AddressMode::Static}, "Invalid IP Address - [10.77.1.25.]"},
    };
    for (const auto& c : cases) {
        const auto refusal = CheckAddressShapes(c.fields, titles);
        ASSERT_EQ(refusal.has_value(), c.refusal.has_value()) << c.fields.ip << ' ' << c.fields.gateway;
        if (refusal) {
            EXPECT_EQ(refusal->text, *c.refusal);
            // Every shape refusal carries the warning caption.
            EXPECT_EQ(refusal->caption, ItemStringEntry::Warning);
        }
    }
}

// NetFormCommand takes the model, name and MAC from the listed device and the addresses from the
// form. It removes commas from the model and name but keeps their spaces. The DHCP mode becomes
// the note "dhcp". User and password are joined by a colon, so empty credentials still give ":".
TEST(NetFormCommand, RecordFromDeviceAndForm) {
    tComUnitInfo device{};
    CopyText(device.model, "Cam,A");
    CopyText(device.name, "Front, door");
    CopyText(device.ip, "10.0.0.5");
    CopyText(device.mac, "00:11:22:33:44:55");
    CopyText(device.vendor, "Brevane");
    CopyText(device.trigger_port, "80");
    const NetFormFields fields{"10.0.0.6", "10.0.0.1", "255.0.0.0", "10.0.0.2", AddressMode::Dhcp};

    // The last two arguments are the user and the password, both empty here.
    const tComUnitInfo command = NetFormCommand(device, fields, "", "");
    EXPECT_EQ(FieldText(command.model), "CamA");
    EXPECT_EQ(FieldText(command.name), "Front door");
    EXPECT_EQ(FieldText(command.ip), "10.0.0.6");
    EXPECT_EQ(FieldText(command.netmask), "255.0.0.0");
    EXPECT_EQ(FieldText(command.gateway), "10.0.0.1");
    EXPECT_EQ(FieldText(command.dns), "10.0.0.2");
    EXPECT_EQ(FieldText(command.mac), "00:11:22:33:44:55");
    EXPECT_EQ(FieldText(command.note), "dhcp");
    EXPECT_EQ(FieldText(command.idpw), ":");
    EXPECT_EQ(FieldText(NetFormCommand(device, fields, "Admin", "8642").idpw), "Admin:8642");
}

TEST(HasAddressConflict, OwnAddressIsNoConflict) {
    DeviceList devices;
    tComUnitInfo a{};
    tComUnitInfo b{};
    CopyText(a.ip, "10.0.0.5");
    CopyText(b.ip, "10.0.0.6");
    devices.append(a);
    devices.append(b);
    EXPECT_FALSE(HasAddressConflict(devices, "10.0.0.5", "10.0.0.5"));
    EXPECT_TRUE(HasAddressConflict(devices, "10.0.0.6", "10.0.0.5"));
    EXPECT_FALSE(HasAddressConflict(devices, "10.0.0.7", "10.0.0.5"));
}

// A reply changes the outcome only when one of its comma-separated fields is exactly ErrorIDPW or
// ErrorCmd and other whole fields equal the device's address and MAC, in any position. Otherwise
// the current outcome is returned unchanged. A reply laid out as a full device record is not taken
// as an error, even with ErrorIDPW among its fields and the device's address and MAC present. An
// empty reply keeps the current outcome.
TEST(JudgeSetNetworkReply, OnlyErrorsAboutTheDevice) {
    constexpr auto kSent = SetNetworkOutcome::Sent;
    const struct {
        const char* reply;
        SetNetworkOutcome current;
        SetNetworkOutcome judged;
    } cases[] = {
        {"Brevane,ErrorIDPW,10.0.0.5,00:11", kSent, SetNetworkOutcome::CredentialsRefused},
        {"Brevane,ErrorCmd,10.0.0.5,00:11", kSent, SetNetworkOutcome::CommandRefused},
        {"Brevane,ErrorIDPW,10.0.0.6,00:11", kSent, kSent},                                // another address
        {"Brevane,ErrorIDPW,10.0.0.5,00:12", kSent, kSent},                                // another MAC
        {"Brevane,ErrorCmd,10.0.0.5,00:11\r\n", kSent, SetNetworkOutcome::CommandRefused}, // a line end
        // Whole fields only: a twin whose address starts with the device's, a longer MAC, the texts
        // anywhere else in a reply forged by another host.
        {"Brevane,ErrorIDPW,10.0.0.55,00:11", kSent, kSent},
        {"Brevane,ErrorIDPW,10.0.0.5,00:11:22", kSent, kSent},
        // Devices that order the fields otherwise, or add some.
        {"Brevane,ErrorIDPW,00:11,10.0.0.5", kSent, SetNetworkOutcome::CredentialsRefused},
        {"ErrorCmd,00:11,10.0.0.5,Brevane", kSent, SetNetworkOutcome::CommandRefused},
        {"Brevane,10.0.0.5,ErrorCmd,00:11,10.0.0.77,255.255.255.0", kSent, SetNetworkOutcome::CommandRefused},
        {"Brevane,ErrorIDPW,10.0.0.9,00:99,10.0.0.5,00:11", kSent, SetNetworkOutcome::CredentialsRefused},
        {"Brevane,ErrorIDPW,00:11,10.0.0.55", kSent, kSent},
        {"Brevane,NoErrorIDPW,10.0.0.5,00:11", kSent, kSent},
        {"Brevane,01,ErrorIDPW,P,10.0.0.5,80,255.0.0.0,,,00:11,,static", kSent, kSent},
        {"Brevane,01,Cam,P,N,10.0.0.9,80,255.0.0.0,,,00:11,,static,0", SetNetworkOutcome::CommandRefused,
         SetNetworkOutcome::CommandRefused}, // a record changes nothing
        {"Brevane,ErrorCmd,10.0.0.5,00:11", SetNetworkOutcome::CredentialsRefused,
         SetNetworkOutcome::CommandRefused}, // a later reply replaces
        {"", kSent, kSent},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeSetNetworkReply(c.reply, "10.0.0.5", "00:11", c.current), c.judged) << c.reply;
    // Devices match a MAC whatever the case of its letters.
    EXPECT_EQ(JudgeSetNetworkReply("Brevane,ErrorCmd,10.0.0.5,0A:BC", "10.0.0.5", "0a:bc", kSent),
              SetNetworkOutcome::CommandRefused);
}

// Before the real refusal arrive a reply whose address only begins with the device's, another
// device's record, and 6000 error replies that name no address. None of them sets the outcome or
// stops the receiving, so the refusal and the device's own record that come after them are still
// heard.
TEST(SetNetworkReplies, JunkNeitherDecidesNorEndsTheCollectionBeforeTheRefusal) {
    testing::FakeChannel channel;
    channel.queueDatagram(WireEncodeText("Brevane,ErrorIDPW,10.0.0.55,00:11:22:33:44:55")); // the prefix twin
    channel.queueDatagram(
        WireEncodeText("Brevane,01,Cam,P,N,10.0.0.9,80,255.0.0.0,,,00:11:22:33:44:99,,static"));
    for (int i = 0; i < 6000; ++i)
        channel.queueDatagram(WireEncodeText("Brevane,ErrorIDPW,junk"));
    channel.queueDatagram(WireEncodeText("Brevane,ErrorIDPW,10.0.0.5,00:11:22:33:44:55"));
    channel.queueDatagram(
        WireEncodeText("Brevane,01,Cam,P,N,10.0.0.5,80,255.0.0.0,,,00:11:22:33:44:55,,static"));
    std::vector<std::string> records;
    // The collector starts from Sent and appends to records each record reply that names this
    // device's address and MAC.
    SetNetworkReplies replies("10.0.0.5", "00:11:22:33:44:55", SetNetworkOutcome::Sent, &records);
    const int about = ReceiveCommandReplies(
        channel,
        [&replies](const std::uint8_t* decoded, std::size_t) {
            // The decoded datagram is read as a C string.
            return replies.hear(reinterpret_cast<const char*>(decoded));
        },
        channel.clock());
    // Two datagrams are about this device: its refusal and its record.
    EXPECT_EQ(about, 2);
    EXPECT_EQ(replies.outcome(), SetNetworkOutcome::CredentialsRefused);
    EXPECT_EQ(records, std::vector<std::string>{
                           "Brevane,01,Cam,P,N,10.0.0.5,80,255.0.0.0,,,00:11:22:33:44:55,,static"});
}

// The second argument is the adapter the device was heard on. Only a plain broadcast route takes
// that adapter's address. A route with a relay, or with relay text that could not be read, keeps
// its own local address, so unreadable text never becomes a broadcast from another adapter. With
// no adapter, as for a relay or UPnP row, the route's own address stays.
TEST(RouteFor, ABroadcastLeavesFromTheAdapterTheDeviceWasHeardOn) {
    // A route holds the local address, an optional relay address and the relay text that could not
    // be read, in that order.
    const SetNetworkRoute broadcast{Ip("10.0.0.5"), {}, {}};
    const SetNetworkRoute relay{Ip("10.0.0.5"), Ip("10.0.0.200"), {}};
    SetNetworkRoute unreadable{Ip("10.0.0.5"), {}, {}};
    // The port suffix makes the text no plain address, so it is kept as unreadable rather than
    // used as a relay.
    SetRelayText(unreadable, "10.0.0.200:8080");
    EXPECT_EQ(RouteFor(broadcast, Ip("192.168.1.10")).localAddress, Ip("192.168.1.10"));
    EXPECT_EQ(RouteFor(broadcast, std::nullopt).localAddress, Ip("10.0.0.5")); // a relay or UPnP row
    EXPECT_EQ(RouteFor(relay, Ip("192.168.1.10")).localAddress, Ip("10.0.0.5"));
    EXPECT_EQ(RouteFor(relay, Ip("192.168.1.10")).relayAddress, Ip("10.0.0.200"));
    EXPECT_EQ(RouteFor(unreadable, Ip("192.168.1.10")).localAddress, Ip("10.0.0.5"));
}

// The relay box's text is read as the command has always read it: a text that is no address must never
// turn into a broadcast, and no text is the broadcast.
TEST(SetRelayText, AnAddressARelayThatIsNoneOrNoRelay) {
    const struct {
        const char* text;
        std::optional<Ipv4Address> relay;
        const char* unreadable;
    } cases[] = {
        {"10.0.0.200", Ip("10.0.0.200"), ""},
        {"", std::nullopt, ""},
        {"10.1.2.3x", std::nullopt, "10.1.2.3x"},
        {"10.0.0.200:8080", std::nullopt, "10.0.0.200:8080"},
    };
    for (const auto& c : cases) {
        // The route starts with a relay and leftover text, so every row checks that SetRelayText
        // replaces both fields, not just one.
        SetNetworkRoute route{Ip("10.0.0.5"), Ip("10.9.9.9"), "left over"};
        SetRelayText(route, c.text);
        EXPECT_EQ(route.relayAddress, c.relay) << c.text;
        EXPECT_EQ(route.unreadableRelay, c.unreadable) << c.text;
    }
}

// Each outcome has its own report; the two-line reports split at the newline.
TEST(SetNetworkReportText, FourReports) {
    EXPECT_EQ(SetNetworkReportText(SetNetworkOutcome::Sent),
              "Control package sent.\nPlease try to re-search the device after one minute.");
    EXPECT_EQ(SetNetworkReportText(SetNetworkOutcome::CredentialsRefused),
              "Username or password Error.\nPlease check username & password.");
    EXPECT_EQ(SetNetworkReportText(SetNetworkOutcome::CommandRefused),
              "Control package Error.\nPlease check setting.");
    EXPECT_EQ(SetNetworkReportText(SetNetworkOutcome::SendFailed), "Failed to send the control package.");
}

} // namespace
} // namespace zeltra
