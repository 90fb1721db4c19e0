#pragma once

// How a pack's bytes become text: a pack that starts with the UTF-8 mark is UTF-8 (the mark dropped,
// anything that is not UTF-8 replaced by U+FFFD and reported); any other pack is taken byte for byte,
// whatever its encoding (the Chinese pack is Big5).

#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

struct PackText {
    std::string text;
    bool utf8 = false;              // the pack carried the UTF-8 mark
    std::vector<int> repairedLines; // 1-based lines where bytes that were not UTF-8 were replaced
};

PackText DecodePackBytes(std::string_view bytes);

} // namespace zeltra
