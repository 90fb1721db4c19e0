#pragma once

// Plain packet texts of the discovery protocol: ASCII fields separated by ",", ended by NUL. The first
// field is the vendor, the second the flag as two decimal digits:
// clang-format off
//   00 Search       program -> broadcast   "Brevane,00,????"
//   01 DeviceInfo   device reply           vendor,01,model,proj,name,ip,port,netmask,gateway,dns,mac,dev,
//                                          note[,idpw,vendor]
//   02 RelaySearch  program -> relay       "<vendor or Brevane>,02,????"
//   03 SetNetwork   program -> broadcast   vendor,03,model,...,note,md5hex("user:password")
// clang-format on
// Devices answer 03 with a 01 record or a text containing "ErrorIDPW" or "ErrorCmd".

#include "discovery/com_unit_info.h"

#include <cstddef>
#include <optional>
#include <string>

namespace zeltra {

enum PacketFlag : int { kFlagSearch = 0, kFlagDeviceInfo = 1, kFlagRelaySearch = 2, kFlagSetNetwork = 3 };

constexpr std::size_t kPacketBufferSize = 65536;
extern const char* const kDefaultVendor; // "Brevane"

// Builds the plain text for the flag and writes its wire encoding, NUL-terminated, into out, which must
// hold kPacketBufferSize bytes. Returns 0 on success, -1 on failure (reported in the debug log).
int DM_BuildPacket(int flag, char* out, const tComUnitInfo* record);

// The same, returning the wire text, or nothing when the packet cannot be built.
std::optional<std::string> BuildWirePacket(int flag, const tComUnitInfo* record);

// The plain text of a 01 or 03 packet for a record (the digest of idpw as the last field).
std::string FormatRecordPacket(int flag, const tComUnitInfo& record);

// A device's own 01 reply: the record fields up to note, then its plain idpw flag.
std::string FormatDeviceReply(const tComUnitInfo& record);

// Parses one plain packet text into a zero-filled record. Returns the flag when it is 0 or 1, else -1.
int DM_ParsePacket(const char* text, tComUnitInfo* record);

} // namespace zeltra
