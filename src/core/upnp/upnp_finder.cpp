/*
 * Runs the SSDP search, fetches the description at every kept LOCATION and keeps those whose maker
 * is listed. FetchDescriptions shares the LOCATIONs among up to kDescriptionFetchers threads
 * through one atomic counter, each thread writing only the slots of the indices it claimed. One
 * budget bounds all the fetches. The slots are then compacted in LOCATION order, so the kept
 * devices follow the order of the first answers.
 */
#include "upnp/upnp_finder.h"

#include "http/http_get.h"
#include "upnp/description_parser.h"
#include "util/debug_log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace zeltra {

bool IsListedMake(const UpnpDeviceDescription& description) {
    const std::string& maker = description.text(UpnpText::ManufacturerName);
    // A substring match anywhere in the name: "AXIS Communications" matches, "Axis" does not.
    return maker.find("AXIS") != std::string::npos || maker.find("Vivotek") != std::string::npos;
}

std::vector<UpnpDeviceDescription> FetchDescriptions(const std::vector<std::string>& locations,
                                                     const UpnpFinderOptions& options) {
    // One slot per LOCATION, each written by one fetcher only: the order stays that of the answers.
    std::vector<std::optional<UpnpDeviceDescription>> slots(locations.size());
    std::atomic<std::size_t> next{0};
    using Clock = std::chrono::steady_clock;
    const auto budgetEnd = Clock::now() + std::chrono::milliseconds(options.descriptionsBudgetMs);
    const auto fetcher = [&] {
        // next++ hands each index to exactly one thread; a thread stops once the counter passes
        // the end.
        for (std::size_t i = next++; i < locations.size(); i = next++) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(budgetEnd - Clock::now()).count();
            // Past the budget, the remaining LOCATIONs are still claimed but only logged, so the
            // threads drain the list quickly.
            if (left <= 0) {
                DebugLog("UPnP: no time left for the description at [%s]\n", locations[i].c_str());
                continue;
            }
            HttpGetLimits limits;
            // The answer limit shrinks to the budget left: with 1200 ms left, answerMs and
            // connectMs are both 1200; with 5000 ms left, the defaults give 3000 and 2000.
            limits.answerMs = static_cast<int>(std::min<long long>(options.descriptionAnswerMs, left));
            limits.connectMs = std::min(kDescriptionConnectMs, limits.answerMs);
            limits.maxBodyBytes = kDescriptionMaxBytes;
            const std::optional<HttpUrl> url = ParseHttpUrl(locations[i]);
            if (!url) {
                DebugLog("UPnP: LOCATION [%s] is no device address\n", locations[i].c_str());
                continue;
            }
            const HttpGetResult answer = HttpGet(*url, limits);
            // A non-OK answer or unparsable XML leaves the slot empty.
            if (answer.status == HttpGetStatus::Ok)
                slots[i] = ParseDeviceDescription(answer.body, locations[i]);
            if (!slots[i])
                DebugLog("UPnP: no description read from [%s]\n", locations[i].c_str());
        }
    };
    std::vector<std::thread> fetchers;
    // An empty LOCATION list starts no thread, and the result is empty.
    const std::size_t count = std::min(kDescriptionFetchers, locations.size());
    for (std::size_t i = 0; i < count; ++i)
        fetchers.emplace_back(fetcher);
    for (std::thread& thread : fetchers)
        thread.join();

    std::vector<UpnpDeviceDescription> descriptions;
    for (std::optional<UpnpDeviceDescription>& slot : slots)
        if (slot)
            descriptions.push_back(std::move(*slot));
    return descriptions;
}

std::vector<UpnpDeviceDescription> FindUpnpDevices(const std::vector<Ipv4Address>& localAddresses,
                                                   const UpnpFinderOptions& options) {
    const SsdpSearchOutcome search = SearchRootDevices(localAddresses, options.ssdp);
    // With no send at all nothing was searched, so there is nothing to fetch.
    if (!search.sent) {
        DebugLog("UPnP search not made: %s\n", search.error.c_str());
        return {};
    }
    if (!search.error.empty())
        DebugLog("UPnP search not made from every adapter: %s\n", search.error.c_str());
    if (search.locationsDropped > 0)
        DebugLog("UPnP: %zu answers past the first %zu root devices not followed\n", search.locationsDropped,
                 kMaxSsdpLocations);
    if (search.otherHost > 0)
        DebugLog("UPnP: %zu answers whose LOCATION is not on their sender ignored\n", search.otherHost);
    if (search.senderFull > 0)
        DebugLog("UPnP: %zu answers past the first %zu LOCATIONs of their sender not followed\n",
                 search.senderFull, kMaxLocationsPerAddress);
    std::vector<UpnpDeviceDescription> kept;
    // The make filter runs after fetching, since the maker is known only from the description.
    for (UpnpDeviceDescription& description : FetchDescriptions(search.locations, options))
        if (IsListedMake(description))
            kept.push_back(std::move(description));
    return kept;
}

} // namespace zeltra
