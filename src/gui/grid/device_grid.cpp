#include "grid/device_grid.h"

#include "common/qt_text.h"
#include "grid/grid_cell_delegate.h"
#include "grid/grid_header.h"
#include "grid/grid_text_layout.h"
#include "util/debug_log.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <vector>

namespace zeltra::gui {

namespace {

constexpr std::array<int, kShownColumns> kDesignWidths = {109, 120, 169, 97, 27, 95, 142, 111, 80};
// A column widens for its texts up to this many times its design width, so that one very long text (a
// device name of 300 characters) elides instead of pushing the other columns out of the window.
constexpr int kMaxFitFactor = 2;
constexpr int kDesignRowHeight = 24;
constexpr int kWheelStep = 120; // one notch, in eighths of a degree
// Holds a cell's bytes when its shown text is not a copy of them (not UTF-8, or control characters).
constexpr int kRawBytesRole = Qt::UserRole + 1;

// Returns the text shown.
QString StoreText(QTableWidgetItem& item, std::string_view bytes) {
    bool exact = true;
    QString shown = gui::DeviceText(bytes, &exact);
    item.setText(shown);
    if (!exact)
        item.setData(kRawBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    else if (item.data(kRawBytesRole).isValid())
        item.setData(kRawBytesRole, QVariant());
    return shown;
}

std::string LoadText(const QTableWidgetItem* item) {
    if (item == nullptr)
        return {};
    const QVariant raw = item->data(kRawBytesRole);
    return raw.isValid() ? raw.toByteArray().toStdString() : item->text().toStdString();
}

logic::MouseButton ToMouseButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return logic::MouseButton::Left;
    case Qt::RightButton:
        return logic::MouseButton::Right;
    default:
        return logic::MouseButton::Middle;
    }
}

logic::KeyModifiers ToKeyModifiers(Qt::KeyboardModifiers modifiers) {
    return {modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier)};
}

logic::GridKey ToGridKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
        return logic::GridKey::Shift;
    case Qt::Key_Control:
        return logic::GridKey::Ctrl;
    case Qt::Key_Left:
        return logic::GridKey::Left;
    case Qt::Key_Up:
        return logic::GridKey::Up;
    case Qt::Key_Right:
        return logic::GridKey::Right;
    case Qt::Key_Down:
        return logic::GridKey::Down;
    default:
        return logic::GridKey::Other;
    }
}

bool IsArrow(logic::GridKey key) {
    return key == logic::GridKey::Left || key == logic::GridKey::Up || key == logic::GridKey::Right ||
           key == logic::GridKey::Down;
}

// What a row carries besides its record's cells; a sort moves it with them.
struct RowMarks {
    QString warning;
    QString change;
    QString changeTip;
    QString missing;
};

// The rows' order for a sort by the column: the Change column by its text, then by address; the rows
// of devices not heard stay after the others, in the same order among themselves.
std::vector<std::size_t> RowOrder(const std::vector<GridRow>& rows, const std::vector<RowMarks>& marks,
                                  int column, bool descending) {
    const bool byChange = column == kColChange;
    std::vector<std::size_t> order = GridRowOrder(rows, byChange ? kColIp : column, descending);
    if (byChange)
        std::stable_sort(order.begin(), order.end(), [&marks, descending](std::size_t a, std::size_t b) {
            const int compared = QString::compare(marks[a].change, marks[b].change, Qt::CaseInsensitive);
            return descending ? compared > 0 : compared < 0;
        });
    std::stable_partition(order.begin(), order.end(),
                          [&marks](std::size_t index) { return marks[index].missing.isEmpty(); });
    return order;
}

// The row's cell of the column, made when it has none yet (the table owns its items).
QTableWidgetItem& ItemOf(QTableWidget& table, int modelRow, int col) {
    if (QTableWidgetItem* existing = table.item(modelRow, col))
        return *existing;
    auto* created = std::make_unique<QTableWidgetItem>().release();
    table.setItem(modelRow, col, created);
    return *created;
}

} // namespace

