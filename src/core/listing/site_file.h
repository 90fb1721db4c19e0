#pragma once

// A site as a file: what one visit found (the adapters and relays searched, the devices listed), kept so
// that the next visit can be compared with it. One JSON object whose devices have the keys of the list's
// JSON export, device text exact. Reading trusts nothing: the file may be old, hand-edited or hostile, so
// its size, depth, device count, every key's type and every field's length are checked, and a file that
// fails any check is refused whole with the reason rather than read in part or with a value cut short.

#include "discovery/com_unit_info.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

struct ListedRow;

inline constexpr const char* kSiteFileFormat = "zeltra-site";
inline constexpr int kSiteFileVersion = 1;

struct SiteDevice {
    tComUnitInfo record{};             // the thirteen fields (search's JSON keys)
    std::string firmware;              // "" when not known
    std::string local;                 // the adapter it was heard on; "" for relay and UPnP rows
    std::vector<std::string> warnings; // WarningNames() of the row
};

struct Site {
    std::string name;
    std::string saved;                 // ISO 8601 UTC, as ReportTime() writes it: "2026-12-14T03:52:07Z"
    std::vector<std::string> adapters; // the adapters searched, AdapterSubnetText(): "10.77.1.10/24"
    std::vector<std::string> relays;   // relay addresses searched, as typed ("10.77.2.1", "10.77.2.1:8080")
    std::vector<SiteDevice> devices;   // the listed rows, in the list's order
};

// The listed rows (as the list export gets them) as a site's devices.
std::vector<SiteDevice> SiteDevicesOf(const std::vector<ListedRow>& rows);

// The file's whole text. The records are the devices' replies, whose "idpw" holds only the device's
// want-credentials flag: a command's account never reaches a site.
std::string SiteJson(const Site& site);

// Whole or not at all, never replacing what is not a regular file: "" or the reason.
std::string WriteSiteFile(const std::string& utf8Path, const Site& site);

// Limits of what is read: far beyond any site, small enough that a hostile file costs little.
constexpr std::size_t kMaxSiteFileBytes = 64u << 20;

struct SiteRead {
    std::optional<Site> site;
    std::string
        problem; // when no site: a clear message (not JSON, not a site file, a newer version, unreadable)
};

SiteRead ParseSiteJson(std::string_view text);
SiteRead ReadSiteFile(const std::string& utf8Path);

} // namespace zeltra
