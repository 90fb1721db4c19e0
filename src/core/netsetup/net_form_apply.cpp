/*
 * Makes the single-device dialog's Apply decisions. CheckAddressShapes and CheckNetFormFields each
 * return the first refusal as a text with its caption, and HasAddressConflict tests the new
 * address against the discovered list. NetFormCommand builds the record to send, with commas
 * stripped from the device and form texts and the mode keyword in note.
 */
#include "netsetup/net_form_apply.h"

#include "net/ipv4.h"
#include "netsetup/address_field_check.h"
#include "netsetup/dotted_quad.h"
#include "netsetup/edit_filter.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <utility>

namespace zeltra {

namespace {

// Every netmask refusal shares this text and the Notice caption, whether a part is missing, out of
// range or misshapen, or the fourth octets disagree.
FormRefusal InvalidNetmask() {
    return {Text(MessageEntry::InvalidNetmask), ItemStringEntry::Notice};
}

// The caret argument is irrelevant here; only the filtered text is used.
std::string WithoutCommas(std::string_view text) {
    return FilterEditChars(text, 0, kPacketSeparator, FilterMode::Remove).text;
}

} // namespace

std::string_view AddressModeKeyword(AddressMode mode) {
    switch (mode) {
    case AddressMode::Static:
        return "static";
    case AddressMode::Dhcp:
        return "dhcp";
    case AddressMode::Eznet:
        return "eznet";
    case AddressMode::None:
        break;
    }
    // None, and any value outside the enum, yields an empty keyword.
    return {};
}

std::optional<FormRefusal> CheckNetFormFields(const NetFormFields& fields, std::string_view ipTitle) {
    const DottedQuad mask = SplitDottedQuad(fields.netmask, kSinglePartWidth);
    const DottedQuad ip = SplitDottedQuad(fields.ip, kSinglePartWidth);
    const DottedQuad gate = SplitDottedQuad(fields.gateway, kSinglePartWidth);
    for (std::size_t k = 0; k < 4; ++k)
        if (mask.parts[k].empty() || mask.values[k] > 255)
            return InvalidNetmask();
    DebugLog("subnet - [%d.%d.%d.%d]", mask.values[0], mask.values[1], mask.values[2], mask.values[3]);
    DebugLog("ip - [%d.%d.%d.%d]", ip.values[0], ip.values[1], ip.values[2], ip.values[3]);
    DebugLog("gate - [%d.%d.%d.%d]", gate.values[0], gate.values[1], gate.values[2], gate.values[3]);
    if (!IsValidNetmask(mask.values))
        return InvalidNetmask();
    // Only the fourth octets here; leaving the Gateway field warned about the full comparison.
    if ((ip.values[3] & mask.values[3]) != (gate.values[3] & mask.values[3]))
        return InvalidNetmask();
    // No host may have its subnet's network or broadcast address; DHCP ignores the address sent.
    if (fields.mode != AddressMode::Dhcp && IsSubnetEdgeAddress(fields.ip, fields.netmask))
        return FormRefusal{InvalidFieldText(ipTitle, fields.ip), ItemStringEntry::Warning};
    // The mode is checked last, so a form with no mode and a bad netmask shows the netmask refusal
    // first.
    if (fields.mode == AddressMode::None)
        return FormRefusal{Text(MessageEntry::SpecifyNetworkType), ItemStringEntry::Warning};
    return std::nullopt;
}

bool HasAddressConflict(const DeviceList& devices, std::string_view newIp, std::string_view originalIp) {
    // Keeping the device's own address is no conflict, even though the device itself is in the
    // list.
    if (newIp == originalIp)
        return false;
    return std::ranges::any_of(devices,
                               [newIp](const tComUnitInfo& device) { return FieldText(device.ip) == newIp; });
}

tComUnitInfo NetFormCommand(const tComUnitInfo& device, const NetFormFields& fields, std::string_view user,
                            std::string_view password) {
    // The record starts zeroed, so any field not copied below stays empty.
    tComUnitInfo command{};
    CopyText(command.model, WithoutCommas(FieldText(device.model)));
    CopyText(command.proj, WithoutCommas(FieldText(device.proj)));
    CopyText(command.name, WithoutCommas(FieldText(device.name)));
    CopyText(command.ip, WithoutCommas(fields.ip));
    CopyText(command.trigger_port, WithoutCommas(FieldText(device.trigger_port)));
    CopyText(command.netmask, WithoutCommas(fields.netmask));
    CopyText(command.gateway, WithoutCommas(fields.gateway));
    CopyText(command.dns, WithoutCommas(fields.dns));
    CopyText(command.mac, WithoutCommas(FieldText(device.mac)));
    CopyText(command.dev, WithoutCommas(FieldText(device.dev)));
    CopyText(command.vendor, WithoutCommas(FieldText(device.vendor)));
    // An empty user and password still give ":".
    CopyText(command.idpw, std::string(user) + ":" + std::string(password));
    // The mode travels in note, so None sends an empty keyword.
    CopyText(command.note, AddressModeKeyword(fields.mode));
    return command;
}

std::optional<FormRefusal> CheckAddressShapes(const NetFormFields& fields, const AddressFieldTitles& titles) {
    // The fields are checked in the order IP, gateway, DNS, and the first one that fails is the
    // one named.
    const std::pair<std::string_view, std::string_view> checked[] = {
        {fields.ip, titles.ip}, {fields.gateway, titles.gateway}, {fields.dns, titles.dns}};
    for (const auto& [text, title] : checked)
        if (!ParseUserIPv4(text))
            return FormRefusal{InvalidFieldText(title, text), ItemStringEntry::Warning};
    return std::nullopt;
}

} // namespace zeltra