DeviceGrid::DeviceGrid(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("StringGrid1"));
    setColumnCount(kGridColumns);
    for (int col = 0; col < kGridColumns; ++col)
        setHorizontalHeaderItem(col, std::make_unique<QTableWidgetItem>().release());

    m_header = new GridHeader([this](int col) { return m_selection.cellPaint(0, col, m_sortColumn); }, this);
    setHorizontalHeader(m_header);
    setItemDelegate(new GridCellDelegate(
        [this](const QModelIndex& index) {
            return m_selection.cellPaint(index.row() + 1, index.column(), m_sortColumn);
        },
        this));

    const int rowHeight = std::max(kDesignRowHeight, fontMetrics().height() + 6);
    m_header->setFixedHeight(rowHeight);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    // Columns never cut their widest text unless the user narrows them: a narrow window scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    QPalette face = palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    setPalette(face);

    m_cellGauge = std::make_unique<GridTextGauge>(font());
    m_titleGauge = std::make_unique<GridTextGauge>(m_header->font());
    const float designTotal = 870.0f;
    m_settingWidths = true;
    for (int col = 0; col < kShownColumns; ++col) {
        m_columnRatios[col] = static_cast<float>(kDesignWidths[col]) / designTotal;
        setColumnWidth(col, kDesignWidths[col]);
    }
    m_settingWidths = false;

    viewport()->setMouseTracking(true);
    // One application-wide filter: the Ctrl and Shift flags follow key events anywhere in the window,
    // not only in the grid, and the title row's mouse events reach the selection model before the
    // header acts on them.
    qApp->installEventFilter(this);

    const auto syncRowCount = [this] { m_selection.setRowCount(gridRowCount()); };
    connect(model(), &QAbstractItemModel::rowsInserted, this, syncRowCount);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, syncRowCount);
    connect(model(), &QAbstractItemModel::modelReset, this, syncRowCount);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col) { currentCellMoved(row, col); });
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int col) { headerClicked(col); });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int col) {
        if (!m_settingWidths && col >= 0 && col < kShownColumns)
            m_userSized[col] = true;
    });

    setGridRowCount(2);
}

DeviceGrid::~DeviceGrid() {
    // The table's own destructor empties the model after this one has run: the row-count and cell
    // handlers must not run on a grid whose members are gone.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
}

void DeviceGrid::setGridRowCount(int count) {
    if (count < 1) {
        DebugLog("StringGrid1: row count %d refused, the title row stays\n", count);
        count = 1;
    }
    setRowCount(count - 1);
}

void DeviceGrid::appendRow(const GridRow& cells) {
    const int row = gridRowCount();
    setGridRowCount(row + 1);
    setRow(row, cells);
}

void DeviceGrid::setRow(int row, const GridRow& cells) {
    for (int col = 0; col < kGridColumns; ++col)
        setCell(row, col, cells[col]);
}

GridRow DeviceGrid::row(int row) const {
    GridRow cells;
    for (int col = 0; col < kGridColumns; ++col)
        cells[col] = cellText(row, col);
    return cells;
}

void DeviceGrid::setCell(int row, int col, std::string_view text) {
    if (row < 0 || row >= gridRowCount() || col < 0 || col >= kGridColumns) {
        DebugLog("StringGrid1: no cell (%d, %d) in %d rows\n", col, row, gridRowCount());
        return;
    }
    if (row == 0) {
        m_titleWidths[col] = m_titleGauge->titleWidth(StoreText(*horizontalHeaderItem(col), text));
        if (!m_filling)
            applyColumnWidths();
        return;
    }
    QString shown;
    if (QTableWidgetItem* existing = item(row - 1, col)) {
        shown = StoreText(*existing, text);
    } else {
        auto created = std::make_unique<QTableWidgetItem>();
        shown = StoreText(*created, text);
        setItem(row - 1, col, created.release()); // the table owns its items
    }
    noteTextWidth(col, m_cellGauge->cellWidth(shown));
}

void DeviceGrid::setRowWarning(int row, const QString& warning) {
    if (row < 1 || row >= gridRowCount()) {
        DebugLog("StringGrid1: no row %d to warn on in %d rows\n", row, gridRowCount());
        return;
    }
    QTableWidgetItem* first = item(row - 1, 0);
    if (first == nullptr) {
        if (warning.isEmpty())
            return;
        first = std::make_unique<QTableWidgetItem>().release();
        setItem(row - 1, 0, first); // the table owns its items
    }
    if (first->data(kRowWarningRole).toString() == warning)
        return;
    first->setData(kRowWarningRole, warning.isEmpty() ? QVariant() : QVariant(warning));
    if (!warning.isEmpty())
        noteTextWidth(0, m_cellGauge->cellWidth(first->text()) + GridWarningIconRoom(rowHeight(row - 1)));
}

