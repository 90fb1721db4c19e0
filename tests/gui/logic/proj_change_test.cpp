/*
 * Checks that the UPnP search box is shown only for a filter equal to "ALL" in any letter case,
 * with no trimming and no prefix match.
 */
#include "logic/proj_change.h"

#include <gtest/gtest.h>

namespace zeltra::gui::logic {
namespace {

TEST(UpnpSearchBoxVisible, OnlyForTheAllFilterInAnyCase) {
    for (const char* shown : {"ALL", "all", "aLl"})
        EXPECT_TRUE(UpnpSearchBoxVisible(shown)) << shown;
    for (const char* hidden : {"", "AL", "ALL ", " ALL", "ALLE", "DVR", "NVR/VSS", "UPNP"})
        EXPECT_FALSE(UpnpSearchBoxVisible(hidden)) << '"' << hidden << '"';
}

} // namespace
} // namespace zeltra::gui::logic
