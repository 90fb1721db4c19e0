// UPnP descriptions as root devices serve them, the texts read from them, and the rows they give.

#include "discovery/grid_sort.h"
#include "upnp/description_parser.h"
#include "upnp/ssdp_search.h"
#include "upnp/upnp_finder.h"
#include "upnp/upnp_listing.h"

#include <gtest/gtest.h>
#include <string>

namespace zeltra {
namespace {

// An AXIS camera whose root device embeds one child with services of its own.
const char* const kAxisWithChild = R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
  <specVersion><major>1</major><minor>0</minor></specVersion>
  <URLBase>http://192.168.0.90:80/</URLBase>
  <device>
    <deviceType>urn:schemas-upnp-org:device:Basic:1</deviceType>
    <friendlyName>AXIS P1344 - 00408C000001</friendlyName>
    <manufacturer>AXIS</manufacturer>
    <manufacturerURL>http://www.axis.com/</manufacturerURL>
    <modelDescription>AXIS P1344 Network Camera</modelDescription>
    <modelName>AXIS P1344</modelName>
    <modelNumber>P1344</modelNumber>
    <modelURL>http://www.axis.com/products/</modelURL>
    <serialNumber>00408C000001</serialNumber>
    <UDN>uuid:Upnp-BasicDevice-1_0-00408C000001</UDN>
    <UPC>123456789012</UPC>
    <iconList>
      <icon><mimetype>image/png</mimetype><width>32</width><height>32</height><depth>8</depth><url>/big.png</url></icon>
      <icon><mimetype>image/gif</mimetype><width>32</width><height>32</height><depth>8</depth><url>/icon32.gif</url></icon>
    </iconList>
    <serviceList>
      <service><serviceType>urn:axis-com:service:BasicService:1</serviceType></service>
    </serviceList>
    <deviceList>
      <device>
        <friendlyName>Child</friendlyName>
        <manufacturer>Child Maker</manufacturer>
        <presentationURL>http://10.9.9.9/</presentationURL>
        <serviceList><service/><service/></serviceList>
      </device>
    </deviceList>
    <presentationURL>http://192.168.0.90/</presentationURL>
  </device>
</root>)";

// A Vivotek camera: prefixed element names, three services, no children, its port in the address.
const char* const kVivotek = R"(<?xml version="1.0" encoding="utf-8"?>
<u:root xmlns:u="urn:schemas-upnp-org:device-1-0">
  <u:device>
    <u:friendlyName>IP8161 (192.168.0.91)</u:friendlyName>
    <u:manufacturer>Vivotek Inc.</u:manufacturer>
    <u:modelName>IP8161</u:modelName>
    <u:iconList><u:icon><u:mimetype>image/gif</u:mimetype><u:width>32</u:width><u:height>32</u:height>
      <u:depth>8</u:depth><u:url>icons/small.gif</u:url></u:icon></u:iconList>
    <u:serviceList><u:service/><u:service/><u:service/></u:serviceList>
    <u:presentationURL>http://192.168.0.91:8080/index.html</u:presentationURL>
  </u:device>
</u:root>)";

// Builds a minimal root with one device whose four fields are pasted in without escaping. The
// model description defaults to "Camera", which the AXIS rows below take as their name.
std::string Description(const std::string& manufacturer, const std::string& friendly,
                        const std::string& presentation, const std::string& modelDescription = "Camera") {
    return "<root><device><manufacturer>" + manufacturer + "</manufacturer><friendlyName>" + friendly +
           "</friendlyName><modelDescription>" + modelDescription + "</modelDescription><presentationURL>" +
           presentation + "</presentationURL></device></root>";
}