QString DeviceGrid::rowWarning(int row) const {
    if (row < 1 || row >= gridRowCount())
        return {};
    const QTableWidgetItem* first = item(row - 1, 0);
    return first != nullptr ? first->data(kRowWarningRole).toString() : QString();
}

void DeviceGrid::setChangeColumnShown(bool shown) {
    if (shown == changeColumnShown())
        return;
    // The column comes and goes rather than hiding: the grid's own keys (Tab) would stop at a hidden last
    // column instead of going on to the next row.
    {
        const QScopedValueRollback<bool> setting(m_settingWidths, true);
        setColumnCount(shown ? kShownColumns : kGridColumns);
    }
    m_cellWidths[kColChange] = 0;
    m_titleWidths[kColChange] = 0;
    m_userSized[kColChange] = false;
    if (shown)
        setHorizontalHeaderItem(kColChange, std::make_unique<QTableWidgetItem>().release());
    applyColumnWidths();
}

void DeviceGrid::setChangeTitle(const QString& title) {
    if (!changeColumnShown())
        return;
    horizontalHeaderItem(kColChange)->setText(title);
    m_titleWidths[kColChange] = m_titleGauge->titleWidth(title);
    if (!m_filling)
        applyColumnWidths();
}

void DeviceGrid::setRowChange(int row, const QString& change, const QString& tooltip) {
    if (row < 1 || row >= gridRowCount() || !changeColumnShown()) {
        DebugLog("StringGrid1: no Change cell in row %d of %d rows\n", row, gridRowCount());
        return;
    }
    QTableWidgetItem& cell = ItemOf(*this, row - 1, kColChange);
    cell.setText(change);
    cell.setData(Qt::ToolTipRole, tooltip.isEmpty() ? QVariant() : QVariant(tooltip));
    noteTextWidth(kColChange, m_cellGauge->cellWidth(change));
}

QString DeviceGrid::rowChange(int row) const {
    const QTableWidgetItem* cell = row >= 1 && row < gridRowCount() ? item(row - 1, kColChange) : nullptr;
    return cell != nullptr ? cell->text() : QString();
}

void DeviceGrid::appendMissingRow(const GridRow& cells, const QString& tooltip) {
    appendRow(cells);
    ItemOf(*this, rowCount() - 1, 0).setData(kRowMissingRole, tooltip);
}

bool DeviceGrid::rowMissing(int row) const {
    const QTableWidgetItem* first = row >= 1 && row < gridRowCount() ? item(row - 1, 0) : nullptr;
    return first != nullptr && !first->data(kRowMissingRole).toString().isEmpty();
}

int DeviceGrid::missingRowCount() const {
    int missing = 0;
    for (int row = 1; row < gridRowCount(); ++row)
        missing += rowMissing(row) ? 1 : 0;
    return missing;
}

void DeviceGrid::removeMissingRows() {
    // At once rather than row by row: a site file may hold thousands, and every change to the list
    // takes them out and puts them back.
    std::vector<int> newRowOf(static_cast<std::size_t>(gridRowCount()));
    int kept = 0;
    for (int row = 0; row < gridRowCount(); ++row)
        newRowOf[static_cast<std::size_t>(row)] =
            row > 0 && rowMissing(row) ? logic::GridSelection::kNoRow : kept++;
    if (kept == gridRowCount())
        return;
    {
        // The grid's own current row moves off the removed rows: that is no selection by the user.
        const QSignalBlocker blocker(this);
        // From the bottom, each run of missing rows in one go.
        constexpr int kGone = logic::GridSelection::kNoRow;
        for (int row = gridRowCount() - 1; row >= 1; --row) {
            if (newRowOf[static_cast<std::size_t>(row)] != kGone)
                continue;
            int first = row;
            while (first > 1 && newRowOf[static_cast<std::size_t>(first - 1)] == kGone)
                --first;
            model()->removeRows(first - 1, row - first + 1);
            row = first;
        }
    }
    m_selection.rowsMoved(newRowOf);
    followCommandRow();
    repaintCells();
}

