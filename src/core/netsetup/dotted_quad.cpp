#include "netsetup/dotted_quad.h"

#include "net/ipv4.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <optional>

namespace zeltra {

namespace {

bool IsSpace(char ch) {
    return std::isspace(static_cast<unsigned char>(ch)) != 0;
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// atoi's reading, without its undefined overflow: the value stays at the int limits.
int PartValue(std::string_view part) {
    std::size_t i = 0;
    while (i < part.size() && IsSpace(part[i]))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-'))
        negative = part[i++] == '-';
    long long value = 0;
    for (; i < part.size() && IsDigit(part[i]); ++i)
        if (value <= INT_MAX)
            value = value * 10 + (part[i] - '0');
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::optional<std::uint32_t> ParseText(std::string_view text) {
    return ParseIPv4(std::string(text).c_str());
}

} // namespace

DottedQuad SplitDottedQuad(std::string_view text, std::size_t partWidth) {
    DottedQuad quad;
    std::size_t pos = 0;
    bool complete = true;
    for (int k = 0; k < 3 && complete; ++k) {
        const std::size_t start = pos;
        while (pos < text.size() && pos - start < partWidth && text[pos] != '.' && text[pos] != '\0')
            ++pos;
        if (pos == start)
            return quad; // an empty part ends the split
        quad.parts[k] = std::string(text.substr(start, pos - start));
        quad.values[k] = PartValue(quad.parts[k]);
        if (pos >= text.size() || text[pos] != '.')
            complete = false; // no "." after the part: the later parts stay empty
        else
            ++pos;
    }
    if (complete) {
        while (pos < text.size() && IsSpace(text[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && pos - start < partWidth && !IsSpace(text[pos]) && text[pos] != '\0')
            ++pos;
        quad.parts[3] = std::string(text.substr(start, pos - start));
        quad.values[3] = PartValue(quad.parts[3]);
    }
    return quad;
}

bool IsValidNetmask(const Octets& mask) {
    if (mask[0] != 255)
        return false;
    for (std::size_t k = 1; k < 4; ++k) {
        const int octet = mask[k];
        if (octet == 0)
            continue;
        if (octet < 128 || mask[k - 1] != 255)
            return false;
        // From bit 0 upwards: once a one-bit is seen, every higher bit must be one too.
        bool seenOne = false;
        for (int bit = 0; bit < 8; ++bit) {
            const bool one = (octet >> bit) & 1;
            if (seenOne && !one)
                return false;
            seenOne = seenOne || one;
        }
    }
    return true;
}

bool IsSubnetEdgeAddress(std::string_view address, std::string_view netmask) {
    const std::optional<std::uint32_t> ip = ParseText(address);
    // The all-ones netmask is no parse result of the classic parser; it is a /32 and has no edges.
    const std::optional<std::uint32_t> mask = ParseText(netmask);
    if (!ip || !mask)
        return false;
    const std::uint32_t hostBits = ~*mask;
    if (hostBits < 3) // /31 and /32 (and masks that are no netmask at the bottom) name hosts only
        return false;
    const std::uint32_t host = *ip & hostBits;
    return host == 0 || host == hostBits;
}

} // namespace zeltra
