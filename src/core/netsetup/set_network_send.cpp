/*
 * Sends one set-network command and reads what the device answers. SendSetNetwork builds the
 * packet, creates a UDP socket on the route's local address and sends it to the relay address, or
 * with no relay address to none. When replies are wanted it feeds each datagram's text to a
 * SetNetworkReplies. That object starts from the send's outcome, lets each error reply about the
 * device replace it and keeps the device's records. AddressAfterSetNetwork and
 * SetNetworkReportText then turn the final outcome into the device's next address and the report
 * lines.
 */
#include "netsetup/set_network_send.h"

#include "discovery/device_facts.h"
#include "discovery/packet.h"
#include "discovery/transport.h"
#include "i18n/message_entries.h"
#include "net/socket.h"
#include "util/debug_log.h"
#include "util/display_text.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace zeltra {

namespace {

std::string_view TrimmedField(std::string_view field) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = field.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // A non-blank character was found, so find_last_not_of cannot return npos here.
    return field.substr(first, field.find_last_not_of(kBlanks) - first + 1);
}

// The comma-separated fields of a reply, without the blanks around them.
std::vector<std::string_view> ReplyFields(std::string_view reply) {
    std::vector<std::string_view> fields;
    // A reply with no comma gives one field, and an empty reply gives one empty field; "a,,b"
    // gives three fields with an empty one in the middle.
    for (;;) {
        const std::size_t comma = reply.find(',');
        fields.push_back(TrimmedField(reply.substr(0, comma)));
        if (comma == std::string_view::npos)
            return fields;
        reply.remove_prefix(comma + 1);
    }
}

// A protocol packet (a record, a search, another program's command) carries its flag as its second
// field; its names may be any words, so it is never an error reply.
bool IsProtocolPacket(const std::vector<std::string_view>& fields) {
    // The second field is only read when there are at least two fields.
    return fields.size() > 1 &&
           (fields[1] == "00" || fields[1] == "01" || fields[1] == "02" || fields[1] == "03");
}

// The outcome an error reply about this device gives, or none. Devices order the fields as they like
// and may add some: the error word, the address before the change and the MAC count as whole fields
// wherever they stand.
std::optional<SetNetworkOutcome> RefusalAbout(std::string_view reply, std::string_view originalIp,
                                              std::string_view mac) {
    const std::vector<std::string_view> fields = ReplyFields(reply);
    const auto has = [&fields](auto&& matches) { return std::any_of(fields.begin(), fields.end(), matches); };
    const auto is = [](std::string_view word) {
        return [word](std::string_view field) { return field == word; };
    };
    // An empty address or MAC never yields a refusal, even if the reply has an empty field. Both
    // the old address and the MAC must appear as whole fields, in any position.
    if (originalIp.empty() || mac.empty() || IsProtocolPacket(fields) || !has(is(originalIp)) ||
        !has([mac](std::string_view field) { return SameMac(field, mac); }))
        return std::nullopt;
    // ErrorIDPW is checked first, so a reply naming both error words counts as refused
    // credentials.
    if (has(is("ErrorIDPW")))
        return SetNetworkOutcome::CredentialsRefused;
    if (has(is("ErrorCmd")))
        return SetNetworkOutcome::CommandRefused;
    return std::nullopt;
}

bool IsRecordOf(std::string_view reply, std::string_view mac) {
    tComUnitInfo parsed{};
    // The parser gets a NUL-terminated copy. A reply counts only if it parses with the device-info
    // flag and its MAC matches by SameMac.
    return DM_ParsePacket(std::string(reply).c_str(), &parsed) == kFlagDeviceInfo && !mac.empty() &&
           SameMac(FieldText(parsed.mac), mac);
}

} // namespace

SetNetworkOutcome JudgeSetNetworkReply(std::string_view reply, std::string_view originalIp,
                                       std::string_view mac, SetNetworkOutcome current) {
    return RefusalAbout(reply, originalIp, mac).value_or(current);
}

bool SetNetworkReplies::hear(std::string_view reply) {
    // Refusals are tested before records, so an error reply is never stored as a record.
    if (const auto refusal = RefusalAbout(reply, m_originalIp, m_mac)) {
        m_outcome = *refusal; // a later reply replaces an earlier one
        return true;
    }
    if (!IsRecordOf(reply, m_mac))
        return false;
    // Records past kMaxReplyRecords still return true but are not stored; m_kept counts only the
    // stored ones.
    if (m_records != nullptr && m_kept < kMaxReplyRecords) {
        m_records->emplace_back(reply);
        ++m_kept;
    }
    return true;
}

