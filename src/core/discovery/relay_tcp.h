#pragma once

// The relay device's list over TCP: connect to relay:6666, send the 02 request, pause, then read one
// Base64 text whose decoded form is the 01 records of every device the relay knows, each ended by NUL.

#include "discovery/search.h"
#include "net/ipv4.h"

namespace zeltra {

constexpr int kRelayTcpPort = 6666;
constexpr int kRelayPauseMs = 1000;
// Room for the records of thousands of devices: a 64 KiB buffer would cut a large relay's list after
// about 400 devices without a word. The cap still bounds what a misbehaving relay can make us hold.
constexpr int kRelayReplyBufferSize = 4 * 1024 * 1024;
// A relay that neither answers nor closes must not hold the search: these bound every wait.
constexpr int kRelayConnectTimeoutMs = 5000;
constexpr int kRelayReplyTimeoutMs = 10000;

struct RelayTcpOutcome {
    bool connected = false;
    int connectError = 0; // the system's error code when the connect failed
    int receivedBytes = 0;
    bool truncated = false; // bytes were left unread behind a full buffer: devices are missing
    int added = 0;
};

RelayTcpOutcome QueryRelayOverTcp(Ipv4Address relayAddress, DeviceCollector& collector,
                                  int port = kRelayTcpPort);

} // namespace zeltra
