#include "discovery/search.h"

#include "discovery/packet.h"
#include "discovery/wire.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace zeltra {

DelayWaits WaitsFor(DelayTime delay) {
    switch (delay) {
    case DelayTime::Short:
        return {1000, 500};
    case DelayTime::Long:
        return {5000, 4000};
    case DelayTime::Middle:
        break;
    }
    return {3000, 1000};
}

DelayTime DelayTimeFromCaption(std::string_view caption, std::string_view shortText,
                               std::string_view longText) {
    if (caption.find(shortText) != std::string_view::npos)
        return DelayTime::Short;
    if (caption.find(longText) != std::string_view::npos)
        return DelayTime::Long;
    return DelayTime::Middle;
}

DeviceCollector::DeviceCollector(DeviceList& devices, std::string filter, ShownSink onShown)
    : m_devices(devices), m_filter(std::move(filter)), m_onShown(std::move(onShown)) {}

namespace {

// Parses each of the buffer's NUL-terminated texts, up to the first empty one, and hands onPacket its flag
// and record; onPacket returns whether to go on.
template <class OnPacket>
void ForEachPacket(const std::uint8_t* buffer, std::size_t length, OnPacket onPacket) {
    std::size_t offset = 0;
    while (offset < length) {
        const char* text = reinterpret_cast<const char*>(buffer + offset);
        const std::size_t textLength = strnlen(text, length - offset);
        if (textLength == 0)
            break;
        tComUnitInfo record{};
        // A text that runs to the end of the buffer has no NUL of its own: parse a terminated copy.
        const bool terminated = textLength < length - offset;
        const int flag = terminated ? DM_ParsePacket(text, &record)
                                    : DM_ParsePacket(std::string(text, textLength).c_str(), &record);
        if (!onPacket(flag, record))
            break;
        offset += textLength + 1;
    }
}

// For each adapter, the stored datagrams whose decoded texts hold a device's search reply.
std::vector<int> DeviceRepliesBySource(ReceiveSlots& slots) {
    std::vector<int> replies(static_cast<std::size_t>(slots.adapters()), 0);
    for (int i = 0; i < slots.count(); ++i) {
        bool reply = false;
        ForEachPacket(slots.decodedSlot(i), kDatagramDecodeLimit, [&reply](int flag, const tComUnitInfo&) {
            reply = flag == kFlagDeviceInfo;
            return !reply;
        });
        if (reply)
            ++replies[static_cast<std::size_t>(slots.source(i))];
    }
    return replies;
}

} // namespace

int DeviceCollector::ParserPlainPkg(const std::uint8_t* buffer, std::size_t length,
                                    std::optional<Ipv4Address> heardOn, const RecordTest& takes) {
    int added = 0;
    ForEachPacket(buffer, length, [&](int flag, const tComUnitInfo& record) {
        if (flag == kFlagDeviceInfo && (!takes || takes(record))) {
            if (const tComUnitInfo* listed = m_devices.find(record.ip, record.mac)) {
                // The same device answering twice is one record; another device copying its ip and mac is
                // dropped here, but its MAC can no longer name one device.
                if (std::memcmp(listed, &record, sizeof record) != 0)
                    m_devices.noteDisputedMac(FieldText(record.mac));
            } else if (m_limit.admit(record)) {
                const tComUnitInfo& stored = m_devices.append(record, heardOn);
                ++added;
                if (m_onShown && m_filter.passes(stored))
                    m_onShown(stored);
            }
        }
        return true;
    });
    return added;
}

int ProcessStoredDatagrams(ReceiveSlots& slots, DeviceCollector& collector,
                           const std::vector<SearchedAdapter>& heardOn) {
    for (int i = 0; i < slots.count(); ++i) {
        const auto* text = reinterpret_cast<const char*>(slots.slot(i));
        // The decoded slot stays zero-filled behind what the decoder writes, which ends the texts.
        WireDecode(slots.decodedSlot(i), kSlotSize - 1, std::string_view(text, strnlen(text, kSlotSize)),
                   kDatagramDecodeLimit);
    }
    // Each adapter's slots in arrival order; the adapters take turns, so that a flood on one cannot fill
    // the list before the devices of another are looked at.
    std::vector<std::vector<int>> byAdapter(static_cast<std::size_t>(slots.adapters()));
    for (int i = 0; i < slots.count(); ++i)
        byAdapter[static_cast<std::size_t>(slots.source(i))].push_back(i);
    // With several adapters, the records each heard inside its own subnet (the narrowest that holds them)
    // first, then every other record; each record is looked at once.
    const bool homesFirst = heardOn.size() > 1;
    int added = 0;
    for (const bool atHome : {true, false}) {
        if (atHome && !homesFirst)
            continue;
        for (std::size_t turn = 0;; ++turn) {
            bool more = false;
            for (std::size_t adapter = 0; adapter < byAdapter.size(); ++adapter) {
                if (turn >= byAdapter[adapter].size())
                    continue;
                more = true;
                const std::optional<Ipv4Address> local =
                    adapter < heardOn.size() ? std::optional(heardOn[adapter].address) : std::nullopt;
                DeviceCollector::RecordTest takes;
                if (homesFirst && adapter < heardOn.size())
                    takes = [&heardOn, adapter, atHome](const tComUnitInfo& record) {
                        // Read as the commands to it read it; a record with no address is at home nowhere.
                        const std::optional<Ipv4Address> device =
                            Ipv4Address::FromDeviceText(FieldText(record.ip));
                        return (device && IsHomeAdapter(heardOn, adapter, *device)) == atHome;
                    };
                added += collector.ParserPlainPkg(slots.decodedSlot(byAdapter[adapter][turn]),
                                                  kDatagramDecodeLimit, local, takes);
            }
            if (!more)
                break;
        }
    }
    return added;
}

SearchOutcome RunSearchPasses(DatagramChannel& channel, const RequestSender& send, int flag, DelayWaits waits,
                              DeviceCollector& collector, const PassStarted& onPass,
                              const std::vector<SearchedAdapter>& heardOn) {
    SearchOutcome outcome;
    ReceiveSlots slots(heardOn.empty() ? 1 : static_cast<int>(heardOn.size()));
    std::vector<std::uint8_t> datagram(kDatagramBufferSize);
    PassResult passes[2];
    for (int pass = 0; pass < 2; ++pass) {
        if (onPass)
            onPass(pass);
        if (const std::optional<std::string> request = BuildWirePacket(flag, nullptr))
            send(request->c_str());
        passes[pass] = ReceivePass(channel, slots, datagram.data(), waits.firstMs, waits.laterMs);
    }
    outcome.firstPassCount = passes[0].received;
    outcome.secondPassCount = passes[1].received;
    outcome.storeFull = passes[1].storeFull;
    DebugLog("UDP_recvCount[%d : %d]", outcome.firstPassCount, outcome.secondPassCount);

    outcome.added = ProcessStoredDatagrams(slots, collector, heardOn);
    outcome.deviceReplies = DeviceRepliesBySource(slots);
    outcome.examined.assign(outcome.deviceReplies.size(), 0);
    for (const PassResult& pass : passes)
        for (std::size_t adapter = 0; adapter < pass.taken.size(); ++adapter)
            outcome.examined[adapter] += pass.taken[adapter];
    return outcome;
}

} // namespace zeltra
