/*
 * Fills and judges the network columns of a batch of device rows: a range of IP addresses, or one
 * gateway, netmask or DNS value for every row, taken from four boxes holding a start value.
 * AssignColumns applies several columns to a copy of the rows in a fixed order and writes them
 * back only when none is refused. CheckBatchSubnets and CheckBatchRows judge the finished rows.
 * BatchRowCommand builds each row's command, and RecordRowOutcome folds the answer back into the
 * row.
 */
#include "netsetup/batch_allocation.h"

#include "discovery/device_facts.h"
#include "discovery/grid_sort.h"
#include "i18n/message_entries.h"
#include "net/ipv4.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace zeltra {

namespace {

// Each of the four values is printed as a decimal number; the buffer holds four int values of any
// sign with their dots.
std::string OctetText(const Octets& o) {
    char text[48];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>(o[0]), static_cast<unsigned>(o[1]),
                  static_cast<unsigned>(o[2]), static_cast<unsigned>(o[3]));
    return text;
}

bool IsParsedAddress(const std::string& text) {
    return IsValidIPv4(text.c_str());
}

std::string CurrentIp(const BatchRow& row) {
    return std::string(FieldText(row.device.ip));
}

// The address a row's command carries: its planned one when that is an address, else its current one.
std::string SentAddress(const BatchRow& row) {
    return !row.allocation.empty() && IsParsedAddress(row.allocation) ? row.allocation : CurrentIp(row);
}

// The caller decides allocationColumn once for the whole batch, through UsesAllocationColumn, so
// every row is judged by the same column.
std::string JudgedAddress(const BatchRow& row, bool allocationColumn) {
    return allocationColumn ? row.allocation : CurrentIp(row);
}

// Every ending of every taken line: a candidate is taken when some line ends with it, the way a search
// for the candidate and its line end in the list's text finds it.
std::unordered_set<std::string> TakenEndings(const std::vector<std::string>& taken) {
    std::unordered_set<std::string> endings;
    for (const std::string& line : taken)
        for (std::size_t start = 0; start < line.size(); ++start)
            endings.insert(line.substr(start));
    return endings;
}

void AssignIp(std::vector<BatchRow>& rows, const std::optional<Octets>& start,
              const std::vector<std::string>& taken) {
    // With no start value, the first row's current address supplies the first three parts and the
    // fourth starts at 1.
    if (rows.empty())
        return;
    unsigned c = 0;
    unsigned d = 1;
    unsigned a = 0;
    unsigned b = 0;
    if (start) {
        a = static_cast<unsigned>((*start)[0]);
        b = static_cast<unsigned>((*start)[1]);
        c = static_cast<unsigned>((*start)[2]);
        d = static_cast<unsigned>((*start)[3]);
    } else {
        const DottedQuad first = SplitDottedQuad(CurrentIp(rows.front()), kBatchPartWidth);
        a = static_cast<unsigned>(first.values[0]);
        b = static_cast<unsigned>(first.values[1]);
        c = static_cast<unsigned>(first.values[2]);
    }
    const std::unordered_set<std::string> endings = TakenEndings(taken);
    std::size_t next = 0;
    for (; c <= 255 && next < rows.size(); d = d >= 255 ? (++c, 1u) : d + 1) {
        const std::string candidate =
            OctetText({static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d)});
        // The edge test uses the netmask of the row about to be filled. A skipped candidate leaves
        // next in place, so no row is passed over.
        if (endings.contains(candidate) || IsSubnetEdgeAddress(candidate, rows[next].netmask))
            continue;
        rows[next++].allocation = candidate;
    }
}

