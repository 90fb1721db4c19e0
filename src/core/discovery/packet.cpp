#include "discovery/packet.h"

#include "discovery/wire.h"
#include "net/ipv4.h"
#include "net/port_text.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"
#include "util/md5.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace zeltra {

const char* const kDefaultVendor = "Brevane";

namespace {

std::string FlagText(int flag) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", flag);
    return text;
}

bool IsPortText(std::string_view token) {
    // The whole text must fit the field uncut. A record's port field also takes 0, which no connection
    // uses: refused, it would give its place to the next token and shift the fields behind it.
    if (token.empty() || token.size() >= sizeof(tComUnitInfo::trigger_port))
        return false;
    return ParsePort(token) || token.find_first_not_of('0') == std::string_view::npos;
}

bool IsMacText(std::string_view token) {
    return std::count(token.begin(), token.end(), ':') >= 5;
}

bool IsAddressText(std::string_view token) {
    constexpr std::size_t kLongestAddressToken = 63; // far longer than any address form a device writes
    return token.size() <= kLongestAddressToken && Ipv4Address::FromDeviceText(token).has_value();
}

bool IsAcceptedBy(int field, std::string_view token) {
    switch (field) {
    case kIp:
    case kNetmask:
        return IsAddressText(token);
    case kPort:
        return IsPortText(token);
    case kMac:
        return IsMacText(token);
    default:
        return true;
    }
}

// Reads the fields of a record text one at a time (a record uses at most thirteen of them), split at ","
// and newline with empty tokens skipped, except that an empty field between two commas reads as a single
// space so that it still takes its place. The text must follow a comma.
class FieldReader final {
public:
    explicit FieldReader(std::string_view text) : m_text(text) {}

    // The next token; empty when none is left.
    std::string_view next() {
        for (bool afterComma = m_afterComma; !m_text.empty();) {
            std::size_t end = 0;
            while (end < m_text.size() && m_text[end] != ',' && m_text[end] != '\n')
                ++end;
            const std::string_view token = m_text.substr(0, end);
            const bool endsAtComma = end < m_text.size() && m_text[end] == ',';
            m_text.remove_prefix(std::min(end + 1, m_text.size()));
            m_afterComma = endsAtComma;
            if (!token.empty())
                return token;
            if (afterComma && endsAtComma)
                return " ";
            afterComma = endsAtComma;
        }
        return {};
    }

private:
    std::string_view m_text;
    bool m_afterComma = true;
};

std::optional<int> ParseFlag(const std::string& token) {
    char* end = nullptr;
    const long value = std::strtol(token.c_str(), &end, 10);
    if (end == token.c_str() || value < 0 || value > 99)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

namespace {
// vendor, flag and the fields from model to note, comma-separated.
std::string RecordFieldsText(int flag, const tComUnitInfo& r) {
    std::string text(FieldText(r.vendor));
    text += ',';
    text += FlagText(flag);
    for (int field = kModel; field <= kNote; ++field) {
        text += ',';
        int capacity = 0;
        const char* value = ComUnitField(r, field, &capacity);
        text.append(value, strnlen(value, static_cast<std::size_t>(capacity)));
    }
    return text;
}
} // namespace

std::string FormatRecordPacket(int flag, const tComUnitInfo& r) {
    return RecordFieldsText(flag, r) + ',' + Md5Hex(FieldText(r.idpw));
}

std::string FormatDeviceReply(const tComUnitInfo& r) {
    return RecordFieldsText(kFlagDeviceInfo, r) + ',' + std::string(FieldText(r.idpw));
}

int DM_BuildPacket(int flag, char* out, const tComUnitInfo* record) {
    std::string text;
    switch (flag) {
    case kFlagSearch:
        text = std::string(kDefaultVendor) + ",00,????";
        break;
    case kFlagRelaySearch:
        text =
            std::string(record ? FieldText(record->vendor) : std::string_view(kDefaultVendor)) + ",02,????";
        break;
    case kFlagDeviceInfo:
    case kFlagSetNetwork:
        if (record == nullptr) {
            DebugLog("Invalid pInfo [%d]", flag);
            return -1;
        }
        text = FormatRecordPacket(flag, *record);
        DebugLog("pInfo->idpw[%s]", MaskCredential(FieldText(record->idpw)).c_str());
        DebugLog("[%s]", text.c_str());
        break;
    default:
        DebugLog("Undefined flag = %d", flag);
        return -1;
    }
    if (text.empty() || out == nullptr)
        return -1;
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return WireEncode(out, kPacketBufferSize, bytes.data(), bytes.size()) > 0 ? 0 : -1;
}

std::optional<std::string> BuildWirePacket(int flag, const tComUnitInfo* record) {
    std::vector<char> out(kPacketBufferSize);
    if (DM_BuildPacket(flag, out.data(), record) != 0)
        return std::nullopt;
    return std::string(out.data());
}

int DM_ParsePacket(const char* text, tComUnitInfo* record) {
    if (text == nullptr || record == nullptr)
        return -1;
    const std::string_view plain(text);
    const std::size_t firstComma = plain.find(',');
    const std::string_view header = plain.substr(0, std::min<std::size_t>(firstComma, 31));
    int flag = -1;
    if (firstComma != std::string::npos) {
        const std::string_view rest = plain.substr(firstComma + 1);
        const std::size_t flagEnd = rest.find(',');
        if (const auto parsed = ParseFlag(std::string(rest.substr(0, flagEnd))))
            flag = *parsed;
        if (flagEnd != std::string_view::npos) {
            FieldReader fields(rest.substr(flagEnd + 1));
            for (int field = kModel; field < kComUnitFieldCount;) {
                const std::string_view token = fields.next();
                if (token.empty())
                    break;
                if (!IsAcceptedBy(field, token))
                    continue; // the next token is tried for the same field
                int capacity = 0;
                char* target = ComUnitField(*record, field, &capacity);
                std::memset(target, 0, static_cast<std::size_t>(capacity));
                std::memcpy(target, token.data(), std::min<std::size_t>(token.size(), capacity - 1));
                if (field == kIp)
                    CopyText(record->vendor, header);
                ++field;
            }
        }
    }
    if (flag == kFlagSearch || flag == kFlagDeviceInfo)
        return flag;
    DebugLog("flag(%02d) not implemented.\n", flag);
    return -1;
}

} // namespace zeltra
