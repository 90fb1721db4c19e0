// The report of a run: its CSV and JSON text with hostile device text, the time format, and a write that
// replaces the file whole or leaves it as it was.

#include "report/run_report.h"
#include "util/replace_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace zeltra {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::vector<ReportRecord> kRecords = {
    {"2026-12-13T14:05:09Z", "restart", "10.0.0.2", "00:11:22:33:44:55", "Reboot OK", std::nullopt},
    {"2026-12-13T14:05:10Z", "fw-version", "10.0.0.3", "", "=HYPERLINK(\"x\"),1\x1b[2J", std::nullopt},
};

TEST(RunReport, CsvHasAHeaderAndFormulaSafeQuotedCells) {
    EXPECT_EQ(ReportText(kRecords, ReportFormat::Csv),
              "time,operation,ip,mac,status\n"
              "2026-12-13T14:05:09Z,restart,10.0.0.2,00:11:22:33:44:55,Reboot OK\n"
              "2026-12-13T14:05:10Z,fw-version,10.0.0.3,,\"'=HYPERLINK(\"\"x\"\"),1\\x1b[2J\"\n");
}

TEST(RunReport, JsonGivesDeviceTextExactlyAndVerifyColumnsWhenAnyRecordHasThem) {
    std::vector<ReportRecord> records = kRecords;
    records[0].verify = ReportVerify{"1.0", "2.0", "upgraded"};
    EXPECT_EQ(
        ReportText(records, ReportFormat::Json),
        "[\n"
        " {\"time\": \"2026-12-13T14:05:09Z\", \"operation\": \"restart\", \"ip\": \"10.0.0.2\", \"mac\": "
        "\"00:11:22:33:44:55\", \"status\": \"Reboot OK\", \"before\": \"1.0\", \"after\": \"2.0\", "
        "\"verified\": \"upgraded\"},\n"
        " {\"time\": \"2026-12-13T14:05:10Z\", \"operation\": \"fw-version\", \"ip\": \"10.0.0.3\", \"mac\": "
        "\"\", \"status\": \"=HYPERLINK(\\\"x\\\"),1\\u001b[2J\", \"before\": \"\", \"after\": \"\", "
        "\"verified\": \"\"}\n"
        "]\n");
    EXPECT_EQ(ReportText({}, ReportFormat::Json), "[]\n");
    EXPECT_EQ(ReportText({}, ReportFormat::Csv), "time,operation,ip,mac,status\n");
}

TEST(RunReport, FormatFollowsTheNameAndTimeIsIsoUtc) {
    EXPECT_EQ(ReportFormatFor("/tmp/run.json"), ReportFormat::Json);
    EXPECT_EQ(ReportFormatFor("RUN.JSON"), ReportFormat::Json);
    EXPECT_EQ(ReportFormatFor("run.json.csv"), ReportFormat::Csv);
    EXPECT_EQ(ReportFormatFor("json"), ReportFormat::Csv);
    EXPECT_EQ(ReportTime(std::chrono::system_clock::time_point{} + std::chrono::seconds(1797170709) +
                         std::chrono::milliseconds(999)),
              "2026-12-13T14:05:09Z");
}

TEST(RunReport, WriteReplacesTheFileWholeAndLeavesNothingElseBehind) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zeltra_report_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "run.json").string();
    std::ofstream(path) << "old";
    std::string error;
    ASSERT_TRUE(CanReplaceFile(path, error)) << error;
    ASSERT_TRUE(WriteReport(path, kRecords, error)) << error;
    EXPECT_EQ(ReadAll(path), ReportText(kRecords, ReportFormat::Json));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // A folder, or a folder that is not there: refused before, and nothing changes.
    for (const std::string& bad : {folder.string(), (folder / "missing" / "run.csv").string()}) {
        SCOPED_TRACE(bad);
        error.clear();
        EXPECT_FALSE(CanReplaceFile(bad, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(WriteReport(bad, kRecords, error));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace zeltra
