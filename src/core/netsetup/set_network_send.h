#pragma once

// One set-network command (flag 03) from the program's receiving socket: built from a command record
// whose mac names the device and whose idpw carries "user:password" (the packet carries its MD5), sent
// to port 6666 (broadcast, or the relay device), then the device's error replies collected. Blocks for
// the reply waits (0.5 s after the last datagram, bounded in all); callers with a window run it off the
// window thread.

#include "discovery/com_unit_info.h"
#include "net/ipv4.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

enum class SetNetworkOutcome {
    Sent,               // sent, and no error reply about the device within the reply window
    SendFailed,         // the packet, the socket or the send failed
    CredentialsRefused, // the device answered "ErrorIDPW"
    CommandRefused,     // the device answered "ErrorCmd"
};

struct SetNetworkRoute {
    // The receiving socket's address (port 6667): the broadcast leaves from it. 0.0.0.0: any.
    Ipv4Address localAddress;
    std::optional<Ipv4Address> relayAddress; // none: broadcast
    // A relay the user named with text that is no address: the commands on this route send nothing.
    std::string unreadableRelay;
};

// The route through the relay device the user named (the relay box, --relay), read as the commands
// have always read it; empty text names none and leaves the broadcast.
void SetRelayText(SetNetworkRoute& route, std::string_view text);

// The route of a command to a device heard on the adapter with the local address heardOn: a broadcast
// leaves from that adapter, so that a device found through the second adapter is re-addressed through it.
// A relay route, or a device heard on no adapter (relay and UPnP rows), keeps the route's own address.
SetNetworkRoute RouteFor(const SetNetworkRoute& route, std::optional<Ipv4Address> heardOn);

// Judges one decoded reply. An error reply about this device replaces the outcome: among its fields,
// whole and in any order, are "ErrorIDPW" or "ErrorCmd", the device's address before the change and its
// MAC (letters of any case), as in Brevane,ErrorIDPW,10.0.0.5,00:11:22:33:44:55; a protocol packet (a
// flag as its second field) is none. Anything else leaves the outcome as it is.
SetNetworkOutcome JudgeSetNetworkReply(std::string_view reply, std::string_view originalIp,
                                       std::string_view mac, SetNetworkOutcome current);

// A device answers a command it took with its new record; the window lists those. At most this many
// records of one command are kept.
constexpr std::size_t kMaxReplyRecords = 64;

// What the replies to one command say about its device.
class SetNetworkReplies final {
public:
    // records, when given, receives the device's records (up to kMaxReplyRecords).
    SetNetworkReplies(std::string_view originalIp, std::string_view mac, SetNetworkOutcome sent,
                      std::vector<std::string>* records = nullptr)
        : m_originalIp(originalIp), m_mac(mac), m_outcome(sent), m_records(records) {}

    // Hears one decoded reply. Returns whether it was about the device: an error reply about it (see
    // JudgeSetNetworkReply), or a device record with its MAC. Only those count towards the collection's
    // limit.
    bool hear(std::string_view reply);
    SetNetworkOutcome outcome() const { return m_outcome; }

private:
    std::string m_originalIp;
    std::string m_mac;
    SetNetworkOutcome m_outcome;
    std::vector<std::string>* m_records;
    std::size_t m_kept = 0;
};

// Sends the command; with collectReplies, waits for the device's error replies. With records, the
// device records (flag 01 texts) among the replies are appended there, up to kMaxReplyRecords.
SetNetworkOutcome SendSetNetwork(const tComUnitInfo& command, std::string_view originalIp,
                                 const SetNetworkRoute& route, bool collectReplies,
                                 std::vector<std::string>* records = nullptr);

// Where a device is after a command that went to it at current and carried the address carried: there
// when the device took a static command, "dhcp" when it took a switch to DHCP (the server chooses), and
// still at current when the command failed or was refused.
std::string AddressAfterSetNetwork(std::string_view current, std::string_view carried, bool dhcp,
                                   SetNetworkOutcome outcome);

// The two report lines of an outcome, joined by a line feed, in the language shown now.
std::string SetNetworkReportText(SetNetworkOutcome outcome);

} // namespace zeltra
