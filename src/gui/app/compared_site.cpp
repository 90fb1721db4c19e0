/*
 * Compares the grid's device rows with a site file and sends the result either to the grid (show)
 * or to the exported rows (exportedRows). Both read the rows through ListedRowsOf and index
 * comparison.listed by each listed row's position, so it holds one entry per listed row in the
 * same order; comparison.missing holds indexes into the site's devices.
 */
#include "app/compared_site.h"

#include "common/qt_text.h"
#include "grid/device_grid.h"
#include "i18n/message_entries.h"
#include "listing/handover_page.h"
#include "listing/site_compare.h"

#include <QStringList>

namespace zeltra::gui {

namespace {

// Missing breaks out to the final return, so it shares that text with any value the switch does
// not name.
QString ChangeText(SiteChange change) {
    switch (change) {
    case SiteChange::New:
        return ToQString(Text(ItemStringEntry::ChangeCellNew));
    case SiteChange::Moved:
        return ToQString(Text(ItemStringEntry::ChangeCellMoved));
    case SiteChange::Changed:
        return ToQString(Text(ItemStringEntry::ChangeCellChanged));
    case SiteChange::Same:
        return ToQString(Text(ItemStringEntry::ChangeCellSame));
    case SiteChange::Missing:
        break;
    }
    return ToQString(Text(ItemStringEntry::ChangeCellMissing));
}

// One line per field that differs, as the handover report says it. The old values are the file's text:
// shown as device text, never as a line break of their own.
QString WasTip(const std::vector<FieldWas>& was) {
    QStringList lines;
    for (const std::string& line : WasLines(was))
        lines << DeviceText(line);
    // An empty list of old values joins to an empty string.
    return lines.join(QLatin1Char('\n'));
}

// The cells a device of the file shows: its record's, and the firmware the file knew.
GridRow CellsOf(const SiteDevice& device) {
    GridRow cells = GridRowFor(device.record);
    cells[kColFirmware] = device.firmware;
    return cells;
}

// The file's devices are compared with the listed rows only, never with grid rows that have no
// device record.
SiteComparison Compare(const ListedGridRows& listed, const Site& site) {
    return CompareWithSite(SiteDevicesOf(listed.rows), site.devices);
}

} // namespace

ListedGridRows ListedRowsOf(const DeviceGrid& grid, const DeviceList& devices, const ListWarnings& warnings) {
    ListedGridRows listed;
    // Row 0 is the title row. A row with no device record is left out, and gridRows keeps the grid
    // row of each entry kept, so entry i of rows sits in grid row gridRows[i].
    for (int row = 1; row < grid.gridRowCount(); ++row) {
        if (const tComUnitInfo* device = grid.deviceForRow(devices, row)) {
            listed.rows.push_back(ListedRowFor(grid.row(row), *device, devices, warnings));
            listed.gridRows.push_back(row);
        }
    }
    return listed;
}

void ComparedSite::show(DeviceGrid& grid, const DeviceList& devices, const ListWarnings& warnings) const {
    // The grey rows of the last call go first, so the ones appended below are not added a second
    // time.
    grid.removeMissingRows();
    grid.setChangeColumnShown(m_site.has_value());
    if (!m_site)
        return;
    grid.setChangeTitle(ToQString(Text(ItemStringEntry::SiteChangeColumn)));
    const ListedGridRows listed = ListedRowsOf(grid, devices, warnings);
    const SiteComparison comparison = Compare(listed, *m_site);
    for (std::size_t i = 0; i < listed.gridRows.size(); ++i)
        grid.setRowChange(listed.gridRows[i], ChangeText(comparison.listed[i].change),
                          WasTip(comparison.listed[i].was));
    const QString notHeard = ToQString(Text(MessageEntry::NotHeardNow));
    const QString missing = ChangeText(SiteChange::Missing);
    for (const std::size_t index : comparison.missing) {
        grid.appendMissingRow(CellsOf(m_site->devices[index]), notHeard);
        // appendMissingRow adds the row at the end, so gridRowCount() - 1 is its index; a missing
        // device has no old values for a tooltip.
        grid.setRowChange(grid.gridRowCount() - 1, missing, {});
    }
}

std::vector<ListedRow> ComparedSite::exportedRows(ListedGridRows listed) const {
    // Without a site the rows go out as they came, with no change set.
    if (!m_site)
        return std::move(listed.rows);
    const SiteComparison comparison = Compare(listed, *m_site);
    std::vector<ListedRow> rows = std::move(listed.rows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].change = comparison.listed[i];
    for (const std::size_t index : comparison.missing) {
        const SiteDevice& device = m_site->devices[index];
        // A missing row takes its cells and record from the file, and its change is Missing with
        // no old values.
        ListedRow row{
            CellsOf(device), &device.record, device.local, {}, DeviceChange{SiteChange::Missing, {}}};
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace zeltra::gui
