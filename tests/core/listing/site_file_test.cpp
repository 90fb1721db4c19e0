// A site written and read back, and every file that is not one refused with its reason.

#include "listing/site_compare.h"
#include "listing/site_file.h"
#include "util/fixed_text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace zeltra {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory, named after the test, under the temp path.
class SiteFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("zeltra_site_file_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers from an earlier run are cleared, so the final count of directory entries
        // starts from nothing.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const char* name) const { return (m_dir / name).string(); }

    // Binary mode writes the bytes unchanged; the temporary stream closes at the end of the
    // statement, before the path is returned.
    std::string write(const char* name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }

    fs::path m_dir;
};

// Text a device may send: JSON's and CSV's own characters, controls, a formula, UTF-8, bytes that are not.
const std::string kHostile = "\"q\\u0000\\\x01\x1b[2J\n=cmd;ip=1,x\xE4\xB8\xAD\xE9\xFF\x80";

// The shift moves where the hostile text starts in each field, so records built with different
// shifts differ; for example, field 0 with shift 7 starts at kHostile[7].
tComUnitInfo HostileRecord(std::size_t shift) {
    tComUnitInfo record{};
    for (int field = 0; field < kComUnitFieldCount; ++field) {
        int capacity = 0;
        // Gives the field's buffer and reports its capacity through the pointer.
        char* slot = ComUnitField(record, field, &capacity);
        // Every field full to its capacity, each with the hostile text at another place.
        std::string text;
        // Capacity minus one bytes, so the last byte stays the zero from record{}.
        while (text.size() < static_cast<std::size_t>(capacity - 1))
            text += kHostile[(text.size() + shift + static_cast<std::size_t>(field)) % kHostile.size()];
        // copy writes no terminator; the value-initialized record supplies it.
        text.copy(slot, text.size());
    }
    return record;
}

TEST_F(SiteFile, HostileTextInEveryFieldComesBackAsItWasWritten) {
    // The name ends in a Latin-1 byte, which comes back as UTF-8.
    Site site{"Site \"A\"\n\xE9", "2026-12-14T03:52:07Z", {"10.77.1.10/24", "\x1b"}, {"10.77.2.1:8080"}, {}};
    site.devices.push_back({HostileRecord(0), "V2.4.1\x1b\"", "10.77.1.10", {"ip-conflict", "other-subnet"}});
    site.devices.push_back({HostileRecord(7), "", "", {}});
    tComUnitInfo shortLatin1{};
    CopyText(shortLatin1.name, "caf\xE9");
    CopyText(shortLatin1.mac, "02:00:00:00:00:0A");
    // Short 8-bit fields need not come back byte for byte; they only have to compare as the same.
    site.devices.push_back({shortLatin1, "\xE9", "", {}});
    // An empty string means the write succeeded.
    ASSERT_EQ(WriteSiteFile(path("site.json"), site), "");

    const SiteRead read = ReadSiteFile(path("site.json"));
    ASSERT_TRUE(read.site) << read.problem;
    EXPECT_EQ(read.site->name, "Site \"A\"\n\xC3\xA9");
    EXPECT_EQ(read.site->saved, site.saved);
    EXPECT_EQ(read.site->adapters, site.adapters);
    EXPECT_EQ(read.site->relays, site.relays);
    ASSERT_EQ(read.site->devices.size(), site.devices.size());
    // Full fields come back byte for byte, the bytes that are not UTF-8 included.
    for (std::size_t i = 0; i < 2; ++i) {
        const SiteDevice& back = read.site->devices[i];
        for (int field = 0; field < kComUnitFieldCount; ++field)
            EXPECT_EQ(ComUnitFieldText(back.record, field), ComUnitFieldText(site.devices[i].record, field))
                << kComUnitFieldNames[field];
        EXPECT_EQ(back.local, site.devices[i].local);
        EXPECT_EQ(back.warnings, site.devices[i].warnings);
    }
    EXPECT_EQ(read.site->devices[0].firmware, site.devices[0].firmware);
    // Whatever the form a short 8-bit text comes back in, the devices compare as the same.
    const SiteComparison comparison = CompareWithSite(site.devices, read.site->devices);
    for (const DeviceChange& change : comparison.listed)
        EXPECT_EQ(SiteChangeName(change.change), "same") << WasText(change.was);
    EXPECT_TRUE(comparison.missing.empty());
    // Written again, it is the same file.
    Site again = *read.site;
    // Writing the read site gives the same JSON as the original, so a read followed by a write
    // loses nothing.
    EXPECT_EQ(SiteJson(again), SiteJson(site));
}

