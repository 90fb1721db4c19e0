#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

// Parses IPv4 text with the classic rules of the system's inet_addr (short forms such as "10.5" or a
// single number, octal and hexadecimal parts). 255.255.255.255 is not counted as valid, as inet_addr
// cannot tell it from its error value. Returns the host-order address.
std::optional<std::uint32_t> ParseIPv4(const char* text);

bool IsValidIPv4(const char* text);

// Parses an address a user typed: exactly four decimal numbers from 0 to 255 joined by ".", none with a
// leading zero (a lone "0" is fine), nothing before or after. The classic rules would quietly turn
// "010.077.0.002" into 8.63.0.2 and "1.2.3" into 1.2.0.3; here they are no address. Returns the
// host-order address; 0.0.0.0 and 255.255.255.255 parse.
std::optional<std::uint32_t> ParseUserIPv4(std::string_view text);

// A user's address of one host (a device, a relay, a local address): the strict form, and not the
// limited broadcast 255.255.255.255, which names no single host.
bool IsUserHostAddress(std::string_view text);

// Dotted decimal text of a host-order address.
std::string FormatIPv4(std::uint32_t address);

// An IPv4 address, parsed once where its text enters the program (a command line, a dialog's field, a
// device's record) and carried as a value from there on. Which rule reads the text depends on who wrote it:
// a user's text is held to the strict form, a device's is read as the commands to it read it.
class Ipv4Address final {
public:
    constexpr Ipv4Address() = default; // 0.0.0.0
    constexpr explicit Ipv4Address(std::uint32_t hostOrder) : m_hostOrder(hostOrder) {}

    // ParseUserIPv4's strict rule.
    static std::optional<Ipv4Address> FromUserText(std::string_view text);
    // ParseIPv4's classic rule, for text a device or the system wrote.
    static std::optional<Ipv4Address> FromDeviceText(std::string_view text);

    constexpr std::uint32_t hostOrder() const { return m_hostOrder; }
    std::string text() const { return FormatIPv4(m_hostOrder); }
    constexpr bool isUnspecified() const { return m_hostOrder == 0; }
    constexpr bool isLimitedBroadcast() const { return m_hostOrder == 0xFFFFFFFFu; }

    // By number, not as the texts sort. No <=>: moc cannot read <compare>, and window headers hold these.
    friend constexpr bool operator==(Ipv4Address, Ipv4Address) = default;
    friend constexpr bool operator<(Ipv4Address a, Ipv4Address b) { return a.m_hostOrder < b.m_hostOrder; }

private:
    std::uint32_t m_hostOrder = 0;
};

// The addresses of texts the system wrote (its adapters' addresses), in their order; a text that is
// none is left out (and logged).
std::vector<Ipv4Address> SystemAddresses(const std::vector<std::string>& texts);

// The addresses' texts joined by ", ", as the notes and messages name them.
std::string JoinedText(const std::vector<Ipv4Address>& addresses);

} // namespace zeltra
