#pragma once

// The built-in English texts of the message tables, in force from program start until a pack is applied.

#include <span>
#include <string_view>

namespace zeltra {

struct DefaultEntry {
    int number;
    std::string_view text;
};

// Entries not listed are empty. ErrorMessage has none.
std::span<const DefaultEntry> DefaultMessageEntries();
std::span<const DefaultEntry> DefaultItemStringEntries();

} // namespace zeltra
