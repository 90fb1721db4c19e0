/*
 * Gathers what a search could not do into SearchNotes, and renders it as a suffix of the result
 * line. NotesOf copies the adapter lists and the overflow count from the result, and turns the
 * relay status into one text. NotesText formats these in the current language, so calling it again
 * after a switch says the same notes anew.
 */
#include "logic/search_notes.h"

#include "discovery/relay_tcp.h"
#include "i18n/message_entries.h"
#include "i18n/placeholder_text.h"
#include "net/socket.h"

namespace zeltra::gui::logic {

namespace {

std::string RelayProblem(const SearchResult& result, const SearchPlan& plan) {
    // The relay is named by its address; the TCP relay port is added only for the TCP relay way.
    std::string where = plan.relayAddress.text();
    if (plan.way == SearchWay::TcpRelay)
        where += ':' + std::to_string(kRelayTcpPort);
    if (result.status == SearchStatus::RelayPageRefused) {
        std::string why = HttpGetStatusText(result.pageStatus);
        if (result.pageHttpStatus != 0)
            why += ' ' + std::to_string(result.pageHttpStatus);
        return where + ": " + why;
    }
    // Any other status gives an empty text, which SearchNotes reads as a relay that was reached.
    if (result.status != SearchStatus::RelayUnreachable)
        return {};
    // A zero socket error adds no reason, leaving the place alone.
    return result.relayError == 0 ? where : where + ": " + SocketErrorText(result.relayError);
}

} // namespace

SearchNotes NotesOf(const SearchResult& result, const SearchPlan& plan) {
    return {result.notOpened, result.beyondAdapterLimit, result.beyondLimit, RelayProblem(result, plan)};
}

std::string NotesText(const SearchNotes& notes) {
    std::string text;
    // Each note starts with " | ", so the result can be appended straight after the count text.
    const auto add = [&text](const std::string& note) { text += " | " + note; };
    if (!notes.notOpened.empty())
        add(FilledText(Text(MessageEntry::AdaptersNotOpened), {.s = {JoinedText(notes.notOpened)}}));
    if (!notes.beyondAdapterLimit.empty())
        add(FilledText(Text(MessageEntry::AdaptersBeyondLimit), {.s = {JoinedText(notes.beyondAdapterLimit)},
                                                                 .d = {std::to_string(kMaxSearchAdapters)}}));
    if (notes.beyondListLimit > 0)
        add(FilledText(CountText(notes.beyondListLimit, MessageEntry::DeviceBeyondListLimit,
                                 MessageEntry::DevicesBeyondListLimit),
                       {.d = {std::to_string(notes.beyondListLimit), std::to_string(kMaxListedDevices)}}));
    if (!notes.relayNotReached.empty())
        add(FilledText(Text(MessageEntry::RelayNotReached), {.s = {notes.relayNotReached}}));
    return text;
}

} // namespace zeltra::gui::logic
