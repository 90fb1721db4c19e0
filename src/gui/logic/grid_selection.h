#pragma once

// The device grid's own multi-row selection, kept beside the grid control's built-in single-row
// selection. Rows are grid rows: 0 is the title row, devices from 1. Plain C++ so that it can be
// driven without a window; the grid widget forwards its mouse, key and wheel events here.

#include <cstdint>
#include <optional>
#include <vector>

namespace zeltra::gui::logic {

// One selection entry; only the row is read by painting and by the commands.
struct tRowSelected {
    std::int32_t column = 0;
    std::int32_t row = 0;
    bool operator==(const tRowSelected&) const = default;
};

enum class MouseButton { Left, Right, Middle };

// Keys the grid reacts to, with their virtual key codes.
enum class GridKey { Shift = 16, Ctrl = 17, Left = 37, Up = 38, Right = 39, Down = 40, Other = 0 };

// The modifier keys physically down when a mouse event happens (not the tracked key flags).
struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
};

// Who moved the grid control's own selection (its current cell).
enum class CellMove {
    Followed, // the pointer, or the grid showing the command row this selection chose
    Cursor,   // the grid control's own keys (Tab, Home/End, PgUp/PgDn, Ctrl+Home/End, Ctrl+arrows, a typed
              // first letter): the keyboard cursor went there
};

// How a cell is painted over the default drawing.
enum class CellPaint {
    Default,    // no rule applies
    Highlight,  // highlight colour, white text
    ButtonFace, // the row a Ctrl-click just released: plain button face, black text
    SortHeader, // title of the sort column
};

class GridSelection final {
public:
    static constexpr int kNoRow = -1;

    // Grid rows including the title row; the arrow keys and the below-the-last-row release need it.
    void setRowCount(int rowCount) { m_rowCount = rowCount; }
    int rowCount() const { return m_rowCount; }

    // Mouse on the grid; col/row are the cell under the pointer, negative when there is none. A right
    // click on a data row makes it the command row, and the only selected row unless it was selected; a
    // left press or drag makes the row under the pointer the command row if it ends up selected.
    void mouseDown(int col, int row, MouseButton button, KeyModifiers physical);
    void mouseUp(int col, int row, MouseButton button);
    void mouseMove(int col, int row, bool leftButtonDown);
    void wheelDown();
    void wheelUp();
    void keyDown(GridKey key);
    void keyUp(GridKey key);
    // The window lost the keyboard: key-ups will not arrive, so forget the held modifiers.
    void releaseModifiers();

    // The grid control's own selection moved to (col, row); row <= 0 when it has none. A Cursor move
    // selects that row alone, as the arrow keys do.
    void selectCell(int col, int row, CellMove move);

    // The rows were reordered (a sort) or one was removed: newRowOf[old grid row] is the row that content
    // moved to, kNoRow for a row that is gone. Every row the selection names (SelectionList, FocusEntry,
    // CommandRow, the cursor, anchor, released and drag rows) follows its device; a row that is gone leaves
    // SelectionList, and the single rows that named it fall back to the title row (no device).
    void rowsMoved(const std::vector<int>& newRowOf);

    void searchStarted();
    // Call after the rows are filled (and sorted): selects row 1 as a click on it would.
    void searchFinished(bool devicesFound);

    CellPaint cellPaint(int row, int col, int sortColumn) const;

    // Empties SelectionList (the upgrade dialog does when it closes or its run ends); no row is then the
    // command row.
    void clearSelectionList();

    const std::vector<tRowSelected>& selectionList() const { return m_selectionList; }
    bool isSelected(int row) const;
    const tRowSelected& focusEntry() const { return m_focusEntry; }
    // The entry a left-button drag moves, if it has one.
    std::optional<tRowSelected> dragEntry() const;
    int cursorCol() const { return m_cursorCol; }
    int cursorRow() const { return m_cursorRow; }
    int anchorRow() const { return m_anchorRow; }
    int releasedRow() const { return m_releasedRow; }
    bool releasedRowShown() const { return m_releasedRowShown; }
    bool ctrlDown() const { return m_ctrlDown; }
    bool shiftDown() const { return m_shiftDown; }
    bool modifierDown() const { return m_modifierDown; }
    // The row the menu is built for: always one of SelectionList's rows, 0 (no device) when it is empty,
    // so that what the menu offers and what the commands act on are the rows shown selected.
    int commandRow() const { return m_commandRow; }
    int commandCol() const { return m_commandCol; }
    int lastReleaseRow() const { return m_lastReleaseRow; }
    bool beforeFirstSearch() const { return m_beforeFirstSearch; }
    bool resultsShown() const { return m_resultsShown; }
    bool popupMenuAttached() const { return m_popupMenuAttached; }

private:
    // Moving: m_dragRow is the row of the entry the drag carries along.
    // Parked: the drag carries no entry of its own while the pointer is over m_dragRow (a row that
    //         another entry already lists, or the row a Ctrl-click just released); the next row it
    //         enters gets a new entry. Rows stay listed at most once either way.
    // None:   a drag collects every row it passes (Shift-drag).
    enum class DragMode { None, Moving, Parked };

    void clearList();
    void removeRow(int row);
    void append(const tRowSelected& entry);
    void rightClick(int col, int row);
    void selectRange(int col, int row);
    void dragEnter(int row);
    void moveCursorUp();
    void moveCursorDown();
    void selectCursorCell();
    // Keeps the command row among the selected rows: the preferred row when it is selected, else the one
    // chosen last.
    void settleCommandRow(int preferredCol, int preferredRow);

    int m_rowCount = 2;
    std::vector<tRowSelected> m_selectionList;
    tRowSelected m_focusEntry;
    int m_cursorCol = 0;
    int m_cursorRow = 0;
    int m_anchorRow = 0;
    int m_releasedRow = kNoRow;
    bool m_releasedRowShown = false;
    DragMode m_dragMode = DragMode::None;
    int m_dragRow = kNoRow;
    bool m_ctrlDown = false;
    bool m_shiftDown = false;
    bool m_modifierDown = false;
    int m_commandRow = 1;
    int m_commandCol = 0;
    int m_lastReleaseRow = 0;
    bool m_beforeFirstSearch = true;
    bool m_resultsShown = false;
    bool m_popupMenuAttached = false;
};

} // namespace zeltra::gui::logic
