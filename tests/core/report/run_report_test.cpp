// The report of a run: its CSV and JSON text with hostile device text, the time format, and a write that
// replaces the file whole or leaves it as it was.

#include "report/run_report.h"
#include "util/replace_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zeltra {
namespace {

// The file is read in binary so that the comparisons see the exact bytes written, with no newline
// translation.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The second record's status starts like a spreadsheet formula and holds quotes, a comma and an
// ESC control byte. Each test below checks how that text comes out in one format.
const std::vector<ReportRecord> kRecords = {
    {"2026-12-13T14:05:09Z", "restart", "10.0.0.2", "00:11:22:33:44:55", "Reboot OK", std::nullopt},
    {"2026-12-13T14:05:10Z", "fw-version", "10.0.0.3", "", "=HYPERLINK(\"x\"),1\x1b[2J", std::nullopt},
};

// In CSV, a cell starting with "=" gets a leading apostrophe. A cell with a quote or comma is
// wrapped in quotes, with its inner quotes doubled. The ESC byte is written as the four characters
// \x1b. An empty MAC stays an empty cell.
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
    // No records give an empty JSON array, and CSV gives just the header.
    EXPECT_EQ(ReportText({}, ReportFormat::Json), "[]\n");
    EXPECT_EQ(ReportText({}, ReportFormat::Csv), "time,operation,ip,mac,status\n");
}

// A new address on any record adds a new_ip column right after ip, empty for records without one.
// With no verify data, the before and after columns are left out. The "=" after the semicolon also
// gets an apostrophe, so a reader that splits on semicolons sees no formula either. The cell is
// not quoted, since it has no comma or quote. The raw byte 0xE9 comes out as its UTF-8 form C3 A9
// in both formats.
TEST(RunReport, NetworkRunsGiveTheNewAddressAndDeviceTextIsSafeInEitherSeparator) {
    std::vector<ReportRecord> records = kRecords;
    records[0].newIp = "10.0.0.20";
    records[1].status = "x;=1+2 Caf\xe9"; // a raw Latin-1 byte, not UTF-8
    EXPECT_EQ(ReportText(records, ReportFormat::Csv),
              "time,operation,ip,new_ip,mac,status\n"
              "2026-12-13T14:05:09Z,restart,10.0.0.2,10.0.0.20,00:11:22:33:44:55,Reboot OK\n"
              "2026-12-13T14:05:10Z,fw-version,10.0.0.3,,,x;'=1+2 Caf\xc3\xa9\n");
    EXPECT_EQ(
        ReportText(records, ReportFormat::Json),
        "[\n"
        " {\"time\": \"2026-12-13T14:05:09Z\", \"operation\": \"restart\", \"ip\": \"10.0.0.2\", \"new_ip\": "
        "\"10.0.0.20\", \"mac\": \"00:11:22:33:44:55\", \"status\": \"Reboot OK\"},\n"
        " {\"time\": \"2026-12-13T14:05:10Z\", \"operation\": \"fw-version\", \"ip\": \"10.0.0.3\", "
        "\"new_ip\": "
        "\"\", \"mac\": \"\", \"status\": \"x;=1+2 Caf\xc3\xa9\"}\n"
        "]\n");
}

// JSON is chosen only when the name ends in ".json", ignoring case; the last extension decides,
// and a bare "json" is CSV.
TEST(RunReport, FormatFollowsTheNameAndTimeIsIsoUtc) {
    EXPECT_EQ(ReportFormatFor("/tmp/run.json"), ReportFormat::Json);
    EXPECT_EQ(ReportFormatFor("RUN.JSON"), ReportFormat::Json);
    EXPECT_EQ(ReportFormatFor("run.json.csv"), ReportFormat::Csv);
    EXPECT_EQ(ReportFormatFor("json"), ReportFormat::Csv);
    // The 999 milliseconds are dropped, not rounded up, so the time still ends in :09.
    EXPECT_EQ(ReportTime(std::chrono::system_clock::time_point{} + std::chrono::seconds(1797170709) +
                         std::chrono::milliseconds(999)),
              "2026-12-13T14:05:09Z");
}

TEST(RunReport, WriteReplacesTheFileWholeAndLeavesNothingElseBehind) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zeltra_report_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "run.json").string();
    // The old content shows whether a later step changed the file or left it as it was.
    std::ofstream(path) << "old";
    std::string error;
    // The room is held from before the run; the content written at its end replaces the file.
    std::unique_ptr<FileReservation> reservation = FileReservation::Make(path, 1 << 16, error);
    ASSERT_TRUE(reservation) << error;
    EXPECT_EQ(ReadAll(path), "old");
    ASSERT_TRUE(reservation->commit(ReportText(kRecords, ReportFormat::Json), error)) << error;
    EXPECT_EQ(ReadAll(path), ReportText(kRecords, ReportFormat::Json));
    // A reservation commits once; a second commit fails.
    EXPECT_FALSE(reservation->commit("again", error));
    ASSERT_TRUE(WriteReport(path, kRecords, error)) << error;
    // Only run.json remains in the folder, so neither the reservation nor WriteReport left another
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    // Dropped uncommitted (the run refused), a reservation leaves the file as it was and nothing else.
    FileReservation::Make(path, 1 << 16, error).reset();
    EXPECT_EQ(ReadAll(path), ReportText(kRecords, ReportFormat::Json));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // A folder, a folder that is not there, a FIFO or a device, a symbolic link (to the report itself),
    // a folder without the room: refused before, and nothing changes.
#ifdef _WIN32
    const std::string device = (folder / "NUL").string(); // the null device, whatever the folder
    const std::vector<std::string> refused = {folder.string(), (folder / "missing" / "run.csv").string(),
                                              device};
#else
    const std::string device = (folder / "fifo.csv").string();
    // The FIFO is made so the refusal of a non-regular file can be checked, and checked again
    // afterwards to show it was left as a FIFO.
    ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
    const std::string link = (folder / "link.json").string();
    std::filesystem::create_symlink(path, link);
    const std::vector<std::string> refused = {folder.string(), (folder / "missing" / "run.csv").string(),
                                              device, link};
#endif
    for (const std::string& bad : refused) {
        SCOPED_TRACE(bad);
        error.clear();
        EXPECT_FALSE(FileReservation::Make(bad, 0, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(WriteReport(bad, kRecords, error));
    }
    error.clear();
    // A room of 2^62 bytes cannot be reserved, so the request is refused with an error text.
    EXPECT_FALSE(FileReservation::Make((folder / "huge.csv").string(), std::size_t{1} << 62, error));
    EXPECT_FALSE(error.empty());
#ifndef _WIN32
    // After all the refusals, the FIFO is still a FIFO and the link is still a link, so refusing
    // changed neither.
    struct stat status {};
    ASSERT_EQ(::stat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    std::filesystem::remove(device);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::filesystem::remove(link);
#endif
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace zeltra
