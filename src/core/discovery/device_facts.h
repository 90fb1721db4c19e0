#pragma once

// What the program reads from a device's record, each fact written once: the commands, the dialogs,
// zeltra-cli and the simulator all ask here.

#include "discovery/com_unit_info.h"
#include "util/ascii_key.h"
#include "util/fixed_text.h"
#include "util/header_text.h"

#include <string>
#include <string_view>

namespace zeltra {

// A search reply's idpw field holds this flag when the device wants a user name and password with its
// commands (after a sign-in, a command's idpw holds "user:password" instead).
constexpr std::string_view kWantsCredentialsFlag = "1";

inline bool WantsCredentials(std::string_view idpwFlag) {
    return idpwFlag == kWantsCredentialsFlag;
}

inline bool WantsCredentials(const tComUnitInfo& record) {
    return WantsCredentials(FieldText(record.idpw));
}

// Devices write their MAC's letters in either case: one MAC is one device whatever the case.
inline bool SameMac(std::string_view a, std::string_view b) {
    return EqualsNoCase(a, b);
}

// The same rule as a key, for keeping devices by MAC: two MACs are the same device when their keys are equal.
inline std::string MacKey(std::string_view mac) {
    return AsciiLowerText(mac);
}

} // namespace zeltra
