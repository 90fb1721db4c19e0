/*
 * Decides whether the UPnP search box shows: only for a three-letter text that upper-cases to
 * "ALL", so "all" or "aLl" also count.
 */
#include "app/proj_change.h"

#include <algorithm>
#include <cctype>

namespace zeltra {

bool UpnpSearchBoxVisible(std::string_view projText) {
    constexpr std::string_view all = "ALL";
    return projText.size() == all.size() &&
           std::equal(projText.begin(), projText.end(), all.begin(),
                      [](unsigned char a, unsigned char b) { return std::toupper(a) == b; });
}

} // namespace zeltra
