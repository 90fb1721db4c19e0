#pragma once

#include "discovery/com_unit_info.h"

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zeltra {

// The devices of the last search, in the order they were accepted, including those the project filter
// hides. Owns its copies. Lookups by (ip, mac) go through an index, so that de-duplicating thousands of
// replies stays linear while keeping "the first record with this ip and mac" semantics.
class DeviceList final {
public:
    using const_iterator = std::list<tComUnitInfo>::const_iterator;

    DeviceList() = default;
    // The index points into the list's nodes: a move keeps them, a copy would not.
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;
    DeviceList(DeviceList&&) noexcept = default;
    DeviceList& operator=(DeviceList&&) noexcept = default;

    void clear();
    // Appends a copy; returns the stored record.
    const tComUnitInfo& append(const tComUnitInfo& record);
    // The first record whose ip and mac equal the given texts (exact byte comparison), or none.
    const tComUnitInfo* find(const char* ip, const char* mac) const;

    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }

private:
    static std::string key(std::string_view ip, std::string_view mac);

    std::list<tComUnitInfo> m_records;
    std::unordered_map<std::string, const tComUnitInfo*> m_firstByKey;
};

} // namespace zeltra
