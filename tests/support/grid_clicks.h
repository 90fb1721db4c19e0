#pragma once

// The pointer on the device grid, as the window tests drive it. Rows count as the grid counts them:
// row 0 is the title row, devices start at row 1.

#include "grid/device_grid.h"

#include <QPoint>
#include <Qt>
#include <string>
#include <vector>

namespace zeltra::test {

// The centre of the row's cell in the column.
QPoint CellCenter(const gui::DeviceGrid& grid, int row, int col = kColName);
// The centre of the column's title.
QPoint TitleCenter(const gui::DeviceGrid& grid, int col);

void ClickRow(gui::DeviceGrid& grid, int row, Qt::KeyboardModifiers modifiers = {},
              Qt::MouseButton button = Qt::LeftButton);
// A right click and the context-menu request the window system sends after it.
void RightClickRow(gui::DeviceGrid& grid, int row);
void ClickTitle(gui::DeviceGrid& grid, int col);
// A key typed on the grid as a keyboard sends it: the Ctrl and Shift keys of the modifiers go down
// first and up last, so that the window's tracked key flags see them.
void TypeKey(gui::DeviceGrid& grid, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

// The column's texts from row 1 down.
std::vector<std::string> ColumnTexts(const gui::DeviceGrid& grid, int col);

} // namespace zeltra::test
