/*
 * Tests the rules behind the device grid's command menu. ClassifyDevice sorts a device record into
 * camera, recorder or other from substrings of its name and project. PopupMenu1Popup turns the
 * command row's device, MAC, netmask and selected-row count into each menu item's visibility,
 * enablement and caption. BrowseAddress and CommandRowInGrid decide whether a row can open a
 * device page and where it goes. Every test walks a table of cases under SCOPED_TRACE, so a
 * failure names its row.
 */
#include "logic/command_menu_rules.h"
#include "sample_device.h"

#include <gtest/gtest.h>

namespace zeltra::gui::logic {
namespace {

tComUnitInfo Device(const char* name, const char* proj, const char* ip = "192.168.0.20",
                    const char* port = "80") {
    return DeviceRecord({.name = name, .proj = proj, .ip = ip, .port = port});
}

// Bundles the four class-dependent items so that one EXPECT_EQ compares them all; the defaulted ==
// compares them member by member.
struct Visible {
    bool upgrade, upload, restart, factoryDefault;
    bool operator==(const Visible&) const = default;
};

Visible VisibleItems(const CommandMenuState& state) {
    return {state.softwareUpgradeVisible, state.configFileUploadVisible, state.restartDeviceVisible,
            state.factoryDefaultVisible};
}

// A camera shows all four device commands, a recorder only Restart, and any other class none.
constexpr Visible kCameraItems{true, true, true, true};
constexpr Visible kRestartOnly{false, false, true, false};
constexpr Visible kNone{false, false, false, false};

struct ClassCase {
    const char* name;
    const char* proj;
    DeviceClass expected;
};

TEST(CommandMenuRules, ClassifiesByCaseSensitiveSubstringsOfNameAndProject) {
    // The rows imply this order of tests: VD anywhere in the project makes Other, even with NVR in
    // the project or DVR in the name. Otherwise NVR or DVR in the name or project makes Recorder.
    // TESTER makes Other. Lowercase matches count for nothing.
    const ClassCase cases[] = {
        {"lobby", "MegaPixelCamera", DeviceClass::Camera},
        {"nvr lobby", "ipcam", DeviceClass::Camera}, // the tests are case-sensitive
        {"lobby", "NVR", DeviceClass::Recorder},
        {"lobby", "DVR16", DeviceClass::Recorder},
        {"MyNVR", "MegaPixelCamera", DeviceClass::Recorder}, // the name alone makes a recorder
        {"gate", "VDS", DeviceClass::Other},
        {"bench", "TESTER", DeviceClass::Other},
        {"MyDVR", "VDS", DeviceClass::Other}, // VD wins over a recorder's name
        {"lobby", "NVR-VD", DeviceClass::Other},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.proj);
        EXPECT_EQ(ClassifyDevice(Device(c.name, c.proj)), c.expected);
    }
}

TEST(CommandMenuRules, ShowsTheDeviceCommandsOfTheCommandRowsClass) {
    const tComUnitInfo camera = Device("lobby", "MegaPixelCamera");
    const tComUnitInfo nvr = Device("alley", "NVR");
    const tComUnitInfo vds = Device("yard", "VDS");
    const tComUnitInfo tester = Device("bench", "TESTER");
    // The UPnP row's MAC and netmask are the literal string "NULL". That hides all four items and
    // disables Network Setup even for a camera. A null device hides the items but leaves Network
    // Setup enabled.
    struct Case {
        const char* what;
        const tComUnitInfo* device;
        const char* mac;
        const char* netmask;
        Visible expected;
        bool networkSetupEnabled;
    } const cases[] = {
        {"camera", &camera, "00:0E:53:00:00:01", "255.255.255.0", kCameraItems, true},
        {"NVR", &nvr, "00:0E:53:00:00:02", "255.255.255.0", kRestartOnly, true},
        {"VDS", &vds, "00:0E:53:00:00:03", "255.255.255.0", kNone, true},
        {"TESTER", &tester, "00:0E:53:00:00:04", "255.255.255.0", kNone, true},
        {"UPnP row", &camera, "NULL", "NULL", kNone, false},
        {"no device", nullptr, "00:0E:53:00:00:05", "255.255.255.0", kNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last field is the number of selected rows; with 1, Info and Browse stay enabled in
        // every case.
        const CommandMenuState state = PopupMenu1Popup({c.device, c.mac, c.netmask, 1});
        EXPECT_EQ(VisibleItems(state), c.expected);
        EXPECT_EQ(state.networkSetupEnabled, c.networkSetupEnabled);
        EXPECT_TRUE(state.infoEnabled);
        EXPECT_TRUE(state.browseEnabled);
    }
}

// Zero selected rows counts as a single selection, just like one.
TEST(CommandMenuRules, TwoOrMoreSelectedRowsMakeItemThreeTheBatchSetupAndGreyDetailAndBrowse) {
    const tComUnitInfo camera = Device("lobby", "MegaPixelCamera");
    struct Case {
        std::size_t selected;
        const char* caption;
        bool single;
    } const cases[] = {
        {0, "Network Setup", true},
        {1, "Network Setup", true},
        {2, "Batch Network Setup", false},
        {3, "Batch Network Setup", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        // Only the count changes between cases; the device stays a camera, so the visible items
        // must not change with it.
        const CommandMenuState state = PopupMenu1Popup({&camera, "00:01", "255.0.0.0", c.selected});
        EXPECT_EQ(state.networkSetupCaption, c.caption);
        EXPECT_EQ(state.infoEnabled, c.single);
        EXPECT_EQ(state.browseEnabled, c.single);
        // The classification still follows the command row alone.
        EXPECT_EQ(VisibleItems(state), kCameraItems);
    }
}

// An empty, non-numeric, negative or above-65535 port falls back to 80, while 65535 itself is
// kept. For example, "70000" gives ":80".
TEST(CommandMenuRules, BrowseOpensTheDevicePageOnItsPortOrOnEighty) {
    struct Case {
        const char* port;
        const char* address;
    } const cases[] = {
        {"8080", "http://192.168.0.20:8080"}, {"", "http://192.168.0.20:80"},
        {"80a", "http://192.168.0.20:80"},    {"-1", "http://192.168.0.20:80"},
        {"70000", "http://192.168.0.20:80"},  {"65535", "http://192.168.0.20:65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        const tComUnitInfo device = Device("lobby", "MegaPixelCamera", "192.168.0.20", c.port);
        EXPECT_EQ(BrowseAddress(1, &device), c.address);
    }
}

TEST(CommandMenuRules, BrowseRefusesTheTitleRowAndRowsWithoutADevice) {
    const tComUnitInfo device = Device("lobby", "MegaPixelCamera");
    // Row 0 is the title row, so it never browses, even with a valid device.
    EXPECT_EQ(BrowseAddress(0, &device), std::nullopt);
    EXPECT_EQ(BrowseAddress(3, nullptr), std::nullopt);

    // With a row count of 2, only row 1 is a device row. Row 2 is past the end and row 0 is the
    // title.
    EXPECT_TRUE(CommandRowInGrid(1, 2));
    EXPECT_FALSE(CommandRowInGrid(2, 2)); // one title row and one device row
    EXPECT_FALSE(CommandRowInGrid(0, 5));
}

} // namespace
} // namespace zeltra::gui::logic
