#pragma once

// "Compare with site...": the site file the list is compared with, and what the comparison shows in the
// grid: the Change column (each device row's change, its tooltip naming the old values) and the file's
// devices this search did not hear, as grey rows after the others. The rows a command may act on and the
// list "Export list..." and "Save site..." write are read here too, so that none of them takes a grey row
// for a device.

#include "listing/list_export.h"
#include "listing/site_file.h"

#include <optional>
#include <vector>

namespace zeltra::gui {

class DeviceGrid;

// The grid's device rows (never a grey one) as the list export gets them, in the grid's order.
struct ListedGridRows {
    std::vector<ListedRow> rows;
    std::vector<int> gridRows; // the grid row of each
};
ListedGridRows ListedRowsOf(const DeviceGrid& grid, const DeviceList& devices, const ListWarnings& warnings);

class ComparedSite final {
public:
    const Site* site() const { return m_site ? &*m_site : nullptr; }
    void compareWith(Site site) { m_site = std::move(site); }
    void forget() { m_site.reset(); }

    // Writes the Change column and the grey rows from the grid's device rows as they are now, in the
    // language shown now; without a site file, takes them out. A change to the list (a device moved by a
    // network setup, a firmware read) asks for it again, so that no mark tells of a list that was.
    void show(DeviceGrid& grid, const DeviceList& devices, const ListWarnings& warnings) const;

    // The listed rows with their changes, then the devices not heard now; the rows alone without a site.
    // The missing rows point into this object's site: they live as long as it is not replaced.
    std::vector<ListedRow> exportedRows(ListedGridRows listed) const;

private:
    std::optional<Site> m_site;
};

} // namespace zeltra::gui
