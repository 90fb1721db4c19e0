#pragma once

// The report of one run of a device command: one record per device, so that an installer can hand over
// what happened to each. JSON (an array) when the file's name ends in ".json", CSV with a header line
// otherwise. Device text is made safe the way CSV and JSON output make it (util/record_text.h).

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zeltra {

// The version read back after an upgrade, as the report gives it.
struct ReportVerify {
    std::string before;   // the version before the upload ("unknown" when it was not read)
    std::string after;    // the version once back; empty when not back or skipped
    std::string verified; // "upgraded", "unchanged", "not-back", "skipped"
};

struct ReportRecord {
    std::string time; // when the device's result came, ISO 8601 in UTC (ReportTime)
    std::string operation;
    std::string ip;
    std::string mac; // empty when unknown
    std::string status;
    std::optional<ReportVerify> verify;    // only in a run that read the version back
    std::optional<std::string> newIp = {}; // where a network command left the device
};

enum class ReportFormat { Csv, Json };

// Json for a name ending in ".json" (any case), else Csv.
ReportFormat ReportFormatFor(const std::string& path);

// "2026-12-13T14:05:09Z".
std::string ReportTime(std::chrono::system_clock::time_point moment);

// The report's text. The column "new_ip" (after "ip"), and the columns "before", "after", "verified",
// are there when any record has them.
std::string ReportText(const std::vector<ReportRecord>& records, ReportFormat format);

// Writes the report to path in the format its name asks for, whole or not at all. False with the reason.
bool WriteReport(const std::string& path, const std::vector<ReportRecord>& records, std::string& error);

} // namespace zeltra
