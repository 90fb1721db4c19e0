#pragma once

// A message table's "%s" and "%d" marks filled in as text. A pack's text is no format to trust, so it is
// never handed to printf, and a translation may put the marks in its own order.

#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

// The values for each kind of mark, in the order the marks of that kind come in the text.
struct MarkValues {
    std::vector<std::string> s = {}; // for "%s"
    std::vector<std::string> d = {}; // for "%d"
};

// The text with its marks replaced, each kind in turn by its values; marks beyond the values stay as they
// are, and what a value holds is never read as a mark.
std::string FilledText(std::string_view text, const MarkValues& values);

} // namespace zeltra
