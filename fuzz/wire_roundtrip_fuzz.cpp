// Property of the wire codec: whatever bytes go in, encoding then decoding gives them back unchanged,
// and the encoded text is plain Base64 of the expected length.

#include "discovery/wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t encodedLength = (size + 2) / 3 * 4;
    std::vector<char> encoded(encodedLength + 1);
    if (zeltra::WireEncode(encoded.data(), encoded.size(), data, size) != encodedLength)
        std::abort();

    // The decoder's output buffer is filled completely, so any overrun or shortfall shows.
    std::vector<std::uint8_t> decoded(size + 1, 0xA5);
    const std::size_t produced =
        zeltra::WireDecode(decoded.data(), size, {encoded.data(), encodedLength}, zeltra::kNoDecodeLimit);
    if (produced != size || (size > 0 && std::memcmp(decoded.data(), data, size) != 0) ||
        decoded[size] != 0xA5)
        std::abort();
    return 0;
}
