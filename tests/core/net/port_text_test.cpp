// The one port rule that device records, URLs, relay addresses and arguments share.

#include "net/port_text.h"

#include <gtest/gtest.h>
#include <optional>

namespace zeltra {
namespace {

TEST(PortText, DigitsOnlyFromOneTo65535WithLeadingZerosAllowed) {
    const struct {
        const char* text;
        std::optional<int> port;
    } cases[] = {
        {"80", 80},
        {"1", 1},
        {"65535", 65535},
        {"0080", 80},
        {"000000000000000443", 443}, // leading zeros are no limit
        {"0", std::nullopt},
        {"00000", std::nullopt},
        {"65536", std::nullopt},
        {"99999999999999999999", std::nullopt}, // no overflow back into range
        {"", std::nullopt},
        {"+80", std::nullopt},
        {"-80", std::nullopt},
        {" 80", std::nullopt},
        {"80 ", std::nullopt},
        {"80a", std::nullopt},
        {"8 0", std::nullopt},
        {"0x50", std::nullopt},
        {"80\r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePort(c.text), c.port) << '"' << c.text << '"';
    EXPECT_EQ(ParsePort(std::string_view("80\0"
                                         "1",
                                         4)),
              std::nullopt); // an embedded NUL ends nothing
}

} // namespace
} // namespace zeltra
