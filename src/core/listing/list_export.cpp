/*
 * Writes the device list as CSV or JSON, a row or object per ListedRow, ending with the row's
 * adapter address and warning names. The "change" and "was" columns appear only when some row
 * carries a change; every row then gets them, empty or null where it has none, so all lines keep
 * the same shape. DeviceJsonMembers is shared with the site file, so both write a device's members
 * alike.
 */
#include "listing/list_export.h"

#include "util/record_text.h"

#include <algorithm>

namespace zeltra {

namespace {

void WriteCsvLine(std::ostream& out, const GridRow& cells, const std::string& local,
                  const std::string& warnings) {
    // The comma goes before every cell but the first, so no line starts or ends with a separator.
    for (int column = 0; column < kGridColumns; ++column)
        out << (column ? "," : "") << CsvCell(cells[column]);
    out << ',' << CsvCell(local) << ',' << CsvCell(warnings);
}

std::string Joined(const std::vector<std::string>& names, const char* separator) {
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : separator) + name;
    return joined;
}

bool AnyChange(const std::vector<ListedRow>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const ListedRow& row) { return row.change.has_value(); });
}

std::string WasJson(const std::vector<FieldWas>& was) {
    std::string object = "{";
    for (std::size_t i = 0; i < was.size(); ++i)
        object.append(i ? ", " : "")
            .append(JsonString(was[i].field))
            .append(": ")
            .append(JsonString(was[i].value));
    return object + '}';
}

} // namespace

ListedRow ListedRowFor(const GridRow& cells, const tComUnitInfo& record, const DeviceList& devices,
                       const ListWarnings& warnings) {
    // No change is set here, so the row exports without change columns unless one is assigned.
    return {cells, &record, devices.heardOnText(record), warnings.of(record), std::nullopt};
}

void WriteListCsv(std::ostream& out, const std::vector<ListedRow>& rows) {
    const bool compared = AnyChange(rows);
    WriteCsvLine(out, GridColumnTitles(), "local", "warnings");
    // The title line gets the two extra titles only when rows will carry them.
    out << (compared ? ",change,was\n" : "\n");
    for (const ListedRow& row : rows) {
        WriteCsvLine(out, row.cells, row.local, Joined(WarningNames(row.warnings), ";"));
        if (compared && row.change)
            out << ',' << SiteChangeName(row.change->change) << ',' << CsvCell(WasText(row.change->was));
        else if (compared)
            out << ",,";
        out << '\n';
    }
}

std::string DeviceJsonMembers(const tComUnitInfo& record, std::string_view firmware, std::string_view local,
                              const std::vector<std::string>& warnings) {
    std::string members;
    // The members come in kComUnitFieldNames order, joined by ", " with no braces, so callers can
    // append more members.
    for (int field = 0; field < kComUnitFieldCount; ++field)
        members.append(field ? ", " : "")
            .append(JsonString(kComUnitFieldNames[field]))
            .append(": ")
            .append(JsonString(ComUnitFieldText(record, field)));
    return members + ", \"firmware\": " + JsonString(firmware) + ", \"local\": " + JsonString(local) +
           ", \"warnings\": " + JsonStringArray(warnings);
}

void WriteListJson(std::ostream& out, const std::vector<ListedRow>& rows) {
    const bool compared = AnyChange(rows);
    out << '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ListedRow& row = rows[i];
        out << (i ? ",\n " : "\n ") << '{'
            << DeviceJsonMembers(*row.record, row.cells[kColFirmware], row.local, WarningNames(row.warnings));
        if (compared && row.change)
            out << ", \"change\": " << JsonString(SiteChangeName(row.change->change))
                << ", \"was\": " << WasJson(row.change->was);
        else if (compared)
            out << ", \"change\": null, \"was\": {}";
        out << '}';
    }
    // An empty list closes as "[]" on one line.
    out << (rows.empty() ? "]\n" : "\n]\n");
}

} // namespace zeltra
