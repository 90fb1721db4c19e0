/*
 * Turns JSON text into a list of simulated devices, checking every value before it is accepted.
 * LoadDeviceConfig reads the file and hands the text to ParseDeviceConfig, which runs ReadConfig
 * over the parsed tree. ReadConfig checks the top-level keys and builds each device through
 * ReadDevice. ReadDevice starts from the generated defaults for that position and address, then
 * overwrites them key by key. The first bad value throws a ConfigProblem naming its place, such as
 * devices[2].mac, and ParseDeviceConfig turns it, or any JSON error, into the error text.
 */
#include "devsim/devices/device_config.h"

#include "devsim/devices/address_rules.h"
#include "devsim/devices/device_generator.h"
#include "net/port_text.h"
#include "util/error_text.h"
#include "util/fixed_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace zeltra::devsim {

namespace {

using nlohmann::json;

// Thrown only inside this file, to unwind from the first problem to ParseDeviceConfig.
struct ConfigProblem {
    std::string message;
};

// Messages read as place, then problem, e.g. "devices[2].mac: ...".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ConfigProblem{where + ": " + what};
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Returns the record field whose name matches key, or -1 for keys that ReadDevice handles
// separately.
int FieldIndexOf(std::string_view key) {
    for (int i = 0; i < kComUnitFieldCount; ++i)
        if (key == kComUnitFieldNames[i])
            return i;
    return -1;
}

std::string TextValue(const json& value, const std::string& where) {
    if (!value.is_string())
        Fail(where, "must be a string");
    return value.get<std::string>();
}

// The value is read as long long and checked against the range before the cast to int, so 70000
// for jitter_ms is refused before any narrowing.
int IntegerValue(const json& value, const std::string& where, int low, int high) {
    if (!value.is_number_integer())
        Fail(where, "must be a whole number");
    const auto number = value.get<long long>();
    if (number < low || number > high)
        Fail(where, "must be from " + std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(number);
}

// A text the web interface puts in its answers: a line break would end the line early.
std::string WebText(const json& value, const std::string& where) {
    std::string text = TextValue(value, where);
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            Fail(where, Quoted(text) + " contains a control character");
    if (text.size() > kMaxWebText)
        Fail(where, Quoted(text) + " is longer than " + std::to_string(kMaxWebText) + " characters");
    return text;
}

bool BoolValue(const json& value, const std::string& where) {
    if (!value.is_boolean())
        Fail(where, "must be true or false");
    return value.get<bool>();
}

// A port may be written as a number or as text.
std::string PortText(const json& value, const std::string& where) {
    // A number is range-checked and turned into text; a string must pass ParsePort but is stored
    // exactly as written.
    if (value.is_number_integer())
        return std::to_string(IntegerValue(value, where, 1, kHighestPort));
    std::string text = TextValue(value, where);
    if (!ParsePort(text))
        Fail(where, Quoted(text) + " is not a port from 1 to 65535");
    return text;
}

// Netmask, gateway and DNS need only parse as a dotted quad here. Every field without its own case
// may hold any text except a comma or a line break.
void CheckFieldValue(int field, const std::string& text, const std::string& where) {
    switch (field) {
    case kIp:
        if (!IsHostAddress(text))
            Fail(where, Quoted(text) + " is not an IPv4 host address");
        break;
    case kNetmask:
    case kGateway:
    case kDns:
        if (!ParseDottedQuad(text))
            Fail(where, Quoted(text) + " is not a dotted IPv4 address");
        break;
    case kMac:
        if (!IsMacAddress(text))
            Fail(where, Quoted(text) + " is not a MAC address (six hex pairs separated by \":\")");
        break;
    case kIdpw:
        if (text != "1" && text != "0")
            Fail(where, "must be \"1\" (wants credentials) or \"0\"");
        break;
    default:
        // Separators would split the field on the wire.
        if (text.find_first_of(",\n") != std::string::npos)
            Fail(where, Quoted(text) + " contains a comma or a line break");
        break;
    }
}

void SetField(tComUnitInfo& record, int field, const json& value, const std::string& where) {
    // The port field is the only one that may arrive as a number.
    const std::string text = field == kPort ? PortText(value, where) : TextValue(value, where);
    CheckFieldValue(field, text, where);
    int capacity = 0;
    char* target = ComUnitField(record, field, &capacity);
    // The capacity counts the terminating zero, so a field of 16 bytes takes at most 15
    // characters, and the message names 15.
    if (text.size() >= static_cast<std::size_t>(capacity))
        Fail(where, Quoted(text) + " is longer than " + std::to_string(capacity - 1) + " characters");
    // Zeroing first clears the generated default and ends the text, because copy writes no
    // terminator; a shorter value leaves no old bytes behind.
    std::memset(target, 0, static_cast<std::size_t>(capacity));
    text.copy(target, text.size());
}

SimDevice ReadDevice(const json& entry, int index) {
    const std::string where = "devices[" + std::to_string(index) + "]";
    if (!entry.is_object())
        Fail(where, "must be an object");
    // ip is read before the other keys because the defaults of every other field depend on the
    // address and the position.
    const auto ip = entry.find("ip");
    if (ip == entry.end())
        Fail(where, "has no \"ip\"");
    const std::string ipText = TextValue(*ip, where + ".ip");
    CheckFieldValue(kIp, ipText, where + ".ip");

    // The dereference holds because the IsHostAddress check in CheckFieldValue has already parsed
    // this text.
    SimDevice device = MakeGeneratedDevice(index, *ParseDottedQuad(ipText));
    // Every key overwrites the generated default, and a key that is neither a record field nor a
    // listed setting fails the whole file. Optional settings stay unset unless they are given.
    for (const auto& [key, value] : entry.items()) {
        const std::string at = where + "." + key;
        if (const int field = FieldIndexOf(key); field >= 0)
            SetField(device.record, field, value, at);
        else if (key == "user")
            device.user = TextValue(value, at);
        else if (key == "password")
            device.password = TextValue(value, at);
        else if (key == "silent")
            device.silent = BoolValue(value, at);
        else if (key == "error_cmd")
            device.refusesSetNetwork = BoolValue(value, at);
        else if (key == "jitter_ms")
            device.replyJitterMs = IntegerValue(value, at, 0, kMaxJitterMs);
        else if (key == "answer_both_passes")
            device.answerBothPasses = BoolValue(value, at);
        else if (key == "firmware")
            device.firmware = WebText(value, at);
        else if (key == "platform")
            device.platform = WebText(value, at);
        else if (key == "unknown_platform")
            device.unknownPlatform = BoolValue(value, at);
        else if (key == "build_date")
            device.buildDate = WebText(value, at);
        else if (key == "ptz")
            device.ptz = BoolValue(value, at);
        else if (key == "slow_ms")
            device.slowMs = IntegerValue(value, at, 0, kMaxSlowMs);
        else if (key == "close_early")
            device.closeEarly = BoolValue(value, at);
        else if (key == "no_ok")
            device.noOk = BoolValue(value, at);
        else if (key == "flood")
            device.flood = BoolValue(value, at);
        else if (key == "link_kib_per_s")
            device.linkKibPerSecond = IntegerValue(value, at, 0, kMaxLinkKibPerSecond);
        else if (key == "invalid_file")
            device.invalidFile = BoolValue(value, at);
        else if (key == "upload_401")
            device.upload401 = BoolValue(value, at);
        else if (key == "upload_redirect")
            device.uploadRedirect = BoolValue(value, at);
        else if (key == "upgrade_reboot_s")
            device.upgradeRebootSeconds = IntegerValue(value, at, 0, kMaxUpgradeRebootSeconds);
        else if (key == "upgrade_to")
            device.upgradeTo = WebText(value, at);
        else if (key == "never_back")
            device.neverBack = BoolValue(value, at);
        else
            Fail(where, "unknown key " + Quoted(key));
    }
    return device;
}

// The top-level jitter_ms is kept in config.jitterMs and is not copied into the devices, which
// leave replyJitterMs unset unless they give their own.
DeviceConfig ReadConfig(const json& root) {
    if (!root.is_object())
        Fail("top level", "must be an object with a \"devices\" array");
    DeviceConfig config;
    for (const auto& [key, value] : root.items()) {
        if (key == "jitter_ms")
            config.jitterMs = IntegerValue(value, "jitter_ms", 0, kMaxJitterMs);
        else if (key != "devices")
            Fail("top level", "unknown key " + Quoted(key));
    }
    const auto devices = root.find("devices");
    if (devices == root.end() || !devices->is_array())
        Fail("top level", "needs a \"devices\" array");
    // An empty array and one longer than kMaxGeneratedDevices are both refused, matching the
    // limits on generated devices.
    if (devices->empty())
        Fail("devices", "is empty");
    if (devices->size() > static_cast<std::size_t>(kMaxGeneratedDevices))
        Fail("devices", "holds more than " + std::to_string(kMaxGeneratedDevices) + " devices");
    int index = 0;
    // Each entry gets its array position as its index, so its defaults match a generated device at
    // that place.
    for (const json& entry : *devices)
        config.devices.push_back(ReadDevice(entry, index++));
    return config;
}

} // namespace

// The parse_error handler comes before json::exception, from which it derives, so bad syntax gets
// its own wording. When anything throws, the assignment never happens, and the result has no
// devices, no jitter and only the error text.
DeviceConfig ParseDeviceConfig(std::string_view text, std::string_view sourceName) {
    const std::string prefix = std::string(sourceName) + ": ";
    DeviceConfig config;
    try {
        config = ReadConfig(json::parse(text));
    } catch (const json::parse_error& e) {
        config.error = prefix + "not valid JSON: " + e.what();
    } catch (const json::exception& e) {
        config.error = prefix + e.what();
    } catch (const ConfigProblem& problem) {
        config.error = prefix + problem.message;
    }
    return config;
}

// Binary mode keeps the bytes unchanged. errno is read right after the failed open, and the path
// becomes the source name of later messages.
DeviceConfig LoadDeviceConfig(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        DeviceConfig failed;
        failed.error = path + ": cannot read the file (" + ErrorText(errno) + ")";
        return failed;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseDeviceConfig(text.str(), path);
}

} // namespace zeltra::devsim
