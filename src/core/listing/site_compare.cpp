#include "listing/site_compare.h"

#include "discovery/device_facts.h"
#include "util/display_text.h"
#include "util/fixed_text.h"

#include <optional>
#include <unordered_map>

namespace zeltra {

namespace {

// The compared fields, in the order "was" lists them; firmware comes last.
constexpr ComUnitFieldIndex kComparedFields[] = {kIp, kName, kNetmask, kGateway, kDns, kModel};

// Equal as the file holds text. Most texts are plain, and equal bytes need no conversion.
bool SameText(std::string_view a, std::string_view b) {
    return a == b || Utf8OrLatin1(a) == Utf8OrLatin1(b);
}

// Who a device is: its MAC, or a UPnP row's address and model. Prefixed so that the two never meet.
std::string IdentityKey(const SiteDevice& device) {
    const tComUnitInfo& record = device.record;
    // Appended, not added up from a literal: GCC 12 warns falsely (-Wrestrict) on that at -O3.
    std::string key;
    if (FieldText(record.mac) == kUpnpMark)
        key.append(1, 'u')
            .append(Utf8OrLatin1(FieldText(record.ip)))
            .append(1, '\n')
            .append(Utf8OrLatin1(FieldText(record.model)));
    else
        key.append(1, 'm').append(MacKey(Utf8OrLatin1(FieldText(record.mac))));
    return key;
}

std::string PlaceKey(const std::string& identity, const SiteDevice& device) {
    return identity + '\n' + Utf8OrLatin1(FieldText(device.record.ip));
}

// The file's devices under a key, taken first to last, each once.
class Candidates final {
public:
    void add(const std::string& key, std::size_t index) { m_lists[key].indexes.push_back(index); }

    // The first device under key that is not yet paired, paired now.
    std::optional<std::size_t> take(const std::string& key, std::vector<bool>& paired) {
        const auto found = m_lists.find(key);
        if (found == m_lists.end())
            return std::nullopt;
        List& list = found->second;
        while (list.next < list.indexes.size()) {
            const std::size_t index = list.indexes[list.next++];
            if (!paired[index]) {
                paired[index] = true;
                return index;
            }
        }
        return std::nullopt;
    }

private:
    struct List {
        std::vector<std::size_t> indexes;
        std::size_t next = 0; // those before it are paired
    };
    std::unordered_map<std::string, List> m_lists;
};

DeviceChange ChangeOf(const SiteDevice& now, const SiteDevice& before) {
    DeviceChange change{SiteChange::Same, {}};
    for (const ComUnitFieldIndex field : kComparedFields) {
        const std::string_view was = ComUnitFieldText(before.record, field);
        if (!SameText(ComUnitFieldText(now.record, field), was))
            change.was.push_back({kComUnitFieldNames[field], std::string(was)});
    }
    if (!now.firmware.empty() && !before.firmware.empty() && !SameText(now.firmware, before.firmware))
        change.was.push_back({"firmware", before.firmware});
    if (!change.was.empty())
        change.change =
            change.was.front().field == kComUnitFieldNames[kIp] ? SiteChange::Moved : SiteChange::Changed;
    return change;
}

} // namespace

std::string_view SiteChangeName(SiteChange change) {
    switch (change) {
    case SiteChange::New:
        return "new";
    case SiteChange::Moved:
        return "moved";
    case SiteChange::Changed:
        return "changed";
    case SiteChange::Same:
        return "same";
    case SiteChange::Missing:
        return "missing";
    }
    return "";
}

std::string WasText(const std::vector<FieldWas>& was) {
    std::string text;
    for (const FieldWas& field : was) {
        if (!text.empty())
            text += ';';
        text.append(field.field).append(1, '=');
        for (const char c : field.value) {
            if (c == ';')
                text += "\\x3b";
            else if (c == '\\')
                text += "\\x5c";
            else
                text += c;
        }
    }
    return text;
}

std::string ChangeText(const DeviceChange& change) {
    std::string text(SiteChangeName(change.change));
    if (!change.was.empty())
        text.append(1, ' ').append(WasText(change.was));
    return text;
}

SiteComparison CompareWithSite(const std::vector<SiteDevice>& now, const std::vector<SiteDevice>& before) {
    Candidates byPlace;    // identity and address
    Candidates byIdentity; // identity alone
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::string identity = IdentityKey(before[i]);
        byPlace.add(PlaceKey(identity, before[i]), i);
        byIdentity.add(identity, i);
    }
    // Devices at their old address pair first, so that one that moved cannot take the file's device a
    // device still at that address answers for (several devices may share a MAC).
    std::vector<bool> paired(before.size(), false);
    std::vector<std::optional<std::size_t>> pairs(now.size());
    std::vector<std::string> identities(now.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        identities[i] = IdentityKey(now[i]);
        pairs[i] = byPlace.take(PlaceKey(identities[i], now[i]), paired);
    }
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!pairs[i])
            pairs[i] = byIdentity.take(identities[i], paired);

    SiteComparison comparison;
    comparison.listed.reserve(now.size());
    for (std::size_t i = 0; i < now.size(); ++i)
        comparison.listed.push_back(pairs[i] ? ChangeOf(now[i], before[*pairs[i]]) : DeviceChange{});
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!paired[i])
            comparison.missing.push_back(i);
    return comparison;
}

} // namespace zeltra
