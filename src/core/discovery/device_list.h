#pragma once

#include "discovery/com_unit_info.h"
#include "net/ipv4.h"

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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
    // Appends a copy heard on the adapter with the local address heardOn (none: no adapter of this
    // computer, as for relay and UPnP rows); returns the stored record.
    const tComUnitInfo& append(const tComUnitInfo& record, std::optional<Ipv4Address> heardOn = {});
    // The local address of the adapter a listed record was heard on; none when none.
    std::optional<Ipv4Address> heardOn(const tComUnitInfo& record) const;
    // The same as shown: empty when none.
    std::string heardOnText(const tComUnitInfo& record) const;
    // The first record whose ip and mac equal the given texts (exact byte comparison), or none.
    const tComUnitInfo* find(std::string_view ip, std::string_view mac) const;
    // The first record with this ip and mac takes the record's fields, its place in the list kept; the
    // record's own ip and mac may differ (a device that moved), and lookups then find it under them. The
    // adapter it was heard on is kept. The stored record, or none when no record has this ip and mac.
    const tComUnitInfo* replace(std::string_view ip, std::string_view mac, const tComUnitInfo& record);
    // Removes the first record with this ip and mac; false when there is none.
    bool erase(std::string_view ip, std::string_view mac);

    // A record that repeated a listed ip and mac with other fields was dropped as a duplicate: two
    // devices answer for this MAC although one row shows it. Kept (letters of any case) until clear().
    void noteDisputedMac(std::string_view mac);
    bool macDisputed(std::string_view mac) const;

    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }

private:
    using Position = std::list<tComUnitInfo>::iterator;

    static std::string key(std::string_view ip, std::string_view mac);
    static std::string key(const tComUnitInfo& record);
    // Points the key at the first record that has it now, or drops it when none has.
    void reindex(const std::string& k);

    std::list<tComUnitInfo> m_records;
    std::unordered_map<std::string, Position> m_firstByKey;
    std::unordered_set<std::string> m_disputedMacs; // by MacKey
    // Beside the records, not in them: a record's fields are the wire record's.
    std::unordered_map<const tComUnitInfo*, Ipv4Address> m_heardOn;
};

} // namespace zeltra
