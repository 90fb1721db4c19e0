/*
 * Joins the row's warnings in a fixed order: IP conflict, then MAC conflict, then other subnet.
 */
#include "logic/row_warning_text.h"

#include "i18n/message_entries.h"
#include "i18n/placeholder_text.h"

namespace zeltra::gui::logic {

std::string RowWarningText(const DeviceWarnings& warnings, const SearchedAdapter* adapter) {
    std::string text;
    // A newline goes only between lines, so the tooltip has none before the first or after the
    // last.
    const auto addLine = [&text](const std::string& line) {
        if (!text.empty())
            text += '\n';
        text += line;
    };
    if (warnings.ipConflict)
        addLine(Text(MessageEntry::IpAnsweredTwice));
    if (warnings.macConflict)
        addLine(Text(MessageEntry::MacAnsweredTwice));
    // Without an adapter there is no subnet to name, so the other-subnet line is left out.
    if (warnings.otherSubnet && adapter != nullptr)
        addLine(FilledText(Text(MessageEntry::NotReachableFrom), {.s = {AdapterSubnetText(*adapter)}}));
    return text;
}

} // namespace zeltra::gui::logic
