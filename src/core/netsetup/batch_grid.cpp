/*
 * Renders a BatchRow as the batch grid's cell texts and sorts the rows when a header is clicked.
 * BatchCell maps a column index either to one of the row's editable strings or to a fixed field of
 * the discovered device. SortBatchRows uses BatchCell to build each row's key, moves the rows out
 * into keyed pairs, sorts those pairs, and moves the rows back in their new order.
 */
#include "netsetup/batch_grid.h"

#include "discovery/grid_sort.h"
#include "util/ascii_key.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <utility>

namespace zeltra {

namespace {

// This relies on the enum order: IP, allocation, gateway, netmask and DNS are consecutive, so one
// range test covers all five address columns.
bool IsAddressColumn(int column) {
    return column >= kBatchIp && column <= kBatchDns;
}

} // namespace

std::string BatchCell(const BatchRow& row, std::size_t position, int column) {
    const tComUnitInfo& d = row.device;
    switch (column) {
    case kBatchNo:
        // The number shown is the 0-based position plus one, so position 0 shows "1"; the row
        // itself stores no number.
        return std::to_string(position + 1);
    case kBatchModel:
        return std::string(FieldText(d.model));
    case kBatchIp:
        return std::string(FieldText(d.ip));
    case kBatchAllocation:
        return row.allocation;
    case kBatchGateway:
        return row.gateway;
    case kBatchNetmask:
        return row.netmask;
    case kBatchDns:
        return row.dns;
    case kBatchProj:
        return std::string(FieldText(d.proj));
    case kBatchName:
        return std::string(FieldText(d.name));
    case kBatchPort:
        return std::string(FieldText(d.trigger_port));
    case kBatchDiscoveredNetmask:
        return std::string(FieldText(d.netmask));
    case kBatchMac:
        return std::string(FieldText(d.mac));
    case kBatchDev:
        return std::string(FieldText(d.dev));
    case kBatchVendor:
        return std::string(FieldText(d.vendor));
    case kBatchIdpw:
        return row.idpw;
    // No column outside the enum is ever requested by SortBatchRows, because it bounds the column
    // and the loop before calling.
    default:
        return {};
    }
}

void SortBatchRows(std::vector<BatchRow>& rows, int column, bool descending) {
    if (rows.size() < 2 || column < 0 || column >= kBatchColumns)
        return;
    // The key of each row, computed once: the cell, then the whole row for the text order.
    std::vector<std::pair<std::pair<std::string, std::string>, BatchRow>> keyed;
    keyed.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The whole-row text begins with the No. cell of the row's position before the sort, so
        // ties fall to that position as text: row 10 ("10\n…") sorts before row 2 ("2\n…").
        std::string whole;
        for (int c = 0; c < kBatchColumns; ++c)
            whole += BatchCell(rows[i], i, c) + '\n';
        // Both keys are evaluated before emplace_back moves the row, since std::move only casts;
        // rows[i] stays moved-from until it is restored below.
        keyed.emplace_back(std::pair{BatchCell(rows[i], i, column), AsciiLowerText(whole)},
                           std::move(rows[i]));
    }
    const bool address = IsAddressColumn(column);
    // With a stable sort, rows whose addresses compare equal keep their previous order; text keys
    // are unique in practice because the whole row includes the position.
    std::stable_sort(keyed.begin(), keyed.end(), [address](const auto& a, const auto& b) {
        if (address)
            return IpTextLess(a.first.first, b.first.first);
        return std::make_pair(AsciiLowerText(a.first.first), a.first.second) <
               std::make_pair(AsciiLowerText(b.first.first), b.first.second);
    });
    // Descending reverses the whole ascending result, so equal addresses also come out in reverse
    // order.
    if (descending)
        std::reverse(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = std::move(keyed[i].second);
}

} // namespace zeltra
