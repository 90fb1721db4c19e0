/*
 * Orders grid rows by one column without moving them during the sort. GridRowOrder stable-sorts a
 * vector of row indices, by IpKey or PortKey for the IP and port columns and by a lowercased pair
 * of cell and whole row otherwise. It then reverses the vector for descending. SortGridRows moves
 * the rows into that order. GridRowFor builds a row from a record, and GridColumnTitles builds the
 * localized headings in the order of kColumnTitles.
 */
#include "discovery/grid_sort.h"

#include "i18n/message_entries.h"
#include "util/ascii_key.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <utility>

namespace zeltra {

namespace {

unsigned long PortKey(const std::string& text) {
    unsigned long value = 0;
    // Text with no leading digits leaves value at 0, so such ports sort first in ascending order.
    // A text like "8080/tcp" reads as 8080.
    std::sscanf(text.c_str(), "%10lu", &value);
    return value;
}

// The cell first, then the whole row as tie-break. Kept as two parts so that a cell sorts before its
// own extensions ("Alpha" before "Alpha2") whatever characters the separator would compare against.
std::pair<std::string, std::string> TextKey(const GridRow& row, int column) {
    std::string whole;
    for (int i = 0; i < kGridColumns; ++i) {
        if (i > 0)
            whole += '\n';
        whole += row[i];
    }
    // For example, cells "Alpha" and "Alpha2" compare as "alpha" < "alpha2" on the first part,
    // whatever follows in their rows.
    return {AsciiLowerText(row[column]), AsciiLowerText(whole)};
}

constexpr ItemStringEntry kColumnTitles[kGridColumns] = {
    ItemStringEntry::Model, ItemStringEntry::Project, ItemStringEntry::Name, ItemStringEntry::Ip,
    ItemStringEntry::Port,  ItemStringEntry::Netmask, ItemStringEntry::Mac,  ItemStringEntry::Firmware,
};

} // namespace

unsigned IpKey(const std::string& text) {
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    std::sscanf(text.c_str(), "%10u.%10u.%10u.%10u", &a, &b, &c, &d);
    return (a << 24) + (b << 16) + (c << 8) + d; // modulo 2^32 by unsigned arithmetic
}

GridRow GridColumnTitles() {
    GridRow titles;
    for (int column = 0; column < kGridColumns; ++column)
        titles[static_cast<std::size_t>(column)] = Text(kColumnTitles[column]);
    return titles;
}

GridRow GridRowFor(const tComUnitInfo& r) {
    return {std::string(FieldText(r.model)),        std::string(FieldText(r.proj)),
            std::string(FieldText(r.name)),         std::string(FieldText(r.ip)),
            std::string(FieldText(r.trigger_port)), std::string(FieldText(r.netmask)),
            std::string(FieldText(r.mac)),          std::string()};
}

std::vector<std::size_t> GridRowOrder(const std::vector<GridRow>& rows, int column, bool descending) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // An out-of-range column returns the identity order, and descending is not applied to it.
    if (column < 0 || column >= kGridColumns)
        return order;
    if (column == kColIp || column == kColPort) {
        std::stable_sort(order.begin(), order.end(), [&rows, column](std::size_t a, std::size_t b) {
            return column == kColIp ? IpKey(rows[a][column]) < IpKey(rows[b][column])
                                    : PortKey(rows[a][column]) < PortKey(rows[b][column]);
        });
    } else {
        // Keys are built once per row, not once per comparison.
        std::vector<std::pair<std::string, std::string>> keys;
        keys.reserve(rows.size());
        for (const GridRow& row : rows)
            keys.push_back(TextKey(row, column));
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    }
    if (descending)
        std::reverse(order.begin(), order.end());
    return order;
}

void SortGridRows(std::vector<GridRow>& rows, int column, bool descending) {
    const std::vector<std::size_t> order = GridRowOrder(rows, column, descending);
    std::vector<GridRow> sorted;
    sorted.reserve(rows.size());
    for (const std::size_t from : order)
        sorted.push_back(std::move(rows[from]));
    rows = std::move(sorted);
}

} // namespace zeltra
