#include "listing/site_file.h"

#include "devicecmd/command_result_text.h"
#include "discovery/device_address.h"
#include "discovery/grid_sort.h"
#include "i18n/message_entries.h"
#include "i18n/placeholder_text.h"
#include "listing/list_export.h"
#include "upnp/upnp_listing.h"
#include "util/display_text.h"
#include "util/private_file.h"
#include "util/record_text.h"
#include "util/replace_file.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace zeltra {

namespace {

using Json = nlohmann::json;

// The deepest a site nests: the site (0), its "devices" (1), a device (2), the device's "warnings" (3).
constexpr int kMaxDepth = 3;
// The most rows one list holds: a search's and the UPnP search's.
constexpr std::size_t kMaxSiteDevices = kMaxListedDevices + kMaxUpnpListed;
// A device is some forty parser events; past this a file of tiny values is refused before its tree costs
// more memory than a full site's.
constexpr std::size_t kMaxParserEvents = kMaxSiteDevices * 64;

// Thrown out of the parser by its callback, with the message that refuses the file.
struct Refused {
    std::string problem;
};

SiteRead Refusal(std::string problem) {
    return {std::nullopt, std::move(problem)};
}

std::string Invalid(const std::string& what) {
    return FilledText(Text(MessageEntry::SiteFileInvalid), {.s = {what}});
}

std::string TooLarge() {
    return Invalid(FilledText(Text(ItemStringEntry::SiteFileTooLarge),
                              {.d = {std::to_string(kMaxSiteFileBytes >> 20)}}));
}

std::string TooManyDevices() {
    return Invalid(
        FilledText(Text(ItemStringEntry::SiteTooManyDevices), {.d = {std::to_string(kMaxSiteDevices)}}));
}

std::string KeyWrong(const char* key) {
    return Invalid(FilledText(Text(ItemStringEntry::SiteKeyWrong), {.s = {key}}));
}

std::string DeviceKeyWrong(std::size_t place, const char* key) {
    return Invalid(
        FilledText(Text(ItemStringEntry::SiteDeviceKeyWrong), {.s = {key}, .d = {std::to_string(place)}}));
}

const Json* Member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const std::string* StringMember(const Json& object, const char* key) {
    const Json* member = Member(object, key);
    return member && member->is_string() ? &member->get_ref<const std::string&>() : nullptr;
}

// An array of strings; false when it is anything else.
bool ReadStrings(const Json* array, std::vector<std::string>& texts) {
    if (!array || !array->is_array())
        return false;
    for (const Json& element : *array) {
        if (!element.is_string())
            return false;
        texts.push_back(element.get_ref<const std::string&>());
    }
    return true;
}

// The site file holds device text as JsonString wrote it: in UTF-8, each byte that was not UTF-8 as its
// Latin-1 letter, in two bytes. A field that fits as it is is kept so. One that does not may be the
// device's own 8-bit text grown by that: its Latin-1 letters narrowed back to single bytes, it is kept when
// it then fits and writes as the same text again. Anything else that is longer was never written by us.
std::optional<std::string> FieldBytes(const std::string& text, int capacity) {
    const auto fits = [capacity](const std::string& bytes) {
        return bytes.size() < static_cast<std::size_t>(capacity);
    };
    if (fits(text))
        return text;
    std::string narrowed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The parser passed only valid UTF-8: a lead byte C2 or C3 has its continuation byte.
        if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size())
            narrowed +=
                static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        else
            narrowed += text[i];
    }
    if (fits(narrowed) && Utf8OrLatin1(narrowed) == text)
        return narrowed;
    return std::nullopt;
}

// One device of the file; the problem that refuses the file when it is not one.
std::optional<std::string> ReadDevice(const Json& object, std::size_t place, SiteDevice& device) {
    if (!object.is_object())
        return KeyWrong("devices");
    for (int field = 0; field < kComUnitFieldCount; ++field) {
        const std::string* text = StringMember(object, kComUnitFieldNames[field]);
        // A field ends at its first NUL: one inside would cut the value short unseen.
        if (!text || text->find('\0') != std::string::npos)
            return DeviceKeyWrong(place, kComUnitFieldNames[field]);
        int capacity = 0;
        char* slot = ComUnitField(device.record, field, &capacity);
        const std::optional<std::string> bytes = FieldBytes(*text, capacity);
        if (!bytes) {
            const std::string* mac = StringMember(object, kComUnitFieldNames[kMac]);
            return Invalid(FilledText(Text(ItemStringEntry::SiteDeviceFieldTooLong),
                                      {.s = {DisplayText(mac ? mac->substr(0, sizeof device.record.mac) : ""),
                                             kComUnitFieldNames[field]},
                                       .d = {std::to_string(place), std::to_string(capacity - 1)}}));
        }
        bytes->copy(slot, bytes->size());
    }
    for (auto [key, text] : {std::pair{"firmware", &device.firmware}, std::pair{"local", &device.local}}) {
        const std::string* value = StringMember(object, key);
        if (!value)
            return DeviceKeyWrong(place, key);
        *text = *value;
    }
    if (!ReadStrings(Member(object, "warnings"), device.warnings))
        return DeviceKeyWrong(place, "warnings");
    return std::nullopt;
}

