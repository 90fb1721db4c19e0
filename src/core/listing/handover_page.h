#pragma once

// The handover report: one page a customer can read and print, made from a saved site and, when given,
// an earlier visit's site to tell what changed since. The page stands alone: no script, no outside
// resource, its chart inline SVG; it is also well-formed XML. Every text a device or a site file chose
// is escaped (HtmlText); the page's own words come from the message tables.

#include "listing/site_compare.h"
#include "listing/site_file.h"

#include <string>
#include <vector>

namespace zeltra {

// One bar of the firmware chart: the devices of a model on one version. An unknown firmware (none read,
// or the version query's failure text) is a bar of its own, with firmware "", and never older.
struct FirmwareBar {
    std::string model, firmware;
    int devices = 0;
    bool older = false; // an older version than another device of the same model runs
};

// Per model (in byte order), per version from the oldest (CompareVersions), the unknown firmware last.
std::vector<FirmwareBar> FirmwareChart(const std::vector<SiteDevice>& devices);

// The old values of a change as the user reads them, a line each: "moved from 10.77.1.5", "Firmware was
// V2.4.1" (the field by its grid title). The page and the window's Change column say it alike.
std::vector<std::string> WasLines(const std::vector<FieldWas>& was);

// The page of the site: its name, when it was saved, the adapters and relays searched, its devices and
// the chart; with a previous visit, what changed since it (CompareWithSite), the devices missing now
// after the others.
std::string HandoverHtml(const Site& site, const Site* previous);

} // namespace zeltra
