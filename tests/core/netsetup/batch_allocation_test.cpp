// The batch dialog's rules: the range Assign hands out, the column checks and the checks of "OK".

#include "netsetup/batch_allocation.h"
#include "netsetup/batch_grid.h"
#include "sample_device.h"
#include "util/fixed_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zeltra {
namespace {

tComUnitInfo Device(const char* ip, const char* mac, const char* netmask = "255.255.255.0",
                    const char* gateway = "192.168.0.1") {
    return DeviceRecord(
        {.ip = ip, .netmask = netmask, .gateway = gateway, .dns = "8.8.8.8", .mac = mac, .idpw = "0"});
}

// Row i sits at 192.168.7.(100+i) under the given netmask, so the first row's first three octets
// are 192.168.7, the fallback prefix of an empty start.
std::vector<BatchRow> Rows(std::size_t count, const char* netmask = "255.255.255.0") {
    std::vector<BatchRow> rows;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string ip = "192.168.7." + std::to_string(100 + i);
        const std::string mac = "00:11:22:33:44:" + std::to_string(10 + i);
        rows.push_back(BatchRowFor(Device(ip.c_str(), mac.c_str(), netmask)));
    }
    return rows;
}

std::vector<std::string> Allocations(const std::vector<BatchRow>& rows) {
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const BatchRow& row : rows)
        out.push_back(row.allocation);
    return out;
}

TEST(AssignIp, RangesAsATable) {
    const struct {
        const char* name;
        std::array<std::string, 4> start;
        const char* netmask;
        std::vector<std::string> taken;
        std::size_t rows;
        std::vector<std::string> expected;
    } cases[] = {
        {"wraps past 255 to .1 of the next third octet under /16",
         {"192", "168", "0", "254"},
         "255.255.0.0",
         {},
         3,
         {"192.168.0.254", "192.168.0.255", "192.168.1.1"}},
        {"skips the broadcast and network address under /24",
         {"192", "168", "0", "254"},
         "255.255.255.0",
         {},
         3,
         {"192.168.0.254", "192.168.1.1", "192.168.1.2"}},
        {"skips taken ones, also as the end of a longer taken line",
         {"10", "0", "0", "4"},
         "255.0.0.0",
         {"10.0.0.4", "110.0.0.5"},
         2,
         {"10.0.0.6", "10.0.0.7"}},
        {"empty start: row 1's first three octets and .1",
         {"", "", "", ""},
         "255.255.255.0",
         {"192.168.7.1"},
         2,
         {"192.168.7.2", "192.168.7.3"}},
        {"a start octet above 255 counts as no start",
         {"10", "0", "0", "256"},
         "255.255.255.0",
         {},
         1,
         {"192.168.7.1"}},
        {"a start of .0 under /24 is the network: skipped",
         {"10", "1", "2", "0"},
         "255.255.255.0",
         {},
         1,
         {"10.1.2.1"}},
        {"candidates run out at the end of the third octet",
         {"10", "1", "255", "254"},
         "255.0.0.0",
         {},
         3,
         {"10.1.255.254", "10.1.255.255", ""}},
    };
    // Rows are made per case with its netmask, because the skipping of network and broadcast
    // addresses follows the rows' netmask. Every case expects no refusal.
    for (const auto& c : cases) {
        std::vector<BatchRow> rows = Rows(c.rows, c.netmask);
        EXPECT_EQ(Assign(rows, AssignColumn::Ip, c.start, c.taken), std::nullopt) << c.name;
        EXPECT_EQ(Allocations(rows), c.expected) << c.name;
    }
}

// TakenAddresses holds the rows' own addresses, so the fallback .1 and the next .2 are passed
// over, and the rows get .3 and .4.
TEST(AssignIp, TheRowsOwnAddressesAreTaken) {
    DeviceList devices;
    devices.append(Device("192.168.7.1", "a"));
    devices.append(Device("192.168.7.2", "b"));
    std::vector<BatchRow> rows{BatchRowFor(Device("192.168.7.1", "a")),
                               BatchRowFor(Device("192.168.7.2", "b"))};
    Assign(rows, AssignColumn::Ip, {"", "", "", ""}, TakenAddresses(devices));
    EXPECT_EQ(Allocations(rows), (std::vector<std::string>{"192.168.7.3", "192.168.7.4"}));
}