std::optional<std::string> AssignGateway(std::vector<BatchRow>& rows, const Octets& gw) {
    // Every row is checked before any is changed: one misfit refuses the whole column and the
    // message names that row's address, the gateway and its netmask.
    const bool allocation = UsesAllocationColumn(rows);
    for (const BatchRow& row : rows) {
        const std::string address = JudgedAddress(row, allocation);
        const Octets ip = SplitDottedQuad(address, kBatchPartWidth).values;
        const Octets mask = SplitDottedQuad(row.netmask, kBatchPartWidth).values;
        for (std::size_t k = 0; k < 4; ++k)
            if ((ip[k] & mask[k]) != (mask[k] & gw[k]))
                return Text(MessageEntry::InvalidGateway) + " \n[" + address + " - " + OctetText(gw) + " - " +
                       row.netmask + "]";
    }
    for (BatchRow& row : rows)
        row.gateway = OctetText(gw);
    return std::nullopt;
}

std::optional<std::string> AssignNetmask(std::vector<BatchRow>& rows, const Octets& mask) {
    const bool allocation = UsesAllocationColumn(rows);
    for (const BatchRow& row : rows) {
        const std::string address = JudgedAddress(row, allocation);
        const Octets ip = SplitDottedQuad(address, kBatchPartWidth).values;
        const Octets gw = SplitDottedQuad(row.gateway, kBatchPartWidth).values;
        // Judged by the row's current gateway. When the current addresses are judged, their first
        // three parts must also equal the gateway's, whatever the mask.
        bool fits = IsValidNetmask(mask);
        if (!allocation)
            fits = fits && std::equal(ip.begin(), ip.begin() + 3, gw.begin());
        for (std::size_t k = 0; k < 4; ++k)
            fits = fits && (ip[k] & mask[k]) == (gw[k] & mask[k]);
        if (!fits)
            return Text(MessageEntry::InvalidNetmask) + " \n[" + address + " - " + row.gateway + " - " +
                   OctetText(mask) + "]";
    }
    for (BatchRow& row : rows)
        row.netmask = OctetText(mask);
    return std::nullopt;
}

std::optional<std::string> AssignDns(std::vector<BatchRow>& rows, const Octets& dns) {
    // The all-ones value is the only DNS address refused; any other four parts in range are taken.
    if (dns == Octets{255, 255, 255, 255})
        return Text(MessageEntry::InvalidDns) + " \n[" + OctetText(dns) + "]";
    for (BatchRow& row : rows)
        row.dns = OctetText(dns);
    return std::nullopt;
}

} // namespace

BatchRow BatchRowFor(const tComUnitInfo& device) {
    // The allocation column and the planned address start empty; the other text fields are copied
    // from the device.
    BatchRow row;
    row.device = device;
    row.gateway = std::string(FieldText(device.gateway));
    row.netmask = std::string(FieldText(device.netmask));
    row.dns = std::string(FieldText(device.dns));
    row.idpw = std::string(FieldText(device.idpw));
    return row;
}

bool IpTextLess(const std::string& a, const std::string& b) {
    return IpKey(a) < IpKey(b);
}

std::vector<std::string> TakenAddresses(const DeviceList& devices) {
    std::vector<std::string> taken;
    taken.reserve(devices.size());
    for (const tComUnitInfo& device : devices)
        taken.emplace_back(FieldText(device.ip));
    // The stable sort keeps addresses with equal keys in the device list's order.
    std::stable_sort(taken.begin(), taken.end(), IpTextLess);
    return taken;
}

