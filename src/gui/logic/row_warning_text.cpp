#include "logic/row_warning_text.h"

#include "i18n/message_entries.h"

namespace zeltra::gui::logic {

namespace {

// The pack's text is no format to trust: its "%s" is replaced as text, never handed to printf.
std::string WithAdapter(std::string text, const std::string& adapter) {
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, adapter);
    return text;
}

} // namespace

std::string RowWarningText(const DeviceWarnings& warnings, const SearchedAdapter* adapter) {
    std::string text;
    const auto addLine = [&text](const std::string& line) {
        if (!text.empty())
            text += '\n';
        text += line;
    };
    if (warnings.ipConflict)
        addLine(Text(MessageEntry::IpAnsweredTwice));
    if (warnings.macConflict)
        addLine(Text(MessageEntry::MacAnsweredTwice));
    if (warnings.otherSubnet && adapter != nullptr)
        addLine(WithAdapter(Text(MessageEntry::NotReachableFrom), AdapterSubnetText(*adapter)));
    return text;
}

} // namespace zeltra::gui::logic
