/*
 * Checks the language packs shipped with the program, read from disk through ShippedPack. Each
 * pack must parse cleanly under its language name with the four core sections. Translations must
 * cover every English key and keep its printf conversions and backslashes in order. The English
 * pack must agree with the built-in message tables except where noted, and words the program
 * compares literally or by substring must stay distinct in every language. Parse turns every parse
 * problem into a test failure, so a pack that merely warns still fails.
 */
#include "discovery/search.h"
#include "i18n/language_pack.h"
#include "i18n/message_tables.h"
#include "pack_files.h"

#include <gtest/gtest.h>
#include <regex>

namespace zeltra {
namespace {

using test::ShippedPack;

// The file name, the language its Info section must name, and whether its bytes start with the
// UTF-8 mark.
struct ShippedCase {
    const char* file;
    const char* language;
    bool utf8Mark;
};

// Only French carries the mark; the other two are taken byte for byte.
constexpr ShippedCase kPacks[] = {
    {"english.lng", "English", false},
    {"chinese.lng", "Chinese", false},
    {"french.lng", "French", true},
};

// Reports each problem and each failed parse through ADD_FAILURE. It still returns a pack so
// callers keep running, and their lookups in an empty pack then fail.
LanguagePack Parse(const char* file) {
    std::vector<std::string> problems;
    std::optional<LanguagePack> pack = ParseLanguagePack(ShippedPack(file), problems);
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    if (!pack) {
        ADD_FAILURE() << file << " did not load";
        return {};
    }
    return *pack;
}

// printf conversions and escapes, in order: a translation must keep them all.
std::vector<std::string> Placeholders(const std::string& text) {
    // Matches a % followed by optional flag, width and precision characters and then a letter or
    // %, or else a single backslash. For example, "Here supports only one %d." gives {"%d"}, and
    // "a\\r\\nb" gives two backslashes.
    static const std::regex kPlaceholder(R"(%[-+ #0-9.]*[a-zA-Z%]|\\)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator();
         ++it)
        found.push_back(it->str());
    return found;
}

TEST(ShippedPacks, EachParsesCleanlyUnderItsName) {
    for (const ShippedCase& c : kPacks) {
        SCOPED_TRACE(c.file);
        const PackSource source = ShippedPack(c.file);
        // starts_with on std::string needs C++20.
        EXPECT_EQ(source.bytes.starts_with("\xEF\xBB\xBF"), c.utf8Mark);
        const LanguagePack pack = Parse(c.file);
        EXPECT_EQ(pack.language, c.language);
        for (const char* section : {"MainForm", "ErrorMessage", "Message", "ItemString"})
            EXPECT_EQ(pack.sections.count(section), 1u) << section;
    }
}

TEST(ShippedPacks, TranslationsCoverEveryEnglishKeyAndKeepPlaceholders) {
    const LanguagePack english = Parse("english.lng");
    ASSERT_FALSE(english.sections.empty());
    for (const char* file : {"french.lng", "chinese.lng"}) {
        SCOPED_TRACE(file);
        const LanguagePack translation = Parse(file);
        // English decides which sections and keys must exist: keys found only in a translation are
        // not checked.
        for (const auto& [sectionName, keys] : english.sections) {
            const auto section = translation.sections.find(sectionName);
            ASSERT_NE(section, translation.sections.end()) << "[" << sectionName << "]";
            for (const auto& [key, value] : keys) {
                const auto translated = section->second.find(key);
                if (translated == section->second.end()) {
                    ADD_FAILURE() << "[" << sectionName << "] " << key << " missing";
                    continue;
                }
                // A translation may be empty only where the English text is empty too.
                EXPECT_FALSE(translated->second.empty() && !value.empty())
                    << "[" << sectionName << "] " << key;
                EXPECT_EQ(Placeholders(translated->second), Placeholders(value))
                    << "[" << sectionName << "] " << key;
            }
        }
    }
}

// The English pack is loaded over the built-ins, and every entry from 0 up to kMessageTableEntries
// - 1 in all three tables is compared.
TEST(ShippedPacks, EnglishPackRepeatsTheBuiltInsWithItsTwoDifferences) {
    MessageTables tables;
    tables.loadLanguage(Parse("english.lng").sections);
    const MessageTables builtIns;
    for (MessageTable table : {MessageTable::ErrorMessage, MessageTable::Message, MessageTable::ItemString}) {
        for (int n = 0; n < kMessageTableEntries; ++n) {
            std::string expected = builtIns.entry(table, n);
            // The first difference: the pack's text for Message 11 differs from the built-in one.
            if (table == MessageTable::Message && n == 11)
                expected = "Searching UPnP devices! Please wait.";
            EXPECT_EQ(tables.entry(table, n), expected) << "table " << int(table) << " entry " << n;
        }
    }
    // The second difference: the pack leaves out Message 39, so the built-in text that
    // loadLanguage restores is what is shown.
    EXPECT_EQ(Parse("english.lng").sections.at("Message").count("39"), 0u);
}

// Entries that once held placeholder words in place of their texts.
TEST(ShippedPacks, FixedEntriesHoldTheirTexts) {
    const struct {
        const char* file;
        const char* section;
        const char* key;
        const char* text;
    } cases[] = {
        {"english.lng", "ItemString", "31", "cameras selected."},
        {"french.lng", "ItemString", "31", "caméras sélectionnées."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " [" + c.section + "] " + c.key);
        const LanguagePack pack = Parse(c.file);
        const auto section = pack.sections.find(c.section);
        ASSERT_NE(section, pack.sections.end());
        const auto value = section->second.find(c.key);
        ASSERT_NE(value, section->second.end());
        EXPECT_EQ(value->second, c.text);
    }
}

// The sign-in dialog's caption is the language's "Log in" text.
TEST(ShippedPacks, SignInCaptionIsTheLogInText) {
    for (const ShippedCase& c : kPacks) {
        SCOPED_TRACE(c.file);
        const LanguagePack pack = Parse(c.file);
        // The two texts must be equal byte for byte.
        EXPECT_EQ(pack.sections.at("SignInForm").at("Caption"), pack.sections.at("ItemString").at("59"));
    }
}

TEST(ShippedPacks, KeywordsTheProgramComparesAreTheSameInEveryLanguage) {
    for (const ShippedCase& c : kPacks) {
        SCOPED_TRACE(c.file);
        MessageTables tables;
        tables.loadLanguage(Parse(c.file).sections);
        // Reads ItemString entries after the pack has been loaded over the built-ins.
        const auto item = [&](int n) { return tables.entry(MessageTable::ItemString, n); };
        // The project filter and the relay protocol box test these words literally.
        EXPECT_EQ(item(19), "ALL");
        EXPECT_EQ(item(18), "TCP");
        // The delay setting is told from Button3's caption by substring: no delay word may hide another.
        const std::string shortText = item(56);
        const std::string middleText = item(57);
        const std::string longText = item(58);
        // Each delay word is passed as the caption, together with the short and long words, and
        // must map back to its own setting. This fails if one word contains another.
        EXPECT_EQ(DelayTimeFromCaption(shortText, shortText, longText), DelayTime::Short);
        EXPECT_EQ(DelayTimeFromCaption(middleText, shortText, longText), DelayTime::Middle);
        EXPECT_EQ(DelayTimeFromCaption(longText, shortText, longText), DelayTime::Long);
        // The upgrade dialog tells its mode by whether its caption contains the "Software Upgrade" text.
        EXPECT_EQ(item(27).find(item(23)), std::string::npos);
    }
}

TEST(ShippedPacks, ChinesePackIsKeptAsItsBig5Bytes) {
    const LanguagePack chinese = Parse("chinese.lng");
    // The values are compared as raw bytes, which shows the pack is not converted to UTF-8.
    EXPECT_EQ(chinese.sections.at("ItemString").at("4"), "\xBF\xF9\xBB\x7E");               // 錯誤
    EXPECT_EQ(chinese.sections.at("MainForm").at("GroupBox3.Caption"), "\xBB\x79\xA8\xA5"); // 語言
}

TEST(ShippedPacks, NoBig5CharacterEndsInABackslashByte) {
    // Some Big5 characters have a backslash as their second byte; in a message text the escape
    // expansion would eat it and the three bytes after it.
    for (const auto& [sectionName, keys] : Parse("chinese.lng").sections) {
        for (const auto& [key, value] : keys) {
            // A byte of 0x81 or above is taken as the lead byte of a two-byte character, and its
            // trail byte is the one checked. Bytes below 0x81 stand alone.
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (static_cast<unsigned char>(value[i]) < 0x81)
                    continue;
                // If a lead byte is the last byte of the value, there is no trail byte and the
                // check just below does nothing.
                ++i;
                EXPECT_FALSE(i < value.size() && value[i] == '\\') << "[" << sectionName << "] " << key;
            }
        }
    }
}

} // namespace
} // namespace zeltra