std::optional<Octets> ReadStartValue(const std::array<std::string, 4>& boxes) {
    Octets octets{};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string& box = boxes[k];
        // Each box must hold one to three digits, so stoi cannot throw or overflow; "007" reads as
        // 7. A value above 255, an empty box or any other character fails the whole start value.
        if (box.empty() || box.size() > 3 ||
            !std::all_of(box.begin(), box.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return std::nullopt;
        octets[k] = std::stoi(box);
        if (octets[k] > 255)
            return std::nullopt;
    }
    return octets;
}

std::optional<std::string> Assign(std::vector<BatchRow>& rows, AssignColumn column,
                                  const std::array<std::string, 4>& boxes,
                                  const std::vector<std::string>& taken) {
    const std::optional<Octets> start = ReadStartValue(boxes);
    switch (column) {
    // The IP range needs no valid start value: without one it starts at .1 in the first row's
    // subnet.
    case AssignColumn::Ip:
        AssignIp(rows, start, taken);
        return std::nullopt;
    case AssignColumn::Gateway:
        // Boxes that do not read as four numbers give the column's refusal text alone, with no
        // address details.
        return start ? AssignGateway(rows, *start) : std::optional(Text(MessageEntry::InvalidGateway));
    case AssignColumn::Netmask:
        return start ? AssignNetmask(rows, *start) : std::optional(Text(MessageEntry::InvalidNetmask));
    case AssignColumn::Dns:
        return start ? AssignDns(rows, *start) : std::optional(Text(MessageEntry::InvalidDns));
    }
    return std::nullopt;
}

std::optional<std::string> AssignColumns(std::vector<BatchRow>& rows, const std::vector<ColumnStart>& given,
                                         const std::vector<std::string>& taken) {
    // All work is done on a copy, so a refusal anywhere leaves the caller's rows as they were.
    std::vector<BatchRow> filled = rows;
    // The plain values first: the range and the judgements below read them.
    for (const ColumnStart& start : given) {
        const std::optional<Octets> value = ReadStartValue(start.boxes);
        if (!value)
            continue; // Assign below refuses it, or starts the range at row 1's address
        // Gateway and netmask values are written into every row before any judging, so the range's
        // edge test and the later checks see the new mask and gateway rather than the old ones.
        for (BatchRow& row : filled) {
            if (start.column == AssignColumn::Gateway)
                row.gateway = OctetText(*value);
            else if (start.column == AssignColumn::Netmask)
                row.netmask = OctetText(*value);
        }
    }
    // Then each column as Assign fills and judges it, the range before what is judged against it.
    for (const AssignColumn column :
         {AssignColumn::Ip, AssignColumn::Gateway, AssignColumn::Netmask, AssignColumn::Dns})
        for (const ColumnStart& start : given)
            if (start.column == column)
                if (auto refusal = Assign(filled, column, start.boxes, taken))
                    return refusal;
    // Reached only when no column was refused; a column named twice in given was applied twice, in
    // the order given.
    rows = std::move(filled);
    return std::nullopt;
}

bool UsesAllocationColumn(const std::vector<BatchRow>& rows) {
    // Only the first row decides. Once AssignIp has filled any row, the first one holds an
    // address, so the planned column is judged for all rows.
    return !rows.empty() && !rows.front().allocation.empty() && IsParsedAddress(rows.front().allocation);
}

std::optional<std::string> CheckBatchSubnets(const std::vector<BatchRow>& rows) {
    const bool allocation = UsesAllocationColumn(rows);
    for (const BatchRow& row : rows) {
        const std::string address = JudgedAddress(row, allocation);
        const Octets ip = SplitDottedQuad(address, kBatchPartWidth).values;
        const Octets gw = SplitDottedQuad(row.gateway, kBatchPartWidth).values;
        const Octets mask = SplitDottedQuad(row.netmask, kBatchPartWidth).values;
        // An edge address of the row's subnet, or any part that differs from the gateway under the
        // mask, refuses the batch and names the first such row.
        bool fits = !IsSubnetEdgeAddress(address, row.netmask);
        for (std::size_t k = 0; k < 4; ++k)
            fits = fits && (ip[k] & mask[k]) == (gw[k] & mask[k]);
        if (!fits)
            return Text(ItemStringEntry::Invalid) + " " + Text(ItemStringEntry::BatchNetworkSetup) + " \n[" +
                   address + " - " + row.gateway + " - " + row.netmask + "]";
    }
    return std::nullopt;
}

std::optional<std::string> CheckBatchRows(const std::vector<BatchRow>& rows, const DeviceList& devices) {
    for (const BatchRow& row : rows) {
        // Blank fields are reported before any address conflict, in the order of the rows.
        if (row.gateway.empty() || row.netmask.empty() || row.dns.empty())
            return Text(MessageEntry::BlanksToFill);
        // A row whose planned address is its current one cannot conflict with itself, so the
        // device list is not searched for it.
        if (row.allocation == CurrentIp(row))
            continue;
        for (const tComUnitInfo& device : devices)
            if (FieldText(device.ip) == row.allocation)
                return Text(MessageEntry::IpAddressConflictCheck);
    }
    return std::nullopt;
}

int CountCredentialedRows(const std::vector<BatchRow>& rows) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                          [](const BatchRow& row) { return WantsCredentials(row.idpw); }));
}

