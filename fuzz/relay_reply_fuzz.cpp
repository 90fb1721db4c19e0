// Feeds arbitrary relay list replies, up to the relay buffer's 4 MiB, through the whole relay path: wire
// decoding without a limit, then the walk that parses and de-duplicates every record in it.

#include "discovery/relay_reply.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zeltra::DeviceList devices;
    zeltra::DeviceCollector collector(devices, "ALL", [](const zeltra::tComUnitInfo&) {});
    zeltra::ParseRelayReply(std::string_view(reinterpret_cast<const char*>(data), size), collector);
    return 0;
}
