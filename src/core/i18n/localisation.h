#pragma once

// The program's localisation state: one language table built from the packs it carries, and the
// current language. Windows translate themselves from FormSection; the message tables follow
// LoadMessageTables.

#include "i18n/ini_text.h"
#include "i18n/language_pack.h"

#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

// Language indexes, as the font character-set table and the settings know them.
inline constexpr int kEnglishIndex = 0;
inline constexpr int kChineseIndex = 1;
inline constexpr int kFrenchIndex = 2;

struct LanguageChoice {
    std::string name = std::string(kDefaultPackLanguage);
    int index = kEnglishIndex;
};

// Builds the language table from the packs, in order (English, Chinese, French); the first pack filed
// under a name wins. Every problem found is written to the debug log. True when at least one pack was read.
bool LoadLanguagePacks(const std::vector<PackSource>& packs);

// The names of the languages loaded, in byte order.
std::vector<std::string> LoadedLanguages();

// A window's section in a language (a copy); a missing language or section is empty.
IniSection FormSection(std::string_view language, std::string_view form);

// Makes the message tables show the language (see MessageTables::loadLanguage). A language that was not
// loaded changes nothing and returns false.
bool LoadMessageTables(std::string_view language);

LanguageChoice CurrentLanguage();
void SetCurrentLanguage(LanguageChoice choice);

} // namespace zeltra
