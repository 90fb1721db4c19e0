#pragma once

// The Batch Network Setup dialog's rows and rules, without a window: the rows filled from the selected
// devices, the taken addresses, "Assign" for the IP, Gateway, Netmask and DNS columns, the checks of
// "OK", and the command record of each row. The dialog shows the rows as its grid; zeltra-cli drives
// the same rules from its options.

#include "discovery/com_unit_info.h"
#include "discovery/device_list.h"
#include "netsetup/dotted_quad.h"
#include "netsetup/set_network_send.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

// One row of the dialog's grid. The visible columns: No. (the position), Model, IP (device.ip), the
// allocation column, Gateway, Netmask, DNS; the hidden ones carry the device's fields.
struct BatchRow {
    tComUnitInfo device{};  // as discovered
    std::string allocation; // the new address, later the row's status text
    std::string gateway;
    std::string netmask;
    std::string dns;
    std::string idpw; // the device's flag ("1": wants credentials), then "user:password" after a sign-in
    // The new address a static command carried and the device did not take; empty otherwise.
    std::string plannedAddress;
    // The local address of the adapter the device was heard on; its command leaves from there (RouteFor).
    std::optional<Ipv4Address> heardOn;
};

BatchRow BatchRowFor(const tComUnitInfo& device);

// Numeric address order of the leading "%u.%u.%u.%u" of each text, as the device grid's IP column.
bool IpTextLess(const std::string& a, const std::string& b);

// The address of every discovered device, selected or not, sorted with IpTextLess.
std::vector<std::string> TakenAddresses(const DeviceList& devices);

enum class AssignColumn { Ip, Gateway, Netmask, Dns };

// The four start-octet boxes as octets when each is non-empty, digits only, and at most 255.
std::optional<Octets> ReadStartValue(const std::array<std::string, 4>& boxes);

// "Assign": fills the column of every row, or returns the box text that refuses it (nothing written).
// IP: from the start value (else row 1's first three octets and .1), the fourth octet restarting at 1 on
// the next third octet past 255, skipping every taken address (a taken line that ends with the candidate
// counts), and every network or broadcast address under the row's netmask. A row left without a
// candidate keeps its text.
std::optional<std::string> Assign(std::vector<BatchRow>& rows, AssignColumn column,
                                  const std::array<std::string, 4>& boxes,
                                  const std::vector<std::string>& taken);

// The start values of several columns, as the four octet boxes of each would hold them.
struct ColumnStart {
    AssignColumn column;
    std::array<std::string, 4> boxes;
};

// Fills every given column first, then judges the new values once, as Assign would have judged each
// column with all the others already filled: the range skips the network and broadcast addresses of each
// row's new netmask, and the gateway is judged by the new address and netmask. The box text that refuses
// (nothing written), or nothing.
std::optional<std::string> AssignColumns(std::vector<BatchRow>& rows, const std::vector<ColumnStart>& given,
                                         const std::vector<std::string>& taken);

// The address the rows are judged by, chosen once from row 1: the allocation column when it holds a
// valid address, else the current one.
bool UsesAllocationColumn(const std::vector<BatchRow>& rows);

// The subnet test of "OK": every row's address, gateway and netmask in one subnet, and the address not
// the subnet's network or broadcast address. The box text naming the first row that fails, or nothing.
std::optional<std::string> CheckBatchSubnets(const std::vector<BatchRow>& rows);

// The per-row checks of a static run: no blank gateway, netmask or DNS (MessageEntry::BlanksToFill), no
// new address that another discovered device has (MessageEntry::IpAddressConflictCheck). The box text,
// or nothing.
std::optional<std::string> CheckBatchRows(const std::vector<BatchRow>& rows, const DeviceList& devices);

// Rows whose device wants credentials.
int CountCredentialedRows(const std::vector<BatchRow>& rows);

// After a sign-in every row carries the credentials.
void SetRowCredentials(std::vector<BatchRow>& rows, std::string_view user, std::string_view password);

// The command of a row: the allocation column when it holds a valid address, else the current address,
// with the row's gateway, netmask and DNS, and "static" or "dhcp".
tComUnitInfo BatchRowCommand(const BatchRow& row, std::string_view keyword);

// The status a row shows after its command.
std::string BatchRowStatus(SetNetworkOutcome outcome);

// A row after its command: the status replaces the allocation column. A static command that moved the
// device gives the row the address it carried; one the device did not take leaves the row its address
// and keeps the carried one as plannedAddress, so that the user still sees which device was to get it.
void RecordRowOutcome(BatchRow& row, std::string_view keyword, SetNetworkOutcome outcome);

// Where a row's device is after its command (AddressAfterSetNetwork); asked before RecordRowOutcome.
std::string AddressAfter(const BatchRow& row, std::string_view keyword, SetNetworkOutcome outcome);

// The status of an API command's device: the result text, and the number its command carried
// (" - [<number>]") when the command had one.
std::string ApiRowStatus(std::string_view result, std::string_view number);

} // namespace zeltra
