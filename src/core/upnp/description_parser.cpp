#include "upnp/description_parser.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace zeltra {

const std::array<const char*, kUpnpTextCount> kUpnpTextNames = {
    "Children",     "Description",     "FriendlyName", "HasChildren",      "IconURL",
    "IsRootDevice", "ManufacturerName", "ManufacturerURL", "ModelName",    "ModelNumber",
    "ModelURL",     "ParentDevice",    "PresentationURL", "RootDevice",     "SerialNumber",
    "Services",     "Type",            "UniqueDeviceName", "UPC"};

namespace {

// An element's name without its namespace prefix.
std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& parent, std::string_view name) {
    for (const pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && LocalName(child) == name)
            return child;
    return {};
}

std::size_t CountChildren(const pugi::xml_node& list, std::string_view name) {
    std::size_t count = 0;
    for (const pugi::xml_node child : list.children())
        if (child.type() == pugi::node_element && LocalName(child) == name)
            ++count;
    return count;
}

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

// The address of the 32 x 32, 8-bit GIF icon, as the detail dialog shows it.
std::string IconUrl(const pugi::xml_node& device, std::string_view base) {
    for (const pugi::xml_node icon : Child(device, "iconList").children()) {
        if (icon.type() != pugi::node_element || LocalName(icon) != "icon")
            continue;
        if (std::string_view(Child(icon, "mimetype").child_value()) == "image/gif" &&
            std::string_view(Child(icon, "width").child_value()) == "32" &&
            std::string_view(Child(icon, "height").child_value()) == "32" &&
            std::string_view(Child(icon, "depth").child_value()) == "8")
            return Cut(Resolve(Child(icon, "url").child_value(), base));
    }
    return {};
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
    const pugi::xml_node root = Child(document, "root");
    const pugi::xml_node device = Child(root, "device");
    if (!device)
        return std::nullopt;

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
    d.text(UpnpText::IsRootDevice) = "Yes";
    d.text(UpnpText::ManufacturerName) = ChildText(device, "manufacturer");
    d.text(UpnpText::ManufacturerURL) = ChildText(device, "manufacturerURL");
    d.text(UpnpText::ModelName) = ChildText(device, "modelName");
    d.text(UpnpText::ModelNumber) = ChildText(device, "modelNumber");
    d.text(UpnpText::ModelURL) = ChildText(device, "modelURL");
    d.text(UpnpText::ParentDevice) = kTopmostDevice;
    d.text(UpnpText::PresentationURL) = ChildText(device, "presentationURL");
    d.text(UpnpText::RootDevice) = kTopmostDevice;
    d.text(UpnpText::SerialNumber) = ChildText(device, "serialNumber");
    d.text(UpnpText::Services) = ServicesText(CountChildren(Child(device, "serviceList"), "service"));
    d.text(UpnpText::Type) = ChildText(device, "deviceType");
    d.text(UpnpText::UniqueDeviceName) = ChildText(device, "UDN");
    d.text(UpnpText::UPC) = ChildText(device, "UPC");
    return d;
}

} // namespace zeltra
