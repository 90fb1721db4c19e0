// Feeds arbitrary datagrams through the receive path: wire decoding with the datagram limit, then the
// packet walk that parses and de-duplicates records.

#include "discovery/search.h"
#include "discovery/wire.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static zeltra::DeviceList devices;
    if (devices.size() > 10000)
        devices.clear();
    zeltra::DeviceCollector collector(devices, "IP-Cam", [](const zeltra::tComUnitInfo&) {});

    std::uint8_t decoded[512] = {};
    zeltra::WireDecode(decoded, sizeof decoded - 1, text, zeltra::kDatagramDecodeLimit);
    collector.ParserPlainPkg(decoded, zeltra::kDatagramDecodeLimit);

    // The raw bytes as plain texts too, so the parser sees inputs the decoder would never produce.
    collector.ParserPlainPkg(data, size);
    return 0;
}
