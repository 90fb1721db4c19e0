#pragma once

// The built-in English texts of the message tables, in force from program start until a pack is applied.

#include "i18n/message_entries.h"

#include <span>
#include <string_view>

namespace zeltra {

template <typename Entry> struct DefaultText {
    Entry entry;
    std::string_view text;
};

// Entries not listed are empty. ErrorMessage has none.
std::span<const DefaultText<MessageEntry>> DefaultMessageEntries();
std::span<const DefaultText<ItemStringEntry>> DefaultItemStringEntries();

} // namespace zeltra
