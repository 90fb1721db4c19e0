#pragma once

#include "logic/grid_selection.h"

#include <QStyledItemDelegate>
#include <functional>

namespace zeltra::gui {

// A device row's warning: what is wrong with it and what to do, held by its first cell. The cell shows a
// warning icon before its text, and every cell of the row shows the warning as its tooltip.
inline constexpr int kRowWarningRole = Qt::UserRole + 2;
// A row of a compared site file whose device this search did not hear: its first cell holds why it is
// listed. The row is painted grey and every cell shows that as its tooltip; no command acts on it.
inline constexpr int kRowMissingRole = Qt::UserRole + 3;

// Paints the device cells: highlighted rows per the grid's own selection model, the row a Ctrl-click
// released in plain button face, everything else in the grid's button-face colour. The grid control's
// built-in current row is outlined, not highlighted: what looks selected is what the commands act on.
// A text its cell cuts ends in "…" and shows whole as the cell's tooltip, and a cell's own tooltip (the
// Change column's) adds to it.
class GridCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using PaintRule = std::function<logic::CellPaint(const QModelIndex& index)>;

    GridCellDelegate(PaintRule paintRule, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    PaintRule m_paintRule;
};

} // namespace zeltra::gui
