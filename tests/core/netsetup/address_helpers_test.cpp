// The shared address rules of the network dialogs: splitting, netmask shapes, subnet edges, the exit
// check's warnings and the input filter.

#include "netsetup/address_field_check.h"
#include "netsetup/dotted_quad.h"
#include "netsetup/edit_filter.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace zeltra {
namespace {

// A missing part comes back empty with value 0, and an empty part ends the split, so "255..255.0"
// keeps only "255". Values are read as decimal from the leading digits: "010" is 10, "1a" is 1 and
// "-3" stays -3. The fourth part takes the rest of the text, so "4.5" has the value 4.
// kBatchPartWidth keeps four characters of a part. A value past int's range is held at INT_MAX
// while the part keeps every digit.
TEST(SplitDottedQuad, PartsAndValues) {
    const struct {
        const char* text;
        std::size_t width;
        std::array<std::string, 4> parts;
        Octets values;
    } cases[] = {
        {"255.255.255.0", kSinglePartWidth, {"255", "255", "255", "0"}, {255, 255, 255, 0}},
        {"255.255.255", kSinglePartWidth, {"255", "255", "255", ""}, {255, 255, 255, 0}},
        {"255..255.0", kSinglePartWidth, {"255", "", "", ""}, {255, 0, 0, 0}},
        {".1.2.3", kSinglePartWidth, {"", "", "", ""}, {0, 0, 0, 0}},
        {"010.1a.-3.  7 junk", kSinglePartWidth, {"010", "1a", "-3", "7"}, {10, 1, -3, 7}},
        {"1.2.3.4.5", kSinglePartWidth, {"1", "2", "3", "4.5"}, {1, 2, 3, 4}},
        {"12345.1.2.3", kBatchPartWidth, {"1234", "", "", ""}, {1234, 0, 0, 0}}, // cut: the split ends
        {"1.2.3.45678", kBatchPartWidth, {"1", "2", "3", "4567"}, {1, 2, 3, 4567}},
        {"99999999999.0.0.0", kSinglePartWidth, {"99999999999", "0", "0", "0"}, {INT_MAX, 0, 0, 0}},
        {"", kSinglePartWidth, {"", "", "", ""}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const DottedQuad quad = SplitDottedQuad(c.text, c.width);
        EXPECT_EQ(quad.parts, c.parts) << c.text;
        EXPECT_EQ(quad.values, c.values) << c.text;
    }
}

TEST(IsValidNetmask, ContiguousOnesFromTheTop) {
    const struct {
        Octets mask;
        bool valid;
    } cases[] = {
        {{255, 0, 0, 0}, true},        {{255, 255, 0, 0}, true},     {{255, 255, 255, 0}, true},
        {{255, 255, 255, 255}, true},  {{255, 255, 255, 252}, true}, {{255, 128, 0, 0}, true},
        {{254, 0, 0, 0}, false},       {{255, 127, 0, 0}, false},    {{255, 255, 0, 255}, false},
        {{255, 255, 255, 250}, false}, {{255, 0, 255, 0}, false},    {{0, 0, 0, 0}, false},
        {{255, 255, 192, 128}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidNetmask(c.mask), c.valid)
            << c.mask[0] << '.' << c.mask[1] << '.' << c.mask[2] << '.' << c.mask[3];
}

TEST(IsSubnetEdgeAddress, NetworkAndBroadcastUnderTheMask) {
    const struct {
        const char* ip;
        const char* mask;
        bool edge;
    } cases[] = {
        {"192.168.0.255", "255.255.255.0", true},  {"192.168.0.0", "255.255.255.0", true},
        {"192.168.0.254", "255.255.255.0", false}, {"192.168.0.255", "255.255.0.0", false},
        {"192.168.255.255", "255.255.0.0", true},  {"10.0.0.3", "255.255.255.252", true},
        {"10.0.0.2", "255.255.255.252", false},    {"10.0.0.1", "255.255.255.254", false},
        {"10.0.0.1", "255.255.255.255", false},    {"bad", "255.255.255.0", false},
        {"192.168.0.255", "bad.mask", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSubnetEdgeAddress(c.ip, c.mask), c.edge) << c.ip << " / " << c.mask;
}

TEST(CheckAddressField, WarningsOnLeavingAField) {
    const GatewayContext device{"192.168.1.10", "255.255.255.0"};
    const GatewayContext badDevice{"nonsense", "255.255.255.0"};
    const struct {
        const char* text;
        const char* title;
        const GatewayContext* gateway;
        std::optional<std::string> warning;
    } cases[] = {
        {"10.0.0.300", "Gateway", &device, "Invalid Gateway - [10.0.0.300]"},
        {"255.255.255.255", "Netmask", nullptr, "Invalid Netmask - [255.255.255.255]"},
        {"", "DNS", nullptr, "Invalid DNS - []"},
        {"192.168.2.1", "Gateway", &device, "Unreasonable Gateway - [192.168.2.1]"},
        {"192.168.1.1", "Gateway", &device, std::nullopt},
        {"0x0a.1", "IP Address", nullptr, std::nullopt}, // the classic parser's short hex form
        {"10.0.0.1", "Gateway", &badDevice, "Unreasonable Gateway - [10.0.0.1]"},
        {"192.168.2.1", "DNS", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto warning = CheckAddressField(c.text, c.title, c.gateway);
        ASSERT_EQ(warning.has_value(), c.warning.has_value()) << c.text;
        if (warning) {
            EXPECT_EQ(warning->text, *c.warning);
        }
    }
    // The kind tells the two warnings apart, beyond their text.
    EXPECT_EQ(CheckAddressField("x", "IP Address")->kind, AddressFieldWarning::Kind::Invalid);
    EXPECT_EQ(CheckAddressField("192.168.2.1", "Gateway", &device)->kind,
              AddressFieldWarning::Kind::UnreasonableGateway);
}

// The caret moves back by the count of all dropped characters, wherever they stood, and stops at
// 0. "Cam,1,2" with the caret at 4 loses two commas, one of them after the caret, and lands at 2.
// "x1.2,3" at 1 goes to 0, not -1.
TEST(FilterEditChars, TextAndCaret) {
    const struct {
        const char* text;
        int caret;
        std::string_view set;
        FilterMode mode;
        const char* filtered;
        int newCaret;
    } cases[] = {
        {"1a", 2, kAddressChars, FilterMode::KeepOnly, "1", 1},
        {"12", 2, kAddressChars, FilterMode::KeepOnly, "12", 2},
        {"1a2", 3, kAddressChars, FilterMode::KeepOnly, "12", 2},
        {"a,b", 3, kPacketSeparator, FilterMode::Remove, "ab", 2},
        {"x1.2,3", 1, kAddressChars, FilterMode::KeepOnly, "1.23", 0},
        {"192.168.0.1", 4, kAddressChars, FilterMode::KeepOnly, "192.168.0.1", 4},
        {"12.", 3, kDigitChars, FilterMode::KeepOnly, "12", 2},
        {"ab12", 0, kDigitChars, FilterMode::KeepOnly, "12", 0}, // never before the start
        {"Cam,1,2", 4, kPacketSeparator, FilterMode::Remove, "Cam12", 2},
    };
    for (const auto& c : cases) {
        const FilteredEdit edit = FilterEditChars(c.text, c.caret, c.set, c.mode);
        EXPECT_EQ(edit.text, c.filtered) << c.text;
        EXPECT_EQ(edit.caret, c.newCaret) << c.text;
    }
}

} // namespace
} // namespace zeltra
