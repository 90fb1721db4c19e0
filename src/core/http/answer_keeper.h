#pragma once

// What an exchange keeps of a device's answer. A device may answer without end and hundreds of exchanges
// run at once, so an answer is not kept whole: its first kKeptAnswerHeadBytes are (every ordinary answer
// fits), and past them only what the judging reads — the first occurrence of each text it looks for, with
// the bytes it reads after that occurrence. Kept pieces that were not next to each other in the answer are
// joined by a NUL, which no answer holds (an exchange takes the text up to the first NUL of each read), so
// no search in the kept text finds anything the device did not send. Judging the kept text gives the same
// results as judging the whole answer.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeltra {

constexpr std::size_t kKeptAnswerHeadBytes = std::size_t{8} * 1024;

class AnswerKeeper final {
public:
    // The next bytes of the answer, in order; they hold no NUL.
    void append(std::string_view bytes);
    // The kept text of everything appended so far; the keeper starts over afterwards.
    std::string take();

    // How many texts the judging looks for (see answer_keeper.cpp).
    static constexpr std::size_t kLookedForCount = 15;

private:
    void findLookedFor();
    void decide(std::size_t count);

    std::string m_kept;
    std::string m_pending;            // the latest bytes: a looked-for text may start in them
    std::uint64_t m_pendingStart = 0; // position of m_pending's first byte in the answer
    std::uint64_t m_keptEnd = 0;      // position after the last byte kept
    char m_beforePending = '\0';      // the byte before m_pending, for texts that must start a word
    std::bitset<kLookedForCount> m_found;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_ranges{
        {0, kKeptAnswerHeadBytes}}; // kept, [from, to)
};

} // namespace zeltra
