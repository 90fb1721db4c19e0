#include "discovery/packet.h"

#include "discovery/wire.h"
#include "net/ipv4.h"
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

enum FieldIndex { kModel, kProj, kName, kIp, kPort, kNetmask, kGateway, kDns, kMac, kDev, kNote, kIdpw, kVendor };

std::string FlagText(int flag) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", flag);
    return text;
}

bool IsPortText(std::string_view token) {
    // Leading zeros are allowed ("000080" is port 80) as long as the whole text fits the field uncut.
    if (token.empty() || token.size() >= sizeof(tComUnitInfo::trigger_port))
        return false;
    long value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65535;
}

bool IsMacText(std::string_view token) { return std::count(token.begin(), token.end(), ':') >= 5; }

bool IsAddressText(std::string_view token) {
    char text[64];
    if (token.size() >= sizeof text)
        return false; // far longer than any address form the parser takes
    std::memcpy(text, token.data(), token.size());
    text[token.size()] = '\0';
    return IsValidIPv4(text);
}

bool IsAcceptedBy(int field, std::string_view token) {
    switch (field) {
    case kIp:
    case kNetmask: return IsAddressText(token);
    case kPort: return IsPortText(token);
    case kMac: return IsMacText(token);
    default: return true;
    }
}

// Splits at "," and newline, skipping empty tokens.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == '\n') {
            if (i > start)
                tokens.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return tokens;
}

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
    case kFlagSearch: text = std::string(kDefaultVendor) + ",00,????"; break;
    case kFlagRelaySearch:
        text = std::string(record ? FieldText(record->vendor) : std::string_view(kDefaultVendor)) + ",02,????";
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
    default: DebugLog("Undefined flag = %d", flag); return -1;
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
    // An empty field becomes a single space, so that it still takes its place.
    std::string plain(text);
    for (std::size_t at = plain.find(",,"); at != std::string::npos; at = plain.find(",,", at))
        plain.insert(at + 1, 1, ' ');

    const std::size_t firstComma = plain.find(',');
    const std::string header = plain.substr(0, std::min<std::size_t>(firstComma, 31));
    int flag = -1;
    if (firstComma != std::string::npos) {
        const std::string_view rest = std::string_view(plain).substr(firstComma + 1);
        const std::size_t flagEnd = rest.find(',');
        if (const auto parsed = ParseFlag(std::string(rest.substr(0, flagEnd))))
            flag = *parsed;
        if (flagEnd != std::string_view::npos) {
            int field = kModel;
            for (const std::string_view token : SplitFields(rest.substr(flagEnd + 1))) {
                if (field >= kComUnitFieldCount)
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
