/*
 * Fills the marks in one left-to-right pass, with a separate counter for the %s values and for the
 * %d values. For example, "%d of %s" with s={"A"} and d={"3"} gives "3 of A".
 */
#include "i18n/placeholder_text.h"

namespace zeltra {

std::string FilledText(std::string_view text, const MarkValues& values) {
    std::string filled;
    std::size_t nextS = 0;
    std::size_t nextD = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 1 < text.size()) {
            const char kind = text[at + 1];
            if (kind == 's' && nextS < values.s.size()) {
                filled += values.s[nextS++];
                // Skips the mark's letter; the value is appended as it is and never scanned again.
                ++at;
                continue;
            }
            if (kind == 'd' && nextD < values.d.size()) {
                filled += values.d[nextD++];
                ++at;
                continue;
            }
        }
        filled += text[at];
    }
    return filled;
}

} // namespace zeltra
