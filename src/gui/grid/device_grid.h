#pragma once

#include "discovery/device_list.h"
#include "discovery/grid_sort.h"
#include "logic/grid_selection.h"

#include <QTableWidget>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra::gui {

// The column a comparison with a site file adds after the record's columns, while there is one.
inline constexpr int kColChange = kGridColumns;
inline constexpr int kShownColumns = kGridColumns + 1;

class GridHeader;
class GridTextGauge;

// StringGrid1, the device table of the main window.
//
// Rows are grid rows, numbered as the rest of the program numbers them: row 0 holds the column titles,
// device rows start at 1. The titles live in the table's header, so they stay in view while 8,000 rows
// scroll; QTableWidget's own row numbers are therefore one less, and callers use only the grid-row
// functions below. Cells hold the record's bytes: text that is not UTF-8 is shown as Latin-1 and kept
// byte for byte, so sorting and the row-identity lookup see exactly what the device sent; so are texts
// with control characters, which are shown as visible marks.
//
// Each column is as wide as its widest text (its title whole, a cell up to a cap), and the columns share
// what room is left in the proportions of their design widths; a column the user resized keeps the
// user's width, and a cell that cuts its text shows "…" and the whole text as its tooltip.
//
// All functions run on the window thread.
class DeviceGrid final : public QTableWidget {
    Q_OBJECT

public:
    explicit DeviceGrid(QWidget* parent = nullptr);
    ~DeviceGrid() override;

    // Rows counted with the title row, so 1 for an empty grid and 2 for one data row.
    int gridRowCount() const { return rowCount() + 1; }
    int dataRowCount() const { return rowCount(); }
    // Rows added are empty; count must be at least 1.
    void setGridRowCount(int count);
    // Writes row gridRowCount() and grows the grid by one, as the search adds a device.
    void appendRow(const GridRow& cells);
    // Row 0 sets the column titles.
    void setRow(int row, const GridRow& cells);
    GridRow row(int row) const;
    void setCell(int row, int col, std::string_view text);
    std::string cellText(int row, int col) const;
    // A device row's warning (see kRowWarningRole); empty clears it. Sorting carries it with its row.
    void setRowWarning(int row, const QString& warning);
    QString rowWarning(int row) const;

    // The Change column: shown or hidden, its title, and a row's cell with its tooltip.
    void setChangeColumnShown(bool shown);
    bool changeColumnShown() const { return columnCount() > kColChange; }
    void setChangeTitle(const QString& title);
    void setRowChange(int row, const QString& change, const QString& tooltip);
    QString rowChange(int row) const;
    // A row of a device the search did not hear, listed from a site file (see kRowMissingRole): tooltip
    // says why it is there. Such rows hold no device (deviceForRow, rowsShowing) and stay after the others
    // in every sort.
    void appendMissingRow(const GridRow& cells, const QString& tooltip);
    bool rowMissing(int row) const;
    int missingRowCount() const;
    // Takes every such row out.
    void removeMissingRows();

    // The device rows whose IP and MAC cells hold these texts (byte for byte), top to bottom; never a
    // missing row.
    std::vector<int> rowsShowing(std::string_view ip, std::string_view mac) const;
    // Takes a device row out; the rows below move up and the selection follows them (the removed row
    // leaves it).
    void removeGridRow(int row);

    // Search start: rows emptied down to the title row.
    void beginSearch();
    // Search end, once the rows are in: one empty row when there are none, otherwise sorted ascending by
    // the sort column; then row 1 is selected as a plain click on it would, and the grid takes the
    // keyboard focus. Returns the number of device rows (0 when the search found none).
    int finishSearch();

    // Sorts by the column in the current direction and makes it the sort column.
    void sortBy(int column);
    int sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_sortDescending; }
    // While set, header clicks do not re-sort: workers write results into rows by row number.
    void setDeviceOperationRunning(bool running) { m_deviceOperationRunning = running; }
    bool deviceOperationRunning() const { return m_deviceOperationRunning; }

    // SelectionList, CommandRow, LastReleaseRow and the rest of the selection state.
    const logic::GridSelection& selection() const { return m_selection; }
    // Empties SelectionList and repaints the rows it marked.
    void clearSelectionList();

    // The device of a row: the first record whose ip and mac equal the row's IP and MAC cells; none for
    // the title row, rows beyond the grid, missing rows and rows no record matches.
    const tComUnitInfo* deviceForRow(const DeviceList& devices, int row) const;

    // The widths of the columns the user resized, 0 for each column the grid sizes itself.
    std::array<int, kGridColumns> userColumnWidths() const;
    // Gives the columns of positive widths those widths, as if the user had set them; 0 leaves a column
    // to the grid.
    void setUserColumnWidths(const std::array<int, kGridColumns>& widths);

signals:
    // Double click with the left button; row is LastReleaseRow, which may be 0 (the title row).
    void browseRequested(int row);
    // Right click, the menu key or Shift+F10 while PopupMenu1 is attached and a row is selected; from the
    // keyboard the point is on the command row.
    void popupMenuRequested(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Cell {
        int col;
        int row;
    };

    Cell cellAt(const QPoint& viewportPos) const;
    bool onColumnBorder(int headerX) const;
    void headerMouseEvent(QMouseEvent* event);
    void keyboardEvent(QKeyEvent* event);
    void followCursor();
    void followCommandRow();
    void currentCellMoved(int modelRow, int col);
    void headerClicked(int col);
    void noteTextWidth(int col, int width);
    void measureTitles();
    int fitWidth(int col) const;
    void applyColumnWidths();
    void repaintCells();

    logic::GridSelection m_selection;
    GridHeader* m_header = nullptr;
    std::array<float, kShownColumns> m_columnRatios{};
    // Per column, the widths its title and its widest cell need.
    std::array<int, kShownColumns> m_titleWidths{};
    std::array<int, kShownColumns> m_cellWidths{};
    // Columns the user resized keep the width the user gave them.
    std::array<bool, kShownColumns> m_userSized{};
    bool m_settingWidths = false;
    // Between beginSearch and finishSearch: the widths are set once, when all rows are in.
    bool m_filling = false;
    std::unique_ptr<GridTextGauge> m_cellGauge;
    std::unique_ptr<GridTextGauge> m_titleGauge;
    int m_sortColumn = 0;
    bool m_sortDescending = false;
    bool m_deviceOperationRunning = false;
    bool m_headerResizing = false;
    bool m_titlePress = false; // the left button went down on a title
    int m_headerSecondClick = -1;
    bool m_handCursor = false;
    // Set while the pointer, or this grid showing the selection, moves the grid control's current cell;
    // any other move of it is the keyboard cursor's and selects its row.
    bool m_cellFollows = false;
    int m_wheelAngle = 0;
};

} // namespace zeltra::gui
