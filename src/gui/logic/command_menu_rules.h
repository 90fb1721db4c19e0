#pragma once

// The rules of the device grid's context menu (PopupMenu1) and of the browse command, without a window:
// the main window reads the command row's cells and device, asks here, and applies the answer to its
// actions.

#include "discovery/com_unit_info.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zeltra::gui::logic {

// What the command row's device is, for the commands it accepts.
enum class DeviceClass {
    Camera,   // every upload, restart and factory default
    Recorder, // DVR, NVR: restart only
    Other,    // video servers of the VD kind, test units: none
};

// By substring tests on name and proj, case-sensitive.
DeviceClass ClassifyDevice(const tComUnitInfo& device);

// The cells mark a UPnP row with the text "NULL" (MAC and netmask).
bool HasUpnpMark(std::string_view cell);

// The menu items whose showing depends on the device's class.
enum class ClassCommand { SoftwareUpgrade, ConfigFileUpload, RestartDevice, FactoryDefault };

// Whether the menu shows the command for this row's device (none: no device; the MAC cell's UPnP mark:
// a UPnP row, which takes none). A run over several rows sends the command only to the devices it
// would be shown for.
bool RowTakesCommand(const tComUnitInfo* device, std::string_view macCell, ClassCommand command);

// What PopupMenu1Popup reads from the grid.
struct CommandRowView {
    const tComUnitInfo* device = nullptr; // the command row's device by row identity; none: no device
    std::string_view macCell;             // column 6
    std::string_view netmaskCell;         // column 5
    std::size_t selectedRows = 0;         // entries of SelectionList
};

// Info1, Browser1 and NetworkSetup1 are always shown; the other four items as below.
struct CommandMenuState {
    bool softwareUpgradeVisible = false; // SoftwareUpgrade1 and ConfigFileUpload1 go together
    bool configFileUploadVisible = false;
    bool restartDeviceVisible = false;
    bool factoryDefaultVisible = false;
    bool networkSetupEnabled = false;
    std::string networkSetupCaption; // "Network Setup", or "Batch Network Setup" for several rows
    bool infoEnabled = false;
    bool browseEnabled = false;
};

// PopupMenu1Popup: recomputed on every opening from the command row alone, even with several rows selected.
CommandMenuState PopupMenu1Popup(const CommandRowView& row);

// Info1Click and Browser1Click act only on a command row that exists in the grid (rows counted with the
// title row).
bool CommandRowInGrid(int commandRow, int rowCount);

// The port of the device's web page: trigger_port as a decimal port number, 80 when it is none.
int DeviceWebPort(const tComUnitInfo& device);

// "http://%s:%d" with the device's ip and web port.
std::string DeviceWebAddress(const tComUnitInfo& device);

// Browser1Click (also the grid's double click): the address to open, or none when the last mouse release
// was on the title row (row 0) or the command row has no device.
std::optional<std::string> BrowseAddress(int lastReleaseRow, const tComUnitInfo* device);

} // namespace zeltra::gui::logic
