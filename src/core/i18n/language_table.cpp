/*
 * Fills and reads the three-level language table. load parses each pack with ParseLanguagePack and
 * keeps the first one for each language. find and section look a language up by string_view
 * without copying it, through the map's transparent comparator.
 */
#include "i18n/language_table.h"

namespace zeltra {

PackLoadReport LanguageTable::load(const std::vector<PackSource>& packs) {
    // Clearing first means that a load in which no pack parses leaves the table empty, rather than
    // still holding the earlier packs.
    m_languages.clear();
    PackLoadReport report;
    std::map<std::string, std::string, std::less<>> loadedFrom; // language -> label of the pack that won
    for (const PackSource& source : packs) {
        std::optional<LanguagePack> pack = ParseLanguagePack(source, report.problems);
        if (!pack)
            continue;
        ++report.packsRead;
        // packsRead counts a pack before the check for a repeated language. When emplace fails,
        // this same load already stored that language and filled loadedFrom then, so the
        // operator[] below only reads.
        if (m_languages.emplace(pack->language, std::move(pack->sections)).second)
            loadedFrom.emplace(pack->language, source.label);
        else
            report.problems.push_back(source.label + ": language \"" + pack->language +
                                      "\" already loaded from " + loadedFrom[pack->language] +
                                      "; this pack is ignored");
    }
    return report;
}

std::vector<std::string> LanguageTable::languages() const {
    std::vector<std::string> names;
    for (const auto& [name, sections] : m_languages)
        names.push_back(name);
    return names;
}

const IniSections* LanguageTable::find(std::string_view language) const {
    const auto found = m_languages.find(language);
    return found == m_languages.end() ? nullptr : &found->second;
}

const IniSection& LanguageTable::section(std::string_view language, std::string_view section) const {
    // The reference returned points into the table or at this static empty section, and it stays
    // valid only until the next load replaces the table.
    static const IniSection kEmpty;
    const IniSections* sections = find(language);
    if (sections == nullptr)
        return kEmpty;
    const auto found = sections->find(std::string(section));
    return found == sections->end() ? kEmpty : found->second;
}

} // namespace zeltra