// The parsed file as a site; format and version first, so that another file or a newer site is named as
// such whatever else it holds.
SiteRead ReadSite(const Json& json) {
    const std::string* format = json.is_object() ? StringMember(json, "format") : nullptr;
    if (!format || *format != kSiteFileFormat)
        return Refusal(Text(MessageEntry::SiteFileOtherFormat));
    // Counted from 1; the parser reads a number without a sign as unsigned, however large.
    const Json* version = Member(json, "version");
    if (!version || !version->is_number_unsigned() || version->get<std::uint64_t>() < 1)
        return Refusal(KeyWrong("version"));
    if (version->get<std::uint64_t>() > kSiteFileVersion)
        return Refusal(FilledText(Text(MessageEntry::SiteFileNewerVersion),
                                  {.d = {version->dump(), std::to_string(kSiteFileVersion)}}));
    Site site;
    for (auto [key, text] : {std::pair{"name", &site.name}, std::pair{"saved", &site.saved}}) {
        const std::string* value = StringMember(json, key);
        if (!value)
            return Refusal(KeyWrong(key));
        *text = *value;
    }
    if (!ReadStrings(Member(json, "adapters"), site.adapters))
        return Refusal(KeyWrong("adapters"));
    if (!ReadStrings(Member(json, "relays"), site.relays))
        return Refusal(KeyWrong("relays"));
    const Json* devices = Member(json, "devices");
    if (!devices || !devices->is_array())
        return Refusal(KeyWrong("devices"));
    if (devices->size() > kMaxSiteDevices)
        return Refusal(TooManyDevices());
    site.devices.resize(devices->size());
    for (std::size_t i = 0; i < devices->size(); ++i)
        if (const std::optional<std::string> problem = ReadDevice((*devices)[i], i + 1, site.devices[i]))
            return Refusal(*problem);
    return {std::move(site), {}};
}

std::string Unreadable(const std::string& path, ItemStringEntry why) {
    return FilledText(Text(MessageEntry::SiteFileUnreadable), {.s = {path, Text(why)}});
}

} // namespace

std::vector<SiteDevice> SiteDevicesOf(const std::vector<ListedRow>& rows) {
    std::vector<SiteDevice> devices;
    devices.reserve(rows.size());
    for (const ListedRow& row : rows) {
        // A query's failure text ("Unauthorized") is no version to compare with on the next visit.
        const std::string& firmware = row.cells[kColFirmware];
        devices.push_back({*row.record, IsFirmwareVersion(firmware) ? firmware : std::string(), row.local,
                           WarningNames(row.warnings)});
    }
    return devices;
}

std::string SiteJson(const Site& site) {
    std::string text = "{\"format\": " + JsonString(kSiteFileFormat) +
                       ", \"version\": " + std::to_string(kSiteFileVersion) +
                       ", \"name\": " + JsonString(site.name) + ", \"saved\": " + JsonString(site.saved) +
                       ",\n \"adapters\": " + JsonStringArray(site.adapters) +
                       ", \"relays\": " + JsonStringArray(site.relays) + ",\n \"devices\": [";
    for (std::size_t i = 0; i < site.devices.size(); ++i) {
        const SiteDevice& device = site.devices[i];
        text += (i ? ",\n  {" : "\n  {") +
                DeviceJsonMembers(device.record, device.firmware, device.local, device.warnings) + '}';
    }
    return text + (site.devices.empty() ? "]}\n" : "\n ]}\n");
}

std::string WriteSiteFile(const std::string& utf8Path, const Site& site) {
    std::string error;
    return ReplaceFileContent(utf8Path, SiteJson(site), error) ? std::string() : error;
}

SiteRead ParseSiteJson(std::string_view text) {
    if (text.size() > kMaxSiteFileBytes)
        return Refusal(TooLarge());
    std::size_t events = 0;
    const auto bounded = [&events](int depth, Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth > kMaxDepth)
            throw Refused{Invalid(Text(ItemStringEntry::SiteNestedTooDeep))};
        if (++events > kMaxParserEvents)
            throw Refused{TooManyDevices()};
        return true;
    };
    try {
        return ReadSite(Json::parse(text, bounded));
    } catch (const Refused& refused) {
        return Refusal(refused.problem);
    } catch (const Json::parse_error& error) {
        return Refusal(FilledText(Text(MessageEntry::SiteFileNotJson), {.d = {std::to_string(error.byte)}}));
    } catch (const Json::out_of_range&) { // a number beyond a double, such as 1e999
        return Refusal(Invalid(Text(ItemStringEntry::SiteNumberTooLarge)));
    }
}

SiteRead ReadSiteFile(const std::string& utf8Path) {
    std::string text;
    switch (ReadRegularFile(utf8Path, kMaxSiteFileBytes, text)) {
    case FileRead::Ok:
        return ParseSiteJson(text);
    case FileRead::TooLarge:
        return Refusal(TooLarge());
    case FileRead::Missing:
        return Refusal(Unreadable(utf8Path, ItemStringEntry::SiteFileNotThere));
    case FileRead::NotRegular:
        return Refusal(Unreadable(utf8Path, ItemStringEntry::SiteNotRegularFile));
    case FileRead::Failed:
        break;
    }
    return Refusal(Unreadable(utf8Path, ItemStringEntry::SiteFileNotOpened));
}

} // namespace zeltra
