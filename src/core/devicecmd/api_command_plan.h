#pragma once

// The commands of one batch API run: one text per device, with an optional "%d" replaced by a number
// that stays, counts up or counts down from device to device.

#include "i18n/message_entries.h"

#include <optional>
#include <string>
#include <vector>

namespace zeltra {

enum class NumberStep { NoChange, Increment, Decrement };

// Every number a device of the run gets lies in this range (the batch dialog's integer, never negative).
constexpr long long kApiNumberMin = 0;
constexpr long long kApiNumberMax = 2147483647;

// The first number of a run that leaves the range.
struct NumberOutOfRange {
    int device = 0;     // 0-based position of the device that would get it
    std::string number; // decimal text; the start number as given when it is itself out of range
};

struct ApiCommandPlan {
    std::optional<MessageEntry> refusal; // the text that says why nothing is sent
    // Set when a device would get a number outside the range: nothing is sent. Counting down below 0
    // also sets the refusal NumberTooSmall, the dialog's text for it.
    std::optional<NumberOutOfRange> outOfRange;
    std::vector<std::string> commands; // one per device, when not refused
    std::vector<std::string> numbers;  // the number each device's command carries; empty without "%d"

    bool refused() const { return refusal.has_value() || outOfRange.has_value(); }
};

// numberText is the start number as typed (empty when none was given); a text that is not a whole
// number counts as missing. A number too large for any integer is out of range, never cut to a maximum.
ApiCommandPlan PlanApiCommands(const std::string& command, const std::string& numberText, NumberStep step,
                               int deviceCount);

} // namespace zeltra
