/*
 * HandleSetNetwork parses the plain command, then, under the device set's lock, applies it to
 * every answering device with the command's MAC, collecting one answer per match. Apply checks
 * credentials first, then the address mode, then the addresses unless the mode is dhcp, and only
 * then copies fields into the record. When any device's ip changed, the set's move counter is
 * bumped once after the lock is released, so servers bound to the devices' addresses follow the
 * move.
 */
#include "devsim/discovery/set_network.h"

#include "devsim/devices/address_rules.h"
#include "discovery/device_facts.h"
#include "discovery/packet.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <chrono>
#include <string_view>

namespace zeltra::devsim {

namespace {

// The parser turns an empty field into a single space.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return text.substr(text.size()); // empty, but still pointing into the text: CopyText copies from it
    // Both ends are trimmed: "  cam 1 " gives "cam 1".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsAddressMode(std::string_view note) {
    return note == "static" || note == "dhcp" || note == "eznet";
}

bool CarriesValidAddresses(const tComUnitInfo& command) {
    // The host address is judged against the command's own netmask, so an ip outside that netmask
    // is refused.
    return IsNetmask(FieldText(command.netmask)) &&
           IsHostAddressIn(FieldText(command.ip), FieldText(command.netmask)) &&
           IsOptionalServerAddress(FieldText(command.gateway)) &&
           IsOptionalServerAddress(FieldText(command.dns));
}

std::string ErrorText(const char* error, const tComUnitInfo& record) {
    // Built from the record before any change, so an error reports the address the device still
    // has.
    return std::string(kDefaultVendor) + "," + error + "," + std::string(FieldText(record.ip)) + "," +
           std::string(FieldText(record.mac));
}

std::string Apply(SimDevice& device, const tComUnitInfo& command) {
    tComUnitInfo& r = device.record;
    // The digest is only compared for devices that want credentials; a refusal leaves the record
    // untouched.
    if (WantsCredentials(device.record) && FieldText(command.idpw) != CredentialDigest(device)) {
        DebugLog("set-network %s: credentials refused", r.mac);
        return ErrorText("ErrorIDPW", r);
    }
    const std::string_view note = Trimmed(FieldText(command.note));
    // With DHCP the device takes what the server leases and ignores the addresses of the command.
    const bool usesCommandAddresses = note != "dhcp";
    // A device that refuses set-network, an unknown mode, or an invalid address set outside dhcp
    // all get the same command error and no change.
    if (device.refusesSetNetwork || !IsAddressMode(note) ||
        (usesCommandAddresses && !CarriesValidAddresses(command))) {
        DebugLog("set-network %s: command refused (mode \"%s\", ip \"%s\", netmask \"%s\", gateway \"%s\", "
                 "dns \"%s\")",
                 r.mac, std::string(note).c_str(), command.ip, command.netmask, command.gateway, command.dns);
        return ErrorText("ErrorCmd", r);
    }
    if (usesCommandAddresses) {
        CopyText(r.ip, FieldText(command.ip));
        CopyText(r.netmask, FieldText(command.netmask));
        CopyText(r.gateway, FieldText(command.gateway));
        CopyText(r.dns, FieldText(command.dns));
    }
    // Name and mode are stored in every mode, with the name trimmed of padding.
    CopyText(r.name, Trimmed(FieldText(command.name)));
    CopyText(r.note, note);
    DebugLog("set-network %s: now %s %s/%s", r.mac, r.note, r.ip, r.netmask);
    return FormatDeviceReply(r);
}

} // namespace

std::vector<DeviceAnswer> HandleSetNetwork(SimDeviceSet& devices, const std::string& plainCommand) {
    tComUnitInfo command{};
    // Returns -1 for flag 03, but fills the fields: the digest lands in idpw.
    DM_ParsePacket(plainCommand.c_str(), &command);
    const std::string_view mac = FieldText(command.mac);
    std::vector<DeviceAnswer> answers;
    // Without a MAC no device can match, so nothing is changed or answered.
    if (mac.empty())
        return answers;
    const auto now = std::chrono::steady_clock::now();
    bool moved = false;
    devices.update([&](std::vector<SimDevice>& all) {
        for (SimDevice& device : all) {
            // A device not answering discovery now cannot be reconfigured either; several devices
            // sharing the MAC each apply the command and answer.
            if (!AnswersDiscovery(device, now) || !SameMac(FieldText(device.record.mac), mac))
                continue;
            const std::string before(FieldText(device.record.ip));
            answers.push_back({Apply(device, command), device.replyJitterMs});
            // Comparing ip before and after counts only a real move, because a refused command or
            // a dhcp command leaves ip as it was.
            moved = moved || FieldText(device.record.ip) != before;
        }
    });
    if (moved)
        devices.noteMove();
    if (answers.empty())
        DebugLog("set-network for unknown MAC %s: no answer", command.mac);
    return answers;
}

} // namespace zeltra::devsim
