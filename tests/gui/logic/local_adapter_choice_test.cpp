#include "logic/local_adapter_choice.h"

#include <gtest/gtest.h>

namespace zeltra::gui::logic {
namespace {

TEST(ChosenLocalAdapterItem, RememberedEntryWhileItIsThereElseAllOnlyWithSeveralAdapters) {
    const std::vector<std::string> two = {"10.0.0.5", "192.168.1.10"};
    const std::vector<std::string> one = {"192.168.1.10"};
    const struct {
        const std::vector<std::string>* addresses;
        const char* remembered;
        int item;
    } cases[] = {
        {&two, "", 0}, // no choice yet: every adapter
        {&one, "", 1}, // one adapter: that one
        {&two, "All", 0},
        {&one, "All", 0},          // a remembered "All adapters" stays, even with one adapter left
        {&two, "192.168.1.10", 2}, // a remembered address, while an adapter has it
        {&two, "10.0.0.5", 1},
        {&two, "10.0.0.50", 0}, // an adapter that is gone: the default
        {&one, "10.0.0.5", 1},
        {&two, "all", 0},         // not the word: an address no adapter has
        {&two, "192.168.1.1", 0}, // a whole address, not a prefix
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.addresses->size()) + " adapter(s), remembered '" + c.remembered + "'");
        EXPECT_EQ(ChosenLocalAdapterItem(*c.addresses, c.remembered), c.item);
    }
    EXPECT_EQ(ChosenLocalAdapterItem({}, "All"), -1);
    EXPECT_EQ(ChosenLocalAdapterItem({}, ""), -1);
}

} // namespace
} // namespace zeltra::gui::logic
