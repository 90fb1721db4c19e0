/*
 * Turns one command text into one command per device. A text without "%d" is copied for every
 * device; a text with one "%d" gets a number that steps from the typed start. The checks run in
 * this order: empty command, a second "%d", a start that is not a whole number, a start out of
 * range, then the last device's number. The first check that fails fills refusal or outOfRange and
 * leaves commands empty.
 */
#include "devicecmd/api_command_plan.h"

#include <cerrno>
#include <cstdlib>

namespace zeltra {

namespace {

// It is two bytes long, which is why the second search and the splice both continue at at + 2.
constexpr const char* kPlaceholder = "%d";

struct StartNumber {
    bool whole = false;   // the text is a whole number
    bool inRange = false; // and it lies in kApiNumberMin … kApiNumberMax
    long long value = 0;
};

StartNumber ReadStartNumber(const std::string& text) {
    StartNumber start;
    if (text.empty())
        return start;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // If no digits were read, or text is left after them ("12a"), the text is not a whole number.
    // strtoll skips leading spaces and takes a sign, so "-5" counts as whole but out of range.
    if (end == text.c_str() || *end != '\0')
        return start;
    start.whole = true;
    // strtoll saturates on overflow; ERANGE tells a saturated value from a typed one.
    start.inRange = errno != ERANGE && value >= kApiNumberMin && value <= kApiNumberMax;
    start.value = value;
    return start;
}

// The device's 0-based position is its distance from the start: counting down from 10, device 3
// gets 7.
long long NumberFor(long long start, NumberStep step, int device) {
    switch (step) {
    case NumberStep::Increment:
        return start + device;
    case NumberStep::Decrement:
        return start - device;
    case NumberStep::NoChange:
        break;
    }
    return start;
}

} // namespace

ApiCommandPlan PlanApiCommands(const std::string& command, const std::string& numberText, NumberStep step,
                               int deviceCount) {
    ApiCommandPlan plan;
    if (command.empty()) {
        plan.refusal = MessageEntry::CommandEmpty;
        return plan;
    }
    const std::size_t at = command.find(kPlaceholder);
    if (at == std::string::npos) {
        plan.commands.assign(static_cast<std::size_t>(deviceCount), command);
        return plan;
    }
    if (command.find(kPlaceholder, at + 2) != std::string::npos) {
        plan.refusal = MessageEntry::OneNumberOnly;
        return plan;
    }
    const StartNumber start = ReadStartNumber(numberText);
    if (!start.whole) {
        plan.refusal = MessageEntry::NumberMissing;
        return plan;
    }
    if (!start.inRange) {
        plan.outOfRange = NumberOutOfRange{0, numberText};
        return plan;
    }
    // The numbers run one way from the start, so the last device's is the one that can leave the range.
    const long long last = NumberFor(start.value, step, deviceCount > 0 ? deviceCount - 1 : 0);
    if (last < kApiNumberMin || last > kApiNumberMax) {
        // The first number past the range decides which device is reported. Counting up from
        // 2147483600 over 100 devices gives edge 2147483648 and device 48; counting down from 5
        // over 10 devices gives edge -1 and device 6.
        const long long edge = last < kApiNumberMin ? kApiNumberMin - 1 : kApiNumberMax + 1;
        const int device = static_cast<int>(edge > start.value ? edge - start.value : start.value - edge);
        plan.outOfRange = NumberOutOfRange{device, std::to_string(edge)};
        if (last < kApiNumberMin)
            plan.refusal = MessageEntry::NumberTooSmall;
        return plan;
    }
    for (int device = 0; device < deviceCount; ++device) {
        plan.numbers.push_back(std::to_string(NumberFor(start.value, step, device)));
        plan.commands.push_back(command.substr(0, at) + plan.numbers.back() + command.substr(at + 2));
    }
    return plan;
}

} // namespace zeltra
