#pragma once

// One discovered device: thirteen fixed-capacity, NUL-terminated 8-bit text fields (capacity includes the
// NUL). Copied whole; always zero-filled before it is filled in.

#include <string_view>

namespace zeltra {

struct tComUnitInfo {
    char model[64];
    char proj[64];
    char name[64];
    char ip[16];
    char trigger_port[8];
    char netmask[16];
    char gateway[16];
    char dns[16];
    char mac[24];
    char dev[16];
    char note[48];
    char idpw[64]; // reply: "1" when the device wants credentials; command: "user:password"
    char vendor[56];
};

// What a UPnP record carries in the fields UPnP does not tell (the MAC and netmask among them); its rows
// are known by it.
constexpr const char* kUpnpMark = "NULL";

constexpr int kComUnitFieldCount = 13;

// The fields' indexes in record order: the order of the wire packet and of ComUnitField.
enum ComUnitFieldIndex : int {
    kModel,
    kProj,
    kName,
    kIp,
    kPort,
    kNetmask,
    kGateway,
    kDns,
    kMac,
    kDev,
    kNote,
    kIdpw,
    kVendor
};
static_assert(kVendor + 1 == kComUnitFieldCount);

// The field names in record order, as the command-line tool's JSON output names them.
extern const char* const kComUnitFieldNames[kComUnitFieldCount];

// Field i of the record (0-based, record order) with its capacity.
char* ComUnitField(tComUnitInfo& record, int index, int* capacity);
const char* ComUnitField(const tComUnitInfo& record, int index, int* capacity = nullptr);
// Its text, up to its NUL (or its whole capacity when it holds none).
std::string_view ComUnitFieldText(const tComUnitInfo& record, int index);

} // namespace zeltra
