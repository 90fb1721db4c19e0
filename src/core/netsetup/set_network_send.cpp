#include "netsetup/set_network_send.h"

#include "discovery/packet.h"
#include "discovery/transport.h"
#include "i18n/message_entries.h"
#include "net/socket.h"
#include "util/debug_log.h"
#include "util/display_text.h"
#include "util/fixed_text.h"

#include <cstring>
#include <optional>
#include <string>

namespace zeltra {

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return !part.empty() && text.find(part) != std::string_view::npos;
}

} // namespace

SetNetworkOutcome JudgeSetNetworkReply(std::string_view reply, std::string_view originalIp,
                                       std::string_view mac, SetNetworkOutcome current) {
    const bool aboutDevice = Contains(reply, originalIp) && Contains(reply, mac);
    if (!aboutDevice)
        return current;
    if (Contains(reply, "ErrorIDPW"))
        return SetNetworkOutcome::CredentialsRefused;
    if (Contains(reply, "ErrorCmd"))
        return SetNetworkOutcome::CommandRefused;
    return current;
}

SetNetworkOutcome SendSetNetwork(const tComUnitInfo& command, std::string_view originalIp,
                                 const SetNetworkRoute& route, bool collectReplies,
                                 std::vector<std::string>* records) {
    const std::optional<std::string> packet = BuildWirePacket(kFlagSetNetwork, &command);
    if (!packet)
        return SetNetworkOutcome::SendFailed;
    SocketHandle raw = kInvalidSocket;
    std::optional<LocalInterface> chosen;
    if (DM_CreateUDPBroadcastSocket(kLocalPort, route.localAddress.c_str(), &raw, &chosen) != 0) {
        DebugLog("DM_CreateUDPBroadcastSocket(%d) failed!\n", kLocalPort);
        return SetNetworkOutcome::SendFailed;
    }
    ScopedSocket socket(raw);
    const char* destination = route.relayAddress.empty() ? nullptr : route.relayAddress.c_str();
    SetNetworkOutcome outcome =
        DM_SendUDP(kDevicePort, socket.get(), packet->c_str(), destination, chosen ? &*chosen : nullptr) == 0
            ? SetNetworkOutcome::Sent
            : SetNetworkOutcome::SendFailed;
    if (!collectReplies)
        return outcome;
    SocketChannel channel(socket.get(), chosen);
    const std::string_view mac = FieldText(command.mac);
    std::size_t kept = 0;
    const int count = ReceiveCommandReplies(channel, [&](const std::uint8_t* decoded, std::size_t length) {
        // The first text of the datagram; a device sends one.
        const char* text = reinterpret_cast<const char*>(decoded);
        const std::string_view reply(text, strnlen(text, length));
        DebugLog("recv msg - [%s]", DisplayText(reply).c_str());
        outcome = JudgeSetNetworkReply(reply, originalIp, mac, outcome);
        tComUnitInfo parsed{};
        if (records != nullptr && kept < kMaxReplyRecords &&
            DM_ParsePacket(std::string(reply).c_str(), &parsed) == kFlagDeviceInfo) {
            records->emplace_back(reply);
            ++kept;
        }
    });
    DebugLog("set-network replies: %d", count);
    return outcome;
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
    return Text(MessageEntry::ControlPackageSent) + "\n" + Text(MessageEntry::SearchAgainAfterOneMinute);
}

} // namespace zeltra
