/*
 * Turns one pack's raw bytes into a LanguagePack, or into nothing, appending each problem as a
 * line that begins with the pack's label. The bytes are screened for being empty or holding NUL,
 * then decoded by DecodePackBytes and parsed by ParseIni. The [Info] section then names the
 * language and is removed, so only the other sections are kept.
 */
#include "i18n/language_pack.h"

#include "i18n/pack_encoding.h"

namespace zeltra {

namespace {

// IniSections is ordered by std::less<std::string>, not by a transparent comparator, so these
// views are turned into std::string for each lookup.
constexpr std::string_view kInfoSection = "Info";
constexpr std::string_view kLanguageKey = "Language";

// The language name a pack is filed under; a pack without [Info] is English.
std::string PackLanguage(const IniSections& sections, const std::string& label,
                         std::vector<std::string>& problems) {
    const auto info = sections.find(std::string(kInfoSection));
    if (info == sections.end())
        return std::string(kDefaultPackLanguage);
    const auto name = info->second.find(std::string(kLanguageKey));
    // An [Info] whose Language is missing or empty is reported. A pack with no [Info] at all is
    // filed as English without a message.
    if (name == info->second.end() || name->second.empty()) {
        problems.push_back(label + ": [Info] names no Language; filed under \"" +
                           std::string(kDefaultPackLanguage) + "\"");
        return std::string(kDefaultPackLanguage);
    }
    return name->second;
}

} // namespace

std::optional<LanguagePack> ParseLanguagePack(const PackSource& source, std::vector<std::string>& problems) {
    const std::string& label = source.label;
    if (source.bytes.empty()) {
        problems.push_back(label + ": empty pack, not loaded");
        return std::nullopt;
    }
    // INI text never holds NUL; a pack that does is UTF-16 or not text at all, and byte-for-byte
    // reading would file garbage.
    if (source.bytes.find('\0') != std::string::npos) {
        problems.push_back(label + ": holds NUL bytes (UTF-16 or binary?), not loaded; save it as UTF-8 with "
                                   "the mark or as plain bytes");
        return std::nullopt;
    }

    const PackText text = DecodePackBytes(source.bytes);
    for (int line : text.repairedLines)
        problems.push_back(label + ": line " + std::to_string(line) +
                           ": bytes that are not UTF-8 replaced by U+FFFD (the pack carries the UTF-8 mark)");

    std::vector<IniProblem> iniProblems;
    IniSections sections = ParseIni(text.text, iniProblems);
    for (const IniProblem& problem : iniProblems)
        problems.push_back(label + ": line " + std::to_string(problem.line) + ": " + problem.what);

    LanguagePack pack;
    // The language must be read before [Info] is erased; erasing first would file every pack as
    // English. A pack that holds only [Info] is then refused, though the problems found earlier
    // stay in the list.
    pack.language = PackLanguage(sections, label, problems);
    sections.erase(std::string(kInfoSection));
    if (sections.empty()) {
        problems.push_back(label + ": no section besides [Info], not loaded");
        return std::nullopt;
    }
    pack.sections = std::move(sections);
    return pack;
}

} // namespace zeltra
