// Base64 and MD5 against the published test suites (RFC 4648 section 10, RFC 1321 appendix A.5).

#include "log_capture.h"
#include "util/base64.h"
#include "util/debug_log.h"
#include "util/md5.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

// The vectors cover every input length mod 3: one leftover byte gives two '=' pads, two leftover
// bytes give one, and empty input encodes to empty.
TEST(Base64, Rfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases)
        EXPECT_EQ(EncodeBase64(plain), encoded) << plain;
}

TEST(Base64, HighBytesUseTheWholeAlphabet) {
    // The bytes 0xfb 0xff 0xbf split into six-bit groups 62, 63, 62 and 63, the last two alphabet
    // entries, so the top of the encoding table is reached.
    const std::string bytes{'\xfb', '\xff', '\xbf'};
    EXPECT_EQ(EncodeBase64(bytes), "+/+/");
}

TEST(Md5, Rfc1321Suite) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"}};
    // The plaintext goes into the failure message so that a mismatch names its vector.
    for (const auto& [plain, digest] : cases)
        EXPECT_EQ(Md5Hex(plain), digest) << plain;
}

TEST(Md5, PaddingBoundaries) {
    // 55, 56 and 64 bytes put the length field in the first block, force a second one, or fill a block.
    EXPECT_EQ(Md5Hex(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    // 56 bytes plus the 0x80 marker leave 7 bytes in the block, one short of the 8-byte length
    // field.
    EXPECT_EQ(Md5Hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(Md5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

TEST(Md5, StreamInUnevenPiecesGivesTheWholeDigest) {
    std::string bytes;
    // Since 7 is odd, i*7 taken as a char cycles through all 256 byte values, so high bytes are
    // streamed too.
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7);
    // Pieces of 63, 64 and 65 bytes end just before, on and just after a 64-byte block edge, and
    // 1000 feeds everything in one call.
    for (const std::size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
        Md5Stream stream;
        // substr clamps the last piece at the end, so with pieces of 3 the 334th call gets one
        // byte.
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            stream.update(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(Md5HexText(stream.finish()), Md5Hex(bytes)) << piece;
    }
}

// Masking keeps the user part and writes eight stars whatever the password's length, and an empty
// password stays empty.
TEST(DebugLog, PasswordsAreMasked) {
    test::LogCapture capture;
    DebugLog("pInfo->idpw[%s]", MaskCredential("Admin:8642").c_str());
    DebugLog("idpw[%s]", MaskCredential("Admin:").c_str());
    // After stop() the capture takes no more lines, so "dropped" must not appear and exactly two
    // lines remain.
    capture.stop();
    DebugLog("dropped");
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "pInfo->idpw[Admin:********]");
    EXPECT_EQ(lines[1], "idpw[Admin:]");
}

} // namespace
} // namespace zeltra
