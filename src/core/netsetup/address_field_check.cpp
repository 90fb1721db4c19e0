/*
 * Judges the text of an address field when the user leaves it. The text must parse as IPv4 first.
 * A gateway field is then also compared with the device's own subnet, and each refusal comes back
 * with its text.
 */
#include "netsetup/address_field_check.h"

#include "i18n/message_entries.h"
#include "net/ipv4.h"

#include <cstdint>

namespace zeltra {

namespace {

// The parser takes a NUL-terminated string, which a string_view need not be, so the text is copied
// first.
std::optional<std::uint32_t> Parse(std::string_view text) {
    return ParseIPv4(std::string(text).c_str());
}

} // namespace

std::string InvalidFieldText(std::string_view title, std::string_view text) {
    return Text(ItemStringEntry::Invalid) + " " + std::string(title) + " - [" + std::string(text) + "]";
}

std::optional<AddressFieldWarning> CheckAddressField(std::string_view text, std::string_view title,
                                                     const GatewayContext* gateway) {
    const std::optional<std::uint32_t> value = Parse(text);
    if (!value)
        return AddressFieldWarning{AddressFieldWarning::Kind::Invalid, InvalidFieldText(title, text)};
    if (gateway == nullptr)
        return std::nullopt;
    const std::uint32_t address = Parse(gateway->address).value_or(0xFFFFFFFFu);
    const std::uint32_t mask = Parse(gateway->netmask).value_or(0xFFFFFFFFu);
    if ((address & mask) == (*value & mask))
        return std::nullopt;
    return AddressFieldWarning{AddressFieldWarning::Kind::UnreasonableGateway,
                               Text(MessageEntry::UnreasonableGateway) + " - [" + std::string(text) + "]"};
}

} // namespace zeltra
