/*
 * Holds the built-in English texts as two constant arrays, one for each message table, pairing an
 * entry with its text. The two functions hand these arrays out as spans. The arrays have static
 * storage, so the spans and their string_views stay valid for the whole run. Rows run in ascending
 * entry number. Several enumerators have no row: UnreasonableGateway, the one-camera reboot
 * warnings, and the site-file and diagnosis messages among them.
 */
#include "i18n/message_defaults.h"

namespace zeltra {

namespace {

// The texts are the program's own, spelling included.
constexpr DefaultText<MessageEntry> kMessages[] = {
    {MessageEntry::UsernameOrPasswordError, "Username or password Error."},
    {MessageEntry::IdRequired, "ID is required."},
    {MessageEntry::FirmwareTooOldToUpload,
     "FW ver. is too old to upload module.bin / switch.bin / main.bin."},
    {MessageEntry::FileError, "File Error."},
    {MessageEntry::UpgradeRebootWarning,
     "Camera(s) will require 5~10 mins to reboot if upgrade process has been completed successfully. Do not "
     "unplug the power during the process, it may cause damage."},
    {MessageEntry::CouldNotAllocateMemory, "Could not allocate memory."},
    {MessageEntry::InvalidFile, "Invalid file!"},
    {MessageEntry::DhcpAllocatesEveryDevice,
     "DHCP will automatically allocate available IP addresses and apply them to all devices displayed in the "
     "grid table."},
    {MessageEntry::ClickOkToContinue, "Please click OK to contiue or CANCEL to terminate this process."},
    {MessageEntry::BlanksToFill, "Please check to see if there are still blanks need to be filled."},
    {MessageEntry::IpAddressConflictCheck, "Has IP address conflict, please check."},
    {MessageEntry::IpAddressConflict, "IP address conflict"},
    {MessageEntry::FactoryDefaultRebootWait, "Factory default need to wait a few seconds to reboot system."},
    {MessageEntry::CommandEmpty, "Command can not be null."},
    {MessageEntry::OneNumberOnly, "Here supports only one %d."},
    {MessageEntry::NumberMissing, "Please insert a number to replace %d"},
    {MessageEntry::NumberTooSmall, "Number is too small to send cmd."},
    {MessageEntry::CheckUsernameAndPassword, "Please check username & password."},
    {MessageEntry::ControlPackageError, "Control package Error."},
    {MessageEntry::CheckSetting, "Please check setting."},
    {MessageEntry::ControlPackageSent, "Control package sent."},
    {MessageEntry::SearchAgainAfterOneMinute, "Please try to re-search the device after one minute."},
    {MessageEntry::ControlPackageSendFailed, "Failed to send the control package."},
    {MessageEntry::SpecifyNetworkType, "Please specify the network type first."},
    {MessageEntry::RestartRebootWarning,
     "Camera(s) will require 5~10 mins to reboot if restart process has been completed successfully. Do not "
     "unplug the power during the process, it may cause damage."},
    {MessageEntry::FactoryDefaultRebootWarning,
     "Camera(s) will require 5~10 mins to reboot if factory default process has been completed successfully. "
     "Do not unplug the power during the process, it may cause damage."},
    {MessageEntry::InvalidNetmask, "Invalid Netmask."},
    {MessageEntry::InvalidGateway, "Invalid Gateway."},
    {MessageEntry::InvalidDns, "Invalid DNS."},
    {MessageEntry::ReceiveBufferFull, "Receive buffer is full."},
    {MessageEntry::DevicesSkipped, "This command is not for these devices; they are skipped:"},
    {MessageEntry::MacClaimedBySeveralDevices,
     "Several devices answer with this MAC address: the settings could reach another device than the one "
     "meant."},
    {MessageEntry::IpAnsweredTwice,
     "Another device answers on this IP address: give one of them a new address with Network Setup"},
    {MessageEntry::MacAnsweredTwice,
     "Another device answers with this MAC address: make sure which device is meant before changing its "
     "settings"},
    {MessageEntry::NotReachableFrom, "Not reachable from %s: use Network Setup"},
    {MessageEntry::CommandGoesTo, "The command goes to these devices:"},
    {MessageEntry::AdaptersNotOpened, "Not searched, cannot be opened: %s"},
    {MessageEntry::AdaptersBeyondLimit, "Not searched, more than %d adapters: %s"},
    {MessageEntry::DevicesBeyondListLimit, "%d device(s) beyond the first %d not listed"},
    {MessageEntry::RelayNotReached, "Relay device not reached: %s"},
};

// Some of these rows are combined by language_switch.cpp. ProgramName is joined with " - " and the
// version to make the main caption. NoDeviceFound is shown alone, so it carries its own "0", while
// DevicesFound follows a count that is put in front of it. Short, Middle and Long are Button3's
// delay captions and are also matched against that caption. AllProjects fills the filter box.
// Model, Project, Name, Ip, Port, Netmask, Mac and Firmware are the grid's column titles.
constexpr DefaultText<ItemStringEntry> kItemStrings[] = {
    {ItemStringEntry::Notice, "Notice"},
    {ItemStringEntry::Warning, "Warning"},
    {ItemStringEntry::Number, "Number"},
    {ItemStringEntry::DateTime, "Date/Time"},
    {ItemStringEntry::Error, "Error"},
    {ItemStringEntry::ProgramName, "Zeltra"},
    {ItemStringEntry::SearchingUpnp, "Search Upnp..."},
    {ItemStringEntry::Searching, "Searching..."},
    {ItemStringEntry::Model, "Model"},
    {ItemStringEntry::Project, "Project"},
    {ItemStringEntry::Name, "Name"},
    {ItemStringEntry::Port, "Port"},
    {ItemStringEntry::Netmask, "Netmask"},
    {ItemStringEntry::Mac, "MAC"},
    {ItemStringEntry::Firmware, "Firmware"},
    {ItemStringEntry::NoDeviceFound, "0 device(s) found!"},
    {ItemStringEntry::DevicesFound, "device(s) found!"},
    {ItemStringEntry::Customized, "<Customized>"},
    {ItemStringEntry::Tcp, "TCP"},
    {ItemStringEntry::AllProjects, "ALL"},
    {ItemStringEntry::SignInPrompt, "Please Insert the ID/PW:"},
    {ItemStringEntry::GetFirmwareVersion, "Get FW Ver."},
    {ItemStringEntry::GettingVersion, "Getting Ver..."},
    {ItemStringEntry::SoftwareUpgrade, "Software Upgrade"},
    {ItemStringEntry::Upgrade, "Upgrade"},
    {ItemStringEntry::UploadBinaryFile, "Upload the binary file"},
    {ItemStringEntry::ClickUpgradeToStart, "Click the upgrade button to start the upgrade process"},
    {ItemStringEntry::ConfigUpload, "Config Upload"},
    {ItemStringEntry::Upload, "Upload"},
    {ItemStringEntry::UploadConfigFile, "Upload the config file"},
    {ItemStringEntry::ClickUploadToStart, "Click the upload button to start the upgrade process"},
    {ItemStringEntry::CamerasSelected, "Cameras selected."},
    {ItemStringEntry::CamerasAboutToBeUpgraded,
     "Cameras are about to be upgraded. Please make sure all of the selected units are of the same project "
     "before continuing with the upgrade process."},
    {ItemStringEntry::Verifying, "Verifying..."},
    {ItemStringEntry::Uploading, "Uploading..."},
    {ItemStringEntry::LoginFailed, "Login failed!"},
    {ItemStringEntry::NoFileSelected, "No file selected."},
    {ItemStringEntry::UploadFinished, "Upload finished!"},
    {ItemStringEntry::UploadFailed, "Upload failed!"},
    {ItemStringEntry::UploadExpired, "Upload expired!"},
    {ItemStringEntry::CommandError, "Command Error."},
    {ItemStringEntry::AllocatedSuccessfully, "Successfully allocated."},
    {ItemStringEntry::AllocationFailed, "Failed to be allocated."},
    {ItemStringEntry::RowNumber, "No."},
    {ItemStringEntry::Gateway, "Gateway"},
    {ItemStringEntry::Dns, "DNS"},
    {ItemStringEntry::StaticIpAllocation, "Static IP Allocation"},
    {ItemStringEntry::DhcpAllocationStatus, "DHCP Allocation Status"},
    {ItemStringEntry::SendApiCommand, "Send API Cmd"},
    {ItemStringEntry::SendingCommand, "Sending Cmd..."},
    {ItemStringEntry::Ip, "IP"},
    {ItemStringEntry::Available, "Available"},
    {ItemStringEntry::BatchNetworkSetup, "Batch Network Setup"},
    {ItemStringEntry::NetworkSetup, "Network Setup"},
    {ItemStringEntry::Ok, "OK"},
    {ItemStringEntry::Invalid, "Invalid"},
    {ItemStringEntry::Short, "Short"},
    {ItemStringEntry::Middle, "Middle"},
    {ItemStringEntry::Long, "Long"},
    {ItemStringEntry::LogIn, "Log in"},
    {ItemStringEntry::KeepMeSignedIn, "Keep me Signed-In"},
    {ItemStringEntry::NoChange, "NoChange"},
    {ItemStringEntry::IpAddress, "IP Address"},
    {ItemStringEntry::UpdateStatus, "Update Status"},
    {ItemStringEntry::SkippedNotForDevice, "Skipped: not for this device"},
    {ItemStringEntry::NoConnection, "no connection"},
    {ItemStringEntry::ConnectionLost, "connection lost"},
    {ItemStringEntry::NoAnswer, "no answer"},
    {ItemStringEntry::AllAdapters, "All adapters"},
    {ItemStringEntry::VerifyUpgraded, "upgraded"},
    {ItemStringEntry::VerifyUnchanged, "unchanged"},
    {ItemStringEntry::VerifyNotBack, "not back after %d s"},
    {ItemStringEntry::VerifyBackBeforeUnknown, "back %s (version before unknown)"},
    {ItemStringEntry::Cancelled, "cancelled"},
};

} // namespace

// The array converts to a span that views it in place, with no copy. In these texts,
// NotReachableFrom, AdaptersNotOpened and RelayNotReached each hold one %s. AdaptersBeyondLimit
// holds %d then %s, and DevicesBeyondListLimit holds %d then %d. Each matches the order that the
// comments in message_entries.h give for that entry's values.
std::span<const DefaultText<MessageEntry>> DefaultMessageEntries() {
    return kMessages;
}
// This span, too, views the static array in place. Its VerifyNotBack text holds one %d for the
// seconds waited, and VerifyBackBeforeUnknown holds one %s for the version it came back with, as
// message_entries.h notes for both.
std::span<const DefaultText<ItemStringEntry>> DefaultItemStringEntries() {
    return kItemStrings;
}

} // namespace zeltra
