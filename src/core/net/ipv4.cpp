#include "net/ipv4.h"

#include "net/socket.h"

#include <cstdio>

namespace zeltra {

std::optional<std::uint32_t> ParseIPv4(const char* text) {
    if (text == nullptr)
        return std::nullopt;
    const auto network = inet_addr(text);
    if (network == INADDR_NONE)
        return std::nullopt;
    return ntohl(network);
}

bool IsValidIPv4(const char* text) { return ParseIPv4(text).has_value(); }

std::string FormatIPv4(std::uint32_t a) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (a >> 24) & 255, (a >> 16) & 255, (a >> 8) & 255, a & 255);
    return text;
}

} // namespace zeltra
