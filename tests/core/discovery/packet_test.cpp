// The discovery packet texts and their wire encoding, in both directions.

#include "discovery/packet.h"
#include "discovery/wire.h"
#include "log_capture.h"
#include "util/debug_log.h"
#include "util/md5.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

// Decoding gives back the plain text together with the NUL that encoding added, so "abc" comes
// back as four bytes.
TEST(Wire, EncodesComplementedTextWithItsNul) {
    EXPECT_EQ(WireEncodeText("abc"), "np2c/w==");
    EXPECT_EQ(WireDecodeText("np2c/w=="), std::string("abc\0", 4));
}

// The CR and LF inside the encoded text are passed over, and decoding ends at the first '='
// padding. The trailing "garbage" therefore adds nothing to the output.
TEST(Wire, DecoderSkipsForeignCharactersAndStopsAtPadding) {
    EXPECT_EQ(WireDecodeText("np2\r\nc/w==garbage"), std::string("abc\0", 4));
}

TEST(Wire, DatagramLimitDecodesOnly511Characters) {
    const std::string plain(600, 'x');
    const std::string wire = WireEncodeText(plain);
    ASSERT_GT(wire.size(), 800u);
    // 600 plain bytes encode to more than 800 characters, so the decode limit is what cuts the
    // result. 511 characters carry 511 × 6 = 3066 bits, which is 383 whole bytes (3064 bits); the
    // last 2 bits are dropped.
    const std::string decoded = WireDecodeText(wire, kDatagramDecodeLimit);
    EXPECT_EQ(decoded.size(), 383u); // 511 sextets give 383 whole bytes
    EXPECT_EQ(decoded, std::string(383, 'x'));
}

TEST(Wire, DecoderNeverWritesPastItsBuffer) {
    const std::string wire = WireEncodeText(std::string(100, 'y'));
    std::vector<std::uint8_t> out(10, 0);
    // With no limit on input characters, the 100 encoded bytes would overflow the output. The
    // return value is the count actually written, which is held at the capacity of 10.
    EXPECT_EQ(WireDecode(out.data(), out.size(), wire, kNoDecodeLimit), 10u);
}

// InvertBytes returns -1 for a null buffer and 0 on success. On success it flips every bit: 0x00
// becomes 0xFF and 0xF0 becomes 0x0F.
TEST(Wire, InvertBytesRejectsMissingBuffer) {
    EXPECT_EQ(InvertBytes(nullptr, 4), -1);
    std::uint8_t bytes[] = {0x00, 0xF0};
    EXPECT_EQ(InvertBytes(bytes, 2), 0);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x0F);
}

TEST(BuildPacket, SearchIsTheComplementedTextAndOneFfByte) {
    // A search needs no record. Its text is the default vendor, flag 00 and four question marks,
    // ending in the NUL, which goes on the wire complemented as 0xFF.
    const auto wire = BuildWirePacket(kFlagSearch, nullptr);
    ASSERT_TRUE(wire);
    EXPECT_EQ(WireDecodeText(*wire), std::string("Brevane,00,????\0", 16));
}

TEST(BuildPacket, RelaySearchTakesTheRecordVendor) {
    EXPECT_EQ(WireDecodeText(*BuildWirePacket(kFlagRelaySearch, nullptr)),
              std::string("Brevane,02,????\0", 16));
    tComUnitInfo record{};
    std::strcpy(record.vendor, "Acme");
    EXPECT_EQ(WireDecodeText(*BuildWirePacket(kFlagRelaySearch, &record)), std::string("Acme,02,????\0", 13));
}

TEST(BuildPacket, SetNetworkCarriesTheDigestOfTheCredential) {
    tComUnitInfo record{};
    std::strcpy(record.vendor, "Brevane");
    std::strcpy(record.model, "M1");
    std::strcpy(record.ip, "10.0.0.9");
    std::strcpy(record.mac, "00:11:22:33:44:55");
    std::strcpy(record.note, "static");
    // An empty password still contributes the user name and the colon (digest from Python's hashlib).
    std::strcpy(record.idpw, "user:");
    // The set-network text lists the record's fields in a fixed order, leaving empty slots for
    // unset fields. It ends with a 32-digit hex digest of idpw, never the credential itself.
    const auto wire = BuildWirePacket(kFlagSetNetwork, &record);
    ASSERT_TRUE(wire);
    EXPECT_EQ(WireDecodeText(*wire),
              std::string(
                  "Brevane,03,M1,,,10.0.0.9,,,,,00:11:22:33:44:55,,static,5e896a1f1355795bb8f3d5554f5dcd88") +
                  '\0');
}

