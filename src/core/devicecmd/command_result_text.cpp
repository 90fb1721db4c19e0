/*
 * Derives the result texts shown for a device from the answer's raw text. An answer whose status
 * line refuses never confirms, and "nauthorized" is matched without its first letter, so either
 * capital or lower case passes. It also tells whether a Firmware cell holds a version by excluding
 * the fixed result texts, both as stored and as translated for display.
 */
#include "devicecmd/command_result_text.h"

#include "devicecmd/device_worker.h"
#include "http/answer_judge.h"
#include "i18n/message_entries.h"

#include <algorithm>
#include <iterator>

namespace zeltra {

namespace {

// The value is read at this key's length past "root.".
constexpr std::string_view kVersionKey = "root.Properties.Firmware.Version=";

// "OK" confirms only in an answer whose status line does not refuse.
bool Confirmed(std::string_view answer) {
    return !AnswerRefused(answer) && AnswerContains(answer, "OK");
}

// The order matters: a confirmation wins, then an authorization refusal, and anything else reads
// as "Send Command".
std::string AcknowledgedText(std::string_view answer, std::string_view okText) {
    if (Confirmed(answer))
        return std::string(okText);
    if (AnswerContains(answer, "nauthorized"))
        return std::string(kTextUnauthorized);
    return std::string(kTextSendCommand);
}

} // namespace

// For "root.Properties.Firmware.Version=1.2\r\n", root is 0 and value is 33, giving "1.2\r\n"; at
// most 127 bytes are kept.
std::optional<std::string> VersionValue(std::string_view answer) {
    const std::size_t root = answer.find("root.");
    if (root == std::string_view::npos || AnswerRefused(answer))
        return std::nullopt;
    // The value is taken at the key's length past "root.", whatever key follows it.
    const std::size_t value = root + kVersionKey.size();
    // If the answer ends right at the key, there is no version.
    if (value >= answer.size())
        return std::nullopt;
    return std::string(answer.substr(value, kVersionTextCapacity));
}

// If "root." appears in an answer that is not refused, no "Unauthorized" check follows; a missing
// value reads as "unknown".
std::string VersionResultText(std::string_view answer) {
    const std::size_t root = answer.find("root.");
    if (root != std::string_view::npos && !AnswerRefused(answer)) {
        // An empty cell would hide that no version came back.
        return VersionValue(answer).value_or(std::string(kTextUnknown));
    }
    if (AnswerContains(answer, "nauthorized"))
        return std::string(kTextUnauthorized);
    return std::string(kTextUnknown);
}

std::string RestartResultText(std::string_view answer) {
    return AcknowledgedText(answer, kTextRebootOk);
}

std::string FactoryDefaultResultText(std::string_view answer) {
    return AcknowledgedText(answer, kTextDefaultOk);
}

std::string ApiResultText(std::string_view answer, std::string_view command) {
    if (Confirmed(answer))
        return std::string(kTextApiOk);
    if (AnswerContains(answer, "nauthorized"))
        return std::string(kTextUnauthorized);
    // An empty answer counts as sent only for a command containing "default_test".
    if (answer.empty() && AnswerContains(command, "default_test"))
        return std::string(kTextApiOk);
    return std::string(kTextUnknown);
}

// A cell is a version only if it is not empty and matches neither a stored result text nor the
// translated "Unauthorized", "Unknown" or skipped text.
bool IsFirmwareVersion(std::string_view cell) {
    static constexpr std::string_view kResultTexts[] = {kTextUnauthorized, kTextUnknown,     kTextRebootOk,
                                                        kTextRebootFailed, kTextSendCommand, kTextDefaultOk,
                                                        kTextApiOk,        kTextNotStarted};
    constexpr ItemStringEntry kShownResultTexts[] = {ItemStringEntry::Unauthorized, ItemStringEntry::Unknown,
                                                     ItemStringEntry::SkippedNotForDevice};
    return !cell.empty() && std::ranges::find(kResultTexts, cell) == std::end(kResultTexts) &&
           std::ranges::none_of(kShownResultTexts,
                                [cell](ItemStringEntry shown) { return cell == Text(shown); });
}

// Only the two texts that have translations are swapped; every other text passes through
// unchanged.
std::string ShownResultText(std::string_view text) {
    if (text == kTextUnauthorized)
        return Text(ItemStringEntry::Unauthorized);
    if (text == kTextUnknown)
        return Text(ItemStringEntry::Unknown);
    return std::string(text);
}

} // namespace zeltra
