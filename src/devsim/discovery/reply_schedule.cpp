/*
 * Computes reply timing and search passes. ReplyOffsets only draws from the caller's generator,
 * while PassTracker keeps one last-request entry per requester key and is not locked, so it is
 * meant for one thread.
 */
#include "devsim/discovery/reply_schedule.h"

namespace zeltra::devsim {

std::vector<std::chrono::microseconds> ReplyOffsets(const std::vector<DeviceAnswer>& answers, int spreadMs,
                                                    int defaultJitterMs, std::mt19937& random) {
    std::vector<std::chrono::microseconds> offsets;
    offsets.reserve(answers.size());
    const long long spreadUs = static_cast<long long>(spreadMs) * 1000;
    const long long count = static_cast<long long>(answers.size());
    for (long long i = 0; i < count; ++i) {
        // Integer division spreads answers from 0. With spreadMs 100 and 4 answers the offsets are
        // 0, 25000, 50000 and 75000 µs before jitter, and a spread of 0 puts them all at 0.
        long long offset = spreadUs * i / count;
        const int jitterMs = answers[static_cast<std::size_t>(i)].replyJitterMs.value_or(defaultJitterMs);
        if (jitterMs > 0)
            offset +=
                std::uniform_int_distribution<long long>(0, static_cast<long long>(jitterMs) * 1000)(random);
        offsets.emplace_back(offset);
    }
    return offsets;
}

int PassTracker::passOf(std::uint64_t requester, Clock::time_point now) {
    // Forget requesters gone quiet, so a long run with many clients does not grow the table for ever.
    if (m_last.size() > 1024)
        std::erase_if(m_last, [&](const auto& entry) { return now - entry.second.at >= m_window; });
    const auto last = m_last.find(requester);
    const bool secondPass =
        last != m_last.end() && last->second.pass == 0 && now - last->second.at < m_window;
    // A request after a pass 1 goes back to pass 0, so pass 1 is never given twice in a row.
    const int pass = secondPass ? 1 : 0;
    m_last[requester] = {now, pass};
    return pass;
}

} // namespace zeltra::devsim
