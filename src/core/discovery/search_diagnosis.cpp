/*
 * Builds the localized lines that explain what a search heard on each adapter. Each adapter can
 * give a no-link line, then always a line of queries sent and what was heard, then a line for
 * devices outside its subnet and a firewall line when those apply. A no-link line follows for each
 * address in linkless. Every text comes from a message entry filled through FilledText, with
 * numbers in the .d placeholders and texts in .s, and each line is prefixed with the adapter's
 * address by Line.
 */
#include "discovery/search_diagnosis.h"

#include "i18n/message_entries.h"
#include "i18n/placeholder_text.h"

namespace zeltra {

namespace {

std::string Count(MessageEntry entry, int count) {
    return FilledText(Text(entry), {.d = {std::to_string(count)}});
}

std::string Joined(const std::string& first, const std::string& second) {
    return FilledText(Text(MessageEntry::DiagnosisParts), {.s = {first, second}});
}

std::string Line(const SearchedAdapter& adapter, const std::string& told) {
    return FilledText(Text(MessageEntry::DiagnosisLine), {.s = {adapter.address.text(), told}});
}

std::string SentText(const AdapterHearing& hearing) {
    // Only exactly one query takes the singular entry; 0 uses the plural one.
    std::string sent = Count(hearing.queriesSent == 1 ? MessageEntry::QuerySent : MessageEntry::QueriesSent,
                             hearing.queriesSent);
    // The not-sent count is joined on only when some query failed to go out.
    if (hearing.queriesNotSent > 0)
        sent = Joined(sent, Count(MessageEntry::QueriesNotSent, hearing.queriesNotSent));
    return sent;
}

std::string HeardText(const AdapterHearing& hearing) {
    // With no datagram at all there is no replies part; this one text stands alone.
    if (hearing.datagrams == 0)
        return Text(MessageEntry::NothingHeard);
    std::string heard;
    const std::string datagrams = std::to_string(hearing.datagrams);
    // moreSenders wins over the plain sender count, as senders is then only a lower bound. After
    // that, several senders, then several datagrams from one address, then a single datagram.
    if (hearing.moreSenders)
        heard = FilledText(Text(MessageEntry::DatagramsFromAtLeast),
                           {.d = {datagrams, std::to_string(hearing.senders)}});
    else if (hearing.senders > 1)
        heard = FilledText(Text(MessageEntry::DatagramsFromAddresses),
                           {.d = {datagrams, std::to_string(hearing.senders)}});
    else if (hearing.datagrams > 1)
        heard = Count(MessageEntry::DatagramsFromOneAddress, hearing.datagrams);
    else
        heard = Text(MessageEntry::OneDatagramHeard);
    std::string replies;
    // When no reply was found, fewer examined than heard means the rest went unread. Example: 50
    // datagrams with 30 examined says no device reply among the first 30.
    if (hearing.deviceReplies > 0)
        replies = Count(hearing.deviceReplies == 1 ? MessageEntry::DeviceReply : MessageEntry::DeviceReplies,
                        hearing.deviceReplies);
    else if (hearing.examined < hearing.datagrams) // the rest were read past a pass's limit, unseen
        replies = Count(MessageEntry::NoDeviceReplyAmongFirst, hearing.examined);
    else
        replies = Text(MessageEntry::NoDeviceReply);
    return Joined(heard, replies);
}

std::string ProfileName(NetworkProfile profile) {
    switch (profile) {
    case NetworkProfile::Public:
        return Text(ItemStringEntry::ProfilePublic);
    case NetworkProfile::Private:
        return Text(ItemStringEntry::ProfilePrivate);
    case NetworkProfile::Domain:
        return Text(ItemStringEntry::ProfileDomain);
    case NetworkProfile::Unknown:
        break;
    }
    return Text(ItemStringEntry::Unknown);
}

std::string PermissionText(const ReceivePermission& permission) {
    // FirewallUnknown stays for the Unknown verdict; every verdict's text gets the profile name
    // filled in.
    MessageEntry entry = MessageEntry::FirewallUnknown;
    switch (permission.verdict) {
    case FirewallVerdict::Allows:
        entry = MessageEntry::FirewallAllows;
        break;
    case FirewallVerdict::Blocks:
        entry = MessageEntry::FirewallBlocks;
        break;
    case FirewallVerdict::Off:
        entry = MessageEntry::FirewallOff;
        break;
    case FirewallVerdict::Unknown:
        break;
    }
    return FilledText(Text(entry), {.s = {ProfileName(permission.profile)}});
}

} // namespace

std::vector<std::string> DiagnosisLines(const SearchHearing& hearing) {
    std::vector<std::string> lines;
    for (const AdapterHearing& adapter : hearing.adapters) {
        // A downed link adds its own line before the counts line, not instead of it.
        if (!adapter.link)
            lines.push_back(Line(adapter.adapter, Text(ItemStringEntry::NoLink)));
        lines.push_back(Line(adapter.adapter, Joined(SentText(adapter), HeardText(adapter))));
        // One device takes the singular entry. The entry gets the subnet text as .s and the count
        // as .d.
        if (adapter.outsideSubnet > 0)
            lines.push_back(
                Line(adapter.adapter,
                     FilledText(Text(adapter.outsideSubnet == 1 ? MessageEntry::DeviceOutsideSubnet
                                                                : MessageEntry::DevicesOutsideSubnet),
                                {.s = {SubnetText(adapter.adapter)},
                                 .d = {std::to_string(adapter.outsideSubnet)}})));
        // The firewall line appears only when the system reported a permission.
        if (adapter.permission.told)
            lines.push_back(Line(adapter.adapter, PermissionText(adapter.permission)));
    }
    for (const Ipv4Address address : hearing.linkless)
        lines.push_back(Line({address}, Text(ItemStringEntry::NoLink)));
    return lines;
}

} // namespace zeltra
