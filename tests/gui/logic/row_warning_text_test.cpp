/*
 * Tests the tooltip-style warning text for a grid row, one line per warning flag, in the order IP
 * conflict, MAC conflict, other subnet, joined by newlines. The subnet line names the searched
 * adapter, so it is left out when no adapter is given. A pack translation is substituted as plain
 * text, not used as a format.
 */
#include "i18n/message_entries.h"
#include "i18n/message_tables.h"
#include "logic/row_warning_text.h"

#include <gtest/gtest.h>

namespace zeltra::gui::logic {
namespace {

// The mask 0xFFFFFF00 shows in the subnet text as /24.
const SearchedAdapter kAdapter{*Ipv4Address::FromUserText("192.168.1.10"), 0xFFFFFF00u};

TEST(RowWarningText, OneLinePerWarningSayingWhatToDo) {
    const std::string ip = Text(MessageEntry::IpAnsweredTwice);
    const std::string mac = Text(MessageEntry::MacAnsweredTwice);
    const std::string subnet = "Not reachable from 192.168.1.10/24: use Network Setup";
    const struct {
        DeviceWarnings warnings;
        const SearchedAdapter* adapter;
        std::string text;
    } cases[] = {
        {{}, &kAdapter, ""},
        {{.ipConflict = true}, nullptr, ip},
        {{.otherSubnet = true}, &kAdapter, subnet},
        {{.ipConflict = true, .macConflict = true, .otherSubnet = true},
         &kAdapter,
         ip + "\n" + mac + "\n" + subnet},
        // No adapter to name: nothing to say about a subnet.
        {{.otherSubnet = true}, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RowWarningText(c.warnings, c.adapter), c.text);
    }
    EXPECT_FALSE(ip.empty());
    EXPECT_FALSE(mac.empty());
}

TEST(RowWarningText, APackTextIsNoFormat) {
    // A translation with stray conversions must not reach printf: only the first "%s" names the adapter.
    const int entry = EntryNumber(MessageEntry::NotReachableFrom);
    // Puts a pack entry with stray conversions straight into the message table, as a loaded
    // translation would.
    SetMessageEntries(MessageTable::Message, {{std::to_string(entry), "%n%d %s %s"}});
    EXPECT_EQ(RowWarningText({.otherSubnet = true}, &kAdapter), "%n%d 192.168.1.10/24 %s");
    // Reloading with no language returns the tables to their built-in texts, so later tests do not
    // see this entry.
    ProcessMessageTables().loadLanguage({});
}

} // namespace
} // namespace zeltra::gui::logic
