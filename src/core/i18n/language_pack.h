#pragma once

// One language pack: its bytes, as the program carries them, turned into the language name it is filed
// under and its sections (one per window, plus the three message-table sections).

#include "i18n/ini_text.h"

#include <optional>
#include <string>
#include <vector>

namespace zeltra {

struct PackSource {
    std::string label; // where the bytes came from, for messages only (e.g. ":/lang/french.lng")
    std::string bytes;
};

struct LanguagePack {
    std::string language; // [Info] Language, "English" when the pack has none
    IniSections sections; // every section but [Info]
};

inline constexpr std::string_view kDefaultPackLanguage = "English";

// Parses one pack. Returns none when the pack can contribute nothing (empty, not text, no section);
// every problem found, fatal or not, is appended to problems as a readable line naming the pack.
std::optional<LanguagePack> ParseLanguagePack(const PackSource& source, std::vector<std::string>& problems);

} // namespace zeltra
