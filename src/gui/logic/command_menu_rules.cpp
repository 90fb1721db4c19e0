/*
 * Decides from a device's name and proj fields which context-menu commands its row gets, and
 * builds the address for browsing to the device. ClassifyDevice feeds RowTakesCommand, which
 * PopupMenu1Popup calls once for each class command. A UPnP mark in the MAC cell blocks all four
 * of those commands.
 */
#include "logic/command_menu_rules.h"

#include "i18n/message_entries.h"
#include "net/port_text.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace zeltra::gui::logic {

namespace {

constexpr int kDefaultWebPort = 80;

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(
        words, [text](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

} // namespace

DeviceClass ClassifyDevice(const tComUnitInfo& device) {
    const std::string_view name = FieldText(device.name);
    const std::string_view proj = FieldText(device.proj);
    const bool otherKind = ContainsAny(proj, {"VD", "TESTER"});
    // VD or TESTER in proj outweighs DVR or NVR: a proj holding both NVR and TESTER gives Other.
    // Only a row with none of these words gives Camera; name "NVR-8" with proj "X" gives Recorder.
    if (!ContainsAny(name, {"DVR", "NVR"}) && !ContainsAny(proj, {"DVR", "NVR"}) && !otherKind)
        return DeviceClass::Camera;
    return otherKind ? DeviceClass::Other : DeviceClass::Recorder;
}

bool HasUpnpMark(std::string_view cell) {
    return cell.find("NULL") != std::string_view::npos;
}

bool RowTakesCommand(const tComUnitInfo* device, std::string_view macCell, ClassCommand command) {
    if (device == nullptr || HasUpnpMark(macCell))
        return false;
    switch (ClassifyDevice(*device)) {
    case DeviceClass::Camera:
        return true;
    case DeviceClass::Recorder:
        return command == ClassCommand::RestartDevice;
    case DeviceClass::Other:
        return false;
    }
    return false;
}

CommandMenuState PopupMenu1Popup(const CommandRowView& row) {
    CommandMenuState state;
    const auto takes = [&row](ClassCommand command) {
        return RowTakesCommand(row.device, row.macCell, command);
    };
    state.softwareUpgradeVisible = takes(ClassCommand::SoftwareUpgrade);
    state.configFileUploadVisible = takes(ClassCommand::ConfigFileUpload);
    state.restartDeviceVisible = takes(ClassCommand::RestartDevice);
    state.factoryDefaultVisible = takes(ClassCommand::FactoryDefault);
    // Two or more selected rows count as a batch, which disables Info and Browse and renames
    // network setup. The class-dependent items still follow the command row alone.
    const bool batch = row.selectedRows >= 2;
    state.networkSetupEnabled = !HasUpnpMark(row.netmaskCell);
    state.networkSetupCaption =
        Text(batch ? ItemStringEntry::BatchNetworkSetup : ItemStringEntry::NetworkSetup);
    state.infoEnabled = !batch;
    state.browseEnabled = !batch;
    return state;
}

bool CommandRowInGrid(int commandRow, int rowCount) {
    // Row 0 is the title row, so a grid holding only the title (rowCount 1) has no valid command
    // row.
    return commandRow >= 1 && commandRow < rowCount;
}

int DeviceWebPort(const tComUnitInfo& device) {
    // "80a", "", "-1" or "70000" name no port the browser could reach.
    return ParsePort(FieldText(device.trigger_port)).value_or(kDefaultWebPort);
}

std::string DeviceWebAddress(const tComUnitInfo& device) {
    // "http://" + 15 address characters + ":" + 5 digits fits easily.
    char address[64];
    // snprintf cuts the address rather than writing past the buffer if the ip field is longer than
    // expected.
    std::snprintf(address, sizeof address, "http://%s:%d", std::string(FieldText(device.ip)).c_str(),
                  DeviceWebPort(device));
    return address;
}

std::optional<std::string> BrowseAddress(int lastReleaseRow, const tComUnitInfo* device) {
    if (lastReleaseRow == 0 || device == nullptr)
        return std::nullopt;
    return DeviceWebAddress(*device);
}

} // namespace zeltra::gui::logic
