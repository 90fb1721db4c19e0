// The three row-order rules of the device grid.

#include "discovery/grid_sort.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

// Every column the tests don't vary gets the same placeholder text, so rows differ only in model,
// address, port and name. A tie on the sorted column is then decided by those four fields.
GridRow Row(std::string model, std::string ip, std::string port = "80", std::string name = "n") {
    return {std::move(model), "p", std::move(name), std::move(ip), std::move(port), "255.0.0.0", "m", ""};
}

// Collects one column in the rows' current order, so a whole sorted order can be checked with a
// single comparison.
std::vector<std::string> Column(const std::vector<GridRow>& rows, int column) {
    std::vector<std::string> values;
    values.reserve(rows.size());
    for (const GridRow& row : rows)
        values.push_back(row[column]);
    return values;
}

TEST(GridSort, AddressesCompareNumerically) {
    std::vector<GridRow> rows = {Row("a", "10.0.0.10"), Row("b", "9.255.0.1"), Row("c", "10.0.0.9"),
                                 Row("d", "junk")};
    SortGridRows(rows, kColIp, false);
    EXPECT_EQ(Column(rows, kColIp), (std::vector<std::string>{"junk", "9.255.0.1", "10.0.0.9", "10.0.0.10"}));
    SortGridRows(rows, kColIp, true);
    EXPECT_EQ(Column(rows, kColIp).front(), "10.0.0.10");
}

TEST(GridSort, OversizedOctetsWrapModulo2To32) {
    // 1.0.0.256 is 1*2^24 + 256, which is above 1.0.1.0's value minus one: it sorts after 1.0.0.255.
    std::vector<GridRow> rows = {Row("a", "1.0.0.256"), Row("b", "1.0.0.255"), Row("c", "256.0.0.1")};
    SortGridRows(rows, kColIp, false);
    EXPECT_EQ(Column(rows, kColIp), (std::vector<std::string>{"256.0.0.1", "1.0.0.255", "1.0.0.256"}));
}

TEST(GridSort, PortsCompareNumerically) {
    std::vector<GridRow> rows = {Row("a", "1.1.1.1", "8080"), Row("b", "1.1.1.1", "80"),
                                 Row("c", "1.1.1.1", "")};
    // The empty port sorts ahead of every number.
    SortGridRows(rows, kColPort, false);
    EXPECT_EQ(Column(rows, kColPort), (std::vector<std::string>{"", "80", "8080"}));
}

TEST(GridSort, TextIgnoresCaseAndBreaksTiesByTheWholeRow) {
    std::vector<GridRow> rows = {Row("beta", "1.1.1.1"), Row("Alpha", "1.1.1.1", "80", "zz"),
                                 Row("alpha", "1.1.1.1", "80", "aa"), Row("ALPHA2", "1.1.1.1")};
    // "alpha" and "Alpha" are equal when case is ignored, so the rest of the row decides. Name
    // "aa" sorts before "zz", which puts "alpha" first. "ALPHA2" follows both because "alpha" is a
    // prefix of it.
    SortGridRows(rows, kColModel, false);
    EXPECT_EQ(Column(rows, kColModel), (std::vector<std::string>{"alpha", "Alpha", "ALPHA2", "beta"}));
    EXPECT_EQ(rows[0][kColName], "aa");
}

} // namespace
} // namespace zeltra