// On success the start is written to the column of every row. On a refusal the message comes back
// and each row keeps its old value. A refusal that has a whole address names the first row's
// address, gateway and netmask with the refused value in its place, or for DNS the refused value
// alone. An empty octet, an octet above 255 or a letter gives the plain message without brackets.
TEST(AssignColumns, RefusalsWriteNothing) {
    const struct {
        const char* name;
        AssignColumn column;
        std::array<std::string, 4> start;
        std::optional<std::string> refusal;
        // A pointer to the checked member, so one loop can read the gateway, netmask or DNS
        // column.
        std::string BatchRow::*field;
        const char* written;
    } cases[] = {
        {"gateway in every row's subnet",
         AssignColumn::Gateway,
         {"192", "168", "7", "254"},
         std::nullopt,
         &BatchRow::gateway,
         "192.168.7.254"},
        {"gateway outside",
         AssignColumn::Gateway,
         {"10", "0", "0", "1"},
         "Invalid Gateway. \n[192.168.7.100 - 10.0.0.1 - 255.255.255.0]",
         &BatchRow::gateway,
         "192.168.7.1"},
        {"gateway without a start",
         AssignColumn::Gateway,
         {"", "0", "0", "1"},
         "Invalid Gateway.",
         &BatchRow::gateway,
         "192.168.7.1"},
        {"netmask of a good shape",
         AssignColumn::Netmask,
         {"255", "255", "0", "0"},
         std::nullopt,
         &BatchRow::netmask,
         "255.255.0.0"},
        {"netmask of a bad shape",
         AssignColumn::Netmask,
         {"255", "0", "255", "0"},
         "Invalid Netmask. \n[192.168.7.100 - 192.168.7.1 - 255.0.255.0]",
         &BatchRow::netmask,
         "255.255.255.0"},
        {"netmask above 255",
         AssignColumn::Netmask,
         {"255", "255", "256", "0"},
         "Invalid Netmask.",
         &BatchRow::netmask,
         "255.255.255.0"},
        {"dns", AssignColumn::Dns, {"1", "1", "1", "1"}, std::nullopt, &BatchRow::dns, "1.1.1.1"},
        {"dns all ones",
         AssignColumn::Dns,
         {"255", "255", "255", "255"},
         "Invalid DNS. \n[255.255.255.255]",
         &BatchRow::dns,
         "8.8.8.8"},
        {"dns with a letter",
         AssignColumn::Dns,
         {"8", "8", "8", "x"},
         "Invalid DNS.",
         &BatchRow::dns,
         "8.8.8.8"},
    };
    for (const auto& c : cases) {
        std::vector<BatchRow> rows;
        for (const char* ip : {"192.168.7.100", "192.168.7.101"})
            rows.push_back(BatchRowFor(Device(ip, "m", "255.255.255.0", "192.168.7.1")));
        EXPECT_EQ(Assign(rows, c.column, c.start, {}), c.refusal) << c.name;
        for (const BatchRow& row : rows)
            EXPECT_EQ(row.*c.field, c.written) << c.name;
    }
}

TEST(AssignColumns, EveryColumnIsFilledBeforeAnyIsJudged) {
    using Starts = std::vector<ColumnStart>;
    const ColumnStart wideMask{AssignColumn::Netmask, {"255", "255", "0", "0"}};
    const struct {
        const char* name;
        Starts given;
        std::optional<std::string> refusal;
        std::vector<std::string> allocations;
        const char* gateway;
        const char* netmask;
    } cases[] = {
        {"a gateway only the new netmask admits",
         {{AssignColumn::Ip, {"10", "77", "4", "10"}},
          {AssignColumn::Gateway, {"10", "77", "0", "1"}},
          wideMask},
         std::nullopt,
         {"10.77.4.10", "10.77.4.11"},
         "10.77.0.1",
         "255.255.0.0"},
        {"the range skips by the new netmask: .255 is a host under /16",
         {{AssignColumn::Ip, {"10", "77", "3", "255"}}, wideMask},
         std::nullopt,
         {"10.77.3.255", "10.77.4.1"},
         "10.77.3.1",
         "255.255.0.0"},
        {"a gateway not even the new netmask admits",
         {{AssignColumn::Ip, {"10", "77", "4", "10"}},
          {AssignColumn::Gateway, {"10", "78", "0", "1"}},
          wideMask},
         "Invalid Gateway. \n[10.77.4.10 - 10.78.0.1 - 255.255.0.0]",
         {"", ""},
         "10.77.3.1",
         "255.255.255.0"},
        {"a netmask of a bad shape",
         {{AssignColumn::Ip, {"10", "77", "3", "20"}}, {AssignColumn::Netmask, {"255", "0", "255", "0"}}},
         "Invalid Netmask. \n[10.77.3.20 - 10.77.3.1 - 255.0.255.0]",
         {"", ""},
         "10.77.3.1",
         "255.255.255.0"},
    };
    for (const auto& c : cases) {
        std::vector<BatchRow> rows;
        for (const char* ip : {"10.77.3.100", "10.77.3.101"})
            rows.push_back(BatchRowFor(Device(ip, "m", "255.255.255.0", "10.77.3.1")));
        EXPECT_EQ(AssignColumns(rows, c.given, {}), c.refusal) << c.name;
        EXPECT_EQ(Allocations(rows), c.allocations) << c.name;
        for (const BatchRow& row : rows) {
            EXPECT_EQ(row.gateway, c.gateway) << c.name;
            EXPECT_EQ(row.netmask, c.netmask) << c.name;
        }
    }
}

