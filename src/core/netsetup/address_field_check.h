#pragma once

// The check made when the user leaves an address field of the network dialogs. It composes the warning;
// the dialog shows it (caption "Warning") and moves the focus.

#include <optional>
#include <string>
#include <string_view>

namespace zeltra {

// The address and netmask of the same device, for judging a gateway field.
struct GatewayContext {
    std::string_view address;
    std::string_view netmask;
};

struct AddressFieldWarning {
    enum class Kind { Invalid, UnreasonableGateway };
    Kind kind;
    std::string text; // "Invalid <title> - [<text>]" or "Unreasonable Gateway - [<text>]"
};

// "Invalid <title> - [<text>]" in the language shown now.
std::string InvalidFieldText(std::string_view title, std::string_view text);

// A text the system's address parser rejects (or the all-ones address, which it cannot tell from a
// failure) is invalid. For a gateway, a gateway outside the device's subnet (full 32 bits; an address or
// netmask the parser rejects counts as all bits set) is unreasonable. Otherwise no warning.
std::optional<AddressFieldWarning> CheckAddressField(std::string_view text, std::string_view title,
                                                     const GatewayContext* gateway = nullptr);

} // namespace zeltra
