#pragma once

// Which entry of the local-address box a start selects: the box lists "All adapters" first, then the
// usable adapters' addresses, sorted.

#include <string>
#include <string_view>
#include <vector>

namespace zeltra::gui::logic {

// The box's entries: "All adapters" (item 0) only when there is an address to search from.
constexpr int kAllAdaptersItem = 0;

// The item to select, given the sorted addresses and the entry the settings file remembers (its word for
// "All adapters", an address, or empty): the remembered entry while it is still there, else "All
// adapters" when more than one adapter can search and the one address when only one can; -1 when there
// is none.
int ChosenLocalAdapterItem(const std::vector<std::string>& sortedAddresses, std::string_view remembered);

} // namespace zeltra::gui::logic
