// The simulator's relay page and UPnP devices as the program reads them: the page through the program's
// own page parsers, the descriptions through its description parser, and which searches are answered.

#include "devsim/device_generator.h"
#include "devsim/relay_page_server.h"
#include "devsim/upnp_server.h"
#include "devsim/upnp_sim_device.h"
#include "discovery/grid_sort.h"
#include "discovery/relay_page.h"
#include "upnp/description_parser.h"
#include "upnp/upnp_listing.h"

#include <gtest/gtest.h>
#include <vector>

using namespace zeltra;
using namespace zeltra::devsim;

namespace {

// The middle device of three is silent, so the page must show only the first and third.
std::vector<SimDevice> Devices() {
    std::vector<SimDevice> devices;
    devices.reserve(3);
    for (int i = 0; i < 3; ++i)
        devices.push_back(MakeGeneratedDevice(i, 0x0A4D0101u + static_cast<std::uint32_t>(i)));
    devices[1].silent = true;
    return devices;
}

// Splits off the HTTP header at the first blank line, then reads the body with the program's page
// parsers.
std::vector<std::string> ReadPage(const std::string& answer) {
    const std::size_t body = answer.find("\r\n\r\n");
    std::vector<std::string> lines = PageLines(answer.substr(body + 4));
    CleanHtml(lines);
    return lines;
}

TEST(RelayPageServer, ThePageListsTheAnsweringDevicesOfTheType) {
    const std::vector<SimDevice> devices = Devices();
    // The page must read the same whichever line ending the server writes.
    for (const char* lineEnd : {"\n", "\r\n"}) {
        const std::string answer =
            RelayPageAnswer(devices, "GET /device.get?DeviceType=ALL HTTP/1.1\r\nHost: x\r\n\r\n", lineEnd);
        ASSERT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
        DeviceList list;
        std::vector<const tComUnitInfo*> shown;
        PhaseItem(ReadPage(answer), list, shown);
        ASSERT_EQ(shown.size(), 2u) << "silent devices are not on the page";
        EXPECT_EQ(GridRowFor(*shown[0]), GridRowFor(devices[0].record));
        EXPECT_EQ(GridRowFor(*shown[1]), GridRowFor(devices[2].record));
    }
    const std::string proj(devices[2].record.proj);
    // With device 2's type as the filter, device 0's address shows only if device 0 has that type
    // too.
    EXPECT_EQ(RelayPageHtml(devices, proj, "\n").find(devices[0].record.ip) == std::string::npos,
              proj != devices[0].record.proj);
    // An unknown type gives the empty-list text, and a path other than device.get gives 404.
    EXPECT_NE(RelayPageHtml(devices, "NoSuchType", "\n").find("No available items"), std::string::npos);
    EXPECT_EQ(RelayPageAnswer(devices, "GET /other HTTP/1.1\r\n\r\n", "\n").rfind("HTTP/1.1 404", 0), 0u);
}

TEST(UpnpSimDevices, MakesCycleAndTheDescriptionsReadBack) {
    const UpnpSimDevices made = GenerateUpnpDevices(4, "10.78.0.1", kDefaultUpnpMakes);
    ASSERT_TRUE(made.error.empty());
    ASSERT_EQ(made.devices.size(), 4u);
    // Only the first two descriptions yield a record, at consecutive addresses; the last two yield
    // none.
    const char* const expectedIps[] = {"10.78.0.1", "10.78.0.2", nullptr, nullptr}; // the last two not listed
    for (std::size_t i = 0; i < 4; ++i) {
        // The base URL's host differs from every expected address, so each record's address must
        // come from the description itself.
        const auto description =
            ParseDeviceDescription(UpnpDescriptionXml(made.devices[i]), "http://10.77.0.2:49152/");
        ASSERT_TRUE(description) << i;
        EXPECT_EQ(description->text(UpnpText::ManufacturerName), made.devices[i].manufacturer);
        // Over i = 0..3, i % 3 covers children variants 0 to 2 and i % 4 covers services variants
        // 0 to 3.
        EXPECT_EQ(description->text(UpnpText::Children), ChildrenText(i % 3));
        EXPECT_EQ(description->text(UpnpText::Services), ServicesText(i % 4));
        const auto record = UpnpRecordFor(*description);
        ASSERT_EQ(record.has_value(), expectedIps[i] != nullptr) << i;
        if (record) {
            EXPECT_STREQ(record->ip, expectedIps[i]);
        }
    }
    // A first address with only three parts, and a makes list that is a lone comma, each give an
    // error text.
    EXPECT_FALSE(GenerateUpnpDevices(1, "10.78.0", "AXIS").error.empty());
    EXPECT_FALSE(GenerateUpnpDevices(1, "10.78.0.1", ",").error.empty());
}

TEST(UpnpServer, AnswersRootDeviceSearchesWithinTheirMx) {
    // Expected MX per datagram: 3 stays 3, 120 gives 5, and a missing MX gives 1. Header names
    // match in any case. There is no answer (nullopt) for a specific device-type target, for a
    // missing MAN or for a NOTIFY.
    const struct {
        const char* datagram;
        std::optional<int> mx;
    } cases[] = {
        {"M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 3\r\nST: "
         "upnp:rootdevice\r\n\r\n",
         3},
        {"M-SEARCH * HTTP/1.1\r\nst: ssdp:all\r\nman: \"ssdp:discover\"\r\nmx: 120\r\n\r\n", 5},
        {"M-SEARCH * HTTP/1.1\r\nST: ssdp:all\r\nMAN: \"ssdp:discover\"\r\n\r\n", 1},
        {"M-SEARCH * HTTP/1.1\r\nST: urn:schemas-upnp-org:device:MediaServer:1\r\nMAN: "
         "\"ssdp:discover\"\r\nMX: 2\r\n\r\n",
         std::nullopt},
        {"M-SEARCH * HTTP/1.1\r\nST: ssdp:all\r\nMX: 2\r\n\r\n", std::nullopt},
        {"NOTIFY * HTTP/1.1\r\nNT: upnp:rootdevice\r\nNTS: ssdp:alive\r\n\r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsweredSearchMx(c.datagram), c.mx) << c.datagram;
}

} // namespace
