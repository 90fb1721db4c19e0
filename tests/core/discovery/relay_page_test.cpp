// The relay device's page: its lines, the tags CleanHtml takes off, the devices PhaseItem reads, and the
// page way of a search against a loopback relay.

#include "discovery/relay_page.h"
#include "discovery/search_run.h"
#include "loopback_http_server.h"
#include "loopback_listener.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

// Puts all of a row's cells on one line inside a single tr; td is the default cell tag.
std::string Row(const std::vector<std::string>& cells, const std::string& tag = "td") {
    std::string row = "<tr>";
    for (const std::string& cell : cells)
        row += "<" + tag + ">" + cell + "</" + tag + ">";
    return row + "</tr>";
}

// The seven titles follow the column order model through mac, which matches the fields the device
// checks compare.
const std::vector<std::string> kTitles = {"Model", "Project", "Name", "IP", "Port", "Netmask", "MAC"};
const std::string kHeader = Row(kTitles);

// Every line, the last included, ends with the given line end, so one page can be built with LF,
// CRLF or CR endings.
std::string Page(const Lines& rows, const char* lineEnd = "\n") {
    std::string page = std::string("<html>") + lineEnd + "<body>" + lineEnd + "<table>" + lineEnd;
    for (const std::string& row : rows)
        page += row + lineEnd;
    return page + "</table>" + lineEnd + "</body>" + lineEnd + "</html>" + lineEnd;
}

// CRLF counts as one line end, but LF followed by CR counts as two, leaving an empty line. A final
// CR adds no empty line, and a NUL ends the page. The one-line and four-line pages that say "No
// available items" give no lines at all.
TEST(PageLines, SplitsAtEveryLineEndAndStopsAtANul) {
    EXPECT_EQ(PageLines("a\r\nb\n\nc"), (Lines{"a", "b", "", "c"}));
    EXPECT_EQ(PageLines("a\rb\r\rc\n\rd\r"), (Lines{"a", "b", "", "c", "", "d"}));
    EXPECT_EQ(PageLines(std::string("a\nb\0c\nd", 7)), (Lines{"a", "b"}));
    EXPECT_EQ(PageLines("<html><body>No available items</body></html>\n"), Lines{});
    EXPECT_EQ(PageLines("1\n2\n3\nNo available items"), Lines{});
    // A page long enough to be a list keeps its lines, whatever one of them says.
    EXPECT_EQ(PageLines("1\n2\n3\n4\nNo available items").size(), 5u);
}

TEST(CleanHtml, TakesPageAndTableTagsOffTheFrontOfLines) {
    const struct {
        const char* line;
        const char* cleaned;
    } cases[] = {
        {"<html>", ""},
        {"</BODY>", ""},
        {"<tbody>", ""},
        {"<Title>Devices</title>", "Devices"},
        {"<tr><td>a</td></tr>", "<td>a</td></tr>"},
        {"<td>a</td>", "<td>a</td>"},
        {"<table border=1><tr><td>a</td>", "<td>a</td>"},
        {"<tr><tr><td>x</td>", "<td>x</td>"},
        // Each ">" tests the first tag once against the words in order, and the scan goes on behind it:
        // a BODY tag that follows an HTML tag on its line is passed by.
        {"<html><body>", "<body>"},
        {"text <tr>", "text "},
        {"<b>bold</b><tr>", "<b>bold</b><tr>"},
        {"no tags", "no tags"},
        {"<tr", "<tr"},
    };
    // CleanHtmlLine edits the line in place.
    for (const auto& c : cases) {
        std::string line = c.line;
        CleanHtmlLine(line);
        EXPECT_EQ(line, c.cleaned) << c.line;
    }
    Lines lines{"<html>", "<tr><td>a</td></tr>", "</table>", "rest"};
    // Lines left empty by cleaning, such as "<html>" and "</table>", are dropped; the other lines
    // keep their order.
    CleanHtml(lines);
    EXPECT_EQ(lines, (Lines{"<td>a</td></tr>", "rest"}));
}

