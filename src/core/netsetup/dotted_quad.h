#pragma once

// Dotted address texts as the network dialogs read them: four parts split at ".", each turned into a
// number the lenient way, and the shape rules for netmasks and host addresses.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zeltra {

using Octets = std::array<int, 4>;

struct DottedQuad {
    std::array<std::string, 4> parts; // empty where the text had no such part
    Octets values{};                  // decimal value of each part, 0 without digits
};

// The single-device dialog reads up to 31 characters of a part, the batch dialog up to 4.
constexpr std::size_t kSinglePartWidth = 31;
constexpr std::size_t kBatchPartWidth = 4;

// Parts 1 to 3 end at the next "." (the first empty one ends the split, leaving it and the later parts
// empty); part 4 is the rest up to the first white space, after leading white space. A part longer than
// partWidth is cut there, and the split ends after it. Values: leading white space, one sign, then
// digits up to the first non-digit ("010" is 10, "1a" is 1, "" is 0), held within int.
DottedQuad SplitDottedQuad(std::string_view text, std::size_t partWidth);

// The first octet 255; every later non-zero octet at least 128, behind a 255, and with its one-bits
// contiguous from the top of its low eight bits. Range is the caller's check.
bool IsValidNetmask(const Octets& mask);

// Whether the address is the network or the broadcast address of its subnet under the netmask, so no
// host may have it. Subnets of one or two addresses (/32, /31) have neither; texts the address parser
// rejects are left to the other checks (false).
bool IsSubnetEdgeAddress(std::string_view address, std::string_view netmask);

} // namespace zeltra
