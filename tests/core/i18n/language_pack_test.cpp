/*
 * Checks ParseLanguagePack, which turns a pack's raw bytes into a language name and INI sections
 * while collecting problem messages. It also checks LanguageTable, which files the parsed packs by
 * language. The encoding tests cover a UTF-8 mark that is stripped, bytes without a mark kept as
 * they are, invalid UTF-8 under a mark replaced and reported by line, and inputs that give no pack
 * at all. The table tests check that the first pack filed under a language wins, that each load
 * replaces the table, and that unknown names read as empty sections.
 */
#include "i18n/language_table.h"
#include "pack_files.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace zeltra {
namespace {

using test::FixturePack;

bool Mentions(const std::vector<std::string>& problems, const std::string& part) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& problem) { return problem.find(part) != std::string::npos; });
}

TEST(PackEncoding, UtfMarkIsDroppedAndTextStaysUtf8) {
    std::vector<std::string> problems;
    const auto pack = ParseLanguagePack(FixturePack("utf8_mark_accents.lng"), problems);
    ASSERT_TRUE(pack);
    // The streamed message is only evaluated when the expectation fails, so front() is never
    // called on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Had the mark stayed, the first line would not read as [Info] and the pack would be English.
    EXPECT_EQ(pack->language, "French");
    // The multi-byte sequences from the file must come through unchanged.
    EXPECT_EQ(pack->sections.at("MainForm").at("Button1.Caption"), "Mettre \xC3\xA0 jour");
    EXPECT_EQ(pack->sections.at("MainForm").at("Label1.Caption"), "D\xC3\xA9lai");
}

TEST(PackEncoding, PackWithoutMarkIsTakenByteForByte) {
    std::vector<std::string> problems;
    const auto pack = ParseLanguagePack(FixturePack("latin1_no_mark.lng"), problems);
    ASSERT_TRUE(pack);
    EXPECT_TRUE(problems.empty());
    // Without a mark, the single non-ASCII byte is kept as it is rather than converted, and no
    // problem is recorded.
    EXPECT_EQ(pack->sections.at("MainForm").at("Button1.Caption"), "Mettre \xE0 jour");
}

TEST(PackEncoding, BytesThatAreNotUtf8UnderTheMarkAreReplacedAndReported) {
    std::vector<std::string> problems;
    const auto pack = ParseLanguagePack(FixturePack("bad_utf8_with_mark.lng"), problems);
    ASSERT_TRUE(pack);
    // The bad byte becomes the UTF-8 replacement character and the next line still parses. The
    // single problem must name the line.
    EXPECT_EQ(pack->sections.at("MainForm").at("Button1.Caption"), "Mise \xEF\xBF\xBD jour");
    EXPECT_EQ(pack->sections.at("MainForm").at("Label1.Caption"), "Fine");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("line 5"), std::string::npos) << problems[0];
}

TEST(PackEncoding, PacksThatCannotBeTextContributeNothing) {
    // Each input must give no pack and must record a problem that names both the reason and the
    // source's label.
    const struct {
        PackSource source;
        const char* reason;
    } cases[] = {
        {FixturePack("utf16.lng"), "UTF-16"},
        {{"missing resource", ""}, "empty"},
        {{"comments only", "; nothing\r\n\r\n"}, "no section"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        EXPECT_FALSE(ParseLanguagePack(c.source, problems)) << c.source.label;
        EXPECT_TRUE(Mentions(problems, c.reason)) << c.source.label;
        EXPECT_TRUE(Mentions(problems, c.source.label)) << "problems name the pack";
    }
}

TEST(IniReading, BrokenLinesAreReportedAndGoodOnesRead) {
    std::vector<std::string> problems;
    const auto pack = ParseLanguagePack(FixturePack("broken_lines.lng"), problems);
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->language, "Broken Lines");
    // Only the lines that parsed survive, and the Info section is not among the stored sections.
    const IniSections expected = {
        {"MainForm",
         {{"Button1.Caption", "Spaced"},
          {"Button2.Caption", "a=b"},
          {"Button3.Hint", "Joins the first section"}}},
        {"ItemString", {{"1", "Warning"}}},
    };
    EXPECT_EQ(pack->sections, expected);
    for (const char* line : {"line 1:", "line 4:", "line 5:", "line 9:", "line 10:", "line 11:", "line 15:"})
        EXPECT_TRUE(Mentions(problems, line)) << line;
    // Exactly seven problems: one for each listed line and none besides.
    EXPECT_EQ(problems.size(), 7u);
}

TEST(PackLanguage, PackWithoutInfoIsEnglishAndInfoIsNotStored) {
    std::vector<std::string> problems;
    const auto noInfo = ParseLanguagePack(FixturePack("no_info.lng"), problems);
    ASSERT_TRUE(noInfo);
    EXPECT_EQ(noInfo->language, "English");
    EXPECT_TRUE(problems.empty());

    // The problems vector is shared with the first parse, which added nothing, so everything found
    // here comes from this pack.
    const auto nameless = ParseLanguagePack(FixturePack("info_without_language.lng"), problems);
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->language, "English");
    // Info supplies the language and is not kept as a section, even when it names no language.
    EXPECT_EQ(nameless->sections.count("Info"), 0u);
    EXPECT_TRUE(Mentions(problems, "names no Language"));
}

TEST(LanguageTable, FirstPackFiledUnderANameWins) {
    LanguageTable table;
    const PackSource first = {"first",
                              "[Info]\r\nLanguage=English\r\n[MainForm]\r\nButton1.Caption=First\r\n"};
    // Both packs count as read, although the second is also filed as English and is then dropped.
    const PackLoadReport report = table.load({first, FixturePack("no_info.lng")});
    EXPECT_EQ(report.packsRead, 2);
    EXPECT_EQ(table.section("English", "MainForm").at("Button1.Caption"), "First");
    // The second pack is not merged into the first: its ItemString section does not appear.
    EXPECT_TRUE(table.section("English", "ItemString").empty()) << "nothing of the second pack is merged in";
    EXPECT_TRUE(Mentions(report.problems, "already loaded from first"));
}

TEST(LanguageTable, LoadReplacesTheTableAndSkipsPacksThatCannotBeRead) {
    LanguageTable table;
    table.load({FixturePack("latin1_no_mark.lng")});
    // The unreadable source is skipped and French loads. The pack from the first load is gone
    // because load replaces the whole table.
    const PackLoadReport report = table.load({{"missing", ""}, FixturePack("utf8_mark_accents.lng")});
    EXPECT_TRUE(report.anyRead());
    EXPECT_EQ(table.languages(), std::vector<std::string>{"French"});
    EXPECT_EQ(table.find("Latin"), nullptr);

    // A load that reads nothing still replaces the table, which leaves it empty.
    EXPECT_FALSE(table.load({{"missing", ""}}).anyRead());
    EXPECT_TRUE(table.empty());
}

TEST(LanguageTable, MissingLanguageOrSectionReadsAsEmpty) {
    LanguageTable table;
    table.load({FixturePack("utf8_mark_accents.lng")});
    EXPECT_TRUE(table.section("Klingon", "MainForm").empty());
    EXPECT_TRUE(table.section("French", "NetForm").empty());
    // Section names are matched case-sensitively.
    EXPECT_TRUE(table.section("French", "mainform").empty()) << "lookups are exact";
    EXPECT_FALSE(table.section("French", "MainForm").empty());
}

} // namespace
} // namespace zeltra
