/*
 * Builds the text of a run report from its records, as CSV or as a JSON array, and writes it to a
 * file. ColumnsOf first decides, for the whole report, which optional columns appear. Fields then
 * gives the header and every record the same ordered column list, so the rows line up. CsvText and
 * JsonText format those name–value pairs. WriteReport picks the format from the path's ending and
 * hands the whole text to ReplaceFileContent.
 */
#include "report/run_report.h"

#include "util/header_text.h"
#include "util/record_text.h"
#include "util/replace_file.h"

#include <cstdio>

namespace zeltra {

namespace {

// The optional columns a report has: those that any of its records fills.
struct Columns {
    // Set when at least one record has the value; it is never cleared again.
    bool newIp = false;
    bool verify = false;
};

Columns ColumnsOf(const std::vector<ReportRecord>& records) {
    Columns columns;
    for (const ReportRecord& record : records) {
        columns.newIp = columns.newIp || record.newIp.has_value();
        columns.verify = columns.verify || record.verify.has_value();
    }
    return columns;
}

// The fields of a record in column order; an optional column empty when the record has none.
std::vector<std::pair<const char*, std::string>> Fields(const ReportRecord& record, Columns columns) {
    // Column order: time, operation, ip, [new_ip], mac, status, [before, after, verified].
    std::vector<std::pair<const char*, std::string>> fields = {
        {"time", record.time}, {"operation", record.operation}, {"ip", record.ip}};
    if (columns.newIp)
        fields.emplace_back("new_ip", record.newIp.value_or(""));
    fields.insert(fields.end(), {{"mac", record.mac}, {"status", record.status}});
    if (columns.verify) {
        // A record without verify data gets three empty cells.
        const ReportVerify verify = record.verify.value_or(ReportVerify{});
        fields.insert(fields.end(),
                      {{"before", verify.before}, {"after", verify.after}, {"verified", verify.verified}});
    }
    return fields;
}

std::string CsvText(const std::vector<ReportRecord>& records, Columns columns) {
    std::string text;
    // The header comes from a default record; only the names of its pairs are used.
    const auto header = Fields({}, columns);
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (i)
            text += ',';
        text += header[i].first;
    }
    text += '\n';
    for (const ReportRecord& record : records) {
        const auto fields = Fields(record, columns);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i)
                text += ',';
            text += CsvCell(fields[i].second);
        }
        text += '\n';
    }
    return text;
}

std::string JsonText(const std::vector<ReportRecord>& records, Columns columns) {
    std::string text = "[";
    for (std::size_t r = 0; r < records.size(); ++r) {
        // Two records give "[\n {...},\n {...}\n]\n"; no records give "[]\n".
        text += r ? ",\n {" : "\n {";
        const auto fields = Fields(records[r], columns);
        for (std::size_t i = 0; i < fields.size(); ++i)
            text += (i ? ", " : "") + JsonString(fields[i].first) + ": " + JsonString(fields[i].second);
        text += '}';
    }
    return text + (records.empty() ? "]\n" : "\n]\n");
}

} // namespace

ReportFormat ReportFormatFor(const std::string& path) {
    constexpr std::string_view kJson = ".json";
    // A path shorter than ".json" is Csv, which also keeps the substr below in range.
    if (path.size() < kJson.size())
        return ReportFormat::Csv;
    const std::string_view end = std::string_view(path).substr(path.size() - kJson.size());
    // The comparison ignores case, so "RUN.JSON" gives Json and "run.json.bak" gives Csv.
    return EqualsNoCase(end, kJson) ? ReportFormat::Json : ReportFormat::Csv;
}

std::string ReportTime(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    // Fractions of a second are dropped. For example, 90061 s after the epoch is day 1970-01-02
    // with 01:01:01 left, giving "1970-01-02T01:01:01Z".
    const auto seconds = floor<std::chrono::seconds>(moment);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    // The 20 characters of a four-digit-year stamp fit; snprintf truncates anything longer instead
    // of overrunning.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

std::string ReportText(const std::vector<ReportRecord>& records, ReportFormat format) {
    const Columns columns = ColumnsOf(records);
    return format == ReportFormat::Json ? JsonText(records, columns) : CsvText(records, columns);
}

bool WriteReport(const std::string& path, const std::vector<ReportRecord>& records, std::string& error) {
    return ReplaceFileContent(path, ReportText(records, ReportFormatFor(path)), error);
}

} // namespace zeltra