TEST_F(SiteFile, WhatIsNotASiteIsRefusedWithItsReason) {
    // One device with every key. Each case alters a copy of it.
    const std::string device =
        R"({"model": "M", "proj": "", "name": "N", "ip": "10.77.1.5", "trigger_port": "",
        "netmask": "", "gateway": "", "dns": "", "mac": "02:00:00:00:00:01", "dev": "", "note": "", "idpw": "",
        "vendor": "", "firmware": "", "local": "", "warnings": []})";
    // The version is spliced in as raw JSON, so a case can give text, an exponent or a huge
    // number.
    const auto site = [](const std::string& devices, const std::string& version = "1") {
        return R"({"format": "zeltra-site", "version": )" + version +
               R"(, "name": "", "saved": "", "adapters": [], "relays": [], "devices": [)" + devices + "]}";
    };
    // The unaltered site must parse, so each refusal below comes from its single change.
    ASSERT_TRUE(ParseSiteJson(site(device)).site) << ParseSiteJson(site(device)).problem;
    std::string deep = site(device);
    // 13 is the length of "\"warnings\": [", so the extra arrays go inside that array.
    deep.insert(deep.find("\"warnings\": [") + 13, "[[]]");
    std::string longIp = site(device);
    longIp.replace(longIp.find("10.77.1.5"), 9, "10.77.100.100:80");
    std::string ipNumber = site(device);
    // 11 covers the quotes too, so the value becomes a bare number.
    ipNumber.replace(ipNumber.find("\"10.77.1.5\""), 11, "10");
    std::string nulInName = site(device);
    // 3 covers "\"N\""; the name now holds a JSON-escaped NUL.
    nulInName.replace(nulInName.find("\"N\""), 3, "\"N\\u0000x\"");
    std::string noWarnings = site(device);
    // 16 is the length of ", \"warnings\": []", so that key is removed.
    noWarnings.replace(noWarnings.find(", \"warnings\": []"), 16, "");
    std::string tooMany = site(device);
    // Each copy goes right after the devices array's '[', giving 4201 devices, past the 4128
    // limit.
    for (int i = 0; i < 4200; ++i)
        tooMany.insert(tooMany.find("[{") + 1, device + ",");

    // Byte positions count from 1, so text that stops early is reported one past its end: the 25
    // bytes of "not JSON" give 26, and empty text gives 1.
    const struct {
        const char* what;
        std::string text;
        std::string problem;
    } cases[] = {
        {"not JSON", "{\"format\": \"zeltra-site\",",
         "This is not a site file: its text stops being JSON at byte 26."},
        {"empty", "", "This is not a site file: its text stops being JSON at byte 1."},
        {"another format", R"({"format": "zeltra-report", "version": 1})",
         "This is not a site file: its \"format\" is not \"zeltra-site\"."},
        {"an array", "[]", "This is not a site file: its \"format\" is not \"zeltra-site\"."},
        {"newer", site("{}", "2"),
         "This site file is of version 2, newer than this program reads (1): open it with a newer Zeltra."},
        {"newest there can be", site("{}", "18446744073709551615"),
         "This site file is of version 18446744073709551615, newer than this program reads (1): open it with "
         "a "
         "newer Zeltra."},
        {"version 0", site(device, "0"),
         "This site file is refused: \"version\" is missing or not of its type."},
        {"a NUL inside a field", nulInName,
         "This site file is refused: device 1: \"name\" is missing or not of its type."},
        {"version as text", site(device, "\"1\""),
         "This site file is refused: \"version\" is missing or not of its type."},
        {"field as a number", ipNumber,
         "This site file is refused: device 1: \"ip\" is missing or not of its type."},
        {"key missing", noWarnings,
         "This site file is refused: device 1: \"warnings\" is missing or not of its type."},
        {"field too long", longIp,
         "This site file is refused: device 1 (MAC 02:00:00:00:00:01): \"ip\" is longer than 15 bytes."},
        {"nested", deep, "This site file is refused: it is nested deeper than a site file is."},
        {"a number beyond a double", site(device, "1e999"),
         "This site file is refused: it holds a number too large to read."},
        {"too many devices", tooMany, "This site file is refused: it lists more than 4128 devices."},
    };
    // Every case must fail with exactly its own message.
    for (const auto& refused : cases) {
        const SiteRead read = ParseSiteJson(refused.text);
        EXPECT_FALSE(read.site) << refused.what;
        EXPECT_EQ(read.problem, refused.problem) << refused.what;
    }
}

TEST_F(SiteFile, AFileThatCannotBeReadIsRefusedAndNothingIsWrittenOverWhatIsNotAFile) {
    EXPECT_EQ(ReadSiteFile(path("missing.json")).problem,
              "The site file " + path("missing.json") + " cannot be read: there is no such file.");
    EXPECT_EQ(ReadSiteFile(m_dir.string()).problem,
              "The site file " + m_dir.string() + " cannot be read: it is not a regular file.");
    // One byte over kMaxSiteFileBytes is enough to be refused.
    EXPECT_EQ(ReadSiteFile(write("big.json", std::string(kMaxSiteFileBytes + 1, ' '))).problem,
              "This site file is refused: it is larger than 64 MiB.");

    fs::create_directory(path("folder.json"));
    // Writing over a directory fails with a message and leaves the directory empty.
    EXPECT_NE(WriteSiteFile(path("folder.json"), Site{}), "");
    EXPECT_TRUE(fs::is_directory(path("folder.json")));
    EXPECT_TRUE(fs::is_empty(path("folder.json")));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 2); // the folder and big.json, nothing else
}

} // namespace
} // namespace zeltra