TEST(BatchChecks, SubnetsBlanksAndConflicts) {
    DeviceList devices;
    devices.append(Device("192.168.0.10", "a"));
    devices.append(Device("192.168.0.11", "b"));
    devices.append(Device("192.168.0.12", "other"));

    std::vector<BatchRow> rows{BatchRowFor(Device("192.168.0.10", "a")),
                               BatchRowFor(Device("192.168.0.11", "b"))};
    EXPECT_EQ(CheckBatchSubnets(rows), std::nullopt);
    // An empty allocation is judged as the row's own address, which is in its subnet and is no
    // conflict.
    EXPECT_EQ(CheckBatchRows(rows, devices), std::nullopt) << "empty allocations keep the own address";

    rows[0].allocation = "192.168.0.10"; // its own address: no conflict
    rows[1].allocation = "192.168.0.12";
    EXPECT_EQ(CheckBatchRows(rows, devices), "Has IP address conflict, please check.");

    rows[1].allocation = "192.168.0.255";
    // Under /24, .255 is the broadcast. The message names the allocation, gateway and netmask of
    // the failing row.
    EXPECT_EQ(CheckBatchSubnets(rows),
              "Invalid Batch Network Setup \n[192.168.0.255 - 192.168.0.1 - 255.255.255.0]");
    rows[1].netmask = "255.255.0.0";
    EXPECT_EQ(CheckBatchSubnets(rows), std::nullopt) << "a host address under /16";

    rows[1].gateway = "10.0.0.1";
    // The address is now a host under /16, so the gateway outside that subnet alone causes the
    // refusal.
    EXPECT_EQ(CheckBatchSubnets(rows),
              "Invalid Batch Network Setup \n[192.168.0.255 - 10.0.0.1 - 255.255.0.0]");

    rows[1].dns.clear();
    // No allocation clashes any more, so the blank DNS is what CheckBatchRows reports.
    EXPECT_EQ(CheckBatchRows(rows, devices),
              "Please check to see if there are still blanks need to be filled.");
}

// An allocation that is not an address leaves the command on the device's own address. Without
// credentials, idpw is a lone ":", and the keyword goes into note. SetRowCredentials joins user
// and password as "Admin:pw", and a valid allocation replaces the command's address.
TEST(BatchCommand, AddressCredentialsAndStatus) {
    BatchRow row = BatchRowFor(Device("192.168.0.10", "00:aa"));
    row.allocation = "not an address";
    tComUnitInfo command = BatchRowCommand(row, "static");
    EXPECT_EQ(FieldText(command.ip), "192.168.0.10");
    EXPECT_EQ(FieldText(command.idpw), ":");
    EXPECT_EQ(FieldText(command.note), "static");

    std::vector<BatchRow> rows{row};
    rows[0].idpw = "1";
    EXPECT_EQ(CountCredentialedRows(rows), 1);
    rows[0].allocation = "192.168.0.20";
    SetRowCredentials(rows, "Admin", "pw");
    command = BatchRowCommand(rows[0], "dhcp");
    EXPECT_EQ(FieldText(command.ip), "192.168.0.20");
    EXPECT_EQ(FieldText(command.idpw), "Admin:pw");
    EXPECT_EQ(FieldText(command.mac), "00:aa");

    EXPECT_EQ(BatchRowStatus(SetNetworkOutcome::Sent), "Successfully allocated.");
    EXPECT_EQ(BatchRowStatus(SetNetworkOutcome::CredentialsRefused), "Username or password Error.");
    EXPECT_EQ(BatchRowStatus(SetNetworkOutcome::CommandRefused), "Command Error.");
    EXPECT_EQ(BatchRowStatus(SetNetworkOutcome::SendFailed), "Failed to be allocated.");
}