std::string DeviceGrid::cellText(int row, int col) const {
    if (row < 0 || row >= gridRowCount() || col < 0 || col >= kGridColumns)
        return {};
    return LoadText(row == 0 ? horizontalHeaderItem(col) : item(row - 1, col));
}

std::vector<int> DeviceGrid::rowsShowing(std::string_view ip, std::string_view mac) const {
    std::vector<int> rows;
    for (int r = 1; r < gridRowCount(); ++r)
        if (cellText(r, kColIp) == ip && cellText(r, kColMac) == mac && !rowMissing(r))
            rows.push_back(r);
    return rows;
}

void DeviceGrid::removeGridRow(int row) {
    if (row < 1 || row >= gridRowCount()) {
        DebugLog("StringGrid1: no row %d to remove in %d rows\n", row, gridRowCount());
        return;
    }
    std::vector<int> newRowOf(static_cast<std::size_t>(gridRowCount()));
    for (int r = 0; r < gridRowCount(); ++r)
        newRowOf[static_cast<std::size_t>(r)] = r < row ? r : r == row ? logic::GridSelection::kNoRow : r - 1;
    {
        // The grid's own current row moves off the removed row: that is no selection by the user.
        const QSignalBlocker blocker(this);
        removeRow(row - 1);
    }
    m_selection.rowsMoved(newRowOf);
    followCommandRow();
    repaintCells();
}

void DeviceGrid::beginSearch() {
    m_selection.searchStarted();
    m_filling = true;
    setGridRowCount(1);
    m_cellWidths.fill(0);
    measureTitles();
    repaintCells();
}

int DeviceGrid::finishSearch() {
    const bool devicesFound = gridRowCount() >= 2;
    if (devicesFound) {
        m_sortDescending = false;
        sortBy(m_sortColumn);
    } else {
        setGridRowCount(2);
    }
    m_filling = false;
    applyColumnWidths();
    {
        // The grid's own selection goes to row 1 first, as the click on it would move it.
        const QScopedValueRollback<bool> following(m_cellFollows, true);
        setCurrentCell(0, 0);
    }
    m_selection.searchFinished(devicesFound);
    scrollToTop();
    setFocus(Qt::OtherFocusReason);
    repaintCells();
    return devicesFound ? dataRowCount() : 0;
}

void DeviceGrid::sortBy(int column) {
    if (column < 0 || column >= columnCount()) {
        DebugLog("SortGrid: no column %d\n", column);
        return;
    }
    m_sortColumn = column;
    m_header->setSortDescending(m_sortDescending);
    if (gridRowCount() >= 3) {
        std::vector<GridRow> rows;
        std::vector<RowMarks> marks;
        rows.reserve(static_cast<std::size_t>(dataRowCount()));
        marks.reserve(static_cast<std::size_t>(dataRowCount()));
        for (int r = 1; r < gridRowCount(); ++r) {
            rows.push_back(row(r));
            const QTableWidgetItem* first = item(r - 1, 0);
            const QTableWidgetItem* change = item(r - 1, kColChange);
            marks.push_back({rowWarning(r), rowChange(r),
                             change != nullptr ? change->data(Qt::ToolTipRole).toString() : QString(),
                             first != nullptr ? first->data(kRowMissingRole).toString() : QString()});
        }
        const std::vector<std::size_t> order = RowOrder(rows, marks, column, m_sortDescending);
        // The selection names devices, not positions: it moves with the rows, and so do their marks.
        std::vector<int> newRowOf(static_cast<std::size_t>(gridRowCount()), 0);
        for (std::size_t to = 0; to < order.size(); ++to) {
            const int at = static_cast<int>(to) + 1;
            const RowMarks& moved = marks[order[to]];
            setRow(at, rows[order[to]]);
            setRowWarning(at, moved.warning);
            setRowChange(at, moved.change, moved.changeTip);
            ItemOf(*this, at - 1, 0)
                .setData(kRowMissingRole, moved.missing.isEmpty() ? QVariant() : QVariant(moved.missing));
            newRowOf[order[to] + 1] = at;
        }
        m_selection.rowsMoved(newRowOf);
        followCommandRow();
    }
    if (gridRowCount() < 2)
        setGridRowCount(2);
    repaintCells();
}

