#include "discovery/device_list.h"

#include "util/fixed_text.h"

namespace zeltra {

void DeviceList::clear() {
    m_records.clear();
    m_firstByKey.clear();
}

std::string DeviceList::key(std::string_view ip, std::string_view mac) {
    // A NUL cannot occur inside either text, so it separates them unambiguously.
    std::string k(ip);
    k += '\0';
    k += mac;
    return k;
}

const tComUnitInfo& DeviceList::append(const tComUnitInfo& record) {
    const tComUnitInfo& stored = m_records.emplace_back(record);
    m_firstByKey.try_emplace(key(FieldText(stored.ip), FieldText(stored.mac)), &stored);
    return stored;
}

const tComUnitInfo* DeviceList::find(const char* ip, const char* mac) const {
    const auto it = m_firstByKey.find(key(ip, mac));
    return it == m_firstByKey.end() ? nullptr : it->second;
}

} // namespace zeltra
