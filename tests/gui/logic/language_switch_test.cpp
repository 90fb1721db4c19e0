/*
 * Tests language switching in the GUI logic against the shipped packs, which the suite loads once
 * and then switches through one process-wide set of message tables. Each test starts from English,
 * so a switch in one test never leaks into the next. The cases cover how a combo-box item picks a
 * language, how the main-form texts and the delay caption are rebuilt after a switch, how the
 * device count and search result line are worded, and how a pack's missing entries fall back to
 * built-in texts.
 */
#include "i18n/message_entries.h"
#include "i18n/message_tables.h"
#include "logic/language_switch.h"
#include "pack_files.h"

#include <gtest/gtest.h>

namespace zeltra::gui::logic {
namespace {

constexpr const char* kNbsp = "\xC2\xA0";

// An entry no code reads by name: only the English pack sets it.
std::string MessageText(int number) {
    // Reads the shared process tables, so the result follows whichever language the last switch or
    // load put there.
    return ProcessMessageTables().entry(MessageTable::Message, number);
}

// Start-up as the main window does it: load the packs, English current, English tables.
class LanguageSwitch : public ::testing::Test {
protected:
    // Runs once for the whole suite; a failed load stops every test, since none of them means
    // anything without the packs.
    static void SetUpTestSuite() { ASSERT_TRUE(LoadLanguagePacks(test::ShippedPacks())); }
    // Each test starts in English, whatever language the test before it left current.
    void SetUp() override { SwitchLanguage(0); }
};

TEST_F(LanguageSwitch, ThePacksAreLoadedUnderTheirNames) {
    // The names come back in name order, not in the order the packs were loaded.
    EXPECT_EQ(LoadedLanguages(), (std::vector<std::string>{"Chinese", "English", "French"}));
    // at() throws when the key is absent, so a missing caption fails the test instead of reading
    // as empty.
    EXPECT_EQ(FormSection("French", "MainForm").at("Button2.Caption"), "Lire les versions");
    // An unknown form gives an empty section, not an error.
    EXPECT_TRUE(FormSection("French", "NoSuchForm").empty());
}

// Only item 1 maps to French; item 0, item 2 and the out-of-range -1 all fall back to English.
TEST_F(LanguageSwitch, BoxItemOneIsFrenchEverythingElseEnglish) {
    const struct {
        int item;
        const char* name;
        int index;
    } cases[] = {{0, "English", kEnglishIndex},
                 {1, "French", kFrenchIndex},
                 {2, "English", kEnglishIndex},
                 {-1, "English", kEnglishIndex}};
    for (const auto& c : cases) {
        const LanguageChoice choice = LanguageForBoxItem(c.item);
        EXPECT_EQ(choice.name, c.name) << c.item;
        EXPECT_EQ(choice.index, c.index) << c.item;
    }
}

TEST_F(LanguageSwitch, ToFrenchAndBackKeepsTheDelaySettingAndRewritesTheTexts) {
    // Button3 shows "Short", as a pack caption would carry it (two trailing spaces).
    std::string button3 = DelayCaption(DelayTime::Short) + "  ";

    // The delay is read back from the caption before the switch, because the switch rewrites that
    // caption in the new language; the trailing blanks must not stop the match.
    DelayTime noted = NotedDelaySetting(button3);
    EXPECT_EQ(SwitchLanguage(1).name, "French");
    EXPECT_EQ(CurrentLanguage().index, kFrenchIndex);
    // Four grid rows include the title row, so three devices are counted; false says the last row
    // has an IP.
    MainFormTexts texts = MainFormTextsAfterSwitch(noted, 4, false, "2.0.0.9");
    EXPECT_EQ(texts.gridTitles, (GridRow{"Modèle", "Projet", "Nom", "IP", "Port", "Masque de sous-réseau",
                                         "MAC", "Micrologiciel"}));
    EXPECT_EQ(texts.projectFilter, "ALL");
    // The French count puts the two bytes of kNbsp between the word and the "!".
    EXPECT_EQ(texts.deviceCount, std::string("3 appareils trouvés") + kNbsp + "!");
    // The caption is rebuilt from the noted setting, not translated from the old text.
    EXPECT_EQ(texts.delayCaption, "Court");
    EXPECT_EQ(texts.caption, "Zeltra - 2.0.0.9");
    EXPECT_EQ(Text(MessageEntry::ReceiveBufferFull), "La mémoire tampon de réception est pleine.");
    // The next reading must now recognise the French caption "Court" as Short.
    button3 = texts.delayCaption;

    noted = NotedDelaySetting(button3);
    EXPECT_EQ(SwitchLanguage(0).name, "English");
    // One row is only the title row, so the count is zero and takes the plural-neutral wording.
    texts = MainFormTextsAfterSwitch(noted, 1, false, "2.0.0.9");
    EXPECT_EQ(texts.gridTitles,
              (GridRow{"Model", "Project", "Name", "IP", "Port", "Netmask", "MAC", "Firmware"}));
    EXPECT_EQ(texts.deviceCount, "0 device(s) found!");
    EXPECT_EQ(texts.delayCaption, "Short");
    EXPECT_EQ(MessageText(11), "Searching UPnP devices! Please wait.");
    EXPECT_EQ(Text(MessageEntry::ReceiveBufferFull), "Receive buffer is full.")
        << "the English pack has no entry 39: the built-in text returns";
    EXPECT_EQ(Text(ItemStringEntry::CamerasSelected), "cameras selected.");
}

// The rows include the title row, so the count is rows minus one, and one less again when the last
// row has no IP: 2 rows with an empty last IP give 0, and 8001 rows give 8000.
TEST_F(LanguageSwitch, DeviceCountReadsTheGrid) {
    const struct {
        int rows;
        bool lastRowIpEmpty;
        const char* text;
    } cases[] = {
        {0, false, "0 device(s) found!"}, {1, false, "0 device(s) found!"},
        {2, true, "0 device(s) found!"},  {2, false, "1 device found!"},
        {3, false, "2 devices found!"},   {8001, false, "8000 devices found!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceCountText(c.rows, c.lastRowIpEmpty), c.text) << c.rows << " rows";
}

TEST_F(LanguageSwitch, TheResultLineSaysWhatTheSearchLeftOutInTheLanguageShown) {
    SearchResult leftOut;
    // The dereference assumes the text parses; every address used here is a valid one.
    const auto ip = [](const char* text) { return *Ipv4Address::FromUserText(text); };
    leftOut.searchedFrom = {{ip("10.77.0.1"), 0xFFFF0000u}};
    leftOut.notOpened = {ip("192.168.1.10")};
    leftOut.beyondAdapterLimit = {ip("169.254.0.1"), ip("169.254.0.2")};
    // Twelve devices past the listing limit give the plural note; the one in oneLeftOut takes the
    // singular.
    leftOut.beyondLimit = 12;
    SearchResult oneLeftOut;
    oneLeftOut.searchedFrom = leftOut.searchedFrom;
    oneLeftOut.beyondLimit = 1;
    SearchResult refused;
    refused.status = SearchStatus::RelayPageRefused;
    // For the page way the refusal shows as "error status 404" after the address, with no port.
    refused.pageStatus = HttpGetStatus::HttpError;
    refused.pageHttpStatus = 404;
    SearchResult unreachable;
    unreachable.status = SearchStatus::RelayUnreachable;
    SearchPlan relay;
    relay.way = SearchWay::TcpRelay;
    // The port is left empty, yet the TCP relay note prints ":6666", so an empty port is shown as
    // that number.
    relay.relayAddress = {ip("10.1.1.1"), {}};
    // Copies the relay address and changes only the way of searching.
    SearchPlan page = relay;
    page.way = SearchWay::RelayPage;
    const struct {
        int language;
        // These references bind to the locals above, which outlive the loop.
        const SearchResult& result;
        const SearchPlan& plan;
        const char* notes;
    } cases[] = {
        {0, leftOut, SearchPlan{},
         " (10.77.0.1) | Not searched, cannot be opened: 192.168.1.10 | Not searched, more than 16 adapters: "
         "169.254.0.1, 169.254.0.2 | 12 devices beyond the first 4000 not listed"},
        {1, leftOut, SearchPlan{},
         " (10.77.0.1) | Non recherchées, impossibles à ouvrir : 192.168.1.10 | Non recherchées, plus de 16 "
         "cartes réseau : 169.254.0.1, 169.254.0.2 | 12 appareils au-delà des 4000 premiers non listés"},
        {0, oneLeftOut, SearchPlan{}, " (10.77.0.1) | 1 device beyond the first 4000 not listed"},
        {1, oneLeftOut, SearchPlan{}, " (10.77.0.1) | 1 appareil au-delà des 4000 premiers non listé"},
        {0, unreachable, relay, " | Relay device not reached: 10.1.1.1:6666"},
        {0, refused, page, " | Relay device not reached: 10.1.1.1: error status 404"},
        {0, SearchResult{}, relay, ""},
    };
    for (const auto& c : cases) {
        // The count is worked out after the switch, so it is in the same language as the notes.
        SwitchLanguage(c.language);
        const std::string count = DeviceCountText(4, false);
        // The notes are appended straight after the count; an empty result with nothing left out
        // adds nothing.
        EXPECT_EQ(ResultLineText(count, c.result.searchedFrom, NotesOf(c.result, c.plan)), count + c.notes);
    }
}

TEST_F(LanguageSwitch, ALanguageNotLoadedLeavesTheTablesAlone) {
    // The load fails for a language that was never loaded, and the English tables set up for the
    // test stay as they were.
    EXPECT_FALSE(LoadMessageTables("Klingon"));
    EXPECT_EQ(Text(ItemStringEntry::Middle), "Middle");
    EXPECT_EQ(MessageText(11), "Searching UPnP devices! Please wait.");
}

} // namespace
} // namespace zeltra::gui::logic