// A row missing its last cells keeps those fields from the row before it. A repeated address and
// MAC updates the earlier device in place, where the device was first listed.
TEST(RelayPage, EachTableRowBecomesADevice) {
    const Lines camera{"IP8161",        "MegaPixelCamera",  "Gate", "10.0.0.11", "80",
                       "255.255.255.0", "00:0F:7C:00:00:01"};
    const Lines recorder{"NV4108", "NVR", "Store", "10.0.0.12", "8080", "255.255.0.0", "00:0F:7C:00:00:02"};
    Lines renamed = camera;
    renamed[2] = "Renamed";
    const struct {
        const char* name;
        std::string page;
        std::vector<Lines> devices; // model..mac of each device, in page order
    } cases[] = {
        {"header and two rows", Page({kHeader, Row(camera), Row(recorder)}), {camera, recorder}},
        {"CRLF line ends", Page({kHeader, Row(camera), Row(recorder)}, "\r\n"), {camera, recorder}},
        {"CR line ends", Page({kHeader, Row(camera), Row(recorder)}, "\r"), {camera, recorder}},
        {"a header of <th> cells",
         Page({Row(kTitles, "th"), Row(camera), Row(recorder)}),
         {camera, recorder}},
        {"rows whose address can be no device",
         Page({kHeader, Row(camera), Row({"L", "P", "Local", "127.0.0.1", "5599", "m", "1"}),
               Row({"L", "P", "Short", "127.1", "5599", "m", "1"}),
               Row({"Z", "P", "Z", "0.1.2.3", "80", "m", "1"}),
               Row({"G", "P", "Group", "239.255.255.250", "80", "m", "1"}),
               Row({"R", "P", "Reserved", "240.0.0.1", "80", "m", "1"}),
               Row({"B", "P", "All", "255.255.255.255", "80", "m", "1"}),
               Row({"N", "P", "Name", "relay.example", "80", "m", "1"}), Row(recorder)}),
         {camera, recorder}},
        {"a short row keeps the previous row's last fields",
         Page({kHeader, Row(camera), Row({"X1", "IPCam", "Short", "10.0.0.13"})}),
         {camera, {"X1", "IPCam", "Short", "10.0.0.13", "80", "255.255.255.0", "00:0F:7C:00:00:01"}}},
        {"an empty cell empties its field",
         Page({kHeader, Row({"M", "P", "", "10.0.0.14", "80", "255.0.0.0", "00:0F:7C:00:00:04"})}),
         {{"M", "P", "", "10.0.0.14", "80", "255.0.0.0", "00:0F:7C:00:00:04"}}},
        {"cells after the seventh are skipped",
         Page({kHeader, Row({"M", "P", "N", "1.2.3.4", "1", "2", "3", "extra"})}),
         {{"M", "P", "N", "1.2.3.4", "1", "2", "3"}}},
        {"the same device again updates its row in place",
         Page({kHeader, Row(camera), Row(recorder), Row(renamed)}),
         {renamed, recorder}},
        {"no available items", "No available items\n", {}},
        {"header only", Page({kHeader}), {}},
        {"a long cell is cut to its field",
         Page({kHeader, Row({"M", "P", "N", "10.0.0.15", "8080-and-more"})}),
         {{"M", "P", "N", "10.0.0.15", "8080-an", "", ""}}},
    };
    // Each case runs the full page pipeline: split into lines, clean, then read devices. The title
    // row yields no device.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = PageLines(c.page);
        CleanHtml(lines);
        DeviceList devices;
        std::vector<const tComUnitInfo*> shown;
        PhaseItem(lines, devices, shown);
        ASSERT_EQ(devices.size(), c.devices.size());
        ASSERT_EQ(shown.size(), c.devices.size());
        // shown must point at the list's own records, in list order, so entry i is compared with
        // the address of the i-th record.
        auto record = devices.begin();
        for (std::size_t i = 0; i < c.devices.size(); ++i, ++record) {
            const char* fields[] = {record->model,        record->proj,    record->name, record->ip,
                                    record->trigger_port, record->netmask, record->mac};
            for (int column = 0; column < 7; ++column)
                EXPECT_EQ(fields[column], c.devices[i][column]) << "device " << i << " column " << column;
            EXPECT_EQ(shown[i], &*record) << "shown " << i;
            // The page has no gateway column, so the gateway stays empty.
            EXPECT_STREQ(record->gateway, "");
        }
    }
}