// After a Sent static run, the device takes the planned address and plannedAddress is cleared.
// After a failure, the device keeps its address and plannedAddress holds the plan, if there was
// one. A dhcp run keeps the old address. In every case the allocation column ends up holding the
// status text.
TEST(RecordRowOutcome, StatusAndTheAddressTheDeviceHasNow) {
    const struct {
        const char* keyword;
        const char* planned; // the allocation column before the run
        SetNetworkOutcome outcome;
        const char* ip; // the row's address afterwards
        const char* plannedAddress;
        const char* status;
    } cases[] = {
        {"static", "192.168.0.20", SetNetworkOutcome::Sent, "192.168.0.20", "", "Successfully allocated."},
        {"static", "192.168.0.20", SetNetworkOutcome::CredentialsRefused, "192.168.0.10", "192.168.0.20",
         "Username or password Error."},
        {"static", "192.168.0.20", SetNetworkOutcome::SendFailed, "192.168.0.10", "192.168.0.20",
         "Failed to be allocated."},
        {"static", "", SetNetworkOutcome::CommandRefused, "192.168.0.10", "", "Command Error."},
        {"dhcp", "", SetNetworkOutcome::Sent, "192.168.0.10", "", "Successfully allocated."},
    };
    for (const auto& c : cases) {
        BatchRow row = BatchRowFor(Device("192.168.0.10", "00:aa"));
        row.allocation = c.planned;
        RecordRowOutcome(row, c.keyword, c.outcome);
        EXPECT_EQ(FieldText(row.device.ip), c.ip) << c.keyword << " " << c.status;
        EXPECT_EQ(row.plannedAddress, c.plannedAddress) << c.keyword << " " << c.status;
        EXPECT_EQ(row.allocation, c.status);
    }
    // The code is added as " - [code]" only when it is not empty.
    EXPECT_EQ(ApiRowStatus("Send API Cmd OK", "7"), "Send API Cmd OK - [7]");
    EXPECT_EQ(ApiRowStatus("Unauthorized", ""), "Unauthorized");
}

TEST(IpTextLess, NumericOrder) {
    DeviceList devices;
    for (const char* ip : {"10.0.0.10", "10.0.0.9", "9.255.255.255", "junk"})
        devices.append(Device(ip, ip));
    EXPECT_EQ(TakenAddresses(devices),
              (std::vector<std::string>{"junk", "9.255.255.255", "10.0.0.9", "10.0.0.10"}));
}

TEST(SortBatchRows, AddressColumnsNumericallyOthersByText) {
    std::vector<BatchRow> rows;
    for (const char* ip : {"10.0.0.10", "10.0.0.9", "10.0.0.100"})
        rows.push_back(BatchRowFor(Device(ip, ip)));
    rows[0].device.model[0] = 'b';
    rows[1].device.model[0] = 'C';
    rows[2].device.model[0] = 'a';
    auto column = [&rows](int c) {
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < rows.size(); ++i)
            cells.push_back(BatchCell(rows[i], i, c));
        return cells;
    };
    // The No column comes from each row's position, so after sorting it still reads 1, 2, 3.
    SortBatchRows(rows, kBatchIp, false);
    EXPECT_EQ(column(kBatchIp), (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "10.0.0.100"}));
    EXPECT_EQ(column(kBatchNo), (std::vector<std::string>{"1", "2", "3"}));
    SortBatchRows(rows, kBatchIp, true);
    EXPECT_EQ(column(kBatchIp), (std::vector<std::string>{"10.0.0.100", "10.0.0.10", "10.0.0.9"}));
    // The models are b, C and a. Sorting ignores letter case and gives a, b, C, so the rows read
    // .100, .10, .9. Plain character order would put C first.
    SortBatchRows(rows, kBatchModel, false);
    EXPECT_EQ(column(kBatchIp), (std::vector<std::string>{"10.0.0.100", "10.0.0.10", "10.0.0.9"}));
    // The MAC column shows an address because Device was given the address as its MAC.
    EXPECT_EQ(BatchCell(rows[0], 0, kBatchMac), "10.0.0.100");
    EXPECT_EQ(BatchCell(rows[0], 0, kBatchIdpw), "0");
}

} // namespace
} // namespace zeltra
