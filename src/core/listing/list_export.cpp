#include "listing/list_export.h"

#include "util/record_text.h"

#include <cstring>

namespace zeltra {

namespace {

void WriteCsvLine(std::ostream& out, const GridRow& cells, const std::string& local,
                  const std::string& warnings) {
    for (int column = 0; column < kGridColumns; ++column)
        out << (column ? "," : "") << CsvCell(cells[column]);
    out << ',' << CsvCell(local) << ',' << CsvCell(warnings) << '\n';
}

std::string Joined(const std::vector<std::string>& names, const char* separator) {
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : separator) + name;
    return joined;
}

} // namespace

ListedRow ListedRowFor(const GridRow& cells, const tComUnitInfo& record, const DeviceList& devices,
                       const ListWarnings& warnings) {
    return {cells, &record, devices.heardOnText(record), warnings.of(record)};
}

void WriteListCsv(std::ostream& out, const std::vector<ListedRow>& rows) {
    WriteCsvLine(out, GridColumnTitles(), "local", "warnings");
    for (const ListedRow& row : rows)
        WriteCsvLine(out, row.cells, row.local, Joined(WarningNames(row.warnings), ";"));
}

void WriteListJson(std::ostream& out, const std::vector<ListedRow>& rows) {
    out << '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out << (i ? ",\n " : "\n ") << '{';
        for (int field = 0; field < kComUnitFieldCount; ++field) {
            int capacity = 0;
            const char* value = ComUnitField(*rows[i].record, field, &capacity);
            out << (field ? ", " : "") << JsonString(kComUnitFieldNames[field]) << ": "
                << JsonString(std::string_view(value, strnlen(value, static_cast<std::size_t>(capacity))));
        }
        out << ", \"firmware\": " << JsonString(rows[i].cells[kColFirmware])
            << ", \"local\": " << JsonString(rows[i].local) << ", \"warnings\": [";
        const std::vector<std::string> names = WarningNames(rows[i].warnings);
        for (std::size_t n = 0; n < names.size(); ++n)
            out << (n ? ", " : "") << JsonString(names[n]);
        out << "]}";
    }
    out << (rows.empty() ? "]\n" : "\n]\n");
}

} // namespace zeltra
