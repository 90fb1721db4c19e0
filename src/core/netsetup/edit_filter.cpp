/*
 * Strips a text to, or of, a character set and keeps the caret position consistent with the
 * deletions.
 */
#include "netsetup/edit_filter.h"

namespace zeltra {

FilteredEdit FilterEditChars(std::string_view text, int caret, std::string_view set, FilterMode mode) {
    FilteredEdit result;
    result.text.reserve(text.size());
    int deleted = 0;
    for (const char ch : text) {
        const bool inSet = set.find(ch) != std::string_view::npos;
        if (inSet == (mode == FilterMode::KeepOnly))
            result.text += ch;
        else
            ++deleted;
    }
    const int length = static_cast<int>(result.text.size());
    // Every deletion counts, including those after the caret: with "1a2b", caret 4, digits
    // KeepOnly, the result is "12" with caret 2. With "a1", caret 0, the caret would be -1 and is
    // clamped to 0.
    result.caret = caret - deleted < length ? caret - deleted : length;
    if (result.caret < 0)
        result.caret = 0;
    return result;
}

} // namespace zeltra
