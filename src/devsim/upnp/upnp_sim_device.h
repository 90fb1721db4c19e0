#pragma once

// Simulated UPnP root devices: made up from a count, a first presentation address and a list of makes,
// each with the description XML it serves. The makes cycle, so the program's make filter meets devices
// it lists and devices it does not.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra::devsim {

constexpr int kMaxUpnpDevices = 1000;
constexpr const char* kDefaultUpnpMakes = "AXIS,Vivotek Inc.,Axis Communications,Acme Cameras";

struct UpnpSimDevice {
    std::string manufacturer;
    std::string friendlyName;
    std::string modelDescription;
    std::string presentationUrl;
    std::string udn;
    int children = 0;
    int services = 0;
};

struct UpnpSimDevices {
    std::vector<UpnpSimDevice> devices;
    std::string error; // empty on success
};

// Device i (from 0) gets the address firstIp + i in its presentation address, make i of the cycle, i % 3
// embedded children and i % 4 services; Vivotek-like makes get "MODEL (ip)" friendly names and a port
// in their presentation address.
UpnpSimDevices GenerateUpnpDevices(int count, std::string_view firstIp, std::string_view makes);

// The description XML the device serves at its LOCATION.
std::string UpnpDescriptionXml(const UpnpSimDevice& device);

} // namespace zeltra::devsim
