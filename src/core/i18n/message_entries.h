#pragma once

// The message-table entries the program reads, by name. The numbers are the ones the language packs use
// as keys, so they never change; each name says what the built-in English text means. Code takes its
// texts through Text(), never by a bare number.
//
// ErrorMessage has no entry of its own yet: nothing sets a built-in text there or reads one.

#include <cstddef>
#include <string>

namespace zeltra {

enum class MessageEntry : int {
    UsernameOrPasswordError = 0,
    IdRequired = 1,
    FirmwareTooOldToUpload = 12,
    FileError = 13,
    UpgradeRebootWarning = 14,
    CouldNotAllocateMemory = 15,
    InvalidFile = 16,
    DhcpAllocatesEveryDevice = 17,
    ClickOkToContinue = 18,
    BlanksToFill = 19,
    IpAddressConflictCheck = 20,
    IpAddressConflict = 21,
    FactoryDefaultRebootWait = 22,
    CommandEmpty = 23,
    OneNumberOnly = 24,
    NumberMissing = 25,
    NumberTooSmall = 26,
    CheckUsernameAndPassword = 27,
    ControlPackageError = 28,
    CheckSetting = 29,
    ControlPackageSent = 30,
    SearchAgainAfterOneMinute = 31,
    ControlPackageSendFailed = 32,
    SpecifyNetworkType = 33,
    RestartRebootWarning = 34,
    FactoryDefaultRebootWarning = 35,
    // The reboot warnings above for one camera.
    UpgradeRebootWarningOne = 68,
    RestartRebootWarningOne = 69,
    FactoryDefaultRebootWarningOne = 70,
    InvalidNetmask = 36,
    InvalidGateway = 37,
    InvalidDns = 38,
    UnreasonableGateway = 67, // a gateway outside the device's subnet
    ReceiveBufferFull = 39,
    DevicesSkipped = 40,
    MacClaimedBySeveralDevices = 44,
    // A warned row's tooltip lines.
    IpAnsweredTwice = 45,
    MacAnsweredTwice = 46,
    NotReachableFrom = 47, // "%s": the adapter as "192.168.1.10/24"
    CommandGoesTo = 48,    // the confirmation's list of the devices a command is sent to
    // The notes of a search's result line.
    AdaptersNotOpened = 60,      // "%s": the adapters' addresses
    AdaptersBeyondLimit = 61,    // "%d": the limit, "%s": the adapters' addresses
    DevicesBeyondListLimit = 62, // "%d": the devices left out, "%d": the limit
    RelayNotReached = 63,        // "%s": the relay's address and why
    DeviceBeyondListLimit = 71,  // DevicesBeyondListLimit for one device
    NoWebBrowser = 73,           // "%s": the address to open by hand
    // Why a site file is refused.
    SiteFileUnreadable = 74,   // "%s": its path, "%s": why (an ItemString below)
    SiteFileNotJson = 75,      // "%d": the byte where its text stops being JSON
    SiteFileOtherFormat = 76,  // JSON, but not a site file
    SiteFileNewerVersion = 77, // "%d": its version, "%d": the newest this program reads
    SiteFileInvalid = 78,      // "%s": what is wrong in it (an ItemString below)
    // The handover report; the last two also the Change column's tooltips in the window.
    HandoverHeading = 80, // "%s": the site's name
    FieldWas = 81,        // "%s": a field's title, "%s": its value on the earlier visit
    MovedFrom = 82,       // "%s": the address on the earlier visit
    // The rows of a compared site file in the window.
    NotHeardNow = 87,  // a row of the site file that this search did not hear
    NotASiteFile = 88, // a file "Compare with site..." refuses; its path and why follow
    PdfNotMade = 89,   // the handover report's PDF writer made nothing
    SearchingUpnpWait = 11,
    // What each adapter of a search heard: "%s: %s", the adapter's address and what it tells, whose
    // parts are joined two by two with "%s, %s". Each "one" text is its "several" text for a count of one.
    DiagnosisLine = 90,
    DiagnosisParts = 109,
    QueriesSent = 91, // "%d": the queries the system sent
    QuerySent = 92,
    QueriesNotSent = 93, // "%d": the queries the system refused
    NothingHeard = 94,
    OneDatagramHeard = 95,        // one datagram, so one address
    DatagramsFromOneAddress = 96, // "%d": the datagrams
    DatagramsFromAddresses = 97,  // "%d": the datagrams, "%d": the addresses
    DatagramsFromAtLeast = 98,    // the same, when more addresses sent than were counted
    NoDeviceReply = 99,
    NoDeviceReplyAmongFirst = 100, // "%d": the datagrams looked at, fewer than were heard
    DeviceReplies = 101,           // "%d": the datagrams that hold a device's reply
    DeviceReply = 102,
    DevicesOutsideSubnet = 103, // "%d": the devices, "%s": the adapter's subnet
    DeviceOutsideSubnet = 104,
    // Windows: "%s": the adapter's network profile (ItemStringEntry::ProfilePublic...).
    FirewallBlocks = 105,
    FirewallAllows = 106,
    FirewallOff = 107,
    FirewallUnknown = 108,
};

enum class ItemStringEntry : int {
    Notice = 0,
    Warning = 1,
    Number = 2,
    DateTime = 3,
    Error = 4,
    ProgramName = 5,
    SearchingUpnp = 6,
    Searching = 7,
    Model = 8,
    Project = 9,
    Name = 10,
    Port = 11,
    Netmask = 12,
    Mac = 13,
    Firmware = 14,
    NoDeviceFound = 15,
    DevicesFound = 16,
    DeviceFound = 85, // DevicesFound for one device
    Customized = 17,
    Tcp = 18,
    AllProjects = 19,
    SignInPrompt = 20,
    GetFirmwareVersion = 21,
    GettingVersion = 22,
    SoftwareUpgrade = 23,
    Upgrade = 24,
    UploadBinaryFile = 25,
    ClickUpgradeToStart = 26,
    ConfigUpload = 27,
    Upload = 28,
    UploadConfigFile = 29,
    ClickUploadToStart = 30,
    CamerasSelected = 31,
    CamerasAboutToBeUpgraded = 32,
    CameraSelected = 86,          // CamerasSelected for one camera
    CameraAboutToBeUpgraded = 87, // CamerasAboutToBeUpgraded for one camera
    Verifying = 33,
    Uploading = 34,
    LoginFailed = 35,
    NoFileSelected = 36,
    UploadFinished = 37,
    UploadFailed = 38,
    UploadExpired = 39,
    CommandError = 40,
    AllocatedSuccessfully = 41,
    AllocationFailed = 42,
    RowNumber = 43,
    Gateway = 44,
    Dns = 45,
    StaticIpAllocation = 46,
    DhcpAllocationStatus = 47,
    SendApiCommand = 48,
    SendingCommand = 49,
    Ip = 50,
    Available = 51,
    BatchNetworkSetup = 52,
    NetworkSetup = 53,
    Ok = 54,
    Invalid = 55,
    Short = 56,
    Middle = 57,
    Long = 58,
    LogIn = 59,
    KeepMeSignedIn = 60,
    NoChange = 61,
    IpAddress = 62,
    UpdateStatus = 63,
    SkippedNotForDevice = 64,
    NoConnection = 65,
    ConnectionLost = 66,
    NoAnswer = 67,
    AllAdapters = 68, // the local-address box's first entry
    // The version read back after an upgrade, as the window shows it.
    VerifyUpgraded = 69,
    VerifyUnchanged = 70,
    VerifyNotBack = 71,           // "%d": the seconds waited
    VerifyBackBeforeUnknown = 76, // "%s": the version it came back with
    Cancelled = 80,               // a device whose upload the user stopped
    // The window's words for the result texts zeltra-cli shows as they are.
    Unauthorized = 88,
    Unknown = 89,
    // The upgrade dialog's file types.
    FirmwareFiles = 90,
    ConfigFiles = 91,
    AllFiles = 92,
    DeviceCount = 95, // "%d": how many devices the sign-in is for, two or more
    // What is wrong in a refused site file (SiteFileInvalid) or its path (SiteFileUnreadable).
    SiteKeyWrong = 100,           // "%s": the key
    SiteDeviceKeyWrong = 101,     // "%d": the device's place in the file, "%s": the key
    SiteDeviceFieldTooLong = 102, // "%d": its place, "%s": its MAC, "%s": the key, "%d": the most bytes
    SiteFileTooLarge = 103,       // "%d": the limit in MiB
    SiteTooManyDevices = 104,     // "%d": the limit
    SiteNestedTooDeep = 105,
    SiteNotRegularFile = 106,
    SiteFileNotThere = 107,
    SiteFileNotOpened = 108,
    SiteChangeColumn = 109, // zeltra-cli's table: what changed since the compared site
    // The handover report.
    HandoverSaved = 110,
    HandoverComparedWith = 111,
    AdaptersSearched = 112,
    RelaysSearched = 113,
    NoneSearched = 114,
    HandoverDevices = 115,
    Warnings = 116,
    SiteNumberTooLarge = 117, // a site file refused for a number beyond what can be read
    ChangeNew = 118,
    ChangeSame = 119,
    ChangeMissing = 120,
    FirmwareChartTitle = 121,
    OlderVersion = 122,
    FirmwareChartNote = 123,
    NoLink = 140, // an adapter with an address but no link
    // The network profiles of Windows; ItemStringEntry::Unknown when none was read.
    ProfilePublic = 141,
    ProfilePrivate = 142,
    ProfileDomain = 143,
    // The cells of the window's Change column (its title: SiteChangeColumn).
    ChangeCellNew = 146,
    ChangeCellMoved = 147,
    ChangeCellChanged = 148,
    ChangeCellSame = 149,
    ChangeCellMissing = 150,
    SiteFiles = 151, // the file type of "Save site..." and "Compare with site..."
    WebPages = 152,  // the handover report's file type
    SiteName = 153,  // what "Save site..." asks first
};

// The entry's number in its table, as a pack's key names it.
constexpr int EntryNumber(MessageEntry entry) {
    return static_cast<int>(entry);
}
constexpr int EntryNumber(ItemStringEntry entry) {
    return static_cast<int>(entry);
}

// The entry's text in the language shown now (a copy).
std::string Text(MessageEntry entry);
std::string Text(ItemStringEntry entry);

// The text for a count of things: the entry for one, or the entry for several (none counts as several).
template <class Entry> std::string CountText(std::size_t count, Entry one, Entry several) {
    return Text(count == 1 ? one : several);
}

} // namespace zeltra
