#include "i18n/message_escapes.h"

namespace zeltra {

std::string ExpandMessageEscapes(std::string_view text) {
    std::string result(text);
    constexpr std::size_t kEscapeLength = 4; // backslash and the three characters after it
    // Positions advance over the edited text; the two characters put in are never backslashes, and the
    // walk ends at the original length or the end of the (shorter) edited text, whichever comes first.
    for (std::size_t i = 0; i < text.size() && i < result.size(); ++i) {
        if (result[i] != '\\')
            continue;
        result.erase(i, kEscapeLength);
        const bool hasBlankLine = result.find("\n\n") != std::string::npos;
        result.insert(i, hasBlankLine ? "\n\t" : "\n\n");
    }
    return result;
}

} // namespace zeltra
