#pragma once

// The commands of one batch API run: one text per device, with an optional "%d" replaced by a number
// that stays, counts up or counts down from device to device.

#include <string>
#include <vector>

namespace zeltra {

enum class NumberStep { NoChange, Increment, Decrement };

struct ApiCommandPlan {
    int refusal = -1;                  // -1: none; else the Message entry that says why nothing is sent
    std::vector<std::string> commands; // one per device, when not refused
};

// Message entries of the refusals.
constexpr int kMessageCommandEmpty = 23;    // "Command can not be null."
constexpr int kMessageOneNumberOnly = 24;   // "Here supports only one %d."
constexpr int kMessageNumberMissing = 25;   // "Please insert a number to replace %d"
constexpr int kMessageNumberTooSmall = 26;  // "Number is too small to send cmd."

// numberText is the start number as typed (empty when none was given); a text that is not a whole
// number counts as missing.
ApiCommandPlan PlanApiCommands(const std::string& command, const std::string& numberText, NumberStep step,
                               int deviceCount);

} // namespace zeltra
