// This visit's devices against a saved site's: what each device now is, and which of the file's are gone.

#include "listing/site_compare.h"
#include "util/fixed_text.h"

#include <gtest/gtest.h>

namespace zeltra {
namespace {

// Defaults describe one saved device; each case overrides only the fields it tests, using
// designated initializers.
struct Device {
    const char* mac = "02:00:00:00:00:01";
    const char* ip = "10.77.1.5";
    const char* name = "Gate";
    const char* model = "ZC-200";
    const char* firmware = "V2.4.1";
    const char* netmask = "255.255.255.0";
    const char* gateway = "10.77.1.1";
    const char* dns = "10.77.1.1";
};

// Firmware is kept beside the record, not inside it.
SiteDevice Made(const Device& device) {
    SiteDevice made;
    CopyText(made.record.mac, device.mac);
    CopyText(made.record.ip, device.ip);
    CopyText(made.record.name, device.name);
    CopyText(made.record.model, device.model);
    CopyText(made.record.netmask, device.netmask);
    CopyText(made.record.gateway, device.gateway);
    CopyText(made.record.dns, device.dns);
    made.firmware = device.firmware;
    return made;
}

// Order is kept, so the indexes in missing are positions in the before list.
std::vector<SiteDevice> Made(const std::vector<Device>& devices) {
    std::vector<SiteDevice> made;
    made.reserve(devices.size());
    for (const Device& device : devices)
        made.push_back(Made(device));
    return made;
}

// Each device now as "change was" ("moved ip=10.77.1.5"), then "missing" and the file's indexes.
std::string Told(const SiteComparison& comparison) {
    // The "new and missing" case, for example, gives "new | missing 0": the one device now is new,
    // and file entry 0 was not matched.
    std::string told;
    for (const DeviceChange& change : comparison.listed)
        told.append(ChangeText(change)).append(" | ");
    told += "missing";
    for (const std::size_t index : comparison.missing)
        told.append(1, ' ').append(std::to_string(index));
    return told;
}

// A row with this MAC text is matched by address and model, and never by MAC, as the UPnP cases
// show.
constexpr const char* kUpnp = "NULL";

// The was values are always the file's. They are listed in the order ip, name, netmask, gateway,
// dns, model, firmware, and the kind is moved when the IP differs and changed otherwise. MACs
// match whatever their letter case. An empty firmware on either side is no change. Latin-1 text
// now and the same text as UTF-8 in the file compare as the same. In the escaping cases, ';'
// becomes \x3b and a backslash becomes \x5c, so a value that already spells \x3b cannot read back
// as ';'.
TEST(SiteCompare, EachDeviceIsToldWhatChangedSinceTheFile) {
    // Each old device pairs with at most one device now. A surplus device now is new, a surplus
    // file entry is missing, and with a shared MAC the device at its old address keeps the
    // pairing.
    const struct {
        const char* what;
        std::vector<Device> now;
        std::vector<Device> before;
        const char* told;
    } cases[] = {
        {"same", {{}}, {{}}, "same | missing"},
        {"new and missing", {{.mac = "02:00:00:00:00:02"}}, {{}}, "new | missing 0"},
        {"MAC in another letter case",
         {{.mac = "02:AB:CD:00:00:01"}},
         {{.mac = "02:ab:cd:00:00:01"}},
         "same | missing"},
        {"moved, with the other fields that differ",
         {{.ip = "10.77.1.9", .name = "Door"}},
         {{}},
         "moved ip=10.77.1.5;name=Gate | missing"},
        {"name", {{.name = "Door"}}, {{}}, "changed name=Gate | missing"},
        {"netmask", {{.netmask = "255.255.0.0"}}, {{}}, "changed netmask=255.255.255.0 | missing"},
        {"gateway", {{.gateway = "10.77.1.254"}}, {{}}, "changed gateway=10.77.1.1 | missing"},
        {"dns", {{.dns = "8.8.8.8"}}, {{}}, "changed dns=10.77.1.1 | missing"},
        {"model", {{.model = "ZC-300"}}, {{}}, "changed model=ZC-200 | missing"},
        {"firmware", {{.firmware = "V2.5.0"}}, {{}}, "changed firmware=V2.4.1 | missing"},
        {"every field, in order",
         {{.ip = "10.77.1.6",
           .name = "b",
           .model = "m",
           .firmware = "f",
           .netmask = "n",
           .gateway = "g",
           .dns = "d"}},
         {{}},
         "moved "
         "ip=10.77.1.5;name=Gate;netmask=255.255.255.0;gateway=10.77.1.1;dns=10.77.1.1;model=ZC-200;firmware="
         "V2.4.1 | missing"},
        {"firmware not known now", {{.firmware = ""}}, {{}}, "same | missing"},
        {"firmware not known then", {{}}, {{.firmware = ""}}, "same | missing"},
        {"a value with the pairs' separator",
         {{.name = "b"}},
         {{.name = "a;ip=1"}},
         "changed name=a\\x3bip=1 | missing"},
        {"a value that spells the separator's escape",
         {{.name = "b"}},
         {{.name = "a\\x3bip=1"}},
         "changed name=a\\x5cx3bip=1 | missing"},
        {"8-bit text as the file holds it",
         {{.name = "caf\xE9"}},
         {{.name = "caf\xC3\xA9"}},
         "same | missing"},
        {"UPnP row by address and model",
         {{.mac = kUpnp, .name = "Cam"}},
         {{.mac = kUpnp}},
         "changed name=Gate | missing"},
        {"UPnP row at another address is another device",
         {{.mac = kUpnp, .ip = "10.77.1.6"}},
         {{.mac = kUpnp}},
         "new | missing 0"},
        {"UPnP row of another model is another device",
         {{.mac = kUpnp, .model = "X"}},
         {{.mac = kUpnp}},
         "new | missing 0"},
        {"a UPnP row is not a device with that MAC", {{.mac = kUpnp}}, {{.mac = "null"}}, "new | missing 0"},
        {"missing in file order",
         {{.mac = "02:00:00:00:00:03"}},
         {{.mac = "02:00:00:00:00:09"}, {.mac = "02:00:00:00:00:03"}, {.mac = "02:00:00:00:00:01"}},
         "same | missing 0 2"},
        // Several devices answer for one MAC: one at its old address keeps its device, whatever the order.
        {"shared MAC, same address first",
         {{.ip = "10.77.1.7"}, {.ip = "10.77.1.5"}},
         {{.ip = "10.77.1.5"}, {.ip = "10.77.1.6"}},
         "moved ip=10.77.1.6 | same | missing"},
        // Heard twice, or twice in the file: one old device pairs with one device now.
        {"heard twice", {{}, {.name = "Twin"}}, {{}}, "same | new | missing"},
        {"twice in the file", {{}}, {{}, {}}, "same | missing 1"},
    };
    // Every case builds a fresh now and before list; what names the case that fails.
    for (const auto& row : cases)
        EXPECT_EQ(Told(CompareWithSite(Made(row.now), Made(row.before))), row.told) << row.what;
}

} // namespace
} // namespace zeltra
