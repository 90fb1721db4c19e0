/*
 * Generates the simulated UPnP devices and renders each one's description XML. GenerateUpnpDevices
 * derives every field from the device's index, the first address and the cycled list of makes.
 * UpnpDescriptionXml builds the document from those fields through Element, which escapes each
 * text, and through ServiceList.
 */
#include "devsim/upnp/upnp_sim_device.h"

#include "devsim/devices/address_rules.h"
#include "net/ipv4.h"

namespace zeltra::devsim {

namespace {

std::vector<std::string> SplitMakes(std::string_view makes) {
    std::vector<std::string> list;
    std::size_t start = 0;
    // Empty pieces are skipped: "AXIS,,Acme" gives two makes and "" gives none. Looping while
    // start <= size keeps the last piece, which ends at size rather than at a comma.
    while (start <= makes.size()) {
        const std::size_t comma = std::min(makes.find(',', start), makes.size());
        if (comma > start)
            list.emplace_back(makes.substr(start, comma - start));
        start = comma + 1;
    }
    return list;
}

// Text for an XML element: the five characters XML reserves escaped.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Element(std::string_view name, std::string_view text) {
    return "<" + std::string(name) + ">" + Escaped(text) + "</" + std::string(name) + ">";
}

// ServiceList(0) gives an empty list element; service numbers count from 1.
std::string ServiceList(int count) {
    std::string list = "<serviceList>";
    for (int i = 0; i < count; ++i)
        list += "<service><serviceType>urn:schemas-upnp-org:service:Sim:" + std::to_string(i + 1) +
                "</serviceType></service>";
    return list + "</serviceList>";
}

} // namespace

UpnpSimDevices GenerateUpnpDevices(int count, std::string_view firstIp, std::string_view makes) {
    UpnpSimDevices result;
    const auto first = ParseDottedQuad(std::string(firstIp));
    const std::vector<std::string> makeList = SplitMakes(makes);
    // Both inputs are checked before any device is made, so an error comes with an empty list. A
    // count of 0 or less gives an empty list and no error.
    if (!first) {
        result.error = "--upnp-first-ip: \"" + std::string(firstIp) + "\" is not an IPv4 address";
        return result;
    }
    if (makeList.empty()) {
        result.error = "--upnp-makes: no make given";
        return result;
    }
    for (int i = 0; i < count; ++i) {
        UpnpSimDevice device;
        const std::string ip = FormatIPv4(*first + static_cast<std::uint32_t>(i));
        // Makes cycle by index: with the four default makes, i = 4 gets AXIS again.
        device.manufacturer = makeList[static_cast<std::size_t>(i) % makeList.size()];
        // A case-sensitive substring match, so "Vivotek Inc." matches and "vivotek" does not.
        const bool vivotekLike = device.manufacturer.find("Vivotek") != std::string::npos;
        device.friendlyName = vivotekLike ? "IP8161 (" + ip + ")" : "Camera " + std::to_string(i + 1);
        device.modelDescription = device.manufacturer + " Network Camera " + std::to_string(i + 1);
        device.presentationUrl = vivotekLike ? "http://" + ip + ":8080/index.html" : "http://" + ip + "/";
        device.udn = "uuid:zeltra-sim-upnp-" + std::to_string(i + 1);
        // i = 5 gives 2 children and 1 service; i = 0 gives neither.
        device.children = i % 3;
        device.services = i % 4;
        result.devices.push_back(std::move(device));
    }
    return result;
}

std::string UpnpDescriptionXml(const UpnpSimDevice& device) {
    std::string children;
    // Each child carries one service and fixed texts, and its elements are escaped like the
    // root's.
    for (int i = 0; i < device.children; ++i)
        children += "<device>" + Element("deviceType", "urn:schemas-upnp-org:device:SimChild:1") +
                    Element("friendlyName", "Child " + std::to_string(i + 1)) +
                    Element("manufacturer", "Child Maker") + ServiceList(1) + "</device>";
    // The serial number is the udn after its last dash: "uuid:zeltra-sim-upnp-3" gives "3".
    return "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\n"
           "<specVersion><major>1</major><minor>0</minor></specVersion>\n<device>\n" +
           Element("deviceType", "urn:schemas-upnp-org:device:Basic:1") + "\n" +
           Element("friendlyName", device.friendlyName) + "\n" +
           Element("manufacturer", device.manufacturer) + "\n" +
           Element("manufacturerURL", "http://www.example.com/") + "\n" +
           Element("modelDescription", device.modelDescription) + "\n" + Element("modelName", "Sim Camera") +
           "\n" + Element("modelNumber", "SC-1") + "\n" + Element("modelURL", "http://www.example.com/sc1") +
           "\n" + Element("serialNumber", device.udn.substr(device.udn.rfind('-') + 1)) + "\n" +
           Element("UDN", device.udn) + "\n" + Element("UPC", "000000000000") + "\n" +
           "<iconList><icon><mimetype>image/gif</mimetype><width>32</width><height>32</height><depth>8</"
           "depth>"
           "<url>/icon.gif</url></icon></iconList>\n" +
           ServiceList(device.services) + "\n<deviceList>" + children + "</deviceList>\n" +
           Element("presentationURL", device.presentationUrl) + "\n</device>\n</root>\n";
}

} // namespace zeltra::devsim
