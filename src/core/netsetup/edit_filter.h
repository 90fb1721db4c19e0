#pragma once

// The character filter of the network dialogs' input fields: keeps the comma-separated command packet
// whole and the octet boxes numeric. The dialogs run it on every change of a field, also when the
// program itself fills the field.

#include <string>
#include <string_view>

namespace zeltra {

enum class FilterMode { KeepOnly, Remove };

inline constexpr std::string_view kAddressChars = "0123456789.";
inline constexpr std::string_view kDigitChars = "0123456789";
inline constexpr std::string_view kPacketSeparator = ",";

struct FilteredEdit {
    std::string text;
    int caret = 0; // characters before the caret
};

// Deletes every character outside the set (KeepOnly) or inside it (Remove). The caret moves back by the
// number of deletions, and to the end when that puts it at or past the end.
FilteredEdit FilterEditChars(std::string_view text, int caret, std::string_view set, FilterMode mode);

} // namespace zeltra
