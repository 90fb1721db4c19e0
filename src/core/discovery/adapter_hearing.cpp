/*
 * Counts distinct senders up to kMaxCountedSenders; past that, an unseen sender only sets the more
 * flag.
 */
#include "discovery/adapter_hearing.h"

namespace zeltra {

void SenderCount::add(Ipv4Address sender) {
    if (m_seen.size() < kMaxCountedSenders)
        m_seen.insert(sender.hostOrder());
    else if (!m_seen.contains(sender.hostOrder()))
        m_more = true;
}

} // namespace zeltra
