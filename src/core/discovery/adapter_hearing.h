#pragma once

// What each adapter of a broadcast search heard, so that a search that lists nothing can say why: no
// query went out, nothing came back, only other traffic came back, or the devices that answered cannot
// be reached from it. Every count is of what really happened: a send the system refused is not sent,
// and a datagram the socket could not read is not heard.

#include "discovery/search_adapters.h"
#include "net/ipv4.h"
#include "net/receive_permission.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace zeltra {

// Distinct senders counted per adapter; beyond this a flooded LAN says "at least", and memory stays bounded.
inline constexpr std::size_t kMaxCountedSenders = 256;

struct AdapterHearing {
    SearchedAdapter adapter = {};
    bool link = true;         // the system tells a link on its interface
    int queriesSent = 0;      // search requests the system took whole
    int queriesNotSent = 0;   // search requests the system refused
    int datagrams = 0;        // datagrams read on it, of any content
    int examined = 0;         // of them, those looked at (each pass looks at kDatagramsPerPass at most)
    int deviceReplies = 0;    // of those looked at, the ones that hold a device's search reply
    std::size_t senders = 0;  // distinct sender addresses, at most kMaxCountedSenders
    bool moreSenders = false; // more senders came than were counted
    int outsideSubnet = 0; // listed devices heard on it whose address lies outside its subnet (OutsideSubnet)
    ReceivePermission permission = {}; // the system firewall's word on it, where the system has one
};

// What a broadcast search heard: each adapter searched, in the search's order, and the adapters that have
// an address but no link, which it could not search from (told also when it found no adapter at all).
struct SearchHearing {
    std::vector<AdapterHearing> adapters = {};
    std::vector<Ipv4Address> linkless = {};
};

// The distinct senders of one adapter, counted up to kMaxCountedSenders.
class SenderCount final {
public:
    void add(Ipv4Address sender);
    std::size_t count() const { return m_seen.size(); }
    bool more() const { return m_more; }

private:
    std::unordered_set<std::uint32_t> m_seen;
    bool m_more = false;
};

} // namespace zeltra
