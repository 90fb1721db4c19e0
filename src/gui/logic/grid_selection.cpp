#include "logic/grid_selection.h"

#include "util/debug_log.h"

#include <algorithm>

namespace zeltra::gui::logic {

void GridSelection::mouseDown(int col, int row, MouseButton button, KeyModifiers physical) {
    if (button == MouseButton::Right && row > 0 && m_resultsShown && !m_popupMenuAttached)
        m_popupMenuAttached = true;
    if (button == MouseButton::Right)
        rightClick(col, row);
    if (button != MouseButton::Left)
        return;
    if (col > 0 && row > 0) {
        m_cursorCol = col;
        m_cursorRow = row;
    }
    if (col < 0 || row < 0)
        return;

    const tRowSelected clicked{col, row};
    if (!m_selectionList.empty() && m_modifierDown && m_shiftDown) {
        DebugLog("First_Row:%d, In StringGrid1MouseDown\r\n", m_anchorRow);
        if (row != m_anchorRow)
            selectRange(col, row);
        else
            m_focusEntry = clicked;
        m_dragMode = DragMode::None;
        settleCommandRow(col, row);
        return;
    }

    // An empty list, a plain click and a Ctrl-click all start from the clicked cell.
    if (!m_modifierDown)
        clearList();
    m_focusEntry = clicked;
    m_anchorRow = row;
    m_releasedRow = kNoRow;

    // A Ctrl flag whose key-up went elsewhere must not turn a plain click into a toggle.
    if (!(physical.ctrl || physical.shift) || !m_modifierDown) {
        m_modifierDown = false;
        clearList();
    }
    if (isSelected(row)) {
        removeRow(row);
        m_releasedRow = row;
        m_releasedRowShown = true;
        m_dragMode = DragMode::Parked;
        m_dragRow = row;
        settleCommandRow(col, row);
        return;
    }
    if (row > 0) {
        m_releasedRowShown = false;
        append(m_focusEntry);
    }
    m_dragMode = m_shiftDown ? DragMode::None : (row > 0 ? DragMode::Moving : DragMode::Parked);
    m_dragRow = row;
    settleCommandRow(col, row);
}

void GridSelection::rightClick(int col, int row) {
    if (col < 0 || row <= 0)
        return;
    // The menu acts on the command row and the selection, so both must be the row under the pointer: a
    // row outside the selection becomes the selection, as a plain click makes it; one inside keeps it.
    if (!isSelected(row)) {
        if (col > 0) {
            m_cursorCol = col;
            m_cursorRow = row;
        }
        clearList();
        m_focusEntry = {col, row};
        m_anchorRow = row;
        m_releasedRow = kNoRow;
        m_releasedRowShown = false;
        append(m_focusEntry);
    }
    m_commandRow = row;
    m_commandCol = col;
}

void GridSelection::selectRange(int col, int row) {
    clearList();
    // Only data rows are listed: a range ending on the title row selects nothing, and one starting
    // there begins at row 1.
    if (row > 0) {
        const int step = row > m_anchorRow ? 1 : -1;
        for (int r = m_anchorRow;; r += step) {
            if (r > 0) {
                DebugLog("ARow:%d, In StringGrid1MouseDown\r\n", row);
                append({col, r});
            }
            if (r == row)
                break;
        }
    }
    m_focusEntry = {col, row};
}

void GridSelection::mouseUp(int col, int row, MouseButton button) {
    DebugLog("ARow:%d, StringGrid1->RowCount:%d, In StringGrid1MouseUp\r\n", row, m_rowCount);
    if (row < 0) {
        row = m_rowCount - 1;
        col = 1;
    }
    m_lastReleaseRow = row;
    if (button == MouseButton::Left && col > 0 && row > 0) {
        m_cursorCol = col;
        m_cursorRow = row;
    }
}

void GridSelection::mouseMove(int col, int row, bool leftButtonDown) {
    if (!leftButtonDown || col < 0 || row < 0)
        return;
    m_focusEntry = {col, row};
    m_anchorRow = m_cursorRow;
    m_releasedRow = kNoRow;
    if (row == 0)
        return;
    switch (m_dragMode) {
    case DragMode::None:
        if (!isSelected(row))
            append(m_focusEntry);
        break;
    case DragMode::Moving:
        if (m_dragRow != row) {
            removeRow(m_dragRow);
            dragEnter(row);
        }
        break;
    case DragMode::Parked:
        if (m_dragRow != row)
            dragEnter(row);
        break;
    }
    settleCommandRow(col, row);
}

void GridSelection::dragEnter(int row) {
    if (isSelected(row)) {
        m_dragMode = DragMode::Parked;
    } else {
        append(m_focusEntry);
        m_dragMode = DragMode::Moving;
    }
    m_dragRow = row;
}

void GridSelection::wheelDown() {
    moveCursorDown();
    m_anchorRow = m_cursorRow;
    m_releasedRow = kNoRow;
    selectCursorCell();
}

void GridSelection::wheelUp() {
    moveCursorUp();
    m_anchorRow = m_cursorRow;
    m_releasedRow = kNoRow;
    selectCursorCell();
}

void GridSelection::keyDown(GridKey key) {
    switch (key) {
    case GridKey::Ctrl:
        m_modifierDown = m_ctrlDown = true;
        break;
    case GridKey::Shift:
        m_modifierDown = m_shiftDown = true;
        m_dragMode = DragMode::None;
        break;
    case GridKey::Up:
    case GridKey::Left:
        if (m_ctrlDown)
            break;
        moveCursorUp();
        m_anchorRow = m_cursorRow;
        m_releasedRow = kNoRow;
        selectCursorCell();
        break;
    case GridKey::Down:
    case GridKey::Right:
        if (m_ctrlDown)
            break;
        moveCursorDown();
        selectCursorCell();
        break;
    case GridKey::Other:
        break;
    }
}

void GridSelection::keyUp(GridKey key) {
    if (key == GridKey::Ctrl) {
        m_modifierDown = m_ctrlDown = false;
    } else if (key == GridKey::Shift) {
        m_modifierDown = m_shiftDown = false;
    }
}

void GridSelection::releaseModifiers() {
    m_modifierDown = m_ctrlDown = m_shiftDown = false;
}

void GridSelection::rowsMoved(const std::vector<int>& newRowOf) {
    const auto newRow = [&newRowOf](int row) {
        return row >= 0 && static_cast<std::size_t>(row) < newRowOf.size()
                   ? newRowOf[static_cast<std::size_t>(row)]
                   : row;
    };
    const auto follow = [&](int& row, int gone) {
        const int moved = newRow(row);
        row = moved == kNoRow ? gone : moved;
    };
    std::erase_if(m_selectionList, [&](const tRowSelected& entry) { return newRow(entry.row) == kNoRow; });
    for (tRowSelected& entry : m_selectionList)
        entry.row = newRow(entry.row);
    follow(m_focusEntry.row, 0);
    follow(m_commandRow, 0);
    follow(m_cursorRow, 0);
    follow(m_anchorRow, 0);
    follow(m_lastReleaseRow, 0);
    follow(m_releasedRow, kNoRow);
    if (m_dragRow != kNoRow && newRow(m_dragRow) == kNoRow)
        m_dragMode = DragMode::None;
    follow(m_dragRow, kNoRow);
    settleCommandRow(m_commandCol, m_commandRow);
}

void GridSelection::selectCell(int col, int row, CellMove move) {
    if (row <= 0) {
        m_popupMenuAttached = false;
        return;
    }
    m_popupMenuAttached = true;
    if (move == CellMove::Cursor) {
        // However the grid's own cursor got there, the row it is on is the one selected, as after an
        // arrow key: otherwise the menu would be built for one row and the command sent to another.
        m_cursorCol = col;
        m_cursorRow = row;
        m_anchorRow = row;
        m_releasedRow = kNoRow;
        selectCursorCell();
    }
    settleCommandRow(col, row);
}

void GridSelection::settleCommandRow(int preferredCol, int preferredRow) {
    if (isSelected(preferredRow)) {
        m_commandRow = preferredRow;
        m_commandCol = preferredCol;
    } else if (!isSelected(m_commandRow)) {
        const tRowSelected last = m_selectionList.empty() ? tRowSelected{} : m_selectionList.back();
        m_commandRow = last.row;
        m_commandCol = last.column;
    }
}

void GridSelection::clearSelectionList() {
    clearList();
    settleCommandRow(0, 0);
}

void GridSelection::searchStarted() {
    m_beforeFirstSearch = false;
    // The rows the list names are being emptied.
    clearSelectionList();
}

void GridSelection::searchFinished(bool devicesFound) {
    m_resultsShown = devicesFound;
    m_commandRow = m_commandCol = 1;
    m_cursorCol = m_cursorRow = 1;
    m_focusEntry = {1, 1};
    // Anchored on row 1, a Shift key held while the search ends cannot turn the click into a range.
    m_anchorRow = 1;
    clearList();
    append(m_focusEntry);
    mouseDown(0, 1, MouseButton::Left, KeyModifiers{});
    mouseUp(0, 1, MouseButton::Left);
}

CellPaint GridSelection::cellPaint(int row, int col, int sortColumn) const {
    const bool dataRow = row > 0;
    if (dataRow && m_beforeFirstSearch)
        return CellPaint::Highlight;
    if (dataRow && row == m_releasedRow && m_releasedRowShown)
        return CellPaint::ButtonFace;
    if (row == 0 && col == sortColumn)
        return CellPaint::SortHeader;
    // Only the rows the commands act on look selected; the focus entry is one of them unless the list
    // was emptied under it.
    if (dataRow && isSelected(row))
        return CellPaint::Highlight;
    return CellPaint::Default;
}

bool GridSelection::isSelected(int row) const {
    return std::any_of(m_selectionList.begin(), m_selectionList.end(),
                       [row](const tRowSelected& e) { return e.row == row; });
}

std::optional<tRowSelected> GridSelection::dragEntry() const {
    if (m_dragMode != DragMode::Moving)
        return std::nullopt;
    const auto it = std::find_if(m_selectionList.begin(), m_selectionList.end(),
                                 [this](const tRowSelected& e) { return e.row == m_dragRow; });
    return it == m_selectionList.end() ? std::nullopt : std::optional<tRowSelected>(*it);
}

void GridSelection::clearList() {
    m_selectionList.clear();
    m_dragMode = DragMode::None;
}

void GridSelection::removeRow(int row) {
    std::erase_if(m_selectionList, [row](const tRowSelected& e) { return e.row == row; });
    if (m_dragMode == DragMode::Moving && m_dragRow == row)
        m_dragMode = DragMode::None;
}

void GridSelection::append(const tRowSelected& entry) {
    m_selectionList.push_back(entry);
    // A released row listed again (a Shift range over it) is selected, and shown so.
    if (entry.row == m_releasedRow)
        m_releasedRow = kNoRow;
}

void GridSelection::moveCursorUp() {
    m_cursorRow = std::max(1, m_cursorRow - 1);
}

void GridSelection::moveCursorDown() {
    // A cursor at 0 goes to row 1 even in a grid without data rows, as the Up key does.
    m_cursorRow = std::max(1, std::min(m_cursorRow + 1, m_rowCount - 1));
}

void GridSelection::selectCursorCell() {
    clearList();
    m_focusEntry = {m_cursorCol, m_cursorRow};
    if (m_focusEntry.row != 0)
        append(m_focusEntry);
    settleCommandRow(m_cursorCol, m_cursorRow);
}

} // namespace zeltra::gui::logic
