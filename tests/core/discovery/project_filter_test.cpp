// The project filter: which devices a search shows (exact, case-sensitive) and which filter texts let the
// UPnP devices and the "UPnP Search" box in (ASCII case-insensitive).

#include "discovery/project_filter.h"
#include "util/fixed_text.h"

#include <gtest/gtest.h>

namespace zeltra {
namespace {

TEST(ProjectFilter, ShowsADeviceByItsProjectExactly) {
    const struct {
        const char* filter;
        const char* text;
        bool passes;
    } cases[] = {
        {"ALL", "anything", true},
        {"ALL", "", true},
        {"DVR", "DVR", true},
        {"DVR", "dvr", false},
        {"NVR/VSS", "NVR", true},
        {"NVR/VSS", "VSS", true},
        {"NVR/VSS", "DVR", false},
        {"NVR/VSS", "nvr", false},
        {"IP-Cam", "MegaPixelCamera", true},
        {"IP-Cam", "VideoServer", false},
        {"ip-cam", "MegaPixelCamera", false},
        {"Video-Server", "VideoServer", true},
        {"VDS", "VDS", true},
        {"VDS", "VideoServer", false},
        // Only the exact "ALL" lets everything through; in another case it is a project name like any other.
        {"all", "DVR", false},
        {"All", "All", true},
        {"UPNP", "DVR", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectFilter(c.filter).passes(c.text), c.passes) << c.filter << " / " << c.text;
}

TEST(ProjectFilter, ShowsADeviceWhenItsProjectOrItsNamePasses) {
    tComUnitInfo record{};
    CopyText(record.proj, "VideoServer");
    CopyText(record.name, "NVR");
    EXPECT_TRUE(ProjectFilter("NVR/VSS").passes(record)) << "the name passes";
    EXPECT_TRUE(ProjectFilter("Video-Server").passes(record)) << "the project passes";
    EXPECT_FALSE(ProjectFilter("DVR").passes(record));
    EXPECT_TRUE(ProjectFilter().passes(record)) << "a new filter is \"ALL\"";
}

TEST(ProjectFilter, AllAndUpnpAreReadInAnyCase) {
    const struct {
        const char* filter;
        bool namesAllProjects; // the "UPnP Search" box is shown
        bool takesUpnpDevices; // UPnP rows join the search
    } cases[] = {
        {"ALL", true, true},    {"all", true, true},       {"aLl", true, true},    {"UPNP", false, true},
        {"upnp", false, true},  {"UpNp", false, true},     {"", false, false},     {"AL", false, false},
        {"ALL ", false, false}, {" ALL", false, false},    {"ALLE", false, false}, {"UPNP/ALL", false, false},
        {"DVR", false, false},  {"NVR/VSS", false, false},
    };
    for (const auto& c : cases) {
        const ProjectFilter filter(c.filter);
        EXPECT_EQ(filter.namesAllProjects(), c.namesAllProjects) << '"' << c.filter << '"';
        EXPECT_EQ(filter.takesUpnpDevices(), c.takesUpnpDevices) << '"' << c.filter << '"';
    }
}

} // namespace
} // namespace zeltra