TEST(DeviceDescription, TheRootDeviceGivesItsNineteenTexts) {
    // The location's port 49152 differs from URLBase's port 80. The icon resolves against URLBase,
    // giving :80/icon32.gif.
    const auto axis = ParseDeviceDescription(kAxisWithChild, "http://192.168.0.90:49152/desc.xml");
    ASSERT_TRUE(axis);
    // Given in kUpnpTextNames order. Children counts the one embedded device, and services counts
    // only the root's own service, not the child's two. The icon is the 32 x 32 8-bit GIF although
    // a PNG comes first. The root's presentation URL is kept although the child's comes earlier in
    // the text.
    const std::array<std::string, kUpnpTextCount> expected = {
        "Yes: One child",
        "AXIS P1344 Network Camera",
        "AXIS P1344 - 00408C000001",
        "Yes",
        "http://192.168.0.90:80/icon32.gif",
        "Yes",
        "AXIS",
        "http://www.axis.com/",
        "AXIS P1344",
        "P1344",
        "http://www.axis.com/products/",
        "This is a topmost device",
        "http://192.168.0.90/",
        "This is a topmost device",
        "00408C000001",
        "Yes: One service",
        "urn:schemas-upnp-org:device:Basic:1",
        "uuid:Upnp-BasicDevice-1_0-00408C000001",
        "123456789012",
    };
    for (std::size_t i = 0; i < kUpnpTextCount; ++i)
        EXPECT_EQ(axis->texts[i], expected[i]) << kUpnpTextNames[i];

    // There is no URLBase here, so the relative icon path is read against the location's folder
    // /upnp/. Prefixed element names are read like plain ones.
    const auto vivotek = ParseDeviceDescription(kVivotek, "http://192.168.0.91:49152/upnp/desc.xml");
    ASSERT_TRUE(vivotek);
    EXPECT_EQ(vivotek->text(UpnpText::Children), "No: Zero children");
    EXPECT_EQ(vivotek->text(UpnpText::HasChildren), "No");
    // Three services give "Yes: 3services", the form ServicesText produces.
    EXPECT_EQ(vivotek->text(UpnpText::Services), "Yes: 3services");
    EXPECT_EQ(vivotek->text(UpnpText::IconURL), "http://192.168.0.91:49152/upnp/icons/small.gif");
    // A missing element gives an empty text.
    EXPECT_EQ(vivotek->text(UpnpText::UPC), "");
}

TEST(DeviceDescription, RelativeAddressesAreReadAgainstTheUrlBaseOrTheLocation) {
    const struct {
        const char* name;
        const char* urlBase; // empty: none
        const char* presentation;
        const char* expected;
    } cases[] = {
        {"rooted, against the LOCATION", "", "/index.html", "http://10.0.0.7:49152/index.html"},
        {"relative, against the LOCATION's folder", "", "view/index.html",
         "http://10.0.0.7:49152/upnp/view/index.html"},
        {"rooted, against URLBase", "http://10.0.0.8:80/", "/", "http://10.0.0.8:80/"},
        {"relative, against URLBase", "http://10.0.0.8/base/", "index.html",
         "http://10.0.0.8/base/index.html"},
        {"absolute stays", "http://10.0.0.8/", "http://10.0.0.9:8080/", "http://10.0.0.9:8080/"},
        {"none stays none", "", "", ""},
    };
    for (const auto& c : cases) {
        // The URLBase element is written only when the base is non-empty.
        const std::string xml = std::string("<root>") +
                                (*c.urlBase ? std::string("<URLBase>") + c.urlBase + "</URLBase>" : "") +
                                "<device><manufacturer>AXIS</manufacturer><presentationURL>" +
                                c.presentation + "</presentationURL></device></root>";
        const auto description = ParseDeviceDescription(xml, "http://10.0.0.7:49152/upnp/desc.xml");
        ASSERT_TRUE(description) << c.name;
        EXPECT_EQ(description->text(UpnpText::PresentationURL), c.expected) << c.name;
    }
}

TEST(DeviceDescription, TheIconIsThe32PixelGifOrTheNearestOffered) {
    // Builds one icon element as text from its five fields.
    const auto icon = [](const char* type, const char* width, const char* height, const char* depth,
                         const char* url) {
        return std::string("<icon><mimetype>") + type + "</mimetype><width>" + width + "</width><height>" +
               height + "</height><depth>" + depth + "</depth><url>" + url + "</url></icon>";
    };
    // The cases show the order of preference: the 8-bit 32 x 32 GIF first, then GIF or PNG, then
    // any format. Within a class the size nearest 32 wins, and on a tie the first in document
    // order.
    const struct {
        const char* name;
        std::string icons;
        const char* expected;
    } cases[] = {
        {"the 8-bit 32 x 32 GIF before a nearer-looking one",
         icon("image/gif", "32", "32", "24", "/deep.gif") + icon("image/gif", "32", "32", "8", "/asked.gif"),
         "http://10.0.0.7/asked.gif"},
        {"GIF or PNG before other formats",
         icon("image/jpeg", "32", "32", "8", "/a.jpg") + icon("image/png", "120", "120", "24", "/b.png"),
         "http://10.0.0.7/b.png"},
        {"the size nearest 32",
         icon("image/png", "120", "120", "24", "/120.png") + icon("image/png", "16", "16", "24", "/16.png") +
             icon("image/gif", "48", "48", "8", "/48.gif"),
         "http://10.0.0.7/16.png"},
        {"the first of equals",
         icon("image/png", "48", "48", "24", "/48.png") + icon("image/gif", "16", "16", "8", "/16.gif"),
         "http://10.0.0.7/48.png"},
        {"other formats when nothing else",
         icon("image/jpeg", "120", "120", "24", "/120.jpg") + icon("image/jpeg", "30", "30", "24", "/30.jpg"),
         "http://10.0.0.7/30.jpg"},
        {"a size that is no number is the farthest",
         icon("image/png", "big", "32", "24", "/odd.png") + icon("image/png", "64", "64", "24", "/64.png"),
         "http://10.0.0.7/64.png"},
        {"an icon without address is none", icon("image/gif", "32", "32", "8", ""), ""},
        {"no icon", "", ""},
    };
    // For example, 16.png and 48.gif are each 16 away from 32, so the earlier 16.png wins and
    // 120.png is farthest. A width that is no number counts as farthest, so 64.png wins. An icon
    // with an empty url gives an empty text, even when it is the preferred GIF.
    for (const auto& c : cases) {
        const std::string xml = "<root><device><iconList>" + c.icons + "</iconList></device></root>";
        const auto description = ParseDeviceDescription(xml, "http://10.0.0.7/desc.xml");
        ASSERT_TRUE(description) << c.name;
        EXPECT_EQ(description->text(UpnpText::IconURL), c.expected) << c.name;
    }
}

