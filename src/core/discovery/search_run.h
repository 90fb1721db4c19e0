#pragma once

// One search from plan to result, whichever front end asks: the window and zeltra-cli choose the plan
// and show the result; the ways, and every way a search can fail, live here. Blocks for the waits;
// callers with a window run it off the window thread.

#include "discovery/adapter_hearing.h"
#include "discovery/com_unit_info.h"
#include "discovery/device_list.h"
#include "discovery/search.h"
#include "discovery/search_adapters.h"
#include "http/http_get.h"
#include "net/ipv4.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

// How the devices are asked.
enum class SearchWay { Broadcast, UdpRelay, TcpRelay, RelayPage };

// The UDP ways bind the discovery socket to the plan's local address; the others need none.
constexpr bool BindsLocalAddress(SearchWay way) {
    return way == SearchWay::Broadcast || way == SearchWay::UdpRelay;
}

// The relay device a relay way asks, as the user named it.
struct RelayAddress {
    Ipv4Address address;
    std::string suffix; // the page way's ":port" (or path) after the address, kept as the user wrote it

    // What the user wrote: the notes quote it, and the page way's address is made of it.
    std::string text() const { return address.text() + suffix; }
};

// Reads the relay text a user gave for the way: a plain address that names one host, or for the relay
// page an address with an optional ":port". Nothing when the text is none of these.
std::optional<RelayAddress> ReadRelayAddress(std::string_view text, SearchWay way);

struct SearchPlan {
    SearchWay way = SearchWay::Broadcast;
    std::optional<Ipv4Address>
        localAddress; // bound (port 6667) by the UDP ways; none: no adapter to search from
    // A broadcast search from each of these adapters at once (every usable one, say), in this order, at
    // most kMaxSearchAdapters of them (ChooseSearchAdapters). Empty: from localAddress alone.
    std::vector<Ipv4Address> localAddresses;
    RelayAddress relayAddress; // where the relay ways ask, read by the front end (ReadRelayAddress)
    DelayTime delay = DelayTime::Middle;
    std::string filter = "ALL"; // project filter of the rows shown
};

// How the search ended: Done, or why the way could not ask the devices at all.
enum class SearchStatus {
    Done,
    NoAdapter,        // a UDP way without a local address (kNoAdapterText)
    SocketFailed,     // the discovery socket could not be opened on any local address (notOpened)
    RelayUnreachable, // no TCP connection to the relay device; relayError tells why
    RelayPageRefused, // the relay's web side answered, but not with its page (pageStatus, pageHttpStatus)
};

struct SearchResult {
    SearchStatus status = SearchStatus::Done;
    DeviceList devices; // every device accepted, also those the filter hides
    // The devices the filter shows, in the order they were accepted: records in devices, which keeps each
    // where it is while it lives, also when it is moved. A front end that lists them as text makes its rows.
    std::vector<const tComUnitInfo*> shown;
    // Records left out: their address can be no device, or they came after kMaxListedDevices.
    std::size_t notDevices = 0;
    std::size_t beyondLimit = 0;
    // The UDP ways.
    std::vector<SearchedAdapter> searchedFrom;   // the broadcast way's adapters, in the plan's order
    std::vector<Ipv4Address> notOpened;          // adapters left out: their socket could not be opened
    std::vector<Ipv4Address> beyondAdapterLimit; // adapters left out beyond kMaxSearchAdapters
    SearchHearing hearing;                       // the broadcast way's: its adapters beside searchedFrom
    int firstPassCount = 0;
    int secondPassCount = 0;
    bool storeFull = false; // the second pass ended at its limit
    // The TCP relay.
    int relayError = 0; // the system's error code of a failed connect; 0 when there is none to give
    int relayReceivedBytes = 0;
    bool relayListTruncated = false; // the list was longer than the reply buffer: devices are missing
    // The relay page.
    HttpGetStatus pageStatus = HttpGetStatus::Ok; // how the fetch ended; a page cut short is still read
    int pageHttpStatus = 0;
};

// The plan's adapters: its localAddresses when it names several (ChooseSearchAdapters), else its one
// local address. A broadcast search asks from them all, and so does a UPnP search beside any way.
SearchAdapterChoice PlannedAdapters(const SearchPlan& plan);

// Runs the plan on the calling thread; onPass hears each UDP pass start.
SearchResult RunSearch(const SearchPlan& plan, const PassStarted& onPass = {});

} // namespace zeltra