const tComUnitInfo* DeviceGrid::deviceForRow(const DeviceList& devices, int row) const {
    if (row < 1 || row >= gridRowCount() || rowMissing(row))
        return nullptr;
    const std::string ip = cellText(row, kColIp);
    const std::string mac = cellText(row, kColMac);
    return devices.find(ip, mac);
}

DeviceGrid::Cell DeviceGrid::cellAt(const QPoint& viewportPos) const {
    Cell cell{columnAt(viewportPos.x()), -1};
    if (viewportPos.y() < 0) {
        if (viewportPos.y() >= -m_header->height())
            cell.row = 0;
    } else if (const int modelRow = rowAt(viewportPos.y()); modelRow >= 0) {
        cell.row = modelRow + 1;
    }
    return cell;
}

bool DeviceGrid::onColumnBorder(int headerX) const {
    // The same band QHeaderView resizes a column from.
    const int col = m_header->logicalIndexAt(headerX);
    if (col < 0)
        return false;
    const int grip = m_header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, m_header);
    const int left = m_header->sectionViewportPosition(col);
    const int right = left + m_header->sectionSize(col);
    return (headerX < left + grip && m_header->visualIndex(col) > 0) || headerX > right - grip;
}

bool DeviceGrid::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (const auto* widget = qobject_cast<QWidget*>(watched);
            widget != nullptr && widget->window() == window())
            keyboardEvent(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::WindowDeactivate:
        if (watched == window()) {
            m_selection.releaseModifiers();
            repaintCells();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (watched == m_header->viewport())
            headerMouseEvent(static_cast<QMouseEvent*>(event));
        break;
    default:
        break;
    }
    return QTableWidget::eventFilter(watched, event);
}

void DeviceGrid::keyboardEvent(QKeyEvent* event) {
    // Only the modifier keys are tracked window-wide; a key event is seen once per widget it
    // propagates through, which setting a flag does not mind.
    const logic::GridKey key = ToGridKey(event->key());
    if ((key != logic::GridKey::Ctrl && key != logic::GridKey::Shift) || event->isAutoRepeat())
        return;
    if (event->type() == QEvent::KeyPress)
        m_selection.keyDown(key);
    else
        m_selection.keyUp(key);
    repaintCells();
}

void DeviceGrid::headerMouseEvent(QMouseEvent* event) {
    if (event->type() == QEvent::MouseMove && !event->buttons().testFlag(Qt::LeftButton))
        return;
    const QPoint headerPos = event->position().toPoint();
    const Cell cell = cellAt(viewport()->mapFromGlobal(m_header->viewport()->mapToGlobal(headerPos)));
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Dragging a column border resizes the column; it is no click on a title.
        m_headerResizing = event->button() == Qt::LeftButton && onColumnBorder(headerPos.x());
        // QHeaderView reports no click for the second half of a double click; it toggles like any other.
        m_headerSecondClick = event->type() == QEvent::MouseButtonDblClick && !m_headerResizing &&
                                      event->button() == Qt::LeftButton
                                  ? cell.col
                                  : -1;
        // A left click on a title sorts; it selects nothing, and the selection follows its devices into
        // the new order (sortBy), so it must not be emptied here.
        m_titlePress = event->button() == Qt::LeftButton && !m_headerResizing;
        if (!m_headerResizing && !m_titlePress)
            m_selection.mouseDown(cell.col, cell.row, ToMouseButton(event->button()),
                                  ToKeyModifiers(event->modifiers()));
        break;
    case QEvent::MouseButtonRelease:
        if (!m_headerResizing)
            m_selection.mouseUp(cell.col, cell.row, ToMouseButton(event->button()));
        if (m_headerSecondClick >= 0 && m_headerSecondClick == cell.col && event->button() == Qt::LeftButton)
            headerClicked(cell.col);
        m_headerResizing = false;
        m_titlePress = false;
        m_headerSecondClick = -1;
        break;
    default:
        if (!m_headerResizing && !m_titlePress)
            m_selection.mouseMove(cell.col, cell.row, true);
        break;
    }
    repaintCells();
}

