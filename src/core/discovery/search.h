#pragma once

// One discovery search: two passes of request-and-collect with the Delay Time waits, then decoding,
// parsing, de-duplication and the project filter. Blocks for the waits; callers with a window run it
// off the window thread.

#include "discovery/device_address.h"
#include "discovery/device_list.h"
#include "discovery/project_filter.h"
#include "discovery/search_adapters.h"
#include "discovery/transport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

enum class DelayTime { Short, Middle, Long };

struct DelayWaits {
    int firstMs;
    int laterMs;
};

DelayWaits WaitsFor(DelayTime delay);

// The Delay Time a button caption selects: it contains the "Short" text, else the "Long" text, else
// Middle. The texts are the current language's.
DelayTime DelayTimeFromCaption(std::string_view caption, std::string_view shortText,
                               std::string_view longText);

// Turns decoded payloads into list entries: drops duplicates (same ip and mac as an earlier entry) and
// what its listing limit refuses (no device address, or past kMaxListedDevices), appends the rest to the
// device list, and hands out those that pass the project filter as the ones shown.
class DeviceCollector final {
public:
    // Receives the stored record, which lives as long as the device list keeps it.
    using ShownSink = std::function<void(const tComUnitInfo& record)>;
    // Whether a call takes a parsed record; the records it does not take are left for another call.
    using RecordTest = std::function<bool(const tComUnitInfo& record)>;

    DeviceCollector(DeviceList& devices, std::string filter, ShownSink onShown);

    // buffer holds NUL-terminated plain texts one after another; returns the number of devices added. The
    // records added remember heardOn, the local address of the adapter they came in on (empty: none).
    // With `takes`, only the records it takes are looked at.
    int ParserPlainPkg(const std::uint8_t* buffer, std::size_t length,
                       std::optional<Ipv4Address> heardOn = {}, const RecordTest& takes = {});

    const ListingLimit& limit() const { return m_limit; }

private:
    DeviceList& m_devices;
    ProjectFilter m_filter;
    ShownSink m_onShown;
    ListingLimit m_limit;
};

struct SearchOutcome {
    int firstPassCount = 0;
    int secondPassCount = 0;
    bool storeFull = false; // the second pass ended at its limit
    int added = 0;          // devices added to the list
    // For each adapter, in the channel's order: the datagrams looked at, and of them those that hold a
    // device's search reply.
    std::vector<int> examined;
    std::vector<int> deviceReplies;
};

// Called when a pass starts (0 or 1), for a progress indication.
using PassStarted = std::function<void(int pass)>;
// Sends one encoded request; 0 on success.
using RequestSender = std::function<int(const char* encoded)>;

// Decodes every stored datagram (at most 511 Base64 characters each) and hands it to the collector, so
// that a device heard on several adapters is listed once: under the adapter whose subnet holds its
// address, where commands to it must leave from (a host on another LAN repeating its record cannot take
// them), else under the adapter that heard it first. The adapters take turns, each in its arrival order,
// so that one LAN's flood cannot fill the list before another's devices. heardOn names the adapters in
// the channel's order; empty: one adapter, whose records remember none. Returns the number of devices
// added.
int ProcessStoredDatagrams(ReceiveSlots& slots, DeviceCollector& collector,
                           const std::vector<SearchedAdapter>& heardOn = {});

// The two passes over any datagram channel, then the processing of every stored datagram; heardOn as
// above (the store has room, and each pass its limit, for each of its adapters).
SearchOutcome RunSearchPasses(DatagramChannel& channel, const RequestSender& send, int flag, DelayWaits waits,
                              DeviceCollector& collector, const PassStarted& onPass = {},
                              const std::vector<SearchedAdapter>& heardOn = {});

} // namespace zeltra
