#pragma once

// The discovery side of a search from one or more local addresses at once. Each adapter is bound and
// filtered as a search from it alone would be (DM_CreateUDPBroadcastSocket, KeepDatagram), and every
// datagram is told to the adapter that takes it.
//
// Where the system tells each datagram's arrival, one socket on 0.0.0.0:6667 serves every adapter: a
// unicast reply reaches only one of several sockets sharing a port, so a socket per adapter would lose
// the replies meant for the others. Elsewhere each adapter has a socket bound to its own address, which
// hears that adapter's broadcasts and the replies sent to it.

#include "discovery/adapter_hearing.h"
#include "discovery/search_adapters.h"
#include "discovery/transport.h"

#include <optional>
#include <vector>

namespace zeltra {

class AdapterChannel final : public DatagramChannel {
public:
    // Opens the sockets for the addresses (port 6667), at most kMaxSearchAdapters of them. An adapter that
    // cannot be opened (its address gone, its bind refused) is left out and added to *failed; the others
    // are searched. Returns whether any adapter was opened.
    bool open(const std::vector<Ipv4Address>& addresses, std::vector<Ipv4Address>* failed);

    int waitReadable(int timeoutMs) override;
    int receive(std::uint8_t* buffer, std::size_t capacity) override;
    int source() const override { return m_source; }

    // Sends the encoded text through every adapter, from its address: a broadcast when there is no
    // destination, else to that address. 0 when every send went out.
    int send(const char* encoded, std::optional<Ipv4Address> destination);

    // The adapters opened, in the order given; source() is a place in this list.
    const std::vector<SearchedAdapter>& opened() const { return m_opened; }

    // What each adapter opened sent and heard so far, in the same order (the counts of datagrams looked
    // at, device replies and listed devices are the search's to fill in).
    std::vector<AdapterHearing> hearing() const;

private:
    // Counts a datagram read for the adapter m_source names.
    void heard(const sockaddr_in& from);

    struct Adapter {
        std::optional<LocalInterface> chosen; // none: its socket is bound to its address and takes all
        int socket = 0;                       // index into m_sockets
    };
    std::vector<ScopedSocket> m_sockets;
    std::vector<SocketHandle> m_handles; // the same, for the wait
    std::vector<Adapter> m_adapters;
    std::vector<SearchedAdapter> m_opened; // the same, as the search reports them
    std::vector<AdapterHearing> m_hearing; // the same, with what each sent and heard
    std::vector<SenderCount> m_senders;    // the same
    int m_ready = 0;
    int m_source = 0;
};

} // namespace zeltra
