#include "http/answer_keeper.h"

#include <algorithm>
#include <cctype>

namespace zeltra {

namespace {

struct LookedFor {
    std::string_view text;
    std::size_t reads; // bytes the judging reads from the start of the text's first occurrence
    bool startsWord;   // only an occurrence after a byte that is no letter or digit counts
};

// Every text the judging of an answer looks for, and how far it reads past it: answer_judge.cpp,
// command_result_text.cpp, digest_auth.cpp and digest_reboot.cpp. A new one there belongs here too.
constexpr std::size_t kIdReads = 4 + 127 + 1;     // "ID=[", an id of at most 127 bytes, "]"
constexpr std::size_t kQuotedValue = 1 + 127 + 1; // a quoted challenge value of at most 127 bytes
constexpr LookedFor kLookedFor[] = {
    {"OK", 2, false},
    {"nauthorized", 11, false},
    {"Invalid File", 12, false},
    {"A5S55", 5, false},
    {"A5S66", 5, false},
    {"A5S88", 5, false},
    {"Unkown type", 11, false},
    {"root.", 33 + 127, false}, // the version: 127 bytes from the version key's length past "root"
    {"root.Properties.Firmware.BuildDate", 50, false},
    {"root.Properties.PTZ.PTZ", 45, false},
    {"Digest", 6, false},
    {"ID=[", kIdReads, false},
    {"realm=", 6 + kQuotedValue, true},
    {"qop=", 4 + kQuotedValue, true},
    {"nonce=", 6 + kQuotedValue, true},
};
static_assert(std::size(kLookedFor) == AnswerKeeper::kLookedForCount);

// Bytes held back after each append: a looked-for text may begin in them and end in the next bytes.
constexpr std::size_t kHoldBack = [] {
    std::size_t longest = 0;
    for (const LookedFor& text : kLookedFor)
        longest = std::max(longest, text.text.size());
    return longest - 1;
}();

} // namespace

void AnswerKeeper::append(std::string_view bytes) {
    m_pending.append(bytes);
    findLookedFor();
    if (m_pending.size() > kHoldBack)
        decide(m_pending.size() - kHoldBack);
}

std::string AnswerKeeper::take() {
    decide(m_pending.size());
    std::string kept = std::move(m_kept);
    *this = AnswerKeeper();
    return kept;
}

void AnswerKeeper::findLookedFor() {
    for (std::size_t i = 0; i < kLookedForCount; ++i) {
        if (m_found[i])
            continue;
        const LookedFor& text = kLookedFor[i];
        for (std::size_t at = m_pending.find(text.text); at != std::string::npos;
             at = m_pending.find(text.text, at + 1)) {
            const char before = at == 0 ? m_beforePending : m_pending[at - 1];
            if (text.startsWord && std::isalnum(static_cast<unsigned char>(before)))
                continue;
            m_found[i] = true;
            const std::uint64_t from = m_pendingStart + at;
            m_ranges.emplace_back(from, from + text.reads);
            break;
        }
    }
}

// Keeps or drops the first count pending bytes, in order.
void AnswerKeeper::decide(std::size_t count) {
    if (count == 0)
        return;
    const std::uint64_t end = m_pendingStart + count;
    std::sort(m_ranges.begin(), m_ranges.end());
    for (const auto& [rangeFrom, rangeTo] : m_ranges) {
        const std::uint64_t from = std::max({rangeFrom, m_pendingStart, m_keptEnd});
        const std::uint64_t to = std::min(rangeTo, end);
        if (from >= to)
            continue;
        if (!m_kept.empty() && from != m_keptEnd)
            m_kept += '\0';
        m_kept.append(m_pending, static_cast<std::size_t>(from - m_pendingStart),
                      static_cast<std::size_t>(to - from));
        m_keptEnd = to;
    }
    // Ranges wholly behind us are done with.
    m_ranges.erase(std::remove_if(m_ranges.begin(), m_ranges.end(),
                                  [end](const auto& range) { return range.second <= end; }),
                   m_ranges.end());
    m_beforePending = m_pending[count - 1];
    m_pending.erase(0, count);
    m_pendingStart = end;
}

} // namespace zeltra
