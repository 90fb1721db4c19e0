#pragma once

// The order of firmware version texts as an installer reads them: runs of digits compare as numbers and
// everything between them as text in any letter case, so "V2.10.0" is newer than "V2.9.1" and "V2.9" older
// than "V2.9.1".

#include <compare>
#include <string_view>

namespace zeltra {

// Older versions first. Texts that differ only in leading zeros ("V2.01", "V2.1") or letter case are
// equivalent.
std::weak_ordering CompareVersions(std::string_view a, std::string_view b);

} // namespace zeltra
