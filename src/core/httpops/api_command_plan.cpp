/*
 * Builds one command text per device from a template, or refuses with a Message entry when the
 * template is empty, holds more than one "%d", lacks a usable start number, or would count down
 * below zero. A refused plan has no commands. Without "%d", every device gets the template
 * unchanged and the number text is ignored.
 */
#include "httpops/api_command_plan.h"

#include <cstdlib>
#include <optional>

namespace zeltra {

namespace {

constexpr const char* kPlaceholder = "%d";

std::optional<long> WholeNumber(const std::string& text) {
    // Checked first because strtol stops at the terminator of an empty text, which would pass the
    // check below as 0.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0')
        return std::nullopt;
    return value;
}

} // namespace

ApiCommandPlan PlanApiCommands(const std::string& command, const std::string& numberText, NumberStep step,
                               int deviceCount) {
    ApiCommandPlan plan;
    if (command.empty()) {
        plan.refusal = kMessageCommandEmpty;
        return plan;
    }
    const std::size_t at = command.find(kPlaceholder);
    if (at == std::string::npos) {
        plan.commands.assign(static_cast<std::size_t>(deviceCount), command);
        return plan;
    }
    if (command.find(kPlaceholder, at + 2) != std::string::npos) {
        plan.refusal = kMessageOneNumberOnly;
        return plan;
    }
    const std::optional<long> start = WholeNumber(numberText);
    if (!start) {
        plan.refusal = kMessageNumberMissing;
        return plan;
    }
    // Keeps the last device's number at zero or above: start 5 over 3 devices gives 5, 4, 3, while
    // start 1 over 3 devices is refused.
    if (step == NumberStep::Decrement && *start < deviceCount - 1) {
        plan.refusal = kMessageNumberTooSmall;
        return plan;
    }
    for (int device = 0; device < deviceCount; ++device) {
        const long number = step == NumberStep::Increment   ? *start + device
                            : step == NumberStep::Decrement ? *start - device
                                                            : *start;
        // Replaces the two placeholder characters, so "cam%d.cfg" with 7 gives "cam7.cfg".
        plan.commands.push_back(command.substr(0, at) + std::to_string(number) + command.substr(at + 2));
    }
    return plan;
}

} // namespace zeltra
