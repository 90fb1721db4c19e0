#include "listing/version_order.h"

#include "util/header_text.h"

#include <algorithm>
#include <cstddef>

namespace zeltra {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The run at the start of text: digits, or everything up to the next digit.
std::string_view TakeRun(std::string_view& text) {
    const bool digits = IsDigit(text.front());
    std::size_t end = 1;
    while (end < text.size() && IsDigit(text[end]) == digits)
        ++end;
    const std::string_view run = text.substr(0, end);
    text.remove_prefix(end);
    return run;
}

// Digit runs of any length as numbers: without leading zeros, the longer is the greater.
std::weak_ordering CompareNumbers(std::string_view a, std::string_view b) {
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size())
        return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

// Text runs without regard to letter case: one device writes "v2.9" where another of the model writes
// "V2.10", and a lower-case letter must not make the older version the newest.
std::weak_ordering CompareTexts(std::string_view a, std::string_view b) {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::weak_ordering(AsciiLower(x) <=> AsciiLower(y));
    });
}

} // namespace

std::weak_ordering CompareVersions(std::string_view a, std::string_view b) {
    while (!a.empty() && !b.empty()) {
        const std::string_view runA = TakeRun(a);
        const std::string_view runB = TakeRun(b);
        const std::weak_ordering order = IsDigit(runA.front()) && IsDigit(runB.front())
                                             ? CompareNumbers(runA, runB)
                                             : CompareTexts(runA, runB);
        if (order != 0)
            return order;
    }
    // One is the other with more after it: the longer is the later version.
    return a.size() <=> b.size();
}

} // namespace zeltra
