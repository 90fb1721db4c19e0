/*
 * Picks the local-address box item. Each address sits one item after "All adapters", so a
 * remembered match at index 1 selects item 2, and a lone unremembered address selects item 1.
 */
#include "logic/local_adapter_choice.h"

#include "logic/settings_file.h"

#include <algorithm>

namespace zeltra::gui::logic {

int ChosenLocalAdapterItem(const std::vector<std::string>& sortedAddresses, std::string_view remembered) {
    if (sortedAddresses.empty())
        return -1;
    if (remembered == kAllAdaptersSetting)
        return kAllAdaptersItem;
    const auto found = std::find(sortedAddresses.begin(), sortedAddresses.end(), remembered);
    if (found != sortedAddresses.end())
        return kAllAdaptersItem + 1 + static_cast<int>(found - sortedAddresses.begin());
    return sortedAddresses.size() > 1 ? kAllAdaptersItem : kAllAdaptersItem + 1;
}

} // namespace zeltra::gui::logic
