/*
 * Maps each field index of tComUnitInfo to its byte offset and array size through a constant
 * table, so callers can read and write the record's text fields by index.
 */
#include "discovery/com_unit_info.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace zeltra {

// The record is copied whole, which needs it to be trivially copyable.
static_assert(std::is_trivially_copyable_v<tComUnitInfo>);

// Must stay in the same order as kFields and ComUnitFieldIndex.
const char* const kComUnitFieldNames[kComUnitFieldCount] = {
    "model", "proj", "name", "ip",   "trigger_port", "netmask", "gateway",
    "dns",   "mac",  "dev",  "note", "idpw",         "vendor"};

namespace {
struct FieldSlot {
    std::size_t offset;
    int capacity;
};
#define ZELTRA_FIELD(f)                                                                                      \
    FieldSlot {                                                                                              \
        offsetof(tComUnitInfo, f), static_cast<int>(sizeof(tComUnitInfo::f))                                 \
    }
// Entry i is field i in record order. sizeof of each char array gives its capacity including the
// NUL, for example 16 for ip.
constexpr FieldSlot kFields[kComUnitFieldCount] = {
    ZELTRA_FIELD(model),        ZELTRA_FIELD(proj),    ZELTRA_FIELD(name),    ZELTRA_FIELD(ip),
    ZELTRA_FIELD(trigger_port), ZELTRA_FIELD(netmask), ZELTRA_FIELD(gateway), ZELTRA_FIELD(dns),
    ZELTRA_FIELD(mac),          ZELTRA_FIELD(dev),     ZELTRA_FIELD(note),    ZELTRA_FIELD(idpw),
    ZELTRA_FIELD(vendor)};
#undef ZELTRA_FIELD
} // namespace

// index is not checked, so it must lie from 0 to kComUnitFieldCount - 1.
char* ComUnitField(tComUnitInfo& record, int index, int* capacity) {
    if (capacity != nullptr)
        *capacity = kFields[index].capacity;
    return reinterpret_cast<char*>(&record) + kFields[index].offset;
}

const char* ComUnitField(const tComUnitInfo& record, int index, int* capacity) {
    if (capacity != nullptr)
        *capacity = kFields[index].capacity;
    return reinterpret_cast<const char*>(&record) + kFields[index].offset;
}

std::string_view ComUnitFieldText(const tComUnitInfo& record, int index) {
    int capacity = 0;
    const char* text = ComUnitField(record, index, &capacity);
    // strnlen stops at the capacity, so a field with no NUL yields all its bytes without reading
    // past it.
    return std::string_view(text, strnlen(text, static_cast<std::size_t>(capacity)));
}

} // namespace zeltra
