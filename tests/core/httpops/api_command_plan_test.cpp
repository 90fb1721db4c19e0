// The batch API command's "%d" rules.

#include "httpops/api_command_plan.h"

#include <gtest/gtest.h>

namespace zeltra {
namespace {

// Each of these inputs is refused and gives no commands. "12x" counts as a missing number.
// Decrementing from 1 over 3 devices would reach -1, which is too small.
TEST(ApiCommandPlan, Refusals) {
    const struct {
        const char* command;
        const char* number;
        NumberStep step;
        int devices;
        int refusal;
    } cases[] = {
        {"", "1", NumberStep::NoChange, 3, kMessageCommandEmpty},
        {"cgi?a=%d&b=%d", "1", NumberStep::Increment, 3, kMessageOneNumberOnly},
        {"cgi?a=%d", "", NumberStep::Increment, 3, kMessageNumberMissing},
        {"cgi?a=%d", "12x", NumberStep::Increment, 3, kMessageNumberMissing},
        {"cgi?a=%d", "1", NumberStep::Decrement, 3, kMessageNumberTooSmall},
    };
    for (const auto& c : cases) {
        const ApiCommandPlan plan = PlanApiCommands(c.command, c.number, c.step, c.devices);
        EXPECT_EQ(plan.refusal, c.refusal) << c.command << " / " << c.number;
        EXPECT_TRUE(plan.commands.empty());
    }
}

TEST(ApiCommandPlan, NumbersPerDevice) {
    using Commands = std::vector<std::string>;
    // Decrementing from 2 over 3 devices gives 2, 1 and 0, so 0 is allowed. Only a value below
    // zero is refused.
    EXPECT_EQ(PlanApiCommands("set?id=%d", "2", NumberStep::Decrement, 3).commands,
              (Commands{"set?id=2", "set?id=1", "set?id=0"}));
    // Only the %d is replaced. The text around it stays as it is for each device.
    EXPECT_EQ(PlanApiCommands("set?id=%d&x", "7", NumberStep::Increment, 2).commands,
              (Commands{"set?id=7&x", "set?id=8&x"}));
    EXPECT_EQ(PlanApiCommands("set?id=%d", "5", NumberStep::NoChange, 2).commands, (Commands{"set?id=5", "set?id=5"}));
    // Without "%d" the number is not needed and the text goes out unchanged.
    EXPECT_EQ(PlanApiCommands("reboot", "", NumberStep::Decrement, 2).commands, (Commands{"reboot", "reboot"}));
}

} // namespace
} // namespace zeltra