void DeviceGrid::mousePressEvent(QMouseEvent* event) {
    const QScopedValueRollback<bool> following(m_cellFollows, true);
    // The left button moves the grid's own selection as the table does; the selection model decides
    // what a right click changes.
    if (event->button() == Qt::LeftButton)
        QTableWidget::mousePressEvent(event);
    const Cell cell = cellAt(event->position().toPoint());
    m_selection.mouseDown(cell.col, cell.row, ToMouseButton(event->button()),
                          ToKeyModifiers(event->modifiers()));
    // The outline of the grid's own current row shows the command row the click chose.
    followCommandRow();
    repaintCells();
}

void DeviceGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QScopedValueRollback<bool> following(m_cellFollows, true);
    if (event->button() == Qt::LeftButton)
        QTableWidget::mouseReleaseEvent(event);
    const Cell cell = cellAt(event->position().toPoint());
    m_selection.mouseUp(cell.col, cell.row, ToMouseButton(event->button()));
    repaintCells();
}

void DeviceGrid::mouseMoveEvent(QMouseEvent* event) {
    const QScopedValueRollback<bool> following(m_cellFollows, true);
    QTableWidget::mouseMoveEvent(event);
    const Cell cell = cellAt(event->position().toPoint());
    const bool overIp = cell.col == kColIp && cell.row > 0;
    if (overIp != m_handCursor) {
        m_handCursor = overIp;
        if (overIp)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    }
    if (event->buttons().testFlag(Qt::LeftButton)) {
        m_selection.mouseMove(cell.col, cell.row, true);
        followCommandRow();
        repaintCells();
    }
}

void DeviceGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit browseRequested(m_selection.lastReleaseRow());
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void DeviceGrid::wheelEvent(QWheelEvent* event) {
    // The wheel moves the cursor row by row, as the arrow keys do, rather than scrolling pages.
    m_wheelAngle += event->angleDelta().y();
    while (m_wheelAngle <= -kWheelStep || m_wheelAngle >= kWheelStep) {
        if (m_wheelAngle < 0) {
            m_selection.wheelDown();
            m_wheelAngle += kWheelStep;
        } else {
            m_selection.wheelUp();
            m_wheelAngle -= kWheelStep;
        }
        followCursor();
    }
    repaintCells();
    event->accept();
}

void DeviceGrid::keyPressEvent(QKeyEvent* event) {
    // The menu key and Shift+F10 open the menu on every platform, not only where the system turns them
    // into a context-menu request.
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
        contextMenuEvent(&request);
        event->accept();
        return;
    }
    const logic::GridKey key = ToGridKey(event->key());
    if (IsArrow(key) && !m_selection.ctrlDown()) {
        m_selection.keyDown(key);
        followCursor();
        repaintCells();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void DeviceGrid::followCursor() {
    // The grid's own selection follows the cursor, so that CommandRow is the row shown as focused.
    const int modelRow = m_selection.cursorRow() - 1;
    if (modelRow < 0 || modelRow >= rowCount())
        return;
    const QScopedValueRollback<bool> following(m_cellFollows, true);
    setCurrentCell(modelRow, std::max(currentColumn(), 0));
    scrollToItem(item(modelRow, 0));
}

void DeviceGrid::followCommandRow() {
    // The grid's own current row shows CommandRow.
    const int commandRow = m_selection.commandRow();
    if (commandRow < 1 || commandRow >= gridRowCount() || commandRow - 1 == currentRow())
        return;
    const QScopedValueRollback<bool> following(m_cellFollows, true);
    setCurrentCell(commandRow - 1, std::max(currentColumn(), 0));
}

void DeviceGrid::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // With no row selected a command would act on nothing; a menu already open (the system's own request
    // after the key this grid took) is not opened twice.
    if (!m_selection.popupMenuAttached() || m_selection.selectionList().empty() ||
        QApplication::activePopupWidget() != nullptr)
        return;
    QPoint at = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        // From the keyboard: beside the command row, the device the menu is built for.
        const QModelIndex commandCell =
            model()->index(m_selection.commandRow() - 1, std::max(m_selection.commandCol(), 0));
        scrollTo(commandCell);
        at = viewport()->mapToGlobal(visualRect(commandCell).center());
    }
    emit popupMenuRequested(at);
}

bool DeviceGrid::viewportEvent(QEvent* event) {
    // The viewport narrows when the vertical scroll bar comes, without the grid itself resizing.
    if (event->type() == QEvent::Resize)
        applyColumnWidths();
    return QTableWidget::viewportEvent(event);
}

