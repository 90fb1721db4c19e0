/*
 * Checks the text a simulated device accepts as its address, netmask, servers and MAC. The address
 * checks rest on ParseDottedQuad, and the netmask checks on PrefixLength, which counts the mask's
 * one bits.
 */
#include "devsim/devices/address_rules.h"

#include "net/socket.h"

#include <cctype>
#include <string>

namespace zeltra::devsim {

std::optional<std::uint32_t> ParseDottedQuad(std::string_view text) {
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    const std::string copy(text);
    in_addr address{};
    // inet_pton takes exactly the dotted-decimal form, unlike inet_addr.
    if (inet_pton(AF_INET, copy.c_str(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}

bool IsHostAddress(std::string_view text) {
    const auto address = ParseDottedQuad(text);
    if (!address)
        return false;
    const std::uint32_t firstOctet = *address >> 24;
    return firstOctet != 0 && firstOctet < 224;
}

namespace {
std::optional<int> PrefixLength(std::string_view netmask) {
    const auto mask = ParseDottedQuad(netmask);
    if (!mask || *mask == 0)
        return std::nullopt;
    const std::uint32_t inverted = ~*mask;
    // Contiguous ones: the inverted mask is of the form 0...01...1.
    if ((inverted & (inverted + 1)) != 0)
        return std::nullopt;
    int ones = 0;
    // Each shift drops one leading one, so 0xFFFFFF00 takes 24 steps to reach zero.
    for (std::uint32_t bits = *mask; bits != 0; bits <<= 1)
        ++ones;
    return ones;
}
} // namespace

bool IsNetmask(std::string_view text) {
    return PrefixLength(text).has_value();
}

bool IsHostAddressIn(std::string_view address, std::string_view netmask) {
    const auto prefix = PrefixLength(netmask);
    if (!prefix || !IsHostAddress(address))
        return false;
    // A /31 or /32 has no network or broadcast address to exclude.
    if (*prefix > 30)
        return true;
    const std::uint32_t hostBits = (1u << (32 - *prefix)) - 1;
    const std::uint32_t host = *ParseDottedQuad(address) & hostBits;
    return host != 0 && host != hostBits;
}

bool IsOptionalServerAddress(std::string_view text) {
    return text == "0.0.0.0" || IsHostAddress(text);
}

bool IsMacAddress(std::string_view text) {
    if (text.size() != 17)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separatorPlace = i % 3 == 2;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (separatorPlace ? c != ':' : !std::isxdigit(c))
            return false;
    }
    return true;
}

} // namespace zeltra::devsim