TEST(BuildPacket, TheLogNeverShowsThePassword) {
    tComUnitInfo record{};
    std::strcpy(record.mac, "00:11:22:33:44:55");
    std::strcpy(record.idpw, "Admin:8642");
    // The capture collects log lines while it exists.
    test::LogCapture capture;
    ASSERT_TRUE(BuildWirePacket(kFlagSetNetwork, &record));
    const std::vector<std::string> log = capture.lines();
    ASSERT_FALSE(log.empty());
    // The first log line keeps the user name and masks the password; here eight stars stand in for
    // a four-character password.
    EXPECT_EQ(log[0], "pInfo->idpw[Admin:********]");
    for (const std::string& line : log)
        EXPECT_EQ(line.find("8642"), std::string::npos) << line;
}

// Both calls return -1: a set-network packet without a record, and a flag with no packet defined.
// Each failure logs one line, in call order.
TEST(BuildPacket, FailuresAreLoggedAndNothingIsBuilt) {
    test::LogCapture log;
    char out[kPacketBufferSize];
    EXPECT_EQ(DM_BuildPacket(kFlagSetNetwork, out, nullptr), -1);
    EXPECT_EQ(DM_BuildPacket(7, out, nullptr), -1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Invalid pInfo [3]", "Undefined flag = 7"}));
}

// Pairs the flag DM_ParsePacket returns with the record it filled.
struct Parsed {
    int flag;
    tComUnitInfo record;
};

Parsed Parse(const std::string& text) {
    // Value-initialising the record means any field the parser leaves alone reads as an empty
    // string.
    Parsed parsed{};
    parsed.flag = DM_ParsePacket(text.c_str(), &parsed.record);
    return parsed;
}

// The vendor is taken from the packet's header. idpw stays empty because the text stops at the
// note, the thirteenth token.
TEST(ParsePacket, FullReplyFillsEveryFieldAndTakesTheVendorFromTheHeader) {
    const Parsed p = Parse("Brevane,01,model,project,name,10.0.0.5,80,255.255.255.0,10.0.0.1,10.0.0.1,"
                           "00:11:22:33:44:55,dev,note");
    EXPECT_EQ(p.flag, 1);
    EXPECT_STREQ(p.record.model, "model");
    EXPECT_STREQ(p.record.proj, "project");
    EXPECT_STREQ(p.record.name, "name");
    EXPECT_STREQ(p.record.ip, "10.0.0.5");
    EXPECT_STREQ(p.record.trigger_port, "80");
    EXPECT_STREQ(p.record.netmask, "255.255.255.0");
    EXPECT_STREQ(p.record.gateway, "10.0.0.1");
    EXPECT_STREQ(p.record.dns, "10.0.0.1");
    EXPECT_STREQ(p.record.mac, "00:11:22:33:44:55");
    EXPECT_STREQ(p.record.dev, "dev");
    EXPECT_STREQ(p.record.note, "note");
    EXPECT_STREQ(p.record.idpw, "");
    EXPECT_STREQ(p.record.vendor, "Brevane");
}

TEST(ParsePacket, EmptyFieldBecomesOneSpaceAndKeepsItsPlace) {
    // The empty name becomes a single space, so the address still lands in ip. The tokens after
    // the note fill idpw and then vendor.
    const Parsed p = Parse("V,01,m,p,,10.0.0.5,80,255.0.0.0,g,d,00:11:22:33:44:55,dev,note,1,Other");
    EXPECT_STREQ(p.record.name, " ");
    EXPECT_STREQ(p.record.ip, "10.0.0.5");
    EXPECT_STREQ(p.record.idpw, "1");
    EXPECT_STREQ(p.record.vendor, "Other"); // a 13th token overrides the header
}

TEST(ParsePacket, EmptyFieldsBetweenCommasOnlyBecomeSpaces) {
    const struct {
        const char* text;
        int flag;
        const char* model;
        const char* proj;
        const char* name;
    } cases[] = {
        {"V,01,,,,10.0.0.5", 1, " ", " ", " "},
        {"V,01,m,p,n,,,,", 1, "m", "p", "n"},
        // An empty flag is a space, which is no number; the fields still start after its comma.
        {"V,,01,m,p,10.0.0.5", -1, "01", "m", "p"},
        // Beside a newline an empty field is skipped; only a pair of commas makes a space.
        {"V,01,m,\n,p,n,10.0.0.5", 1, "m", "p", "n"},
        {"V,01,\n,,m,p,10.0.0.5", 1, " ", "m", "p"},
        {"V,01,m\n\np,,n,10.0.0.5", 1, "m", "p", " "},
    };
    // Each case checks the flag and the first three fields. The case text is streamed so a failure
    // shows which input caused it.
    for (const auto& c : cases) {
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.flag, c.flag) << c.text;
        EXPECT_STREQ(p.record.model, c.model) << c.text;
        EXPECT_STREQ(p.record.proj, c.proj) << c.text;
        EXPECT_STREQ(p.record.name, c.name) << c.text;
    }
}

