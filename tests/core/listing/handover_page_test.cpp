// The handover page read back as the XML it also is: device and site text shown as text, never as markup
// or a link; the chart's counts and its marks of older versions; what changed since an earlier visit.

#include "listing/handover_page.h"
#include "util/fixed_text.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <tuple>

namespace zeltra {
namespace {

// Sets only the model, IP, MAC and firmware of a device; every other field keeps its default.
SiteDevice Device(std::string_view model, std::string_view ip, std::string_view mac, std::string firmware) {
    SiteDevice device;
    CopyText(device.record.model, model);
    CopyText(device.record.ip, ip);
    CopyText(device.record.mac, mac);
    device.firmware = std::move(firmware);
    return device;
}

// Parses the page as XML with pugixml. A page that is not well formed fails the test and prints
// the parser's description, the offset and the whole HTML.
struct Page {
    std::string html;
    pugi::xml_document document;

    // html is set in the initializer list before the body runs, so load_string parses the stored
    // text.
    explicit Page(std::string text) : html(std::move(text)) {
        const pugi::xml_parse_result parsed = document.load_string(html.c_str());
        EXPECT_TRUE(parsed) << parsed.description() << " at " << parsed.offset << "\n" << html;
    }

    // text evaluates an XPath expression to a string, which is empty when nothing matches. count
    // returns how many nodes an expression selects.
    std::string text(const char* xpath) const { return pugi::xpath_query(xpath).evaluate_string(document); }
    std::size_t count(const char* xpath) const { return document.select_nodes(xpath).size(); }
    // The cells of a body row, 1-based.
    std::string cell(int row, int column) const {
        return text(
            ("string(//tbody/tr[" + std::to_string(row) + "]/td[" + std::to_string(column) + "])").c_str());
    }
};

// A text a device or a site file may hold, and how the page shows it: markup as text, control characters
// as visible escapes, bytes that are not UTF-8 as the Latin-1 letters of their values.
struct HostileText {
    // The bytes as stored in a device or site field.
    std::string raw;
    // The text the parsed page must give back for raw.
    std::string shown;
};

// Entries whose shown text equals their raw text must survive as plain text after escaping and
// parsing. The others turn control bytes into backslash-x escapes with two lowercase hex digits,
// and bytes that are not UTF-8 into the UTF-8 form of their Latin-1 letters. The last two entries
// show that some well-formed sequences are escaped as well, while the final sequence of the last
// entry is kept.
const HostileText kHostile[] = {
    {"</td></tr></table><script>alert(1)</script>", "</td></tr></table><script>alert(1)</script>"},
    {"<img src=\"http://evil.example/x.png\" onerror='x()'>",
     "<img src=\"http://evil.example/x.png\" onerror='x()'>"},
    {"]]><!-- &amp; &#0; <?xml?>", "]]><!-- &amp; &#0; <?xml?>"},
    {"\x1b[2J\a\r\nforged line", "\\x1b[2J\\x07\\x0d\\x0aforged line"},
    {"caf\xe9 \xff\xfe\xc3", "caf\xc3\xa9 \xc3\xbf\xc3\xbe\xc3\x83"},
    {"\xe2\x80\xae"
     "evil\xc2\x9b",
     "\\xe2\\x80\\xaeevil\\xc2\\x9b"},
    {"@import url(file:///etc/passwd);", "@import url(file:///etc/passwd);"},
    {"no\xef\xbf\xbe"
     "char\xef\xbf\xbf\xef\xbf\xbd",
     "no\\xef\\xbf\\xbechar\\xef\\xbf\\xbf\xef\xbf\xbd"},
};

// Each site field takes a different entry, so every dd can be told apart. Every device puts one
// entry into its model, name, firmware and warning.
TEST(HandoverPage, HostileTextInEveryFieldComesBackAsTextAndNothingElse) {
    Site site;
    site.name = kHostile[0].raw;
    site.saved = kHostile[1].raw; // not a time: shown as it is
    site.adapters = {kHostile[2].raw, kHostile[3].raw};
    site.relays = {kHostile[4].raw};
    for (const HostileText& text : kHostile) {
        // The IP and MAC are the same for every device, with markup, an escape byte and a
        // non-UTF-8 byte of their own.
        SiteDevice device = Device(text.raw, "<b>'&\"\x1b\xff", "\"><svg/onload=1", text.raw);
        CopyText(device.record.name, text.raw);
        device.warnings = {text.raw};
        site.devices.push_back(device);
    }
    // The earlier visit has the same devices and differs only in name and time, so no change or
    // missing row pulls the rows out of step.
    Site previous = site;
    previous.name = kHostile[5].raw;
    previous.saved = kHostile[6].raw;
    const Page page(HandoverHtml(site, &previous));

    EXPECT_EQ(page.text("string(/html/head/title)"), "Handover report: " + kHostile[0].shown);
    EXPECT_EQ(page.text("string(//h1)"), "Handover report: " + kHostile[0].shown);
    EXPECT_EQ(page.text("string(//dd[1])"), kHostile[1].shown);
    // The earlier visit is shown as its name and time joined by ", ".
    EXPECT_EQ(page.text("string(//dd[2])"), kHostile[5].shown + ", " + kHostile[6].shown);
    EXPECT_EQ(page.text("string(//dd[3])"), kHostile[2].shown + ", " + kHostile[3].shown);
    EXPECT_EQ(page.text("string(//dd[4])"), kHostile[4].shown);
    for (int i = 0; i < static_cast<int>(std::size(kHostile)); ++i) {
        SCOPED_TRACE(kHostile[i].raw);
        // Columns 1, 2, 5 and 6 hold fields set to the row's raw text; column 3 holds the IP and
        // column 4 the MAC.
        EXPECT_EQ(page.cell(i + 1, 1), kHostile[i].shown);
        EXPECT_EQ(page.cell(i + 1, 2), kHostile[i].shown);
        // The escape byte becomes \x1b, and 0xFF becomes its Latin-1 letter in UTF-8.
        EXPECT_EQ(page.cell(i + 1, 3), "<b>'&\"\\x1b\xc3\xbf");
        EXPECT_EQ(page.cell(i + 1, 4), "\"><svg/onload=1");
        EXPECT_EQ(page.cell(i + 1, 5), kHostile[i].shown);
        EXPECT_EQ(page.cell(i + 1, 6), kHostile[i].shown);
    }
    // The chart names every model as text too.
    std::set<std::string> models;
    // Collects every model label in the chart so each entry's shown form can be looked up.
    for (const pugi::xpath_node& model : page.document.select_nodes("//svg/text[@class='model']"))
        models.insert(model.node().text().get());
    for (const HostileText& text : kHostile)
        EXPECT_TRUE(models.contains(text.shown)) << text.shown;

    // Only the page's own elements, no attribute that runs or fetches anything, no link anywhere.
    const std::set<std::string> kOwnElements = {
        "html", "head", "meta",   "title",      "style", "body",  "header", "h1",  "h2", "dl",
        "dt",   "dd",   "time",   "section",    "table", "thead", "tbody",  "tr",  "th", "td",
        "br",   "p",    "figure", "figcaption", "svg",   "g",     "text",   "rect"};
    // Every element in the document must be on the list, and no attribute may be an event handler,
    // href, src or style.
    for (const pugi::xpath_node& node : page.document.select_nodes("//*")) {
        EXPECT_TRUE(kOwnElements.contains(node.node().name())) << node.node().name();
        for (const pugi::xml_attribute& attribute : node.node().attributes()) {
            const std::string name = attribute.name();
            const std::string value = attribute.value();
            EXPECT_FALSE(name.starts_with("on") || name == "href" || name == "src" || name == "style")
                << name;
            // No attribute value may contain a colon, which rules out any value that starts with a
            // scheme.
            EXPECT_EQ(value.find(':'), std::string::npos) << name << "=" << value;
        }
    }
    // The page's own stylesheet must load nothing from elsewhere.
    const std::string style = page.text("string(//style)");
    for (const char* fetch : {"@import", "url(", "://"})
        EXPECT_EQ(style.find(fetch), std::string::npos) << fetch;
    EXPECT_EQ(page.html.find("<script"), std::string::npos);
    EXPECT_TRUE(page.html.starts_with("<!DOCTYPE html>\n"));
    EXPECT_EQ(page.count("/html/head/meta[@charset='utf-8']"), 1u);
}

// An ISO time is kept as the time element's datetime attribute and shown as date, hours and
// minutes with " UTC". The seconds are dropped.
TEST(HandoverPage, ShowsTheSavedTimeReadablyAndKeepsItsIsoForm) {
    Site site;
    site.name = "Depot";
    site.saved = "2026-12-14T03:52:07Z";
    const Page page(HandoverHtml(site, nullptr));
    EXPECT_EQ(page.text("string(//dd[1]/time/@datetime)"), "2026-12-14T03:52:07Z");
    EXPECT_EQ(page.text("string(//dd[1]/time)"), "2026-12-14 03:52 UTC");
    EXPECT_EQ(page.text("string(//dd[2])"), "none");
    // Six headers: the seventh, Change, appears only when an earlier visit is given.
    EXPECT_EQ(page.count("//th"), 6u); // no change column without an earlier visit
}

// The expected rows fit pairing devices across the visits by MAC. The first MAC kept its model and
// firmware but changed IP, the second changed firmware, the third changed nothing, the fifth is
// new, and the fourth was seen only before.
TEST(HandoverPage, AnEarlierVisitGivesEachDeviceItsChangeAndListsTheMissingLast) {
    Site before;
    before.name = "First visit";
    before.saved = "2026-11-02T08:15:00Z";
    before.devices = {Device("CAM", "10.0.0.5", "02:00:00:00:00:01", "V2.4.1"),
                      Device("CAM", "10.0.0.7", "02:00:00:00:00:02", "V2.4.1"),
                      Device("DVR", "10.0.0.8", "02:00:00:00:00:03", "V1.0"),
                      Device("NVR", "10.0.0.9", "02:00:00:00:00:04", "V3.0")};
    Site now;
    now.name = "Second visit";
    now.saved = "2026-12-14T03:52:07Z";
    now.devices = {Device("CAM", "10.0.0.6", "02:00:00:00:00:01", "V2.4.1"),
                   Device("CAM", "10.0.0.7", "02:00:00:00:00:02", "V2.5.0"),
                   Device("DVR", "10.0.0.8", "02:00:00:00:00:03", "V1.0"),
                   Device("CAM", "10.0.0.10", "02:00:00:00:00:05", "V2.5.0")};
    const Page page(HandoverHtml(now, &before));

    EXPECT_EQ(page.text("string(//dd[2])"), "First visit, 2026-11-02 08:15 UTC");
    EXPECT_EQ(page.text("string(//dd[2]/time/@datetime)"), "2026-11-02T08:15:00Z");
    EXPECT_EQ(page.text("string(//thead/tr/th[7])"), "Change");
    // Current devices keep their order, and the device seen only on the earlier visit comes last.
    const std::pair<std::string, std::string> kRows[] = {{"10.0.0.6", "moved from 10.0.0.5"},
                                                         {"10.0.0.7", "Firmware was V2.4.1"},
                                                         {"10.0.0.8", "unchanged"},
                                                         {"10.0.0.10", "new"},
                                                         {"10.0.0.9", "missing: not found on this visit"}};
    // Four current devices plus one missing row.
    ASSERT_EQ(page.count("//tbody/tr"), std::size(kRows));
    for (int row = 1; row <= static_cast<int>(std::size(kRows)); ++row) {
        EXPECT_EQ(page.cell(row, 3), kRows[row - 1].first);
        EXPECT_EQ(page.cell(row, 7), kRows[row - 1].second);
    }
    // Only the fifth row is marked missing.
    EXPECT_EQ(page.count("//tbody/tr[@class='missing']"), 1u);
    EXPECT_EQ(page.count("//tbody/tr[5][@class='missing']"), 1u);
}

using Bar = std::tuple<std::string, std::string, int, bool>;

// Flattens the chart into tuples so that a whole chart can be compared with one EXPECT_EQ.
std::vector<Bar> Bars(const std::vector<SiteDevice>& devices) {
    std::vector<Bar> bars;
    for (const FirmwareBar& bar : FirmwareChart(devices))
        bars.emplace_back(bar.model, bar.firmware, bar.devices, bar.older);
    return bars;
}

// Four of M1's eight firmware values are not versions and count as one unknown bar of 4. Models
// come sorted, and within a model the unknown bar comes last. V1.2 is older because 2 is below 10,
// and an unknown bar is never marked older.
TEST(FirmwareChart, CountsDevicesPerModelAndVersionWithTheUnknownLast) {
    std::vector<SiteDevice> devices;
    for (const char* firmware : {"V1.2", "V1.10", "", "V1.2", "Unauthorized", "unknown", "V1.2", "Reboot OK"})
        devices.push_back(Device("M1", "10.0.0.1", "02:01", firmware));
    devices.push_back(Device("M0", "10.0.0.2", "02:02", "V5"));
    devices.push_back(Device("M0", "10.0.0.3", "02:03", "V5"));
    devices.push_back(Device("M2", "10.0.0.4", "02:04", ""));
    // M0 has a single version, so nothing in it can be older.
    EXPECT_EQ(Bars(devices), (std::vector<Bar>{{"M0", "V5", 2, false},
                                               {"M1", "V1.2", 3, true},
                                               {"M1", "V1.10", 1, false},
                                               {"M1", "", 4, false},
                                               {"M2", "", 1, false}}));

    // Five bars give five rects, and only M1's V1.2 bar is marked older.
    const Page page(HandoverHtml(Site{"Depot", "2026-12-14T03:52:07Z", {}, {}, devices}, nullptr));
    EXPECT_EQ(page.count("//svg//rect"), 5u);
    EXPECT_EQ(page.count("//svg//rect[@class='older']"), 1u);
    // Each bar's count is written on it; the older one says so in words, for a black-and-white print.
    EXPECT_EQ(page.text("string(//svg/g[2]/text[2])"), "3 (older version)");
    EXPECT_EQ(page.text("string(//svg/g[3]/text[2])"), "1");
    EXPECT_EQ(page.text("string(//svg/g[4]/text[1])"), "unknown");
    EXPECT_EQ(page.text("string(//svg/g[4]/text[2])"), "4");
}

// Digit runs compare as whole numbers, even past 64-bit range. Letters compare in order ("A"
// before "B", "beta" before "rc"), and a leading "v" or "V" compares the same either way.
TEST(FirmwareChart, OlderFollowsVersionOrderDigitsAsNumbers) {
    // {older, newer}: the first is older, whichever order the devices come in.
    const std::pair<const char*, const char*> kOrdered[] = {
        {"V2.9.1", "V2.10.0"},
        {"V2.9", "V2.9.1"},
        {"1.9", "10.0"},
        {"V1.0.0_build99", "V1.0.0_build100"},
        {"A9.9", "B0.1"},
        {"99999999999999999999", "100000000000000000000"},
        {"V2.1.0-beta", "V2.1.0-rc"},
        {"v2.9", "V2.10"},
        {"V2.9", "v2.10"},
    };
    for (const auto& [older, newer] : kOrdered) {
        SCOPED_TRACE(std::string(older) + " < " + newer);
        const std::vector<Bar> expected = {{"M", older, 1, true}, {"M", newer, 1, false}};
        // The older version of each pair is marked and the newer is not; the second call reverses
        // the device order and must give the same bars.
        EXPECT_EQ(Bars({Device("M", "10.0.0.1", "02:01", older), Device("M", "10.0.0.2", "02:02", newer)}),
                  expected);
        EXPECT_EQ(Bars({Device("M", "10.0.0.2", "02:02", newer), Device("M", "10.0.0.1", "02:01", older)}),
                  expected);
    }
    // Leading zeros do not make a version older; another model's newer version does not either.
    EXPECT_EQ(Bars({Device("M", "10.0.0.1", "02:01", "V2.01"), Device("M", "10.0.0.2", "02:02", "V2.1"),
                    Device("N", "10.0.0.3", "02:03", "V3")}),
              (std::vector<Bar>{{"M", "V2.01", 1, false}, {"M", "V2.1", 1, false}, {"N", "V3", 1, false}}));
}

} // namespace
} // namespace zeltra
