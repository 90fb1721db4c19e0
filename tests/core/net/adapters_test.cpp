// Which adapters a search may use: an unplugged port or a down adapter must not become the default.

#include "net/adapters.h"

#include <gtest/gtest.h>

namespace zeltra {
namespace {

TEST(UsableAdapter, UpWithCarrierAndAnIPv4AddressAndNotLoopback) {
    const struct {
        const char* what;
        AdapterState state;
        bool usable;
    } cases[] = {
        {"a wired port in use", {true, false, true, true}, true},
        {"an unplugged port", {true, false, false, true}, false},
        {"an adapter that is down", {false, false, false, true}, false},
        {"down, yet with a stale carrier", {false, false, true, true}, false},
        {"loopback", {true, true, true, true}, false},
        {"an IPv6-only adapter", {true, false, true, false}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsableAdapter(c.state), c.usable) << c.what;
}

} // namespace
} // namespace zeltra