void SetRowCredentials(std::vector<BatchRow>& rows, std::string_view user, std::string_view password) {
    // Every row gets the same pair, joined by a colon.
    for (BatchRow& row : rows)
        row.idpw = std::string(user) + ":" + std::string(password);
}

tComUnitInfo BatchRowCommand(const BatchRow& row, std::string_view keyword) {
    const tComUnitInfo& d = row.device;
    tComUnitInfo command{};
    // The keyword travels in the note field; the address sent is the planned one when it parses,
    // else the current one.
    CopyText(command.note, keyword);
    CopyText(command.model, FieldText(d.model));
    CopyText(command.proj, FieldText(d.proj));
    CopyText(command.name, FieldText(d.name));
    CopyText(command.ip, SentAddress(row));
    CopyText(command.trigger_port, FieldText(d.trigger_port));
    CopyText(command.netmask, row.netmask);
    CopyText(command.gateway, row.gateway);
    CopyText(command.dns, row.dns);
    CopyText(command.mac, FieldText(d.mac));
    CopyText(command.dev, FieldText(d.dev));
    CopyText(command.vendor, FieldText(d.vendor));
    // A row never signed in for carries no credentials: its device wants none.
    CopyText(command.idpw, row.idpw.find(':') == std::string::npos ? std::string(":") : row.idpw);
    return command;
}

std::string BatchRowStatus(SetNetworkOutcome outcome) {
    switch (outcome) {
    case SetNetworkOutcome::SendFailed:
        return Text(ItemStringEntry::AllocationFailed);
    case SetNetworkOutcome::CredentialsRefused:
        return Text(MessageEntry::UsernameOrPasswordError);
    case SetNetworkOutcome::CommandRefused:
        return Text(ItemStringEntry::CommandError);
    case SetNetworkOutcome::Sent:
        break;
    }
    // Sent, and any value not listed above, gives the success text.
    return Text(ItemStringEntry::AllocatedSuccessfully);
}

void RecordRowOutcome(BatchRow& row, std::string_view keyword, SetNetworkOutcome outcome) {
    // The address must be read before the status text replaces allocation, since SentAddress reads
    // that field.
    const std::string sent = SentAddress(row);
    row.allocation = BatchRowStatus(outcome);
    row.plannedAddress.clear();
    // A DHCP command carries the current address; where the device goes is the server's to say.
    if (keyword != "static" || sent == CurrentIp(row))
        return;
    // A successful static change moves the device to the new address. A failed one keeps the
    // attempted address in plannedAddress and leaves the device where it was.
    if (outcome == SetNetworkOutcome::Sent)
        CopyText(row.device.ip, sent);
    else
        row.plannedAddress = sent;
}

std::string AddressAfter(const BatchRow& row, std::string_view keyword, SetNetworkOutcome outcome) {
    // Any keyword other than "static" is treated as DHCP.
    return AddressAfterSetNetwork(CurrentIp(row), SentAddress(row), keyword != "static", outcome);
}

std::string ApiRowStatus(std::string_view result, std::string_view number) {
    std::string status(result);
    // For example, result "OK" with number "3" gives "OK - [3]"; an empty number gives the result
    // alone.
    if (!number.empty())
        status += " - [" + std::string(number) + "]";
    return status;
}

} // namespace zeltra