TEST(ParsePacket, RejectedTokensAreSkippedForTheSameField) {
    // Bad address: the port (a plain number the address parser takes) becomes the address, and the
    // fields behind it shift by one.
    const Parsed shifted = Parse("V,01,m,p,n,not-an-ip,80,255.255.255.0,g,d,00:11:22:33:44:55,dev,note");
    EXPECT_STREQ(shifted.record.ip, "80");
    EXPECT_STREQ(shifted.record.trigger_port, "");
    EXPECT_STREQ(shifted.record.netmask, "");
    EXPECT_STREQ(shifted.record.mac, ""); // no later token passes the port check, so nothing follows

    // In every case one token fails its field's check and is skipped: 70000, the dashed MAC, the
    // all-ones netmask, an eight-character or out-of-range port, and "+80". The next token is then
    // tried for the same field, so the netmask still ends up as 255.0.0.0.
    const struct {
        const char* text;
        const char* port;
        const char* mac;
    } cases[] = {
        {"V,01,m,p,n,10.0.0.5,70000,8080,255.0.0.0,g,d,00:11:22:33:44:55,dev,note", "8080",
         "00:11:22:33:44:55"},
        {"V,01,m,p,n,10.0.0.5,80,255.0.0.0,g,d,00-11-22-33-44-55,00:aa:bb:cc:dd:ee,dev", "80",
         "00:aa:bb:cc:dd:ee"},
        {"V,01,m,p,n,10.0.0.5,80,255.255.255.255,255.0.0.0,g,d,00:11:22:33:44:55", "80", "00:11:22:33:44:55"},
        // Leading zeros name the same port; a text the field would cut is no port.
        {"V,01,m,p,n,10.0.0.5,000080,255.0.0.0,g,d,00:11:22:33:44:55", "000080", "00:11:22:33:44:55"},
        {"V,01,m,p,n,10.0.0.5,0000080,255.0.0.0,g,d,00:11:22:33:44:55", "0000080", "00:11:22:33:44:55"},
        {"V,01,m,p,n,10.0.0.5,00000080,8080,255.0.0.0,g,d,00:11:22:33:44:55", "8080", "00:11:22:33:44:55"},
        {"V,01,m,p,n,10.0.0.5,0065536,8080,255.0.0.0,g,d,00:11:22:33:44:55", "8080", "00:11:22:33:44:55"},
        // A record's port field takes 0 too, so the fields behind it keep their places.
        {"V,01,m,p,n,10.0.0.5,0,255.0.0.0,g,d,00:11:22:33:44:55", "0", "00:11:22:33:44:55"},
        {"V,01,m,p,n,10.0.0.5,+80,8080,255.0.0.0,g,d,00:11:22:33:44:55", "8080", "00:11:22:33:44:55"},
    };
    for (const auto& c : cases) {
        const Parsed p = Parse(c.text);
        EXPECT_STREQ(p.record.trigger_port, c.port) << c.text;
        EXPECT_STREQ(p.record.mac, c.mac) << c.text;
        EXPECT_STREQ(p.record.netmask, "255.0.0.0") << c.text;
    }
}

TEST(ParsePacket, LongTokensAreCutToTheFieldCapacity) {
    // The model field keeps 63 characters of the 100-character token. The tokens after it still
    // reach their own fields.
    const Parsed p = Parse("V,01," + std::string(100, 'M') + ",p,n,10.0.0.5");
    EXPECT_EQ(std::string(p.record.model), std::string(63, 'M'));
    EXPECT_STREQ(p.record.ip, "10.0.0.5");
}

TEST(ParsePacket, OnlySearchAndDeviceInfoFlagsAreAccepted) {
    test::LogCapture log;
    // Flag 00, a search, returns 0 and logs nothing. Flag 05 returns -1. Text with no readable
    // flag also returns -1 and logs it as flag(-1).
    EXPECT_EQ(Parse("Brevane,00,????").flag, 0);
    EXPECT_EQ(Parse("Brevane,05,m,p,n,10.0.0.5").flag, -1);
    EXPECT_EQ(Parse("no flag here").flag, -1);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"flag(05) not implemented.\n", "flag(-1) not implemented.\n"}));
}

TEST(ParsePacket, AnyVendorIsAccepted) {
    // The vendor token is copied into the record unchecked, whatever its value.
    const Parsed p = Parse("SomeoneElse,01,m,p,n,10.0.0.5,80");
    EXPECT_EQ(p.flag, 1);
    EXPECT_STREQ(p.record.vendor, "SomeoneElse");
}

} // namespace
} // namespace zeltra