void SetRelayText(SetNetworkRoute& route, std::string_view text) {
    // Both fields are cleared first, so a relay from an earlier call never lingers.
    route.relayAddress.reset();
    route.unreadableRelay.clear();
    if (text.empty())
        return;
    route.relayAddress = Ipv4Address::FromDeviceText(text);
    // Text that does not read as an address leaves relayAddress empty and sets unreadableRelay, so
    // SendSetNetwork sends nothing rather than broadcasting.
    if (!route.relayAddress)
        route.unreadableRelay = text;
}

SetNetworkRoute RouteFor(const SetNetworkRoute& route, std::optional<Ipv4Address> heardOn) {
    SetNetworkRoute routed = route;
    // Only a route with neither a relay address nor unreadable relay text takes the adapter
    // address the device was heard on.
    if (!route.relayAddress && route.unreadableRelay.empty() && heardOn)
        routed.localAddress = *heardOn;
    return routed;
}

SetNetworkOutcome SendSetNetwork(const tComUnitInfo& command, std::string_view originalIp,
                                 const SetNetworkRoute& route, bool collectReplies,
                                 std::vector<std::string>* records) {
    // If the packet cannot be built, SendSetNetwork returns before any socket exists.
    const std::optional<std::string> packet = BuildWirePacket(kFlagSetNetwork, &command);
    if (!packet)
        return SetNetworkOutcome::SendFailed;
    SocketHandle raw = kInvalidSocket;
    std::optional<LocalInterface> chosen;
    if (DM_CreateUDPBroadcastSocket(kLocalPort, route.localAddress, &raw, &chosen) != 0) {
        DebugLog("DM_CreateUDPBroadcastSocket(%d) failed!\n", kLocalPort);
        return SetNetworkOutcome::SendFailed;
    }
    ScopedSocket socket(raw);
    SetNetworkOutcome outcome = SetNetworkOutcome::SendFailed;
    // With unreadable relay text nothing goes out and the outcome stays SendFailed, though replies
    // are still collected when asked.
    if (!route.unreadableRelay.empty())
        DebugLog("DM_SendUDP invalid destination [%s]\n", route.unreadableRelay.c_str()); // never a broadcast
    else if (DM_SendUDP(kDevicePort, socket.get(), packet->c_str(), route.relayAddress,
                        chosen ? &*chosen : nullptr) == 0)
        outcome = SetNetworkOutcome::Sent;
    if (!collectReplies)
        return outcome;
    SocketChannel channel(socket.get(), chosen);
    // Replies start from the send's outcome, so when no refusal arrives the result is Sent or
    // SendFailed as sent.
    SetNetworkReplies replies(originalIp, FieldText(command.mac), outcome, records);
    const int count = ReceiveCommandReplies(channel, [&](const std::uint8_t* decoded, std::size_t length) {
        // The first text of the datagram; a device sends one.
        const char* text = reinterpret_cast<const char*>(decoded);
        // strnlen stops at the first NUL or at the datagram's length, whichever comes first, so
        // only the first text is judged.
        const std::string_view reply(text, strnlen(text, length));
        DebugLog("recv msg - [%s]", DisplayText(reply).c_str());
        return replies.hear(reply);
    });
    DebugLog("set-network replies about the device: %d", count);
    return replies.outcome();
}

std::string AddressAfterSetNetwork(std::string_view current, std::string_view carried, bool dhcp,
                                   SetNetworkOutcome outcome) {
    if (outcome != SetNetworkOutcome::Sent)
        return std::string(current);
    return dhcp ? "dhcp" : std::string(carried);
}

std::string SetNetworkReportText(SetNetworkOutcome outcome) {
    switch (outcome) {
    case SetNetworkOutcome::SendFailed:
        return Text(MessageEntry::ControlPackageSendFailed);
    case SetNetworkOutcome::CredentialsRefused:
        return Text(MessageEntry::UsernameOrPasswordError) + "\n" +
               Text(MessageEntry::CheckUsernameAndPassword);
    case SetNetworkOutcome::CommandRefused:
        return Text(MessageEntry::ControlPackageError) + "\n" + Text(MessageEntry::CheckSetting);
    case SetNetworkOutcome::Sent:
        break;
    }
    // Sent breaks out of the switch to this return, which also covers any value outside the
    // enumerators.
    return Text(MessageEntry::ControlPackageSent) + "\n" + Text(MessageEntry::SearchAgainAfterOneMinute);
}

} // namespace zeltra