TEST(DeviceDescription, CountTexts) {
    // Zero and one are written as words and larger counts as digits, with a space before
    // "children" and none before "services".
    EXPECT_EQ(ChildrenText(0), "No: Zero children");
    EXPECT_EQ(ChildrenText(1), "Yes: One child");
    EXPECT_EQ(ChildrenText(12), "Yes: 12 children");
    EXPECT_EQ(ServicesText(0), "No: Zero services");
    EXPECT_EQ(ServicesText(1), "Yes: One service");
    EXPECT_EQ(ServicesText(3), "Yes: 3services");
}

TEST(DeviceDescription, BrokenOrForeignXmlGivesNothingAndLongTextsAreCut) {
    // Empty text, an unclosed element and a root other than root all give no description.
    EXPECT_FALSE(ParseDeviceDescription("", "http://1.2.3.4/"));
    EXPECT_FALSE(ParseDeviceDescription("<root><device>", "http://1.2.3.4/"));
    EXPECT_FALSE(ParseDeviceDescription("<html><body>hello</body></html>", "http://1.2.3.4/"));
    // An empty location is accepted when no relative address needs it.
    const auto longName =
        ParseDeviceDescription(Description("AXIS", std::string(5000, 'n'), "http://1.2.3.4/"), "");
    ASSERT_TRUE(longName);
    // A 5000-byte name is cut to exactly kMaxUpnpTextBytes.
    EXPECT_EQ(longName->text(UpnpText::FriendlyName).size(), kMaxUpnpTextBytes);
}

