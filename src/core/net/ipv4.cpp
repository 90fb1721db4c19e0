/*
 * Turns IPv4 text into host-order numbers and back, under two rules: ParseIPv4 defers to the
 * system's inet_addr, while ParseUserIPv4 walks the text itself, octet by octet. Ipv4Address wraps
 * the result, FromDeviceText going through the first rule and FromUserText through the second.
 * SystemAddresses and JoinedText turn whole lists of adapter texts into addresses and back into
 * one line of text.
 */
#include "net/ipv4.h"

#include "net/socket.h"
#include "util/debug_log.h"

#include <cstdio>

namespace zeltra {

std::optional<std::uint32_t> ParseIPv4(const char* text) {
    if (text == nullptr)
        return std::nullopt;
    const auto network = inet_addr(text);
    if (network == INADDR_NONE)
        return std::nullopt;
    return ntohl(network);
}

bool IsValidIPv4(const char* text) {
    return ParseIPv4(text).has_value();
}

std::optional<std::uint32_t> ParseUserIPv4(std::string_view text) {
    std::uint32_t address = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            if (text.empty() || text.front() != '.')
                return std::nullopt;
            text.remove_prefix(1);
        }
        std::size_t digits = 0;
        unsigned value = 0;
        // At most four digits are read, so an overlong octet such as 12345 stops with value 1234
        // and fails the range test below instead of growing without bound.
        while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9')
            value = value * 10 + static_cast<unsigned>(text[digits++] - '0');
        // A leading zero is refused only when the octet has more than one digit: "0" passes, "01"
        // and "00" do not.
        if (digits == 0 || value > 255 || (digits > 1 && text.front() == '0'))
            return std::nullopt;
        address = address << 8 | value;
        text.remove_prefix(digits);
    }
    if (!text.empty())
        return std::nullopt;
    return address;
}

bool IsUserHostAddress(std::string_view text) {
    const std::optional<std::uint32_t> address = ParseUserIPv4(text);
    return address && *address != 0xFFFFFFFFu;
}

std::string FormatIPv4(std::uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 255, (address >> 16) & 255,
                  (address >> 8) & 255, address & 255);
    return text;
}

std::optional<Ipv4Address> Ipv4Address::FromUserText(std::string_view text) {
    const std::optional<std::uint32_t> address = ParseUserIPv4(text);
    if (!address)
        return std::nullopt;
    return Ipv4Address(*address);
}

std::vector<Ipv4Address> SystemAddresses(const std::vector<std::string>& texts) {
    std::vector<Ipv4Address> addresses;
    for (const std::string& text : texts) {
        if (const std::optional<Ipv4Address> address = Ipv4Address::FromDeviceText(text))
            addresses.push_back(*address);
        else
            DebugLog("Not an adapter address: [%s]\n", text.c_str());
    }
    return addresses;
}

std::string JoinedText(const std::vector<Ipv4Address>& addresses) {
    std::string text;
    for (const Ipv4Address address : addresses)
        text += (text.empty() ? "" : ", ") + address.text();
    return text;
}

std::optional<Ipv4Address> Ipv4Address::FromDeviceText(std::string_view text) {
    // The classic parser reads a C string: text with a NUL inside would be read only to it.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    // The copy gives inet_addr the NUL-terminated string it needs, which a string_view does not
    // promise.
    const std::optional<std::uint32_t> address = ParseIPv4(std::string(text).c_str());
    if (!address)
        return std::nullopt;
    return Ipv4Address(*address);
}

} // namespace zeltra
