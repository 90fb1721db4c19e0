/*
 * Checks MessageTables, which holds numbered texts in the ErrorMessage, Message and ItemString
 * tables. Each table starts from built-in texts that a language pack's sections can override by
 * number. The tests cover the built-ins other code relies on, empty results for unset or
 * out-of-range numbers, and the process-wide tables before any language is loaded. They also cover
 * ExpandMessageEscapes, setEntries keyed by decimal strings, loadLanguage resetting to the
 * built-ins first, and readers on another thread seeing whole texts while languages swap.
 */
#include "i18n/message_entries.h"
#include "i18n/message_escapes.h"
#include "i18n/message_tables.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace zeltra {
namespace {

// One expected text for a given table and entry number.
struct EntryCase {
    MessageTable table;
    int number;
    const char* text;
};

TEST(MessageTables, BuiltInTextsThatOtherCodeReliesOn) {
    const MessageTables tables;
    // Rows expecting "" are entries with no built-in text, or numbers outside 0 to 255 such as -1
    // and 256.
    const EntryCase cases[] = {
        {MessageTable::ItemString, 5, "Zeltra"},
        {MessageTable::ItemString, 7, "Searching..."},
        {MessageTable::ItemString, 15, "0 device(s) found!"},
        {MessageTable::ItemString, 16, "devices found!"},
        {MessageTable::ItemString, 17, "<Customized>"},
        {MessageTable::ItemString, 19, "ALL"},
        {MessageTable::ItemString, 31, "cameras selected."},
        {MessageTable::ItemString, 56, "Short"},
        {MessageTable::ItemString, 57, "Middle"},
        {MessageTable::ItemString, 58, "Long"},
        {MessageTable::ItemString, 63, "Update Status"},
        {MessageTable::ItemString, 64, "Skipped: not for this device"},
        {MessageTable::ItemString, 65, "no connection"},
        {MessageTable::ItemString, 67, "no answer"},
        {MessageTable::ItemString, 68, "All adapters"},
        {MessageTable::ItemString, 72, ""},
        {MessageTable::Message, 0, "Username or password Error."},
        {MessageTable::Message, 2, ""},
        {MessageTable::Message, 11, ""},
        {MessageTable::Message, 18, "Please click OK to continue or CANCEL to terminate this process."},
        {MessageTable::Message, 24, "Here supports only one %d."},
        {MessageTable::Message, 39, "Receive buffer is full."},
        {MessageTable::Message, 40, "This command is not for these devices; they are skipped:"},
        {MessageTable::Message, 41, ""},
        {MessageTable::Message, 47, "Not reachable from %s: use Network Setup"},
        {MessageTable::ErrorMessage, 0, ""},
        {MessageTable::ErrorMessage, 255, ""},
        {MessageTable::ItemString, -1, ""},
        {MessageTable::ItemString, 256, ""},
    };
    for (const EntryCase& c : cases)
        EXPECT_EQ(tables.entry(c.table, c.number), c.text)
            << "table " << int(c.table) << " entry " << c.number;
}

TEST(MessageTables, ProcessWideTablesHoldTheBuiltInsBeforeAnyLanguage) {
    // Text reads the process-wide tables, so these checks assume that no language has been loaded
    // earlier in this test process.
    EXPECT_EQ(Text(ItemStringEntry::Short), "Short");
    EXPECT_EQ(Text(ItemStringEntry::Middle), "Middle");
    EXPECT_EQ(Text(ItemStringEntry::Long), "Long");
    EXPECT_EQ(Text(MessageEntry::ReceiveBufferFull), "Receive buffer is full.");
    EXPECT_EQ(ProcessMessageTables().entry(MessageTable::Message, 2), "");
    EXPECT_EQ(ProcessMessageTables().entry(MessageTable::ErrorMessage, 0), "");
}

TEST(ExpandMessageEscapes, FirstBreakIsABlankLineLaterOnesIndent) {
    // The first escape gives a blank line ("\n\n") and later ones give "\n\t". A text that already
    // holds real line breaks turns even its first escape into "\n\t", and a trailing "\r" with
    // fewer than three characters after its backslash still expands.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"No escape here.", "No escape here."},
        {"First.\\r\\nSecond.\\r\\nThird.", "First.\n\nSecond.\n\tThird."},
        {"Has\n\nblank\\r\\nline", "Has\n\nblank\n\tline"},
        // The escape takes the three characters after the backslash, whatever they are.
        {"a\\\\bcd", "a\n\nd"},
        {"cut short\\r", "cut short\n\n"},
        {"\\r\\n\\r\\n\\r\\n", "\n\n\n\t\n\t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandMessageEscapes(c.text), c.expanded) << c.text;
}

// Keys "300" and "-1" are out of range and change nothing. Values have their escapes expanded, and
// entries without a key, such as Message 1, keep their built-in text.
TEST(MessageTables, SetEntriesByKeyNumber) {
    MessageTables tables;
    tables.setEntries(MessageTable::Message, {
                                                 {"300", "out of range"},
                                                 {"-1", "negative"},
                                                 {"0", "Zero"},
                                                 {"abc", "typo key"}, // not a number: entry 0, after "0"
                                                 {"12", "Twelve\\r\\nlines"},
                                                 {"255", "Last"},
                                             });
    // "abc" is not a number and lands on entry 0, replacing "Zero".
    EXPECT_EQ(tables.entry(MessageTable::Message, 0), "typo key");
    EXPECT_EQ(tables.entry(MessageTable::Message, 12), "Twelve\n\nlines");
    EXPECT_EQ(tables.entry(MessageTable::Message, 255), "Last");
    EXPECT_EQ(tables.entry(MessageTable::Message, 1), "ID is required.");
    EXPECT_EQ(tables.entry(MessageTable::ItemString, 0), "Notice") << "only the named table changes";
}

// Sections are matched by name. The first load sets Message 39 so that the second load can show it
// reverts.
TEST(MessageTables, LoadingALanguageStartsFromTheBuiltIns) {
    MessageTables tables;
    tables.loadLanguage({{"Message", {{"39", "Tampon plein."}, {"11", "Recherche UPnP."}}},
                         {"ErrorMessage", {{"3", "Erreur trois"}}}});
    ASSERT_EQ(tables.entry(MessageTable::Message, 39), "Tampon plein.");

    // A language without entry 39 must not keep the previous language's text.
    tables.loadLanguage({{"Message", {{"11", "Searching Upnp Devices! Please wait."}}},
                         {"ItemString", {{"31", "ReziDirazAvazavu selected."}}}});
    EXPECT_EQ(tables.entry(MessageTable::Message, 39), "Receive buffer is full.");
    EXPECT_EQ(tables.entry(MessageTable::Message, 11), "Searching Upnp Devices! Please wait.");
    EXPECT_EQ(tables.entry(MessageTable::ItemString, 31), "ReziDirazAvazavu selected.");
    // ErrorMessage 3 was set by the first language only, and there is no built-in text to return
    // to.
    EXPECT_EQ(tables.entry(MessageTable::ErrorMessage, 3), "");
}

// The reader thread must only ever see one of the two complete texts. The French one is long, so
// each swap replaces a heap-held string rather than a short one.
TEST(MessageTables, ReadersOnOtherThreadsSeeWholeTexts) {
    MessageTables tables;
    const IniSections french = {{"ItemString", {{"57", "Moyen, un texte assez long pour vivre sur le tas"}}}};
    const IniSections english = {{"ItemString", {{"57", "Middle"}}}};
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        // This acquire pairs with the release store after the writer loop, so the reader stops
        // once the swaps are done.
        while (!stop.load(std::memory_order_acquire)) {
            const std::string text = tables.entry(MessageTable::ItemString, 57);
            if (text != "Middle" && text != french.at("ItemString").at("57"))
                torn.fetch_add(1);
        }
    });
    // Even i loads French and odd i loads English, so the languages alternate 2000 times and the
    // last one loaded is English.
    for (int i = 0; i < 2000; ++i)
        tables.loadLanguage(i % 2 ? english : french);
    stop.store(true, std::memory_order_release);
    reader.join();
    // A nonzero count means a reader saw a text that matched neither language.
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
} // namespace zeltra
