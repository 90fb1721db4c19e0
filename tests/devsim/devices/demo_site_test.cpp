// The demo's earlier visit (scripts/demo/earlier_visit.json) compared with the demo's devices as the
// simulator reports them: each change the demo promises holds and nothing else changed, so a change to
// the device files that would make the guide untrue fails here.

#include "devsim/devices/device_config.h"
#include "discovery/device_facts.h"
#include "listing/site_compare.h"
#include "listing/site_file.h"
#include "util/fixed_text.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace zeltra;
using namespace zeltra::devsim;

namespace {

std::vector<SimDevice> DemoDevices(const std::string& file) {
    const DeviceConfig config = LoadDeviceConfig(ZELTRA_DEMO_DIR "/" + file);
    EXPECT_EQ(config.error, "") << file;
    return config.devices;
}

// A broadcast search on every adapter of the demo hears its first two networks; the third one's answers
// are dropped.
std::vector<SiteDevice> HeardNow() {
    std::vector<SiteDevice> now;
    for (const char* file : {"devices.json", "second_lan.json"})
        for (const SimDevice& device : DemoDevices(file))
            now.push_back({device.record, device.firmware, {}, {}});
    return now;
}

std::vector<std::string> FieldsOf(const std::vector<FieldWas>& was) {
    std::vector<std::string> fields;
    fields.reserve(was.size());
    for (const FieldWas& field : was)
        fields.push_back(field.field);
    return fields;
}

struct Promised {
    SiteChange change = SiteChange::Same;
    std::vector<std::string> fields; // of "was"
};

} // namespace

TEST(DemoSite, EarlierVisitShowsEveryKindOfChange) {
    const SiteRead read = ReadSiteFile(ZELTRA_DEMO_DIR "/earlier_visit.json");
    ASSERT_TRUE(read.site) << read.problem;
    const std::vector<SiteDevice> now = HeardNow();
    const SiteComparison comparison = CompareWithSite(now, read.site->devices);
    ASSERT_EQ(comparison.listed.size(), now.size());

    // By address now, as the demo's guide and the README tell them; every other device is the same.
    const std::map<std::string, Promised> promised = {
        {"10.77.1.9", {SiteChange::New, {}}},
        {"10.77.1.5", {SiteChange::Moved, {"ip"}}},
        {"10.77.1.6", {SiteChange::Changed, {"firmware"}}},
        {"10.77.1.7", {SiteChange::Changed, {"name"}}},
    };
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::string ip(FieldText(now[i].record.ip));
        const auto found = promised.find(ip);
        const Promised expected = found == promised.end() ? Promised{} : found->second;
        const DeviceChange& got = comparison.listed[i];
        EXPECT_EQ(SiteChangeName(got.change), SiteChangeName(expected.change))
            << ip << ": " << WasText(got.was);
        EXPECT_EQ(FieldsOf(got.was), expected.fields) << ip;
    }

    // One device is gone: it is in no device file of the demo, so no way of searching finds it.
    ASSERT_EQ(comparison.missing.size(), 1u);
    const std::string goneMac = MacKey(FieldText(read.site->devices[comparison.missing[0]].record.mac));
    for (const char* file : {"devices.json", "second_lan.json", "relayed.json", "dropped_lan.json"})
        for (const SimDevice& device : DemoDevices(file))
            EXPECT_NE(MacKey(FieldText(device.record.mac)), goneMac) << file;
}
