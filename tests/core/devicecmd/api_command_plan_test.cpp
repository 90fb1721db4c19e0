// The batch API command's "%d" rules.

#include "devicecmd/api_command_plan.h"

#include <gtest/gtest.h>

namespace zeltra {
namespace {

// Each bad input is refused with its own Message entry and yields no commands: an empty command,
// two "%d", a missing or non-numeric start number, and a decrement that takes the third device
// from 1 through 0 to -1.
TEST(ApiCommandPlan, Refusals) {
    const struct {
        const char* command;
        const char* number;
        NumberStep step;
        int devices;
        MessageEntry refusal;
    } cases[] = {
        {"", "1", NumberStep::NoChange, 3, MessageEntry::CommandEmpty},
        {"cgi?a=%d&b=%d", "1", NumberStep::Increment, 3, MessageEntry::OneNumberOnly},
        {"cgi?a=%d", "", NumberStep::Increment, 3, MessageEntry::NumberMissing},
        {"cgi?a=%d", "12x", NumberStep::Increment, 3, MessageEntry::NumberMissing},
        {"cgi?a=%d", "1", NumberStep::Decrement, 3, MessageEntry::NumberTooSmall},
    };
    // The command text and number are streamed with each failure so the failing row can be told
    // apart.
    for (const auto& c : cases) {
        const ApiCommandPlan plan = PlanApiCommands(c.command, c.number, c.step, c.devices);
        EXPECT_EQ(plan.refusal, c.refusal) << c.command << " / " << c.number;
        EXPECT_TRUE(plan.commands.empty());
    }
}

TEST(ApiCommandPlan, NumbersPerDevice) {
    using Commands = std::vector<std::string>;
    // Decrementing from 2 over three devices gives 2, 1, 0; numbers keeps the substituted text of
    // each device in the same order.
    const ApiCommandPlan down = PlanApiCommands("set?id=%d", "2", NumberStep::Decrement, 3);
    EXPECT_EQ(down.commands, (Commands{"set?id=2", "set?id=1", "set?id=0"}));
    EXPECT_EQ(down.numbers, (Commands{"2", "1", "0"}));
    EXPECT_EQ(PlanApiCommands("set?id=%d&x", "7", NumberStep::Increment, 2).commands,
              (Commands{"set?id=7&x", "set?id=8&x"}));
    // NoChange gives every device the same number.
    EXPECT_EQ(PlanApiCommands("set?id=%d", "5", NumberStep::NoChange, 2).commands,
              (Commands{"set?id=5", "set?id=5"}));
    // Without "%d" the number is not needed and the text goes out unchanged.
    const ApiCommandPlan plain = PlanApiCommands("reboot", "", NumberStep::Decrement, 2);
    // Each device still gets its own copy of the plain text.
    EXPECT_EQ(plain.commands, (Commands{"reboot", "reboot"}));
    EXPECT_TRUE(plain.numbers.empty());
}

// Every device's number must lie from 0 up to 2147483647; the first device past either end is
// reported with the number it would get. Only the case a decrement drives below zero carries
// NumberTooSmall; an oversized or negative start number is refused with no Message entry.
TEST(ApiCommandPlan, EveryDeviceNumberStaysInTheDialogsIntegerRange) {
    const struct {
        const char* number;
        NumberStep step;
        int devices;
        // A null lastCommand marks a refused case, so the three fields after it apply.
        const char* lastCommand;             // when sent
        int outOfRangeDevice;                // else: the first device out of range,
        const char* outOfRange;              // the number it would get,
        std::optional<MessageEntry> refusal; // and the Message entry that goes with it
    } cases[] = {
        {"0", NumberStep::Decrement, 1, "x=0", 0, nullptr, std::nullopt},
        {"2147483647", NumberStep::NoChange, 2, "x=2147483647", 0, nullptr, std::nullopt},
        {"2147483646", NumberStep::Increment, 2, "x=2147483647", 0, nullptr, std::nullopt},
        {"2147483647", NumberStep::Increment, 3, nullptr, 1, "2147483648", std::nullopt},
        {"2147483648", NumberStep::NoChange, 1, nullptr, 0, "2147483648", std::nullopt},
        {"9223372036854775807", NumberStep::Increment, 2, nullptr, 0, "9223372036854775807", std::nullopt},
        {"99999999999999999999", NumberStep::NoChange, 1, nullptr, 0, "99999999999999999999", std::nullopt},
        {"-1", NumberStep::NoChange, 1, nullptr, 0, "-1", std::nullopt},
        {"-99999999999999999999", NumberStep::Increment, 2, nullptr, 0, "-99999999999999999999",
         std::nullopt},
        {"1", NumberStep::Decrement, 3, nullptr, 2, "-1", MessageEntry::NumberTooSmall},
    };
    // Every case uses one "%d" so that only the number and step vary.
    for (const auto& c : cases) {
        const ApiCommandPlan plan = PlanApiCommands("set?x=%d", c.number, c.step, c.devices);
        // A sent plan has one command per device; only the last is checked, since it carries the
        // number furthest from the start.
        if (c.lastCommand) {
            EXPECT_FALSE(plan.refused()) << c.number;
            ASSERT_EQ(plan.commands.size(), static_cast<std::size_t>(c.devices)) << c.number;
            EXPECT_EQ(plan.commands.back(), std::string("set?") + c.lastCommand) << c.number;
            continue;
        }
        EXPECT_TRUE(plan.refused()) << c.number;
        EXPECT_TRUE(plan.commands.empty()) << c.number;
        // ASSERT rather than EXPECT because the next two lines dereference outOfRange.
        ASSERT_TRUE(plan.outOfRange) << c.number;
        EXPECT_EQ(plan.outOfRange->device, c.outOfRangeDevice) << c.number;
        EXPECT_EQ(plan.outOfRange->number, c.outOfRange) << c.number;
        EXPECT_EQ(plan.refusal, c.refusal) << c.number;
    }
}

} // namespace
} // namespace zeltra
