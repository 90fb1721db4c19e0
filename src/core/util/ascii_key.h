#pragma once

// A text as a key that letter case does not change (MACs compared as devices write them, in any case).

#include "util/header_text.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace zeltra {

inline std::string AsciiLowerText(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

} // namespace zeltra