// The filter goes to the relay as DeviceType in the request line. The rows that come back are not
// filtered here: both "DVR" and "IP-Cam" are shown under "NVR/VSS".
TEST(RelayPage, TheSearchAsksForTheFilterAndListsThePageUnfiltered) {
    const std::string page = Page({kHeader, Row({"A", "DVR", "a", "10.0.0.1", "80", "m", "1"}),
                                   Row({"B", "IP-Cam", "b", "10.0.0.2", "80", "m", "2"})});
    LoopbackHttpServer relay(Answer("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + page));
    SearchPlan plan;
    plan.way = SearchWay::RelayPage;
    plan.relayAddress = *ReadRelayAddress("127.0.0.1:" + relay.port(), SearchWay::RelayPage);
    plan.filter = "NVR/VSS";
    const SearchResult result = RunSearch(plan);
    EXPECT_EQ(result.status, SearchStatus::Done);
    ASSERT_EQ(result.shown.size(), 2u);
    EXPECT_STREQ(result.shown[0]->model, "A");
    EXPECT_STREQ(result.shown[1]->model, "B");
    // shown holds pointers into result.devices, not copies of the records.
    EXPECT_EQ(result.shown[0], &*result.devices.begin()) << "the records of the returned list";
    const std::vector<std::string> requests = relay.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET /device.get?DeviceType=NVR/VSS HTTP/1.1\r\n", 0), 0u) << requests[0];
}

// Row i gets address 10.1.(i/250).(i%250+1). The 4000th row, i = 3999, is therefore 10.1.15.250.
// The loopback row is counted in notDevices, and the 6000 rows past the limit are counted in
// beyondLimit.
TEST(RelayPage, ALongPageListsItsFirst4000Devices) {
    constexpr int kRows = 10000;
    Lines rows{kHeader, Row({"L", "P", "Local", "127.0.0.1", "5599", "m", "1"})};
    for (int i = 0; i < kRows; ++i)
        rows.push_back(
            Row({"M", "P", "N", "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1), "80",
                 "m", std::to_string(i)}));
    LoopbackHttpServer relay(Answer("HTTP/1.1 200 OK\r\n\r\n" + Page(rows)));
    SearchPlan plan;
    plan.way = SearchWay::RelayPage;
    plan.relayAddress = *ReadRelayAddress("127.0.0.1:" + relay.port(), SearchWay::RelayPage);
    const SearchResult result = RunSearch(plan);
    EXPECT_EQ(result.pageStatus, HttpGetStatus::Ok);
    ASSERT_EQ(result.shown.size(), kMaxListedDevices);
    EXPECT_EQ(result.devices.size(), kMaxListedDevices);
    EXPECT_STREQ(result.shown.front()->ip, "10.1.0.1");
    EXPECT_STREQ(result.shown.back()->ip, "10.1.15.250");
    EXPECT_EQ(result.notDevices, 1u);
    EXPECT_EQ(result.beyondLimit, kRows - kMaxListedDevices);
}

// The 404 answer carries a page with a row, yet the result lists no device from it.
TEST(RelayPage, ASearchThatGetsNoPageSaysWhy) {
    LoopbackHttpServer notFound(Answer("HTTP/1.1 404 Not Found\r\n\r\n" + Page({kHeader, Row({"A"})})));
    const struct {
        const char* name;
        std::string relay;
        SearchStatus status;
    } cases[] = {
        {"refused", "127.0.0.1:" + ClosedPort(), SearchStatus::RelayUnreachable},
        {"error status", "127.0.0.1:" + notFound.port(), SearchStatus::RelayPageRefused},
    };
    // A closed port gives RelayUnreachable, and an error status gives RelayPageRefused. In both
    // cases the lists stay empty.
    for (const auto& c : cases) {
        SearchPlan plan;
        plan.way = SearchWay::RelayPage;
        plan.relayAddress = *ReadRelayAddress(c.relay, SearchWay::RelayPage);
        const SearchResult result = RunSearch(plan);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_TRUE(result.shown.empty()) << c.name;
        EXPECT_TRUE(result.devices.empty()) << c.name;
    }
}

} // namespace
} // namespace zeltra
