/*
 * Builds the printable handover page of a saved site as one HTML string. HandoverHtml drives a
 * PageWriter in a fixed order. head opens the document and the header's definition list, fact adds
 * entries to it, and the caller closes the list. devices then writes the device table, and chart
 * writes the firmware SVG, before the caller closes the body. When an earlier site is given,
 * CompareWithSite supplies each device's change and the earlier devices now missing, which get
 * extra italic rows. Every word on the page comes from the message tables and passes through
 * HtmlText.
 */
#include "listing/handover_page.h"

#include "devicecmd/command_result_text.h"
#include "discovery/com_unit_info.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"
#include "i18n/placeholder_text.h"
#include "listing/site_compare.h"
#include "listing/version_order.h"
#include "util/fixed_text.h"
#include "util/record_text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

namespace zeltra {

namespace {

// Printed on A4 without colour: every mark that matters is also a word or a line style. A device's text
// may break anywhere, so that no long word pushes the table off the page; the text columns' least widths
// keep a short model or name whole all the same.
constexpr const char* kStyle = R"(
@page { size: A4; margin: 15mm; }
body { font-family: sans-serif; font-size: 10pt; color: #000; background: #fff; max-width: 190mm; margin: 0 auto; }
h1 { font-size: 16pt; margin: 0 0 6pt; }
h2 { font-size: 12pt; margin: 14pt 0 4pt; page-break-after: avoid; }
dl { display: grid; grid-template-columns: max-content auto; gap: 2pt 10pt; margin: 0; }
dt { font-weight: bold; }
dd { margin: 0; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #000; padding: 2pt 4pt; text-align: left; vertical-align: top; overflow-wrap: anywhere; }
td:nth-child(-n+2) { min-width: 6em; }
td:nth-child(5) { min-width: 4.5em; }
td:nth-child(n+6) { min-width: 7em; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; }
tr.missing td { font-style: italic; color: #555; }
.address { font-family: monospace; white-space: nowrap; }
figure { margin: 0; page-break-inside: avoid; }
svg { max-width: 100%; height: auto; }
svg text { font-family: sans-serif; font-size: 11px; }
svg .model { font-weight: bold; }
svg .unknown { font-style: italic; }
)";

// The chart's geometry, in SVG units.
constexpr int kChartWidth = 720;
// Left offset of the firmware labels and bars; model headings start at x 0.
constexpr int kChartIndent = 16;
// Width of the bar with the most devices; every other bar scales to it.
constexpr int kLongestBar = 420;
// Vertical room added before each new model's heading.
constexpr int kModelLine = 22;
// Vertical room taken by each firmware row.
constexpr int kBarLine = 36;
constexpr int kBarHeight = 14;

// Goes into the html lang attribute. Any language other than the Chinese and French indices gives
// "en".
std::string LanguageCode() {
    switch (CurrentLanguage().index) {
    case kChineseIndex:
        return "zh";
    case kFrenchIndex:
        return "fr";
    default:
        return "en";
    }
}

// "2026-12-14T03:52:07Z" as "2026-12-14 03:52 UTC"; none for any other text.
std::optional<std::string> ReadableTime(std::string_view iso) {
    // Only the shape is checked: each 'd' needs an ASCII digit, and every other character must
    // match exactly.
    constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:ddZ";
    if (iso.size() != kPattern.size())
        return std::nullopt;
    for (std::size_t i = 0; i < iso.size(); ++i) {
        const bool digit = iso[i] >= '0' && iso[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : iso[i] != kPattern[i])
            return std::nullopt;
    }
    // Keeps the date (characters 0–9) and the hours and minutes (characters 11–15), and drops the
    // seconds.
    return std::string(iso.substr(0, 10)) + " " + std::string(iso.substr(11, 5)) + " UTC";
}

// The moment a site was saved, as a <time> element when the file gave it in its own form.
std::string TimeHtml(std::string_view saved) {
    const std::optional<std::string> readable = ReadableTime(saved);
    // Any other form is printed escaped, as given, without a time element.
    if (!readable)
        return HtmlText(saved);
    return "<time datetime=\"" + HtmlText(saved) + "\">" + HtmlText(*readable) + "</time>";
}

std::string JoinedHtml(const std::vector<std::string>& texts) {
    // An empty list prints the NoneSearched text rather than a blank entry.
    if (texts.empty())
        return HtmlText(Text(ItemStringEntry::NoneSearched));
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + HtmlText(text);
    return joined;
}

// A warning's name as the window's tooltip says it; a name this program does not know stays as it is.
std::string WarningText(const std::string& name, const SiteDevice& device, const Site& site) {
    if (name == "ip-conflict")
        return Text(MessageEntry::IpAnsweredTwice);
    if (name == "mac-conflict")
        return Text(MessageEntry::MacAnsweredTwice);
    // Without the device's local adapter there is nothing to name, so the raw name is returned
    // below.
    if (name == "other-subnet" && !device.local.empty()) {
        // The adapter with its prefix length, as the site lists it, when it does.
        const std::string prefix = device.local + "/";
        const auto adapter = std::find_if(site.adapters.begin(), site.adapters.end(),
                                          [&prefix](const std::string& a) { return a.starts_with(prefix); });
        return FilledText(Text(MessageEntry::NotReachableFrom),
                          {.s = {adapter == site.adapters.end() ? device.local : *adapter}});
    }
    // Unknown names, and other-subnet with no local adapter, print as their raw names.
    return name;
}

// The grid titles of the fields a change names.
std::string FieldTitle(const std::string& field) {
    static const std::map<std::string, ItemStringEntry, std::less<>> titles = {
        {"ip", ItemStringEntry::Ip},
        {"name", ItemStringEntry::Name},
        {"netmask", ItemStringEntry::Netmask},
        {"gateway", ItemStringEntry::Gateway},
        {"dns", ItemStringEntry::Dns},
        {"model", ItemStringEntry::Model},
        {"firmware", ItemStringEntry::Firmware}};
    const auto title = titles.find(field);
    // A field without a grid title prints under its own name.
    return title == titles.end() ? field : Text(title->second);
}

std::string ChangeHtml(const DeviceChange& change) {
    // The three plain changes print one word each. Moved and Changed fall through and list what
    // each field was.
    switch (change.change) {
    case SiteChange::New:
        return HtmlText(Text(ItemStringEntry::ChangeNew));
    case SiteChange::Same:
        return HtmlText(Text(ItemStringEntry::ChangeSame));
    case SiteChange::Missing:
        return HtmlText(Text(ItemStringEntry::ChangeMissing));
    case SiteChange::Moved:
    case SiteChange::Changed:
        break;
    }
    std::string html;
    for (const std::string& line : WasLines(change.was))
        html += (html.empty() ? "" : "<br/>") + HtmlText(line);
    return html;
}

// An older version's bar is pale and dashed, an unknown one hollow: they differ in black and white too.
const char* BarLook(const FirmwareBar& bar) {
    // Checked first. FirmwareChart sets older only on bars with known firmware, so an older bar is
    // never also the hollow unknown bar.
    if (bar.older)
        return R"(class="older" fill="#fde3a7" stroke="#000" stroke-width="2" stroke-dasharray="4 2")";
    if (bar.firmware.empty())
        return R"(class="unknown" fill="#fff" stroke="#000")";
    return R"(fill="#3b6ea5")";
}

class PageWriter final {
public:
    explicit PageWriter(std::ostringstream& out) : m_out(out) {}

    // Writes everything up to the header's open dl. The caller adds facts and then writes the
    // closing tags.
    void head(const Site& site) {
        const std::string heading =
            HtmlText(FilledText(Text(MessageEntry::HandoverHeading), {.s = {site.name}}));
        m_out << "<!DOCTYPE html>\n<html lang=\"" << LanguageCode()
              << "\">\n<head>\n<meta charset=\"utf-8\"/>\n"
              << "<title>" << heading << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
              << "<header>\n<h1>" << heading << "</h1>\n<dl>\n";
    }

    void fact(ItemStringEntry title, const std::string& html) {
        m_out << "<dt>" << HtmlText(Text(title)) << "</dt><dd>" << html << "</dd>\n";
    }

    // Row i passes comparison->listed[i], so CompareWithSite must give one change per current
    // device. The indexes in missing point into previous->devices.
    void devices(const Site& site, const Site* previous) {
        std::optional<SiteComparison> comparison;
        if (previous)
            comparison = CompareWithSite(site.devices, previous->devices);
        m_out << "<section>\n<h2>" << HtmlText(Text(ItemStringEntry::HandoverDevices)) << " ("
              << site.devices.size() << ")</h2>\n<table>\n<thead><tr>";
        for (const ItemStringEntry title :
             {ItemStringEntry::Model, ItemStringEntry::Name, ItemStringEntry::Ip, ItemStringEntry::Mac,
              ItemStringEntry::Firmware, ItemStringEntry::Warnings})
            m_out << "<th>" << HtmlText(Text(title)) << "</th>";
        if (comparison)
            m_out << "<th>" << HtmlText(Text(ItemStringEntry::SiteChangeColumn)) << "</th>";
        m_out << "</tr></thead>\n<tbody>\n";
        for (std::size_t i = 0; i < site.devices.size(); ++i)
            row(site.devices[i], site, comparison ? &comparison->listed[i] : nullptr, false);
        if (comparison) {
            // One shared Missing change, with no fields, serves every missing row.
            const DeviceChange missing{SiteChange::Missing, {}};
            for (const std::size_t index : comparison->missing)
                row(previous->devices[index], *previous, &missing, true);
        }
        m_out << "</tbody>\n</table>\n";
        // The header row is written even with no devices; this note then follows the empty table.
        if (site.devices.empty())
            m_out << "<p>" << HtmlText(Text(ItemStringEntry::NoDeviceFound)) << "</p>\n";
        m_out << "</section>\n";
    }

    void chart(const std::vector<FirmwareBar>& bars) {
        if (bars.empty())
            return;
        // most starts at 1, so the width division never divides by zero. Height is half a model
        // line of room, plus a model line for each new model, plus a bar line for each bar. Two
        // models with three bars give 11 + 2·22 + 3·36 = 163.
        int most = 1;
        int height = kModelLine / 2;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            most = std::max(most, bars[i].devices);
            height += (i == 0 || bars[i].model != bars[i - 1].model ? kModelLine : 0) + kBarLine;
        }
        m_out << "<section>\n<h2>" << HtmlText(Text(ItemStringEntry::FirmwareChartTitle))
              << "</h2>\n<figure>\n"
              << "<svg role=\"img\" width=\"" << kChartWidth << "\" height=\"" << height
              << "\" viewBox=\"0 0 " << kChartWidth << ' ' << height << "\">\n";
        int y = 0;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const FirmwareBar& bar = bars[i];
            if (i == 0 || bar.model != bars[i - 1].model) {
                // y is the model heading's baseline. The label sits 16 below it, and the bar
                // starts 4 below the label.
                y += kModelLine;
                m_out << "<text class=\"model\" x=\"0\" y=\"" << y << "\">" << HtmlText(bar.model)
                      << "</text>\n";
            }
            // Bars scale to the largest count. With most at 8, a 2-device bar is 420·2/8 = 105
            // wide. The minimum of 2 keeps a single device among 300 visible (420/300 = 1, raised
            // to 2).
            const int width = std::max(2, kLongestBar * bar.devices / most);
            const int labelY = y + 16;
            const int barY = labelY + 4;
            m_out << "<g>";
            if (bar.firmware.empty())
                m_out << "<text class=\"unknown\" x=\"" << kChartIndent << "\" y=\"" << labelY << "\">"
                      << HtmlText(Text(ItemStringEntry::Unknown)) << "</text>";
            else
                m_out << "<text x=\"" << kChartIndent << "\" y=\"" << labelY << "\">"
                      << HtmlText(bar.firmware) << "</text>";
            m_out << "<rect x=\"" << kChartIndent << "\" y=\"" << barY << "\" width=\"" << width
                  << "\" height=\"" << kBarHeight << "\" " << BarLook(bar) << "/>";
            // The count sits 6 units right of the bar's end, with its baseline 3 above the bar's
            // bottom.
            m_out << "<text x=\"" << kChartIndent + width + 6 << "\" y=\"" << barY + kBarHeight - 3 << "\">"
                  << bar.devices;
            if (bar.older)
                m_out << " (" << HtmlText(Text(ItemStringEntry::OlderVersion)) << ")";
            m_out << "</text></g>\n";
            y += kBarLine;
        }
        m_out << "</svg>\n<figcaption>" << HtmlText(Text(ItemStringEntry::FirmwareChartNote))
              << "</figcaption>\n</figure>\n</section>\n";
    }

private:
    void row(const SiteDevice& device, const Site& site, const DeviceChange* change, bool missing) {
        const tComUnitInfo& record = device.record;
        const std::string_view mac = FieldText(record.mac);
        // A UPnP record's MAC field holds a mark, not a MAC, so its cell is left empty.
        m_out << (missing ? "<tr class=\"missing\">" : "<tr>") << "<td>" << HtmlText(FieldText(record.model))
              << "</td><td>" << HtmlText(FieldText(record.name)) << "</td><td class=\"address\">"
              << HtmlText(FieldText(record.ip)) << "</td><td class=\"address\">"
              << HtmlText(mac == kUpnpMark ? std::string_view() : mac) << "</td><td>"
              << HtmlText(ShownResultText(device.firmware)) << "</td><td>";
        // The warnings of a device not heard now were true of the earlier visit only.
        if (!missing)
            for (std::size_t i = 0; i < device.warnings.size(); ++i)
                m_out << (i ? "<br/>" : "") << HtmlText(WarningText(device.warnings[i], device, site));
        m_out << "</td>";
        // Present only when devices wrote the change column's header, which keeps the cells
        // aligned with the headings.
        if (change)
            m_out << "<td>" << ChangeHtml(*change) << "</td>";
        m_out << "</tr>\n";
    }

    std::ostringstream& m_out;
};

} // namespace

// An IP change reads as MovedFrom with the old address. Any other field reads as FieldWas with its
// grid title and old value.
std::vector<std::string> WasLines(const std::vector<FieldWas>& was) {
    std::vector<std::string> lines;
    lines.reserve(was.size());
    for (const FieldWas& field : was)
        lines.push_back(field.field == "ip" ? FilledText(Text(MessageEntry::MovedFrom), {.s = {field.value}})
                                            : FilledText(Text(MessageEntry::FieldWas),
                                                         {.s = {FieldTitle(field.field), field.value}}));
    return lines;
}

std::vector<FirmwareBar> FirmwareChart(const std::vector<SiteDevice>& devices) {
    // Counted per model, then per firmware text. Texts that IsFirmwareVersion rejects pool under
    // the empty key, which becomes the model's unknown bar; models come out in byte order.
    std::map<std::string, std::map<std::string, int>> perModel;
    for (const SiteDevice& device : devices)
        ++perModel[std::string(FieldText(device.record.model))]
                  [IsFirmwareVersion(device.firmware) ? device.firmware : std::string()];
    std::vector<FirmwareBar> bars;
    for (const auto& [model, versions] : perModel) {
        const std::size_t first = bars.size();
        for (const auto& [firmware, count] : versions)
            bars.push_back({model, firmware, count, false});
        // Equivalent texts ("V2.01", "V2.1") keep their byte order, which the map gave them.
        const auto byVersion = [](const FirmwareBar& a, const FirmwareBar& b) {
            // Empty firmware sorts after every known version, so the unknown bar closes each
            // model's run.
            if (a.firmware.empty() || b.firmware.empty())
                return b.firmware.empty() && !a.firmware.empty();
            return CompareVersions(a.firmware, b.firmware) < 0;
        };
        // Sorts only this model's bars, which begin at first.
        std::stable_sort(bars.begin() + static_cast<std::ptrdiff_t>(first), bars.end(), byVersion);
        std::size_t known = bars.size();
        // Each model has at least one bar, so back() exists. known ends just past the newest known
        // version.
        if (bars.back().firmware.empty())
            --known; // the unknown firmware's bar
        // A model with only unknown firmware has no newest version, so none of its bars is marked
        // older.
        if (known == first)
            continue;
        // A known version below the newest is older. Texts equivalent to the newest compare equal
        // and stay unmarked.
        const std::string newest = bars[known - 1].firmware;
        for (std::size_t i = first; i < bars.size(); ++i)
            bars[i].older = !bars[i].firmware.empty() && CompareVersions(bars[i].firmware, newest) < 0;
    }
    return bars;
}

std::string HandoverHtml(const Site& site, const Site* previous) {
    std::ostringstream out;
    PageWriter page(out);
    page.head(site);
    // Facts must come after head and before the closing dl written below.
    page.fact(ItemStringEntry::HandoverSaved, TimeHtml(site.saved));
    if (previous)
        page.fact(ItemStringEntry::HandoverComparedWith,
                  HtmlText(previous->name) + ", " + TimeHtml(previous->saved));
    page.fact(ItemStringEntry::AdaptersSearched, JoinedHtml(site.adapters));
    page.fact(ItemStringEntry::RelaysSearched, JoinedHtml(site.relays));
    out << "</dl>\n</header>\n";
    page.devices(site, previous);
    // The chart counts only the current site's devices; missing ones are left out.
    page.chart(FirmwareChart(site.devices));
    out << "</body>\n</html>\n";
    return out.str();
}

} // namespace zeltra
