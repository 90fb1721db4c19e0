/*
 * Turns one UPnP device description into the nineteen display texts of its root device.
 * ParseDeviceDescription loads the XML with pugixml and finds root/device through Child, which
 * matches element names by LocalName, so prefixes are ignored. Each text comes either straight
 * from a child element via ChildText or from a helper: ChildrenText and ServicesText word the
 * counts, IconUrl picks the best icon and Resolve completes relative addresses. Looking up a
 * missing element yields pugixml's empty node, whose text is empty, so a missing field becomes an
 * empty string rather than a failure.
 */
#include "upnp/description_parser.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace zeltra {

// Indexed by the UpnpText enumerators' values, so its order must follow the enum's; a name added
// or moved in only one of the two places would label the wrong text.
const std::array<const char*, kUpnpTextCount> kUpnpTextNames = {"Children",
                                                                "Description",
                                                                "FriendlyName",
                                                                "HasChildren",
                                                                "IconURL",
                                                                "IsRootDevice",
                                                                "ManufacturerName",
                                                                "ManufacturerURL",
                                                                "ModelName",
                                                                "ModelNumber",
                                                                "ModelURL",
                                                                "ParentDevice",
                                                                "PresentationURL",
                                                                "RootDevice",
                                                                "SerialNumber",
                                                                "Services",
                                                                "Type",
                                                                "UniqueDeviceName",
                                                                "UPC"};

namespace {

// An element's name without its namespace prefix.
std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    // Only the first colon splits: "dev:device" gives "device"; a name without a colon is returned
    // whole.
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Returns the first element child whose local name matches, or an empty node; an empty parent has
// no children, so chained lookups through missing elements stay empty.
pugi::xml_node Child(const pugi::xml_node& parent, std::string_view name) {
    for (const pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && LocalName(child) == name)
            return child;
    return {};
}

// Counts direct element children only: devices inside a nested deviceList are not reached.
std::size_t CountChildren(const pugi::xml_node& list, std::string_view name) {
    std::size_t count = 0;
    for (const pugi::xml_node child : list.children())
        if (child.type() == pugi::node_element && LocalName(child) == name)
            ++count;
    return count;
}

// Keeps at most the first kMaxUpnpTextBytes bytes; shorter text is copied whole.
std::string Cut(std::string_view text) {
    return std::string(text.substr(0, kMaxUpnpTextBytes));
}

std::string ChildText(const pugi::xml_node& device, std::string_view name) {
    return Cut(Child(device, name).child_value());
}

// "http://host:port" of an absolute address, or empty.
std::string_view Origin(std::string_view url) {
    const std::size_t hostStart = url.find("//");
    if (url.substr(0, 5) != "http:" || hostStart == std::string_view::npos)
        return {};
    return url.substr(0, url.find('/', hostStart + 2));
}

std::string Resolve(std::string_view address, std::string_view base) {
    if (address.empty() || address.substr(0, 7) == "http://" || address.substr(0, 8) == "https://")
        return std::string(address);
    if (address.front() == '/')
        return std::string(Origin(base)) + std::string(address);
    const std::size_t lastSlash = base.rfind('/');
    if (Origin(base).empty() || lastSlash == std::string_view::npos || lastSlash < Origin(base).size())
        return std::string(Origin(base)) + "/" + std::string(address);
    return std::string(base.substr(0, lastSlash + 1)) + std::string(address);
}

// How far an icon is from the 32 x 32, 8-bit GIF the detail dialog asks for: GIF and PNG come before
// other formats, then the size nearest 32; 0 for the icon asked for.
struct IconDistance {
    int format = 0; // 0 for GIF or PNG
    long size = 0;  // how far width and height are from 32 together
    int exact = 0;  // 0 for an 8-bit GIF of 32 x 32

