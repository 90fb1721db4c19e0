/*
 * Turns received wire text into one plain packet text and reads that text's numeric flag field.
 */
#include "devsim/server/wire_request.h"

#include "discovery/wire.h"

#include <charconv>

namespace zeltra::devsim {

std::optional<std::string> DecodeRequest(std::string_view wire) {
    std::string decoded = WireDecodeText(wire);
    // Only the text up to the first NUL counts: "abc\0def" gives "abc"; no NUL yet, or a leading
    // NUL, gives nothing.
    const std::size_t end = decoded.find('\0');
    if (end == std::string::npos || end == 0)
        return std::nullopt;
    decoded.resize(end);
    return decoded;
}

int PlainPacketFlag(std::string_view plain) {
    const std::size_t first = plain.find(',');
    if (first == std::string_view::npos)
        return -1;
    const std::string_view rest = plain.substr(first + 1);
    const std::string_view field = rest.substr(0, rest.find(','));
    int flag = -1;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), flag);
    // "A,12,x" and "A,12" give 12; an empty, non-numeric, partly numeric or negative field such as
    // "A,1x" gives -1.
    if (error != std::errc() || end != field.data() + field.size() || flag < 0)
        return -1;
    return flag;
}

} // namespace zeltra::devsim
