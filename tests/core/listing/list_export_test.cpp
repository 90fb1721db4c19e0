// The list as CSV and JSON: the grid's columns or the record's fields, then the adapter and warnings.

#include "listing/list_export.h"
#include "util/fixed_text.h"

#include <gtest/gtest.h>
#include <sstream>

namespace zeltra {
namespace {

// The two rows share one IP, so both carry an ip-conflict warning; only the first is given a local
// adapter address.
struct ListExport : ::testing::Test {
    DeviceList devices;
    std::vector<ListedRow> rows;

    void SetUp() override {
        // Value-initialized, so every fixed field not copied below stays empty.
        tComUnitInfo first{};
        CopyText(first.ip, "192.168.1.21");
        CopyText(first.mac, "02:aa");
        // A leading '=', a comma and quotes in one name let the tests check CSV quoting, the
        // apostrophe before a formula, and JSON escaping.
        CopyText(first.name, "=cmd,\"x\"");
        // Copying the first record keeps its IP, which is what gives both rows ip-conflict.
        tComUnitInfo second = first;
        CopyText(second.mac, "02:bb");
        CopyText(second.name, "b\x1b");
        constexpr Ipv4Address kLocal(0x0A000005u); // 10.0.0.5
        // Only this append passes a local address, so the second row's local column stays empty.
        const tComUnitInfo& a = devices.append(first, kLocal);
        const tComUnitInfo& b = devices.append(second);
        const ListWarnings warnings(devices, {{kLocal, 0xFFFFFF00u}});
        rows.push_back(ListedRowFor(GridRowFor(a), a, devices, warnings));
        rows.push_back(ListedRowFor(GridRowFor(b), b, devices, warnings));
    }
};

TEST_F(ListExport, CsvAddsLocalAndWarningsAfterTheGridColumns) {
    std::ostringstream out;
    WriteListCsv(out, rows);
    std::istringstream lines(out.str());
    std::string title;
    std::string first;
    std::string second;
    std::getline(lines, title);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(title.substr(title.size() - std::string(",local,warnings").size()), ",local,warnings");
    // The field is quoted because of its comma, each inner quote is doubled, and an apostrophe
    // goes before the leading '='.
    EXPECT_NE(first.find(",\"'=cmd,\"\"x\"\"\","), std::string::npos) << first;
    // The local address comes first, then the warnings joined by ';'.
    EXPECT_EQ(first.substr(first.find(",10.0.0.5,")), ",10.0.0.5,ip-conflict;other-subnet");
    EXPECT_NE(second.find("b\\x1b"), std::string::npos) << second;
    // The last 13 characters hold an empty local column, then the row's only warning.
    EXPECT_EQ(second.substr(second.size() - 13), ",,ip-conflict");
}

TEST_F(ListExport, JsonGivesDeviceTextExactlyWithFirmwareLocalAndWarnings) {
    // The first row's version was read; the second's was not.
    rows[0].cells[kColFirmware] = "V2.4.1\x1b";
    std::ostringstream out;
    WriteListJson(out, rows);
    const std::string json = out.str();
    // JSON keeps the name exactly: no apostrophe, only backslash-escaped quotes.
    EXPECT_NE(json.find("\"name\": \"=cmd,\\\"x\\\"\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"firmware\": \"V2.4.1\\u001b\", \"local\": \"10.0.0.5\", "
                        "\"warnings\": [\"ip-conflict\", \"other-subnet\"]}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"name\": \"b\\u001b\""), std::string::npos) << json;
    // An unread firmware and a missing local address come out as empty strings, not as absent
    // keys.
    EXPECT_NE(json.find("\"firmware\": \"\", \"local\": \"\", \"warnings\": [\"ip-conflict\"]}"),
              std::string::npos)
        << json;
    std::ostringstream empty;
    // An empty list still writes a JSON array and a newline.
    WriteListJson(empty, {});
    EXPECT_EQ(empty.str(), "[]\n");
}

TEST_F(ListExport, ComparedRowsTellTheirChangeAndOldValues) {
    // The old name holds ';', which is also the separator between CSV pairs.
    rows[0].change = DeviceChange{SiteChange::Moved, {{"ip", "10.0.0.9"}, {"name", "=old;x"}}};
    rows[1].change = DeviceChange{SiteChange::Missing, {}};
    std::ostringstream csv;
    WriteListCsv(csv, rows);
    std::istringstream lines(csv.str());
    std::string title;
    std::string first;
    std::string second;
    std::getline(lines, title);
    std::getline(lines, first);
    std::getline(lines, second);
    // Once rows carry a change, the title gains change and was after warnings.
    EXPECT_EQ(title.substr(title.size() - std::string(",local,warnings,change,was").size()),
              ",local,warnings,change,was");
    // Pairs join with ';', so the ';' inside the old value is written as \x3b; "=old" is not at
    // the start of the field and gets no apostrophe.
    EXPECT_EQ(first.substr(first.find(",moved,")), ",moved,ip=10.0.0.9;name==old\\x3bx") << first;
    // A missing device with no old values leaves the was column empty.
    EXPECT_EQ(second.substr(second.size() - 9), ",missing,") << second;

    std::ostringstream json;
    WriteListJson(json, rows);
    // JSON gives was as an object holding the old text unescaped.
    EXPECT_NE(json.str().find("\"warnings\": [\"ip-conflict\", \"other-subnet\"], \"change\": \"moved\", "
                              "\"was\": {\"ip\": \"10.0.0.9\", \"name\": \"=old;x\"}}"),
              std::string::npos)
        << json.str();
    EXPECT_NE(json.str().find("\"change\": \"missing\", \"was\": {}}"), std::string::npos) << json.str();
}

} // namespace
} // namespace zeltra
