#pragma once

// The relay device's web page "/device.get": fetched with the GET client, its lines cleaned of the page
// and table tags (CleanHtml) and each table row read into a device (PhaseItem). The parsers take any
// bytes in time linear in their size.

#include "discovery/device_address.h"
#include "discovery/device_list.h"
#include "http/http_get.h"

#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

constexpr int kRelayPageTimeoutMs = 20000;
constexpr std::size_t kRelayPageBufferBytes = 1 << 20;
constexpr std::string_view kRelayPagePath = "/device.get?DeviceType=";
constexpr std::string_view kNoAvailableItems = "No available items";

// The page's path for a project filter text.
std::string RelayPagePath(std::string_view filter);

// The page's text as lines: up to its first NUL, split at each line end (LF, CR LF or a lone CR). A short
// page (four lines at most) saying "No available items" gives no line.
std::vector<std::string> PageLines(std::string_view text);

struct RelayPageFetch {
    bool read = false; // the page (or what came of it within the time limit) replaced the lines
    HttpGetStatus status = HttpGetStatus::ConnectFailed;
    int httpStatus = 0;
    int connectError = 0;
};

// Fetches "http://" + relay + path into lines. A page cut by the time limit or the buffer is read as far
// as it came; no connection, an error status or an answer that is not HTTP leaves lines unchanged.
RelayPageFetch FetchRelayPage(std::string_view relayAddress, std::string_view path,
                              std::vector<std::string>& lines, int timeoutMs = kRelayPageTimeoutMs);

// Removes the page and table tags (BODY, HTML, TABLE, TITLE, TR, any case, also as parts of longer tags
// such as TBODY) from the front of each line; lines left empty go.
void CleanHtml(std::vector<std::string>& lines);
void CleanHtmlLine(std::string& text);

// Reads each line's "<td>...</td>" cells into the columns model, proj, name, ip, trigger_port, netmask,
// mac. The first line with "<td>" or "<th>" cells is the header; every later line with "<td>" cells is
// one device, appended to devices and shown (no filter) when the listing limit admits it; a line with the
// ip and mac of an earlier one updates that device in place instead. One record serves all lines, so a
// short row keeps the previous row's values in its last fields. Returns the limit, which counts what it
// left out.
ListingLimit PhaseItem(const std::vector<std::string>& lines, DeviceList& devices,
                       std::vector<const tComUnitInfo*>& shown);

} // namespace zeltra
