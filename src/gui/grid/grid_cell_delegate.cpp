/*
 * Draws each device cell and answers tooltip requests for it. The grid supplies a callback that
 * picks each cell's background. Both methods take their row-wide state from the row's first cell:
 * the warning and missing-row roles are read there. paint narrows column 0's text area behind a
 * warning icon, and helpEvent repeats that narrowing, so its check for cut text matches what was
 * drawn. The view's current row gets a dotted outline drawn piece by piece across its cells.
 */
#include "grid/grid_cell_delegate.h"

#include "grid/grid_text_layout.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

namespace zeltra::gui {

namespace {

QIcon WarningIcon(const QWidget* widget) {
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    return style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget);
}

} // namespace

GridCellDelegate::GridCellDelegate(PaintRule paintRule, QObject* parent)
    : QStyledItemDelegate(parent), m_paintRule(std::move(paintRule)) {}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // Read from column 0, so every cell of a missing row is greyed, not only the first.
    const bool missing = !index.siblingAtColumn(0).data(kRowMissingRole).toString().isEmpty();
    QColor textColor = option.palette.color(missing ? QPalette::Disabled : QPalette::Active, QPalette::Text);
    // Only Highlight and ButtonFace fill a background and force a text colour. Default and
    // SortHeader keep the palette text colour.
    switch (m_paintRule(index)) {
    case logic::CellPaint::Highlight:
        painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        textColor = missing ? QColor(Qt::lightGray) : QColor(Qt::white);
        break;
    case logic::CellPaint::ButtonFace:
        painter->fillRect(option.rect, option.palette.color(QPalette::Button));
        textColor = missing ? QColor(Qt::gray) : QColor(Qt::black);
        break;
    case logic::CellPaint::Default:
    case logic::CellPaint::SortHeader:
        break;
    }

    painter->save();
    painter->setFont(option.font);
    painter->setPen(textColor);
    const QString text = index.data(Qt::DisplayRole).toString();
    QRect textCell = option.rect;
    // Only column 0 draws the icon. Text then starts one pixel past the icon, so the cut test uses
    // the narrower width.
    if (index.column() == 0 && !index.data(kRowWarningRole).toString().isEmpty()) {
        const QRect iconRect = GridWarningIconRect(option.rect);
        WarningIcon(option.widget).paint(painter, iconRect);
        textCell.setLeft(iconRect.right() + 1);
    }
    painter->drawText(GridTextRect(textCell), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      GridShownText(text, option.fontMetrics, textCell.width()));

    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Each cell of the current row draws its top and bottom edges. Only column 0 adds a left edge
    // and only the last column a right edge, so together they form one rectangle around the row.
    if (view != nullptr && view->currentIndex().row() == index.row()) {
        // Shrunk by one pixel so the right and bottom lines fall inside the cell's own rect.
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        painter->setPen(QPen(textColor, 1, Qt::DotLine));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (index.column() == 0)
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (index.column() == index.model()->columnCount() - 1)
            painter->drawLine(r.topRight(), r.bottomRight());
    }
    painter->restore();
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || view == nullptr)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // A cell that cuts its text shows the whole of it as a tooltip, and a warned row's cells its warning.
    const QString text = index.data(Qt::DisplayRole).toString();
    const QString warning = index.siblingAtColumn(0).data(kRowWarningRole).toString();
    const QString missing = index.siblingAtColumn(0).data(kRowMissingRole).toString();
    const QString own = index.data(Qt::ToolTipRole).toString();
    QRect textCell = option.rect;
    // Same narrowing as in paint, so the cut test agrees with the painted text.
    if (index.column() == 0 && !warning.isEmpty())
        textCell.setLeft(GridWarningIconRect(option.rect).right() + 1);
    QStringList tip;
    // If the width cuts the text, for example to "00:1A…", the whole text comes first in the tip.
    if (GridShownText(text, option.fontMetrics, textCell.width()) != text)
        tip << text;
    if (!own.isEmpty())
        tip << own;
    if (!warning.isEmpty())
        tip << warning;
    if (!missing.isEmpty())
        tip << missing;
    QString shown = tip.join(QStringLiteral("\n\n"));
    // A tooltip that looks like markup is drawn as markup: device text never may be.
    if (Qt::mightBeRichText(shown))
        shown = Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal);
    if (!shown.isEmpty())
        QToolTip::showText(event->globalPos(), shown, view->viewport(), option.rect);
    else
        QToolTip::hideText();
    // Every tooltip event with a view is handled here, so the base delegate never shows its own
    // tooltip. An empty tip closes any open one.
    return true;
}

} // namespace zeltra::gui
