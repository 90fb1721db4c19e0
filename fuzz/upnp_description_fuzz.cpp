// Feeds arbitrary bytes as a UPnP device's description and as an SSDP answer: the description parser,
// the record a description gives, and the LOCATION of an answer.

#include "upnp/description_parser.h"
#include "upnp/ssdp_search.h"
#include "upnp/upnp_listing.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto description = zeltra::ParseDeviceDescription(bytes, "http://10.0.0.1:49152/a/desc.xml"))
        zeltra::UpnpRecordFor(*description);
    zeltra::SsdpAnswerLocation(bytes);
    return 0;
}
