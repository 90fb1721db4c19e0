/*
 * Keeps parallel vectors with one entry per opened adapter, in the order opened. open fills them,
 * receive and send index them, and hearing reports them. The first adapter decides the mode: if
 * its socket came back with a chosen interface, later adapters share that socket, and receive
 * matches each datagram's arrival against their interfaces; otherwise each adapter gets a socket
 * of its own. waitReadable must come before receive, because it sets m_ready, the handle receive
 * reads from.
 */
#include "discovery/adapter_channel.h"

#include "util/debug_log.h"

namespace zeltra {

bool AdapterChannel::open(const std::vector<Ipv4Address>& addresses, std::vector<Ipv4Address>* failed) {
    for (const Ipv4Address address : addresses) {
        // Addresses past kMaxSearchAdapters are dropped without being added to failed.
        if (static_cast<int>(m_adapters.size()) == kMaxSearchAdapters)
            break;
        // socket defaults to 0, which a shared adapter keeps: the first adapter's socket.
        Adapter adapter;
        const std::optional<LocalInterface> found = FindLocalInterface(address.hostOrder());
        // The mode depends only on the first opened adapter, so the first address decides it for
        // all later ones.
        const bool shared = !m_adapters.empty() && m_adapters.front().chosen.has_value();
        if (shared) {
            // The first adapter's socket hears every interface: this one only needs its interface.
            adapter.chosen = found;
            if (!adapter.chosen) {
                DebugLog("No interface holds %s\n", address.text().c_str());
                // failed is written without a null check whenever an adapter is left out.
                failed->push_back(address);
                continue;
            }
        } else {
            SocketHandle raw = kInvalidSocket;
            // A nonzero return leaves this address out. When this call sets chosen, the adapters
            // after it share this socket.
            if (DM_CreateUDPBroadcastSocket(kLocalPort, address, &raw, &adapter.chosen) != 0) {
                failed->push_back(address);
                continue;
            }
            adapter.socket = static_cast<int>(m_sockets.size());
            m_sockets.emplace_back(raw);
            m_handles.push_back(raw);
        }
        m_adapters.push_back(adapter);
        // The mask is 0 when no system interface holds the address.
        m_opened.push_back({address, found ? found->mask : 0});
        // An interface the system does not name has no link state to tell.
        m_hearing.push_back({.adapter = m_opened.back(), .link = !found || found->link});
        m_senders.emplace_back();
    }
    return !m_adapters.empty();
}

// With three handles and m_ready at 2, the scan starts at (2 + 1) % 3 = 0, and WaitAnyReadable is
// handed m_ready to set.
int AdapterChannel::waitReadable(int timeoutMs) {
    if (m_handles.size() == 1) {
        m_ready = 0;
        return WaitReadable(m_handles.front(), timeoutMs);
    }
    // Start after the socket read last, so that a busy adapter cannot hold back the others.
    return WaitAnyReadable(m_handles.data(), static_cast<int>(m_handles.size()),
                           (m_ready + 1) % static_cast<int>(m_handles.size()), timeoutMs, &m_ready);
}

int AdapterChannel::receive(std::uint8_t* buffer, std::size_t capacity) {
    // Shared mode shows in the first adapter having a chosen interface, and only then is the
    // arrival asked for.
    const bool told = m_adapters.front().chosen.has_value();
    sockaddr_in from{};
    DatagramArrival arrival;
    const int n = ReceiveDatagram(m_handles[static_cast<std::size_t>(m_ready)], buffer, capacity, &from,
                                  told ? &arrival : nullptr);
    if (n < 0)
        return n;
    if (!told) {
        m_source = m_ready; // a socket of its own for each adapter
        heard(from);
        return n;
    }
    // The first adapter whose interface KeepDatagram accepts takes the datagram, so an arrival
    // that two adapters would accept counts only for the earlier one.
    for (std::size_t i = 0; i < m_adapters.size(); ++i) {
        if (KeepDatagram(*m_adapters[i].chosen, arrival)) {
            m_source = static_cast<int>(i);
            heard(from);
            return n;
        }
    }
    // This -1 marks a datagram that was read but not kept; nothing is counted for it.
    return -1; // for another local address, or a broadcast on an adapter not searched
}

void AdapterChannel::heard(const sockaddr_in& from) {
    const auto source = static_cast<std::size_t>(m_source);
    ++m_hearing[source].datagrams;
    m_senders[source].add(Ipv4Address(SocketAddressHost(from)));
}

std::vector<AdapterHearing> AdapterChannel::hearing() const {
    // Copies the stored counts and fills in the sender figures, which SenderCount keeps apart.
    std::vector<AdapterHearing> hearing = m_hearing;
    for (std::size_t i = 0; i < hearing.size(); ++i) {
        hearing[i].senders = m_senders[i].count();
        hearing[i].moreSenders = m_senders[i].more();
    }
    return hearing;
}

int AdapterChannel::send(const char* encoded, std::optional<Ipv4Address> destination) {
    int result = 0;
    // In shared mode every adapter sends through the same socket and is told apart by via. A
    // failed send on one adapter does not stop the others, and result stays -1 once any send
    // fails.
    for (std::size_t i = 0; i < m_adapters.size(); ++i) {
        const Adapter& adapter = m_adapters[i];
        const LocalInterface* via = adapter.chosen ? &*adapter.chosen : nullptr;
        if (DM_SendUDP(kDevicePort, m_handles[static_cast<std::size_t>(adapter.socket)], encoded, destination,
                       via) != 0) {
            ++m_hearing[i].queriesNotSent;
            result = -1;
        } else {
            ++m_hearing[i].queriesSent;
        }
    }
    return result;
}

} // namespace zeltra
