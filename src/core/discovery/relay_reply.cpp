#include "discovery/relay_reply.h"

#include "discovery/wire.h"

#include <cstdint>
#include <vector>

namespace zeltra {

int ParseRelayReply(std::string_view reply, DeviceCollector& collector) {
    // Four Base64 characters give at most three bytes; one more zero byte always ends the last text.
    std::vector<std::uint8_t> decoded(reply.size() / 4 * 3 + 4, 0);
    WireDecode(decoded.data(), decoded.size() - 1, reply, kNoDecodeLimit);
    return collector.ParserPlainPkg(decoded.data(), decoded.size());
}

} // namespace zeltra
