/*
 * Keeps search records in a std::list, whose nodes never move, so m_firstByKey can hold iterators
 * and m_heardOn can key on record addresses. The index maps ip, NUL, mac to the earliest record
 * with that pair. Append adds only a key that is new, while replace and erase restore the index
 * through reindex, which rescans the list. Disputed MACs are stored by MacKey, so any letter case
 * matches.
 */
#include "discovery/device_list.h"

#include "discovery/device_facts.h"
#include "util/fixed_text.h"

#include <iterator>

namespace zeltra {

void DeviceList::clear() {
    m_records.clear();
    m_firstByKey.clear();
    m_disputedMacs.clear();
    m_heardOn.clear();
}

std::string DeviceList::key(std::string_view ip, std::string_view mac) {
    // A NUL cannot occur inside either text, so it separates them unambiguously.
    std::string k(ip);
    k += '\0';
    k += mac;
    return k;
}

std::string DeviceList::key(const tComUnitInfo& record) {
    return key(FieldText(record.ip), FieldText(record.mac));
}

const tComUnitInfo& DeviceList::append(const tComUnitInfo& record, std::optional<Ipv4Address> heardOn) {
    m_records.push_back(record);
    const Position stored = std::prev(m_records.end());
    // try_emplace leaves an existing key alone, so a later duplicate never takes the index from
    // the first record with that pair.
    m_firstByKey.try_emplace(key(*stored), stored);
    if (heardOn)
        m_heardOn.emplace(&*stored, *heardOn);
    return *stored;
}

std::optional<Ipv4Address> DeviceList::heardOn(const tComUnitInfo& record) const {
    const auto it = m_heardOn.find(&record);
    return it == m_heardOn.end() ? std::nullopt : std::optional(it->second);
}

std::string DeviceList::heardOnText(const tComUnitInfo& record) const {
    const std::optional<Ipv4Address> address = heardOn(record);
    return address ? address->text() : std::string();
}

const tComUnitInfo* DeviceList::find(std::string_view ip, std::string_view mac) const {
    const auto it = m_firstByKey.find(key(ip, mac));
    return it == m_firstByKey.end() ? nullptr : &*it->second;
}

const tComUnitInfo* DeviceList::replace(std::string_view ip, std::string_view mac,
                                        const tComUnitInfo& record) {
    const std::string oldKey = key(ip, mac);
    const auto it = m_firstByKey.find(oldKey);
    if (it == m_firstByKey.end())
        return nullptr;
    const Position position = it->second;
    *position = record;
    const std::string newKey = key(record);
    if (newKey != oldKey) {
        // Rare (a device answering from its new address): a scan of the list is cheap enough.
        reindex(oldKey);
        reindex(newKey);
    }
    return &*position;
}

bool DeviceList::erase(std::string_view ip, std::string_view mac) {
    const std::string k = key(ip, mac);
    const auto it = m_firstByKey.find(k);
    if (it == m_firstByKey.end())
        return false;
    // Dropped before the node is freed, so no pointer key outlives its record.
    m_heardOn.erase(&*it->second);
    m_records.erase(it->second);
    // A later record with the same ip and mac, if there is one, becomes the one find returns.
    reindex(k);
    return true;
}

void DeviceList::noteDisputedMac(std::string_view mac) {
    m_disputedMacs.insert(MacKey(mac));
}

bool DeviceList::macDisputed(std::string_view mac) const {
    return !m_disputedMacs.empty() && m_disputedMacs.contains(MacKey(mac));
}

void DeviceList::reindex(const std::string& k) {
    for (Position record = m_records.begin(); record != m_records.end(); ++record) {
        if (key(*record) == k) {
            m_firstByKey.insert_or_assign(k, record);
            return;
        }
    }
    m_firstByKey.erase(k);
}

} // namespace zeltra
