#pragma once

// The loop both halves of replace_file write a file's content with: a system write may take only part of
// what it is given.

#include <cstddef>
#include <string_view>

namespace zeltra {

// Hands writeSome what is left of content until it has taken all of it. writeSome(rest) returns how many
// bytes of rest it wrote, 0 when the write failed; false then.
template <typename WriteSome> bool WriteWhole(std::string_view content, WriteSome writeSome) {
    while (!content.empty()) {
        const std::size_t written = writeSome(content);
        if (written == 0)
            return false;
        content.remove_prefix(written);
    }
    return true;
}

} // namespace zeltra