TEST(UpnpListing, RecordsOfTheListedMakes) {
    // A row comes only from the exact make "AXIS" or from a Vivotek name that has a parenthesis.
    // The Vivotek name is the text before the parenthesis, trailing space included. The port
    // defaults to 80, and a long port is cut to its first seven characters, so 123456789 becomes
    // 1234567.
    const struct {
        const char* name;
        std::string xml;
        bool listed;
        const char* model;
        const char* deviceName;
        const char* ip;
        const char* port;
    } cases[] = {
        {"AXIS without port", Description("AXIS", "cam", "http://192.168.0.90/"), true, "Axis 200 Series",
         "Camera", "192.168.0.90", "80"},
        {"AXIS with port", Description("AXIS", "cam", "http://192.168.0.91:8080/index.html"), true,
         "Axis 200 Series", "Camera", "192.168.0.91", "8080"},
        {"Vivotek: name before the parenthesis", kVivotek, true, "VivoTek 7000 Series", "IP8161 ",
         "192.168.0.91", "8080"},
        {"Vivotek without a parenthesis", Description("Vivotek", "IP8161", "http://1.2.3.4/"), false, "", "",
         "", ""},
        {"mixed-case Axis is another make", Description("Axis Communications", "cam", "http://1.2.3.4/"),
         false, "", "", "", ""},
        {"without // an address is a relative path", Description("AXIS", "cam", "192.168.0.92/"), true,
         "Axis 200 Series", "Camera", "1.2.3.4", "80"},
        {"no / after the host", Description("AXIS", "cam", "http://192.168.0.93"), false, "", "", "", ""},
        {"long port cut to its field", Description("AXIS", "cam", "http://192.168.100.100:123456789/"), true,
         "Axis 200 Series", "Camera", "192.168.100.100", "1234567"},
        {"relative address read against the LOCATION", Description("AXIS", "cam", "/index.html"), true,
         "Axis 200 Series", "Camera", "1.2.3.4", "80"},
        // The address a row gives is where commands and the browser go: a dotted address of a device.
        {"host longer than an address", Description("AXIS", "cam", "http://192.168.100.100.100/"), false, "",
         "", "", ""},
        {"host name", Description("AXIS", "cam", "http://camera.example/"), false, "", "", "", ""},
        {"short form", Description("AXIS", "cam", "http://10.1/"), false, "", "", "", ""},
        {"loopback", Description("AXIS", "cam", "http://127.0.0.1:5599/"), false, "", "", "", ""},
        {"this network", Description("AXIS", "cam", "http://0.0.0.0/"), false, "", "", "", ""},
        {"multicast", Description("AXIS", "cam", "http://239.255.255.250/"), false, "", "", "", ""},
        {"reserved", Description("AXIS", "cam", "http://250.1.1.1/"), false, "", "", "", ""},
        {"limited broadcast", Description("AXIS", "cam", "http://255.255.255.255/"), false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto description = ParseDeviceDescription(c.xml, "http://1.2.3.4/");
        ASSERT_TRUE(description) << c.name;
        const auto record = UpnpRecordFor(*description);
        ASSERT_EQ(record.has_value(), c.listed) << c.name;
        if (!record)
            continue;
        // The model text fills both model and proj.
        EXPECT_STREQ(record->model, c.model) << c.name;
        EXPECT_STREQ(record->proj, c.model) << c.name;
        EXPECT_STREQ(record->name, c.deviceName) << c.name;
        EXPECT_STREQ(record->ip, c.ip) << c.name;
        EXPECT_STREQ(record->trigger_port, c.port) << c.name;
        // Fields the description cannot give hold the text "NULL", while vendor stays empty.
        for (const char* field :
             {record->netmask, record->gateway, record->dns, record->mac, record->dev, record->note})
            EXPECT_STREQ(field, "NULL") << c.name;
        EXPECT_STREQ(record->vendor, "") << c.name;
    }
}

TEST(UpnpListing, ARowIsDescribedOnlyByTheDescriptionsOfItsWholeAddress) {
    const auto description = ParseDeviceDescription(Description("AXIS", "cam", "http://10.0.0.11:8080/"), "");
    ASSERT_TRUE(description);
    EXPECT_TRUE(DescribesUpnpRow(*description, "10.0.0.11"));
    for (const char* other : {"10.0.0.1", "0.0.0.11", "10.0.0.110", ""})
        EXPECT_FALSE(DescribesUpnpRow(*description, other)) << other;
    const auto foreign = ParseDeviceDescription(Description("Other", "x", "http://10.0.0.11/"), "");
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(DescribesUpnpRow(*foreign, "10.0.0.11"));
}

TEST(UpnpListing, KeepsTheAnswerOrderAndStopsAt128) {
    std::vector<UpnpDeviceDescription> descriptions;
    descriptions.reserve(131); // the 130 answers and the foreign one put in below
    for (int i = 0; i < 130; ++i)
        descriptions.push_back(*ParseDeviceDescription(
            Description("AXIS", "cam", "http://10.0.0." + std::to_string(i) + "/"), ""));
    // The foreign make at index 1 is skipped, so records[1] is still 10.0.0.1.
    descriptions.insert(descriptions.begin() + 1,
                        *ParseDeviceDescription(Description("Other", "x", "http://10.1.1.1/"), ""));
    // Of the 131 descriptions the foreign one is not listed and 128 AXIS fill the list. Only the
    // last two AXIS count in notListed; the foreign one does not.
    const UpnpListing listing = ListUpnpDevices(descriptions);
    ASSERT_EQ(listing.records.size(), kMaxUpnpListed);
    EXPECT_EQ(listing.notListed, 2u);
    EXPECT_STREQ(listing.records[0].ip, "10.0.0.0");
    EXPECT_STREQ(listing.records[1].ip, "10.0.0.1");
    EXPECT_STREQ(listing.records[127].ip, "10.0.0.127");
    const GridRow row = GridRowFor(listing.records[5]); // as the window and zeltra-cli list it
    // Fields the row cannot know show as NULL, and the firmware column stays empty.
    EXPECT_EQ(row[kColNetmask], "NULL");
    EXPECT_EQ(row[kColMac], "NULL");
    EXPECT_EQ(row[kColFirmware], "");
}

TEST(Ssdp, TheSearchAndTheLocationOfAnAnswer) {
    // MX carries the number given, and the search asks for root devices at the SSDP multicast
    // address.
    EXPECT_EQ(MSearchRequest(3),
              "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\n"
              "MX: 3\r\nST: upnp:rootdevice\r\n\r\n");
    // The header name is matched regardless of case, and the spaces around the value are trimmed.
    EXPECT_EQ(
        SsdpAnswerLocation(
            "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nlocation:  http://10.0.0.5:49152/d.xml \r\n"
            "ST: upnp:rootdevice\r\n\r\n"),
        "http://10.0.0.5:49152/d.xml");
    // Only a 200 response gives a location: a NOTIFY, a 404 and a response without LOCATION give
    // none.
    EXPECT_FALSE(SsdpAnswerLocation("NOTIFY * HTTP/1.1\r\nLOCATION: http://10.0.0.5/\r\n\r\n"));
    EXPECT_FALSE(SsdpAnswerLocation("HTTP/1.1 404 Not Found\r\nLOCATION: http://10.0.0.5/\r\n\r\n"));
    EXPECT_FALSE(SsdpAnswerLocation("HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\n\r\n"));
}

TEST(SsdpLocations, OnlyTheAnsweringHostIsAskedAndNoHostCrowdsOutTheOthers) {
    constexpr std::uint32_t kCamera = 0x0A4D0002;  // 10.77.0.2
    constexpr std::uint32_t kFlooder = 0x0A4D0009; // 10.77.0.9
    SsdpLocations locations;
    using Verdict = SsdpLocations::Verdict;
    const struct {
        std::uint32_t sender;
        std::string location;
        Verdict verdict;
    } answers[] = {
        {kCamera, "http://10.77.0.2:49152/upnp/1/desc.xml", Verdict::Kept},
        {kCamera, "HTTP://10.77.0.2:49152/upnp/1/desc.xml", Verdict::Repeated},
        {kCamera, "hTtP://10.77.0.2:49152/upnp/1/desc.xml", Verdict::Repeated},
        {kCamera, "http://10.77.0.2:80/d.xml", Verdict::Kept},
        {kCamera, "http://10.77.0.2/d.xml", Verdict::Repeated},
        {kCamera, "http://10.77.0.2:49152/upnp/1/DESC.xml", Verdict::Kept}, // a path is case-sensitive
        {kCamera, "http://127.0.0.1:49152/desc.xml", Verdict::OtherHost},
        {kCamera, "http://0.0.0.0:49152/desc.xml", Verdict::OtherHost},
        {kCamera, "http://10.77.0.3/desc.xml", Verdict::OtherHost},
        {kCamera, "http://198.51.100.7/desc.xml", Verdict::OtherHost},
        {kCamera, "http://camera.example/desc.xml", Verdict::OtherHost},
        {kCamera, "http://010.77.0.2/desc.xml", Verdict::OtherHost},
        {kCamera, "https://10.77.0.2/desc.xml", Verdict::OtherHost},
        {kFlooder, "http://10.77.0.2:49152/upnp/2/desc.xml", Verdict::OtherHost},
    };
    for (const auto& answer : answers)
        EXPECT_EQ(locations.add(answer.sender, answer.location), answer.verdict) << answer.location;
    EXPECT_EQ(locations.otherHost(), 8u);

    // Of the flooder's own 130 locations only kMaxLocationsPerAddress are kept; the rest count in
    // senderFull.
    for (int i = 0; i < 130; ++i)
        locations.add(kFlooder, "http://10.77.0.9/" + std::to_string(i) + ".xml");
    EXPECT_EQ(locations.senderFull(), 130 - kMaxLocationsPerAddress);
    // A full sender does not block others: the camera's late location is still kept.
    EXPECT_EQ(locations.add(kCamera, "http://10.77.0.2/late.xml"), Verdict::Kept);
    // The camera's four are the first location, :80/d.xml, DESC.xml and late.xml.
    EXPECT_EQ(locations.kept().size(), 4 + kMaxLocationsPerAddress);
    EXPECT_EQ(locations.kept().front(), "http://10.77.0.2:49152/upnp/1/desc.xml");
    EXPECT_EQ(locations.kept().back(), "http://10.77.0.2/late.xml");
    // The overall list never filled.
    EXPECT_EQ(locations.listFull(), 0u);
}

} // namespace
} // namespace zeltra
