#pragma once

// This visit's devices against a saved site's: each device now is new, moved, changed or the same as the
// device it pairs with in the file, and the file's devices heard by none are missing. A device is its
// MAC; a UPnP row, which has none, is its address and model. Texts are compared as the file holds them
// (in UTF-8, a byte that is not UTF-8 as its Latin-1 letter), so a device whose name is not UTF-8 is not
// "changed" by being saved.

#include "listing/site_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

enum class SiteChange { New, Moved, Changed, Same, Missing };

// "new", "moved", "changed", "same", "missing".
std::string_view SiteChangeName(SiteChange change);

struct FieldWas {
    std::string field; // a JSON key: "ip", "name", "netmask", "gateway", "dns", "model", "firmware"
    std::string value; // its value in the file
};

struct DeviceChange {
    SiteChange change = SiteChange::New;
    std::vector<FieldWas> was; // the old values of the fields that differ, in the order above
};

// CSV's cell: "ip=10.77.1.5;firmware=V2.4.1". A ";" inside a value is written "\x3b" and a "\" is
// written "\x5c", so that a device's text can neither forge a pair nor pass for an escape.
std::string WasText(const std::vector<FieldWas>& was);

// The change and its old values as one text: "moved ip=10.77.1.5", "same".
std::string ChangeText(const DeviceChange& change);

struct SiteComparison {
    std::vector<DeviceChange> listed; // one per device of `now`, in its order
    std::vector<std::size_t> missing; // indexes into `before` of the devices not heard now, in file order
};

// Matched by MAC (MacKey: any letter case; where several share a MAC, same address first), UPnP rows
// (MAC kUpnpMark) by address and model. Each device of the file pairs with one device now at most. A
// firmware unknown on either side is not compared. Linear time.
SiteComparison CompareWithSite(const std::vector<SiteDevice>& now, const std::vector<SiteDevice>& before);

} // namespace zeltra
