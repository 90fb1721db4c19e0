#pragma once

// The language table: language name -> section name -> key -> value, all byte strings ordered by byte
// comparison. Built from the packs the program carries; read by the form translation and the message
// tables.

#include "i18n/ini_text.h"
#include "i18n/language_pack.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

struct PackLoadReport {
    int packsRead = 0;                 // packs that parsed, including any dropped as a repeated language
    std::vector<std::string> problems; // one readable line each, naming the pack

    bool anyRead() const { return packsRead > 0; }
};

class LanguageTable final {
public:
    // Replaces the table with the given packs, read in order. The first pack filed under a language name
    // wins; later ones under the same name are reported and dropped.
    PackLoadReport load(const std::vector<PackSource>& packs);

    bool empty() const { return m_languages.empty(); }
    std::vector<std::string> languages() const;

    // The sections of a language, or none.
    const IniSections* find(std::string_view language) const;
    // One section of a language; a missing language or section is an empty section.
    const IniSection& section(std::string_view language, std::string_view section) const;

private:
    std::map<std::string, IniSections, std::less<>> m_languages;
};

} // namespace zeltra
