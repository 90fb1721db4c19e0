// The warnings a listed device carries, worked out over the whole list.

#include "ip_literal.h"
#include "listing/device_warnings.h"
#include "sample_device.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zeltra {
namespace {

tComUnitInfo Record(const char* ip, const char* mac, const char* name = "cam") {
    return DeviceRecord({.name = name, .ip = ip, .mac = mac});
}

TEST(ListWarnings, EachRuleOnItsOwnAndTogether) {
    const std::vector<SearchedAdapter> adapters = {
        {Ip("192.168.1.10"), 0xFFFFFF00u}, {Ip("10.0.0.5"), 0xFFFFFF00u}, {Ip("10.9.9.9"), 0}};
    const struct {
        tComUnitInfo record;
        const char* heardOn;
        DeviceWarnings expected; // ip, mac, subnet
    } rows[] = {
        {Record("192.168.1.20", "02:00:00:00:00:01"), "192.168.1.10", {}},
        // Two devices on one address, the second heard on the other adapter, outside its subnet.
        {Record("192.168.1.21", "02:00:00:00:00:02"), "192.168.1.10", {true, false, false}},
        {Record("192.168.1.21", "02:00:00:00:00:03"), "10.0.0.5", {true, false, true}},
        // One MAC, written in other letters, claimed by two records that differ.
        {Record("10.0.0.30", "02:00:00:00:00:0d"), "10.0.0.5", {false, true, false}},
        {Record("10.0.0.31", "02:00:00:00:00:0D"), "10.0.0.5", {false, true, false}},
        // A relayed device: no adapter of this computer, so no subnet to be outside of.
        {Record("172.16.0.9", "02:00:00:00:00:0e"), "", {}},
        // An adapter whose mask the system did not tell judges no subnet.
        {Record("172.16.0.10", "02:00:00:00:00:0f"), "10.9.9.9", {}},
        // The search dropped a copy of this one with other fields.
        {Record("10.0.0.40", "02:00:00:00:00:10"), "10.0.0.5", {false, true, false}},
        // A device heard twice with the same fields is one record and no conflict.
        {Record("10.0.0.41", ""), "10.0.0.5", {}},
        {Record("10.0.0.42", ""), "10.0.0.5", {}},
        // UPnP records: the mark in their MAC field is no MAC that two devices could share.
        {Record("10.0.0.50", "NULL"), "", {}},
        {Record("10.0.0.51", "NULL"), "", {}},
    };
    DeviceList devices;
    std::vector<const tComUnitInfo*> listed;
    for (const auto& row : rows)
        listed.push_back(
            &devices.append(row.record, *row.heardOn ? std::optional(Ip(row.heardOn)) : std::nullopt));
    devices.noteDisputedMac("02:00:00:00:00:10");

    const ListWarnings warnings(devices, adapters);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const DeviceWarnings got = warnings.of(*listed[i]);
        EXPECT_EQ(WarningNames(got), WarningNames(rows[i].expected))
            << listed[i]->ip << " " << listed[i]->mac;
    }
    // A UPnP row beside the list shares the address of a listed device, and has no adapter.
    const tComUnitInfo upnp = Record("10.0.0.30", "NULL");
    EXPECT_EQ(WarningNames(warnings.of(upnp)), std::vector<std::string>{"ip-conflict"});
    EXPECT_EQ(warnings.adapterOf(upnp), nullptr);
    ASSERT_NE(warnings.adapterOf(*listed[2]), nullptr);
    EXPECT_EQ(AdapterSubnetText(*warnings.adapterOf(*listed[2])), "10.0.0.5/24");
    EXPECT_EQ(AdapterSubnetText({Ip("10.9.9.9"), 0}), "10.9.9.9");
}

} // namespace
} // namespace zeltra