    // Compares exact first, then format, then size: a 32 x 32 PNG (1, 0, 0) beats a 48 x 48 PNG
    // (1, 0, 32), and an 8-bit 32 x 32 GIF (0, 0, 0) beats both.
    bool operator<(const IconDistance& other) const {
        if (exact != other.exact)
            return exact < other.exact;
        if (format != other.format)
            return format < other.format;
        return size < other.size;
    }
};

// A size from the description; nothing for text that is no plain decimal number.
std::optional<long> IconSize(const pugi::xml_node& icon, std::string_view name) {
    const std::string_view text = Child(icon, name).child_value();
    // Six digits at most keep the value below 1000000, so it cannot overflow a long; signs, spaces
    // and units such as "32px" give nothing.
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

IconDistance DistanceOf(const pugi::xml_node& icon) {
    const std::string_view type = Child(icon, "mimetype").child_value();
    const std::optional<long> width = IconSize(icon, "width");
    const std::optional<long> height = IconSize(icon, "height");
    // 1000000 is above the farthest a six-digit size can be from 32 (999967), so on one side a
    // missing or unreadable value counts farther than any readable one.
    constexpr long kUnknownSize = 1000000; // an icon that gives no size is the farthest
    IconDistance distance;
    distance.format = type == "image/gif" || type == "image/png" ? 0 : 1;
    distance.size =
        (width ? std::labs(*width - 32) : kUnknownSize) + (height ? std::labs(*height - 32) : kUnknownSize);
    // Comparing the optionals with 32 is false when no size was read.
    distance.exact = type == "image/gif" && width == 32 && height == 32 &&
                             std::string_view(Child(icon, "depth").child_value()) == "8"
                         ? 0
                         : 1;
    return distance;
}

// The address of the 32 x 32, 8-bit GIF icon, as the detail dialog shows it; when the device offers
// none, the nearest icon it offers (the first of equals).
std::string IconUrl(const pugi::xml_node& device, std::string_view base) {
    std::optional<IconDistance> best;
    std::string_view url;
    // With no iconList, Child returns an empty node, so the loop runs zero times and the result is
    // empty.
    for (const pugi::xml_node icon : Child(device, "iconList").children()) {
        if (icon.type() != pugi::node_element || LocalName(icon) != "icon")
            continue;
        const std::string_view address = Child(icon, "url").child_value();
        if (address.empty())
            continue;
        const IconDistance distance = DistanceOf(icon);
        // Strict less-than keeps the earlier of two equal icons.
        if (!best || distance < *best) {
            best = distance;
            url = address;
        }
    }
    return best ? Cut(Resolve(url, base)) : std::string();
}

} // namespace

std::string ChildrenText(std::size_t count) {
    if (count == 0)
        return "No: Zero children";
    if (count == 1)
        return "Yes: One child";
    return "Yes: " + std::to_string(count) + " children";
}

std::string ServicesText(std::size_t count) {
    if (count == 0)
        return "No: Zero services";
    if (count == 1)
        return "Yes: One service";
    return "Yes: " + std::to_string(count) + "services";
}

std::optional<UpnpDeviceDescription> ParseDeviceDescription(std::string_view xml, std::string_view location) {
    pugi::xml_document document;
    // No DOCTYPE or entity of the device's is followed: pugixml expands none beyond the five built-in ones.
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default))
        return std::nullopt;
    // The document's element child must be named root (any prefix), and its first device child is
    // the root device; a description without either gives nothing.
    const pugi::xml_node root = Child(document, "root");
    const pugi::xml_node device = Child(root, "device");
    if (!device)
        return std::nullopt;

    // A non-empty URLBase replaces the fetch location as the base for both icon and presentation
    // addresses.
    std::string base(location);
    if (const std::string_view urlBase = Child(root, "URLBase").child_value(); !urlBase.empty())
        base = urlBase;
    const std::size_t children = CountChildren(Child(device, "deviceList"), "device");

    UpnpDeviceDescription d;
    d.text(UpnpText::Children) = ChildrenText(children);
    d.text(UpnpText::Description) = ChildText(device, "modelDescription");
    d.text(UpnpText::FriendlyName) = ChildText(device, "friendlyName");
    d.text(UpnpText::HasChildren) = children > 0 ? "Yes" : "No";
    d.text(UpnpText::IconURL) = IconUrl(device, base);
    // IsRootDevice, ParentDevice and RootDevice are fixed, since only the root device's own fields
    // are read here.
    d.text(UpnpText::IsRootDevice) = "Yes";
    d.text(UpnpText::ManufacturerName) = ChildText(device, "manufacturer");
    d.text(UpnpText::ManufacturerURL) = ChildText(device, "manufacturerURL");
    d.text(UpnpText::ModelName) = ChildText(device, "modelName");
    d.text(UpnpText::ModelNumber) = ChildText(device, "modelNumber");
    d.text(UpnpText::ModelURL) = ChildText(device, "modelURL");
    d.text(UpnpText::ParentDevice) = kTopmostDevice;
    // A relative presentation address is read against the same base as the icon's.
    d.text(UpnpText::PresentationURL) = Cut(Resolve(Child(device, "presentationURL").child_value(), base));
    d.text(UpnpText::RootDevice) = kTopmostDevice;
    d.text(UpnpText::SerialNumber) = ChildText(device, "serialNumber");
    d.text(UpnpText::Services) = ServicesText(CountChildren(Child(device, "serviceList"), "service"));
    d.text(UpnpText::Type) = ChildText(device, "deviceType");
    d.text(UpnpText::UniqueDeviceName) = ChildText(device, "UDN");
    d.text(UpnpText::UPC) = ChildText(device, "UPC");
    return d;
}

} // namespace zeltra
