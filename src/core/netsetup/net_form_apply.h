#pragma once

// What the single-device Network Setup dialog decides on Apply, without a window: the checks of the
// typed fields in their order, the conflict test, and the command record it sends. The dialog and
// zeltra-cli show the refusals and send the record through SendSetNetwork.

#include "discovery/com_unit_info.h"
#include "discovery/device_list.h"
#include "i18n/message_entries.h"

#include <optional>
#include <string>
#include <string_view>

namespace zeltra {

enum class AddressMode { None, Dhcp, Static, Eznet };

// "static", "dhcp", "eznet"; empty for None.
std::string_view AddressModeKeyword(AddressMode mode);

// The dialog's fields as the user left them.
struct NetFormFields {
    std::string ip;
    std::string gateway;
    std::string netmask;
    std::string dns;
    AddressMode mode = AddressMode::None;
};

// A check that stops Apply: the box text and its caption.
struct FormRefusal {
    std::string text;
    ItemStringEntry caption;
};

// The netmask's parts, range and shape; the fourth octets of address and gateway in one subnet; unless
// the mode is DHCP (which ignores the address), the address not the network or broadcast address of its
// subnet ("Invalid <ipTitle> - [<ip>]"); a mode chosen. The other fields are read whatever the mode.
std::optional<FormRefusal> CheckNetFormFields(const NetFormFields& fields, std::string_view ipTitle);

// The new address is another discovered device's: some device has it and it is not the device's own.
bool HasAddressConflict(const DeviceList& devices, std::string_view newIp, std::string_view originalIp);

// The command record: the device's fields, the new addresses and mode from the form, and "user:password"
// in idpw (":" without credentials). Commas are removed from every text, as the dialog's fields do, so
// no field can split the packet.
tComUnitInfo NetFormCommand(const tComUnitInfo& device, const NetFormFields& fields, std::string_view user,
                            std::string_view password);

// The captions of the address fields, as their refusals name them.
struct AddressFieldTitles {
    std::string_view ip;
    std::string_view gateway;
    std::string_view dns;
};

// The address, gateway and DNS must each be four decimal numbers from 0 to 255 (ParseUserIPv4): the
// device takes whatever text it is sent. The first that is not gives "Invalid <title> - [<text>]",
// caption Warning. Read whatever the mode, as every mode sends them.
std::optional<FormRefusal> CheckAddressShapes(const NetFormFields& fields, const AddressFieldTitles& titles);

} // namespace zeltra
