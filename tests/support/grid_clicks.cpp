/*
 * Drives the device grid the way a user does, with real mouse and key events sent to the right
 * viewport. Positions come from the view's own geometry, so clicks land on the cell or title that
 * is asked for. Row numbers are grid rows, in which row 0 is the title row and the model starts at
 * row 1.
 */
#include "grid_clicks.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QTest>

namespace zeltra::test {

QPoint CellCenter(const gui::DeviceGrid& grid, int row, int col) {
    // Model row 0 is grid row 1, so one is subtracted.
    return grid.visualRect(grid.model()->index(row - 1, col)).center();
}

QPoint TitleCenter(const gui::DeviceGrid& grid, int col) {
    const QHeaderView* header = grid.horizontalHeader();
    // The point is in the header viewport's coordinates: the middle of the section across, half
    // the header's height down.
    return {header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2};
}

void ClickRow(gui::DeviceGrid& grid, int row, Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
    QTest::mouseClick(grid.viewport(), button, modifiers, CellCenter(grid, row));
}

void RightClickRow(gui::DeviceGrid& grid, int row) {
    const QPoint at = CellCenter(grid, row);
    ClickRow(grid, row, {}, Qt::RightButton);
    // A simulated click does not raise a context-menu event, so the request the window system
    // would send is sent by hand, at the same point.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &request);
}

void ClickTitle(gui::DeviceGrid& grid, int col) {
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, TitleCenter(grid, col));
}

void TypeKey(gui::DeviceGrid& grid, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    std::vector<Qt::Key> held;
    if (modifiers.testFlag(Qt::ControlModifier))
        held.push_back(Qt::Key_Control);
    if (modifiers.testFlag(Qt::ShiftModifier))
        held.push_back(Qt::Key_Shift);
    for (const Qt::Key modifier : held)
        QTest::keyPress(&grid, modifier, modifiers);
    QTest::keyClick(&grid, key, modifiers);
    // The modifiers are released in reverse order of pressing.
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
        QTest::keyRelease(&grid, *modifier);
}

std::vector<std::string> ColumnTexts(const gui::DeviceGrid& grid, int col) {
    std::vector<std::string> texts;
    // Starts at 1 to skip the title row.
    for (int row = 1; row < grid.gridRowCount(); ++row)
        texts.push_back(grid.cellText(row, col));
    return texts;
}

} // namespace zeltra::test