void DeviceGrid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange || m_cellGauge == nullptr)
        return;
    m_cellGauge = std::make_unique<GridTextGauge>(font());
    m_titleGauge = std::make_unique<GridTextGauge>(m_header->font());
    m_cellWidths.fill(0);
    measureTitles();
    for (int row = 1; row < gridRowCount(); ++row) {
        for (int col = 0; col < columnCount(); ++col) {
            if (const QTableWidgetItem* cell = item(row - 1, col))
                noteTextWidth(col, m_cellGauge->cellWidth(cell->text()));
        }
    }
}

void DeviceGrid::noteTextWidth(int col, int width) {
    if (width <= m_cellWidths[col])
        return;
    m_cellWidths[col] = width;
    if (!m_filling)
        applyColumnWidths();
}

void DeviceGrid::measureTitles() {
    for (int col = 0; col < columnCount(); ++col)
        m_titleWidths[col] = m_titleGauge->titleWidth(horizontalHeaderItem(col)->text());
    if (!m_filling)
        applyColumnWidths();
}

int DeviceGrid::fitWidth(int col) const {
    // A title is never cut; a cell beyond the cap shows "…" and its whole text as the tooltip.
    return std::max(m_titleWidths[col], std::min(m_cellWidths[col], kMaxFitFactor * kDesignWidths[col]));
}

void DeviceGrid::applyColumnWidths() {
    // Every column the user did not size gets the width its texts need, then the room the viewport has
    // left over in the proportions of the design widths, so that the columns end at its right edge. When
    // the needs are more than the viewport, it scrolls sideways; a width the user set stays.
    int needed = 0;
    float autoRatios = 0.0f;
    int lastAuto = -1;
    for (int col = 0; col < columnCount(); ++col) {
        if (m_userSized[col]) {
            needed += columnWidth(col);
        } else {
            needed += fitWidth(col);
            autoRatios += m_columnRatios[col];
            lastAuto = col;
        }
    }
    const int spare = std::max(0, viewport()->width() - needed);
    int given = 0;
    m_settingWidths = true;
    for (int col = 0; col < columnCount(); ++col) {
        if (m_userSized[col])
            continue;
        // The last column takes what the rounding left, so that the columns fill the viewport exactly.
        const int share =
            col == lastAuto ? spare - given
                            : static_cast<int>(static_cast<float>(spare) * m_columnRatios[col] / autoRatios);
        given += share;
        setColumnWidth(col, fitWidth(col) + share);
    }
    m_settingWidths = false;
}

std::array<int, kGridColumns> DeviceGrid::userColumnWidths() const {
    std::array<int, kGridColumns> widths{};
    for (int col = 0; col < kGridColumns; ++col)
        widths[col] = m_userSized[col] ? columnWidth(col) : 0;
    return widths;
}

void DeviceGrid::setUserColumnWidths(const std::array<int, kGridColumns>& widths) {
    m_settingWidths = true;
    for (int col = 0; col < kGridColumns; ++col) {
        m_userSized[col] = widths[col] > 0;
        if (m_userSized[col])
            setColumnWidth(col, widths[col]);
    }
    m_settingWidths = false;
    applyColumnWidths();
}

void DeviceGrid::currentCellMoved(int modelRow, int col) {
    const int row = modelRow >= 0 ? modelRow + 1 : 0;
    // Whatever moved the grid's own cursor but the pointer and this grid (Tab, End, PgDn, Ctrl+Home,
    // a typed letter, keys a later Qt adds) moved the selection with it.
    m_selection.selectCell(col, row, m_cellFollows ? logic::CellMove::Followed : logic::CellMove::Cursor);
    if (row > 0)
        DebugLog("ARow(%d) ACol(%d) IP(%s)\n", row, col, cellText(row, kColIp).c_str());
    repaintCells();
}

void DeviceGrid::headerClicked(int col) {
    if (m_deviceOperationRunning)
        return;
    m_sortDescending = !m_sortDescending;
    sortBy(col);
}

void DeviceGrid::repaintCells() {
    viewport()->update();
    m_header->viewport()->update();
}

void DeviceGrid::clearSelectionList() {
    m_selection.clearSelectionList();
    repaintCells();
}

} // namespace zeltra::gui
