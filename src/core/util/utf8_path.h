#pragma once

// Paths are UTF-8 text throughout the program. The system's own form of one: on Windows the wide
// characters that the W calls take, so that a name outside the ANSI code page still reaches its file.

#include <filesystem>
#include <string>
#include <string_view>

namespace zeltra {

inline std::filesystem::path Utf8Path(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8String(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace zeltra
