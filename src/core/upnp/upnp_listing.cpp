/*
 * Turns UPnP device descriptions into device-list records and limits how many one search keeps.
 * UpnpRecordFor chooses the model from the manufacturer name: AXIS, or Vivotek with a friendly
 * name holding "(". It then takes host and port from the presentation URL and drops the
 * description unless the host passes ParseUserIPv4 and CanBeDeviceAddress. ListUpnpDevices and
 * DescribesUpnpRow both build records through it, so a listed row and the later check for that row
 * apply the same rules.
 */
#include "upnp/upnp_listing.h"

#include "discovery/device_address.h"
#include "net/ipv4.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <cstring>
#include <string>

namespace zeltra {

namespace {

constexpr const char* kAxisModel = "Axis 200 Series";
constexpr const char* kVivotekModel = "VivoTek 7000 Series";
// Each field the record has no value for (netmask, gateway, dns, mac, dev, note) is filled with
// this kUpnpMark text.
constexpr const char* kNull = kUpnpMark;

// Host and port of "...//host[:port]/...": nothing without "//" or without a "/" after the host.
bool SplitPresentationUrl(const std::string& url, std::string& ip, std::string& port) {
    const std::size_t slashes = url.find("//");
    if (slashes == std::string::npos)
        return false;
    const std::size_t hostStart = slashes + 2;
    const std::size_t hostEnd = url.find('/', hostStart);
    if (hostEnd == std::string::npos)
        return false;
    const std::string host = url.substr(hostStart, hostEnd - hostStart);
    const std::size_t colon = host.find(':');
    ip = host.substr(0, colon);
    port = colon == std::string::npos ? "80" : host.substr(colon + 1);
    return true;
}

} // namespace

std::optional<tComUnitInfo> UpnpRecordFor(const UpnpDeviceDescription& description) {
    tComUnitInfo record;
    // Zeroed first, so any field no CopyText below writes reads as an empty text.
    std::memset(&record, 0, sizeof record);
    const std::string& maker = description.text(UpnpText::ManufacturerName);
    // AXIS is matched case-sensitively anywhere in the manufacturer name, and the record's name
    // comes from the description text rather than the friendly name.
    if (maker.find("AXIS") != std::string::npos) {
        CopyText(record.model, kAxisModel);
        CopyText(record.proj, kAxisModel);
        CopyText(record.name, description.text(UpnpText::Description));
    } else if (const std::string& friendly = description.text(UpnpText::FriendlyName);
               maker.find("Vivotek") != std::string::npos && friendly.find('(') != std::string::npos) {
        CopyText(record.model, kVivotekModel);
        CopyText(record.proj, kVivotekModel);
        // The name is the friendly name up to its first "(", so "FD8136 (A1)" gives "FD8136 " with
        // the space kept. A friendly name without "(" fails the condition above and is not listed.
        CopyText(record.name, std::string_view(friendly).substr(0, friendly.find('(')));
    } else {
        return std::nullopt;
    }
    std::string ip;
    std::string port;
    if (!SplitPresentationUrl(description.text(UpnpText::PresentationURL), ip, port))
        return std::nullopt;
    // The row's address is what the commands and the browser reach: a plain dotted address of a device,
    // never a name, a short form or this computer.
    if (!ParseUserIPv4(ip) || !CanBeDeviceAddress(ip)) {
        // The log shows the whole presentation URL, not only the rejected host.
        DebugLog("UPnP: presentation address [%s] names no device address; not listed\n",
                 description.text(UpnpText::PresentationURL).c_str());
        return std::nullopt;
    }
    CopyText(record.ip, ip);
    CopyText(record.trigger_port, port);
    CopyText(record.netmask, kNull);
    CopyText(record.gateway, kNull);
    CopyText(record.dns, kNull);
    CopyText(record.mac, kNull);
    CopyText(record.dev, kNull);
    CopyText(record.note, kNull);
    return record;
}

bool DescribesUpnpRow(const UpnpDeviceDescription& description, std::string_view ip) {
    const std::optional<tComUnitInfo> record = UpnpRecordFor(description);
    // The record is rebuilt from the description, so the row matches only while the make, name and
    // address rules still pass. Its address must equal ip whole, not merely start with it.
    return record && FieldText(record->ip) == ip;
}

UpnpListing ListUpnpDevices(const std::vector<UpnpDeviceDescription>& descriptions) {
    UpnpListing listing;
    for (const UpnpDeviceDescription& description : descriptions) {
        const std::optional<tComUnitInfo> record = UpnpRecordFor(description);
        if (!record)
            continue;
        // Once kMaxUpnpListed records are kept, further listable descriptions are only counted.
        // Descriptions that give no record are counted nowhere.
        if (listing.records.size() == kMaxUpnpListed) {
            ++listing.notListed;
            continue;
        }
        listing.records.push_back(*record);
    }
    if (listing.notListed > 0)
        DebugLog("UPnP: %zu devices beyond the first %zu not listed\n", listing.notListed, kMaxUpnpListed);
    return listing;
}

} // namespace zeltra
