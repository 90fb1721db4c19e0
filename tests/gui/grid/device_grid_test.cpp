/*
 * Qt Test suite that drives a shown DeviceGrid with real mouse, key, wheel, header and help
 * events, then checks its sort order, selection list, command row, painted pixels, tooltips and
 * column widths. Before each test, init builds a fresh 900 by 400 grid whose grid row 0 holds the
 * column titles, so device rows are numbered from 1 while Qt model indexes and currentRow() are
 * one lower; cleanup destroys it. The search helper fills rows through beginSearch, appendRow and
 * finishSearch in that order. pixelInRow and toolTipAt read back what a user would see.
 */
#include "grid/device_grid.h"
#include "grid_clicks.h"
#include "util/fixed_text.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

using namespace zeltra;
using namespace zeltra::gui;
using namespace zeltra::test;

namespace {

// Sorted by model, the rows come in this order: Box, camA, CamB, NVR9.
const std::vector<GridRow> kDevices = {
    {"CamB", "MegaPixelCamera", "lobby", "10.0.0.10", "80", "255.0.0.0", "00:01", ""},
    {"camA", "DVR", "Gate", "10.0.0.2", "8080", "255.0.0.0", "00:02", ""},
    {"NVR9", "NVR", "alley", "192.168.1.5", "81", "255.255.255.0", "00:03", ""},
    {"Box", "VideoServer", "yard", "10.255.255.255", "443", "255.0.0.0", "00:04", ""},
};

// Returns the grid rows of the selection in the selection list's own order, not sorted, so tests
// also check order: a Shift-click from anchor 2 to row 1 yields {2, 1}.
std::vector<int> SelectedRows(const DeviceGrid& grid) {
    std::vector<int> rows;
    for (const logic::tRowSelected& e : grid.selection().selectionList())
        rows.push_back(e.row);
    return rows;
}

// A way of moving the keyboard cursor, on thirty devices whose model order is their address order.
struct CursorMove {
    // One key, pressed with its modifiers the given number of times in a row.
    struct Keys {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
    };
    // Names the data row in the test output.
    const char* way;
    std::vector<const char*> clicked; // the first a plain click, the others Ctrl-clicks
    bool sortByIpFirst;               // a click on the IP title, which sorts descending
    // Key groups are played in order, after the clicks and the optional sort.
    std::vector<Keys> keys;
    const char* cursorIp; // where the keys leave the cursor (none: wherever a page ends)
};

const CursorMove kCursorMoves[] = {
    {"Tab", {"10.77.1.1"}, false, {{Qt::Key_Tab, {}, 14}}, "10.77.1.3"},
    {"Shift+Tab", {"10.77.1.5"}, false, {{Qt::Key_Backtab, Qt::ShiftModifier, 3}}, "10.77.1.4"},
    {"Ctrl+End", {"10.77.1.1"}, false, {{Qt::Key_End, Qt::ControlModifier, 1}}, "10.77.1.30"},
    {"Ctrl+Home", {"10.77.1.9"}, false, {{Qt::Key_Home, Qt::ControlModifier, 1}}, "10.77.1.1"},
    {"Ctrl+Down", {"10.77.1.3"}, false, {{Qt::Key_Down, Qt::ControlModifier, 2}}, "10.77.1.5"},
    {"Page Down", {"10.77.1.1"}, false, {{Qt::Key_PageDown, {}, 1}}, nullptr},
    {"Page Up", {"10.77.1.30"}, false, {{Qt::Key_PageUp, {}, 1}}, nullptr},
    {"End after Ctrl-clicks", {"10.77.1.3", "10.77.1.7"}, false, {{Qt::Key_End, {}, 1}}, "10.77.1.7"},
    {"Home after Ctrl-clicks", {"10.77.1.7", "10.77.1.3"}, false, {{Qt::Key_Home, {}, 1}}, "10.77.1.3"},
    {"Shift+Tab after a sort", {"10.77.1.5"}, true, {{Qt::Key_Backtab, Qt::ShiftModifier, 8}}, "10.77.1.6"},
};

} // namespace

// Each private slot is one Qt Test function; Qt Test runs init before it and cleanup after it, so
// no test sees another test's grid, sort or selection.
class DeviceGridTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Resetting deletes the widget, so the next test starts from a grid that no earlier test has
    // sorted, resized or selected in.
    void cleanup() { m_grid.reset(); }

    void headerClicksToggleTheDirectionOnEveryClick();
    void headerClickDuringADeviceOperationChangesNothing();
    void draggingAColumnBorderResizesWithoutSorting();
    void sortingUsesTheNumericRulesOfIpAndPort();
    void ctrlClickPaintsTheReleasedRowPlainUntilAClickAddsOne();
    void shiftClicksSelectRangesFromTheAnchor();
    void rightClickSelectsThePointedRowUnlessItIsSelected();
    void releaseBelowTheLastRowActsOnTheLastRow();
    void doubleClickAsksToBrowseTheReleasedRow();
    void arrowKeysAndWheelMoveTheSelectionAndTheCommandRow();
    void everyWayTheCursorMovesSelectsTheRowTheMenuIsFor_data();
    void everyWayTheCursorMovesSelectsTheRowTheMenuIsFor();
    void searchWithoutDevicesLeavesOneEmptySelectedRow();
    void searchWithOneDeviceSelectsIt();
    void rowsMapBackToTheirDevicesAfterSorting();
    void selectionFollowsItsDevicesAcrossASort();
    void textThatIsNotUtf8IsKeptByteForByte();
    void controlCharactersShowAsMarksAndAreKeptByteForByte();
    void columnsFillTheWidthAndShareWhatIsLeftAsDesigned();
    void columnsNeverCutTheirWidestTextButKeepAUsersWidth();
    void sortColumnTitleShowsItsDirection();
    void missingRowsStayLastAndEveryRowKeepsItsChangeInEverySort();

private:
    void search(const std::vector<GridRow>& rows);
    QColor pixelInRow(int row) const;
    // The tooltip the cell shows when the pointer rests on it; empty when it shows none.
    QString toolTipAt(int row, int col);

    // Owned here and recreated for each test; null between cleanup and the next init.
    std::unique_ptr<DeviceGrid> m_grid;
};

// The fixed size gives the pixel, scroll and width checks a known geometry. Waiting for exposure
// makes later grab() calls return painted content.
void DeviceGridTest::init() {
    m_grid = std::make_unique<DeviceGrid>();
    m_grid->resize(900, 400);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // The eight titles, Model to Firmware, go to grid row 0; device rows follow from row 1.
    const char* titles[kGridColumns] = {"Model", "Project", "Name", "IP",
                                        "Port",  "Netmask", "MAC",  "Firmware"};
    GridRow titleRow;
    std::copy(std::begin(titles), std::end(titles), titleRow.begin());
    m_grid->setRow(0, titleRow);
}

// Replays a whole search: beginSearch leaves only the title row, each row is appended in the given
// order, and finishSearch ends the search. Its count result is ignored here.
void DeviceGridTest::search(const std::vector<GridRow>& rows) {
    m_grid->beginSearch();
    for (const GridRow& row : rows)
        m_grid->appendRow(row);
    m_grid->finishSearch();
}

// Takes a grid row numbered from 1 and maps it to model row row - 1. The viewport is grabbed anew
// on each call, so the colour reflects painting after the latest event.
QColor DeviceGridTest::pixelInRow(int row) const {
    // Bottom right of the name cell: clear of its text, which sits at the top left corner.
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row - 1, kColName));
    return m_grid->viewport()->grab().toImage().pixelColor(cell.right() - 4, cell.bottom() - 4);
}

// Scrolls the cell into view first, since in a narrow grid it may lie beyond the horizontal
// scroll. It then sends a ToolTip help event at the cell's centre, as a pointer resting there
// would, and reads the answer from QToolTip.
QString DeviceGridTest::toolTipAt(int row, int col) {
    const QModelIndex index = m_grid->model()->index(row - 1, col);
    m_grid->scrollTo(index);
    const QPoint at = m_grid->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, m_grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_grid->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void DeviceGridTest::headerClicksToggleTheDirectionOnEveryClick() {
    search(kDevices);
    // The search leaves Model ascending with letter case ignored, so camA comes before CamB, which
    // plain byte order would put first.
    QCOMPARE(ColumnTexts(*m_grid, kColModel), (std::vector<std::string>{"Box", "camA", "CamB", "NVR9"}));

    // The first click on Name gives descending, yard to alley: the direction toggles from the
    // previous ascending state even though the column changed.
    ClickTitle(*m_grid, kColName);
    QCOMPARE(m_grid->sortColumn(), int(kColName));
    QCOMPARE(ColumnTexts(*m_grid, kColName), (std::vector<std::string>{"yard", "lobby", "Gate", "alley"}));
    // Samples the header 4 pixels left of each title's right edge. The sorted title must carry the
    // fixed fill colour and the unsorted one must not.
    const QImage header = m_grid->horizontalHeader()->viewport()->grab().toImage();
    const QPoint nameTitle =
        TitleCenter(*m_grid, kColName) + QPoint(m_grid->columnWidth(kColName) / 2 - 4, 0);
    const QPoint modelTitle =
        TitleCenter(*m_grid, kColModel) + QPoint(m_grid->columnWidth(kColModel) / 2 - 4, 0);
    QCOMPARE(header.pixelColor(nameTitle), QColor(0xD7, 0xE4, 0xF2));
    QVERIFY(header.pixelColor(modelTitle) != QColor(0xD7, 0xE4, 0xF2));

    ClickTitle(*m_grid, kColName);
    QCOMPARE(ColumnTexts(*m_grid, kColName), (std::vector<std::string>{"alley", "Gate", "lobby", "yard"}));

    // A new column does not reset the direction: it keeps toggling.
    ClickTitle(*m_grid, kColModel);
    QCOMPARE(ColumnTexts(*m_grid, kColModel), (std::vector<std::string>{"NVR9", "CamB", "camA", "Box"}));
    QVERIFY(m_grid->sortDescending());

    // A double click is two clicks: the direction toggles twice.
    QWidget* titles = m_grid->horizontalHeader()->viewport();
    // This click, together with the double-click press and its release below, forms one double
    // click as a real one arrives. The direction goes descending, then ascending, then back to
    // descending.
    ClickTitle(*m_grid, kColModel);
    QTest::mouseDClick(titles, Qt::LeftButton, {}, TitleCenter(*m_grid, kColModel));
    QTest::mouseRelease(titles, Qt::LeftButton, {}, TitleCenter(*m_grid, kColModel));
    QVERIFY(m_grid->sortDescending());
    QCOMPARE(ColumnTexts(*m_grid, kColModel), (std::vector<std::string>{"NVR9", "CamB", "camA", "Box"}));
}

void DeviceGridTest::headerClickDuringADeviceOperationChangesNothing() {
    // With a device operation running, the Name title click is ignored: the order, the sort column
    // and the ascending direction all stay as the search left them. Once the flag is cleared, the
    // same click sorts again.
    search(kDevices);
    const auto before = ColumnTexts(*m_grid, kColModel);
    m_grid->setDeviceOperationRunning(true);
    ClickTitle(*m_grid, kColName);
    QCOMPARE(ColumnTexts(*m_grid, kColModel), before);
    QCOMPARE(m_grid->sortColumn(), int(kColModel));
    QVERIFY(!m_grid->sortDescending());

    m_grid->setDeviceOperationRunning(false);
    ClickTitle(*m_grid, kColName);
    QCOMPARE(m_grid->sortColumn(), int(kColName));
}

void DeviceGridTest::draggingAColumnBorderResizesWithoutSorting() {
    search(kDevices);
    // Row 3 is selected first so the test can see that a header drag keeps the selection.
    ClickRow(*m_grid, 3);
    QWidget* header = m_grid->horizontalHeader()->viewport();
    // One pixel left of the Name section is the right border of Project, the column before it, so
    // the drag widens Project.
    const int border = m_grid->horizontalHeader()->sectionViewportPosition(kColName) - 1;
    const int y = m_grid->horizontalHeader()->height() / 2;
    const int widthBefore = m_grid->columnWidth(kColProject);

    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(border, y));
    QTest::mouseMove(header, QPoint(border + 30, y));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(border + 30, y));

    // Press, move and release on the border must only resize: the sort column does not change, the
    // direction does not toggle, and the selection stays {3}.
    QVERIFY(m_grid->columnWidth(kColProject) > widthBefore);
    QVERIFY(!m_grid->sortDescending());
    QCOMPARE(m_grid->sortColumn(), int(kColModel));
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{3});
}

void DeviceGridTest::sortingUsesTheNumericRulesOfIpAndPort() {
    std::vector<GridRow> rows = kDevices;
    rows.push_back({"Odd", "", "", "", "", "", "00:05", ""});
    search(rows);
    m_grid->sortBy(kColIp);
    QCOMPARE(ColumnTexts(*m_grid, kColIp),
             (std::vector<std::string>{"", "10.0.0.2", "10.0.0.10", "10.255.255.255", "192.168.1.5"}));
    m_grid->sortBy(kColPort);
    QCOMPARE(ColumnTexts(*m_grid, kColPort), (std::vector<std::string>{"", "80", "81", "443", "8080"}));
}

void DeviceGridTest::ctrlClickPaintsTheReleasedRowPlainUntilAClickAddsOne() {
    search(kDevices);
    // Highlight is the colour of a selected row and the button face that of an unselected one.
    const QColor highlight = m_grid->palette().color(QPalette::Highlight);
    const QColor face = m_grid->palette().color(QPalette::Button);

    ClickRow(*m_grid, 2);
    // Control is also sent as a key event, apart from the click's modifier, so the grid sees the
    // key held and released as a user would.
    QTest::keyPress(m_grid.get(), Qt::Key_Control);
    ClickRow(*m_grid, 3, Qt::ControlModifier);
    QCOMPARE(SelectedRows(*m_grid), (std::vector<int>{2, 3}));
    QCOMPARE(pixelInRow(2), highlight);

    // Ctrl-clicking selected row 2 removes it from the list and records it as the released row.
    // While Control is held, row 2 is painted with the button face, not the highlight.
    ClickRow(*m_grid, 2, Qt::ControlModifier);
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{3});
    QCOMPARE(m_grid->selection().releasedRow(), 2);
    QCOMPARE(pixelInRow(2), face);
    QCOMPARE(pixelInRow(3), highlight);

    // Letting go of Control leaves row 2 plain.
    QTest::keyRelease(m_grid.get(), Qt::Key_Control);
    QCOMPARE(pixelInRow(2), face);

    QTest::keyPress(m_grid.get(), Qt::Key_Control);
    // A Ctrl-click that adds row 4 appends it after 3 and hides the released row.
    ClickRow(*m_grid, 4, Qt::ControlModifier);
    QTest::keyRelease(m_grid.get(), Qt::Key_Control);
    QCOMPARE(SelectedRows(*m_grid), (std::vector<int>{3, 4}));
    QVERIFY(!m_grid->selection().releasedRowShown());
}

void DeviceGridTest::shiftClicksSelectRangesFromTheAnchor() {
    search(kDevices);
    // Row 2 becomes the anchor. Each Shift-click replaces the range rather than growing it: a
    // click on 4 gives {2, 3, 4}, then a click on 1 gives {2, 1}, anchor first. Row 3 drops out
    // and is repainted plain.
    ClickRow(*m_grid, 2);
    QTest::keyPress(m_grid.get(), Qt::Key_Shift);
    ClickRow(*m_grid, 4, Qt::ShiftModifier);
    QCOMPARE(SelectedRows(*m_grid), (std::vector<int>{2, 3, 4}));
    ClickRow(*m_grid, 1, Qt::ShiftModifier);
    QCOMPARE(SelectedRows(*m_grid), (std::vector<int>{2, 1}));
    QTest::keyRelease(m_grid.get(), Qt::Key_Shift);
    QCOMPARE(pixelInRow(1), m_grid->palette().color(QPalette::Highlight));
    QCOMPARE(pixelInRow(3), m_grid->palette().color(QPalette::Button));
}

void DeviceGridTest::rightClickSelectsThePointedRowUnlessItIsSelected() {
    search(kDevices);
    // The spy counts popupMenuRequested emissions; each right click that opens a menu adds one.
    QSignalSpy menu(m_grid.get(), &DeviceGrid::popupMenuRequested);
    ClickRow(*m_grid, 2);
    QTest::keyPress(m_grid.get(), Qt::Key_Control);
    ClickRow(*m_grid, 4, Qt::ControlModifier);
    QTest::keyRelease(m_grid.get(), Qt::Key_Control);

    // Outside the selection: the menu is for the row under the pointer, and only for it.
    RightClickRow(*m_grid, 3);
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{3});
    QCOMPARE(m_grid->selection().commandRow(), 3);
    // currentRow() is a model row, one below the grid row.
    QCOMPARE(m_grid->currentRow(), 3 - 1);
    QCOMPARE(menu.count(), 1);
    QCOMPARE(pixelInRow(3), m_grid->palette().color(QPalette::Highlight));
    QCOMPARE(pixelInRow(4), m_grid->palette().color(QPalette::Button));

    // Inside the selection: the selection stays for the commands that act on all its rows.
    QTest::keyPress(m_grid.get(), Qt::Key_Control);
    ClickRow(*m_grid, 1, Qt::ControlModifier);
    QTest::keyRelease(m_grid.get(), Qt::Key_Control);
    // Row 3 is in {3, 1}, so the right click keeps both rows and makes row 3 the command row.
    RightClickRow(*m_grid, 3);
    QCOMPARE(SelectedRows(*m_grid), (std::vector<int>{3, 1}));
    QCOMPARE(m_grid->selection().commandRow(), 3);
    QCOMPARE(menu.count(), 2);

    // While a new search runs the grid has no device row and no menu.
    m_grid->beginSearch();
    // The event goes straight to the viewport at (5, 5), bypassing the right-click helper, and the
    // count must stay at 2.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              m_grid->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(m_grid->viewport(), &request);
    QCOMPARE(menu.count(), 2);
}

void DeviceGridTest::releaseBelowTheLastRowActsOnTheLastRow() {
    search(kDevices);
    // The release point is 5 pixels above the viewport's bottom, where rowAt finds no row. The
    // press was on row 2, but both the release row and the cursor become 4, the last of the four
    // devices.
    const QPoint below(CellCenter(*m_grid, 2).x(), m_grid->viewport()->height() - 5);
    QVERIFY(m_grid->rowAt(below.y()) < 0);
    QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, CellCenter(*m_grid, 2));
    QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(m_grid->selection().lastReleaseRow(), 4);
    QCOMPARE(m_grid->selection().cursorRow(), 4);
}

void DeviceGridTest::doubleClickAsksToBrowseTheReleasedRow() {
    search(kDevices);
    QSignalSpy browse(m_grid.get(), &DeviceGrid::browseRequested);
    // A double click arrives as a click followed by the double-click press.
    ClickRow(*m_grid, 3);
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, CellCenter(*m_grid, 3));
    // The signal's first argument is the grid row, 3 here. The double click leaves that row alone
    // selected.
    QCOMPARE(browse.count(), 1);
    QCOMPARE(browse.at(0).at(0).toInt(), 3);
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{3});
}

void DeviceGridTest::arrowKeysAndWheelMoveTheSelectionAndTheCommandRow() {
    search(kDevices);
    ClickRow(*m_grid, 2);
    // Down from row 2 moves both the selection and the command row to 3.
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{3});
    QCOMPARE(m_grid->selection().commandRow(), 3);

    // An angle delta of -120 on y is one notch towards the user. It moves the selection one row
    // down, from 3 to 4, rather than only scrolling.
    QWheelEvent notchDown(CellCenter(*m_grid, 3), m_grid->viewport()->mapToGlobal(CellCenter(*m_grid, 3)),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_grid->viewport(), &notchDown);
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{4});
    QCOMPARE(m_grid->selection().commandRow(), 4);

    // Down on the last row stays there instead of wrapping or clearing.
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{4}); // the last row
}

void DeviceGridTest::everyWayTheCursorMovesSelectsTheRowTheMenuIsFor_data() {
    // Qt Test runs the next function once per data row. Each row carries only an index into
    // kCursorMoves and is named by its way.
    QTest::addColumn<int>("move");
    for (std::size_t i = 0; i < std::size(kCursorMoves); ++i)
        QTest::newRow(kCursorMoves[i].way) << int(i);
}

void DeviceGridTest::everyWayTheCursorMovesSelectsTheRowTheMenuIsFor() {
    QFETCH(int, move);
    const CursorMove& c = kCursorMoves[move];
    // Thirty devices, more than a page; by model they come in the order of their addresses.
    std::vector<GridRow> site;
    for (int i = 1; i <= 30; ++i) {
        const std::string n = std::to_string(i);
        site.push_back({"Cam" + std::string(i < 10 ? "0" : "") + n, "MegaPixelCamera", "cam " + n,
                        "10.77.1." + n, "80", "255.255.0.0", "02:00:00:00:00:" + n, ""});
    }
    search(site);
    // Processing events lets the scroll bars appear, so Page Up and Page Down move by the page the
    // viewport really shows.
    QCoreApplication::processEvents(); // the scroll bars the rows call for are laid out
    // Maps an IP to its grid row through the current IP column, so it stays right after a sort. An
    // IP that is not found gives one past the last row.
    const auto rowOf = [this](const std::string& ip) {
        const std::vector<std::string> ips = ColumnTexts(*m_grid, kColIp);
        return int(std::find(ips.begin(), ips.end(), ip) - ips.begin()) + 1;
    };
    QSignalSpy menu(m_grid.get(), &DeviceGrid::popupMenuRequested);
    ClickRow(*m_grid, rowOf(c.clicked.front()));
    for (std::size_t i = 1; i < c.clicked.size(); ++i) {
        QTest::keyPress(m_grid.get(), Qt::Key_Control);
        ClickRow(*m_grid, rowOf(c.clicked[i]), Qt::ControlModifier);
        QTest::keyRelease(m_grid.get(), Qt::Key_Control);
    }
    if (c.sortByIpFirst)
        ClickTitle(*m_grid, kColIp);
    // Taken after the optional sort, since the descending IP sort moves the clicked row.
    const int before = rowOf(c.clicked.front());
    for (const CursorMove::Keys& keys : c.keys) {
        for (int i = 0; i < keys.times; ++i)
            TypeKey(*m_grid, keys.key, keys.modifiers);
    }

    // The cursor's row alone is selected, painted so, the command row and the grid's own current row.
    const int cursor = c.cursorIp != nullptr ? rowOf(c.cursorIp) : m_grid->currentRow() + 1;
    // Each move must change the cursor row; only the cases with Ctrl-clicks may end on the row
    // they started from.
    QVERIFY(cursor != before || c.clicked.size() > 1);
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{cursor});
    QCOMPARE(m_grid->selection().commandRow(), cursor);
    QCOMPARE(m_grid->currentRow() + 1, cursor);
    const QColor highlight = m_grid->palette().color(QPalette::Highlight);
    QCOMPARE(pixelInRow(cursor), highlight);
    // After a page move the starting row may have scrolled out of view, so its colour is checked
    // only when it still intersects the viewport.
    const QRect started = m_grid->visualRect(m_grid->model()->index(before - 1, kColName));
    if (before != cursor && m_grid->viewport()->rect().intersects(started))
        QVERIFY(pixelInRow(before) != highlight);

    // The menu key and Shift+F10 open the menu beside that row; with nothing selected, neither does.
    TypeKey(*m_grid, Qt::Key_Menu);
    TypeKey(*m_grid, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(menu.count(), 2);
    for (const QList<QVariant>& request : menu) {
        const QPoint at = m_grid->viewport()->mapFromGlobal(request.at(0).toPoint());
        QCOMPARE(m_grid->rowAt(at.y()) + 1, cursor);
    }
    // With the selection list cleared, the Menu key emits nothing more.
    m_grid->clearSelectionList();
    TypeKey(*m_grid, Qt::Key_Menu);
    QCOMPARE(menu.count(), 2);
}

void DeviceGridTest::searchWithoutDevicesLeavesOneEmptySelectedRow() {
    // Right after beginSearch only the title row is left. finishSearch with no appended rows
    // returns 0 and adds one empty row, which is selected and used as the command row, while
    // resultsShown stays false.
    m_grid->beginSearch();
    QCOMPARE(m_grid->gridRowCount(), 1);
    QCOMPARE(m_grid->finishSearch(), 0);
    QCOMPARE(m_grid->gridRowCount(), 2);
    QCOMPARE(m_grid->row(1), GridRow{});
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{1});
    QVERIFY(!m_grid->selection().resultsShown());
    QCOMPARE(m_grid->selection().commandRow(), 1);
}

void DeviceGridTest::searchWithOneDeviceSelectsIt() {
    // One device gets row 1 and is selected at once, with the popup menu attached and the grid's
    // current row at model row 0.
    search({kDevices[0]});
    QCOMPARE(m_grid->gridRowCount(), 2);
    QCOMPARE(m_grid->row(1), kDevices[0]);
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{1});
    QVERIFY(m_grid->selection().resultsShown());
    QVERIFY(m_grid->selection().popupMenuAttached());
    QCOMPARE(m_grid->currentRow(), 0);
    QCOMPARE(pixelInRow(1), m_grid->palette().color(QPalette::Highlight));
}

void DeviceGridTest::rowsMapBackToTheirDevicesAfterSorting() {
    DeviceList devices;
    for (const GridRow& row : kDevices) {
        // The records carry the model, IP and MAC of each row; record{} zeroes every other field.
        tComUnitInfo record{};
        CopyText(record.model, row[kColModel]);
        CopyText(record.ip, row[kColIp]);
        CopyText(record.mac, row[kColMac]);
        devices.append(record);
    }
    search(kDevices);
    // After the IP sort, row numbers no longer match list order, yet each row must map to the
    // record with its model.
    m_grid->sortBy(kColIp);
    for (int row = 1; row < m_grid->gridRowCount(); ++row) {
        const tComUnitInfo* device = m_grid->deviceForRow(devices, row);
        QVERIFY(device != nullptr);
        QCOMPARE(std::string(FieldText(device->model)), m_grid->cellText(row, kColModel));
    }
    // Row 0 is the title row and gridRowCount() is one past the last device, so neither maps to a
    // record.
    QVERIFY(m_grid->deviceForRow(devices, 0) == nullptr);
    QVERIFY(m_grid->deviceForRow(devices, m_grid->gridRowCount()) == nullptr);
    // Changing only row 2's MAC cell breaks its match, so the row's current MAC text takes part in
    // the lookup.
    m_grid->setCell(2, kColMac, "00:99");
    QVERIFY(m_grid->deviceForRow(devices, 2) == nullptr);
}

void DeviceGridTest::selectionFollowsItsDevicesAcrossASort() {
    search(kDevices);
    // ipOf reads a row's IP cell. selectedIps lists the selected IPs in selection-list order, so
    // one comparison checks both which devices stay selected and in what order.
    const auto ipOf = [this](int row) { return m_grid->cellText(row, kColIp); };
    const auto selectedIps = [&] {
        std::vector<std::string> ips;
        for (const int row : SelectedRows(*m_grid))
            ips.push_back(ipOf(row));
        return ips;
    };
    // camA and NVR9 selected, NVR9 the command row (a right click on a selected row keeps the selection).
    ClickRow(*m_grid, 2);
    QTest::keyPress(m_grid.get(), Qt::Key_Control);
    ClickRow(*m_grid, 4, Qt::ControlModifier);
    QTest::keyRelease(m_grid.get(), Qt::Key_Control);
    RightClickRow(*m_grid, 4);
    const std::vector<std::string> selected = {"10.0.0.2", "192.168.1.5"};
    QCOMPARE(selectedIps(), selected);
    QCOMPARE(ipOf(m_grid->selection().commandRow()), std::string("192.168.1.5"));

    // By IP, descending: every row but none of the selected devices keeps its place.
    ClickTitle(*m_grid, kColIp);
    QCOMPARE(ColumnTexts(*m_grid, kColModel), (std::vector<std::string>{"NVR9", "Box", "CamB", "camA"}));
    QCOMPARE(selectedIps(), selected);
    QCOMPARE(ipOf(m_grid->selection().commandRow()), std::string("192.168.1.5"));
    QCOMPARE(ipOf(m_grid->selection().focusEntry().row), std::string("192.168.1.5"));
    QCOMPARE(m_grid->currentRow() + 1, m_grid->selection().commandRow());
}

void DeviceGridTest::textThatIsNotUtf8IsKeptByteForByte() {
    std::vector<GridRow> rows = kDevices;
    rows[0][kColName] = "\xA4\xA4\xA4\xE5 cam"; // Big5, not UTF-8
    rows[1][kColName] = "caf\xC3\xA9";          // UTF-8
    search(rows);
    // The stored row text stays the exact bytes it was given and is found by byte comparison after
    // a sort by Name. Only valid UTF-8 is decoded for display, so the model item of the second
    // name reads as café.
    m_grid->sortBy(kColName);
    const auto names = ColumnTexts(*m_grid, kColName);
    QVERIFY(std::find(names.begin(), names.end(), rows[0][kColName]) != names.end());
    QVERIFY(std::find(names.begin(), names.end(), rows[1][kColName]) != names.end());
    const int cafeRow = int(std::find(names.begin(), names.end(), rows[1][kColName]) - names.begin()) + 1;
    QCOMPARE(m_grid->item(cafeRow - 1, kColName)->text(), QStringLiteral("caf\u00E9"));
}

void DeviceGridTest::controlCharactersShowAsMarksAndAreKeptByteForByte() {
    // Sorting by MAC puts the rows in the order 00:01, 00:02, 00:03, so grid rows 1 to 3 hold
    // rows[0] to rows[2]. Each checked control or format character shows as one U+FFFD mark: the
    // carriage return, line feed and tab in the first name give three marks, and the escape in the
    // MAC gives one. row() keeps returning the original bytes.
    std::vector<GridRow> rows = kDevices;
    rows[0][kColName] = "cam\r\n10.77.0.99\tFORGED";
    rows[0][kColMac] = "00:01\x1B[2J";
    rows[1][kColName] = "caf\xC3\xA9\x7F\xC2\x85"; // UTF-8 with DEL and the C1 line break NEL
    rows[2][kColName] = "\xA4\x85\x07";            // not UTF-8: a byte a character, BEL at the end
    // A leading byte order mark; a bidi override, a line separator and a tag (beyond the first plane).
    rows[0][kColModel] = "\xEF\xBB\xBFMP";
    rows[1][kColModel] = "MP\xE2\x80\xAE"
                         "2130\xE2\x80\xA8X\xF3\xA0\x80\x81";
    search(rows);
    m_grid->sortBy(kColMac);
    QCOMPARE(m_grid->row(1), rows[0]);
    QCOMPARE(m_grid->item(0, kColName)->text(), QStringLiteral("cam\uFFFD\uFFFD10.77.0.99\uFFFDFORGED"));
    QCOMPARE(m_grid->item(0, kColMac)->text(), QStringLiteral("00:01\uFFFD[2J"));
    QCOMPARE(m_grid->item(1, kColName)->text(), QStringLiteral("caf\u00E9\uFFFD\uFFFD"));
    QCOMPARE(m_grid->item(2, kColName)->text(), QStringLiteral("\u00A4\uFFFD\uFFFD"));
    QCOMPARE(m_grid->item(0, kColModel)->text(), QStringLiteral("\uFFFDMP"));
    // The four-byte tag at the end becomes a single mark, just as each of the two three-byte
    // characters before it does.
    QCOMPARE(m_grid->item(1, kColModel)->text(), QStringLiteral("MP\uFFFD2130\uFFFDX\uFFFD"));
    QCOMPARE(m_grid->row(2), rows[1]);
    QCOMPARE(m_grid->row(3), rows[2]);

    DeviceList devices;
    // A record with only the first row's IP and its MAC, escape byte included, still finds grid
    // row 1. Device lookup therefore uses the stored bytes rather than the shown text.
    tComUnitInfo record{};
    CopyText(record.ip, rows[0][kColIp]);
    CopyText(record.mac, rows[0][kColMac]);
    devices.append(record);
    QVERIFY(m_grid->deviceForRow(devices, 1) != nullptr);
}

void DeviceGridTest::columnsFillTheWidthAndShareWhatIsLeftAsDesigned() {
    // widths snapshots every column's width; rightEdge is where the last column ends in the
    // viewport.
    const auto widths = [this] {
        std::array<int, kGridColumns> w{};
        for (int col = 0; col < kGridColumns; ++col)
            w[col] = m_grid->columnWidth(col);
        return w;
    };
    const auto rightEdge = [this] {
        return m_grid->columnViewportPosition(kColFirmware) + m_grid->columnWidth(kColFirmware);
    };
    search(kDevices);
    m_grid->resize(1200, 300);
    QCoreApplication::processEvents();
    const int narrow = m_grid->viewport()->width();
    const auto before = widths();
    // At 1200 pixels the columns end exactly at the viewport's right edge, with no gap and no
    // sideways scroll.
    QCOMPARE(rightEdge(), narrow);
    m_grid->resize(1200 + 870, 300);
    QCoreApplication::processEvents();
    QCOMPARE(m_grid->viewport()->width(), narrow + 870);
    QCOMPARE(rightEdge(), narrow + 870);
    // 870 pixels more: each column takes its design width of them.
    const auto after = widths();
    // The eight shares add up to 870, so the extra width is split entirely among the columns; one
    // pixel of tolerance covers rounding.
    const int design[kGridColumns] = {109, 120, 169, 97, 27, 95, 142, 111};
    for (int col = 0; col < kGridColumns; ++col)
        QVERIFY2(std::abs(after[col] - before[col] - design[col]) <= 1, qPrintable(QString::number(col)));
}

void DeviceGridTest::columnsNeverCutTheirWidestTextButKeepAUsersWidth() {
    std::vector<GridRow> rows = kDevices;
    // The long name only has to be wider than the width the drag below sets, so that its cell can
    // show cut text.
    rows[3][kColName] = "Warehouse loading bay, north gate camera 2";
    search(rows);
    // The port text 8080 must fit in its column.
    QVERIFY(m_grid->columnWidth(kColPort) > m_grid->fontMetrics().horizontalAdvance(QStringLiteral("8080")));

    // However narrow the window, no column cuts a text: the grid scrolls sideways instead.
    m_grid->resize(300, 400);
    QCoreApplication::processEvents();
    // At 300 pixels wide the columns no longer fit, so a horizontal scroll range opens. Every cell
    // must still report no tooltip, which means no text is cut.
    QVERIFY(m_grid->horizontalScrollBar()->maximum() > 0);
    for (int row = 1; row < m_grid->gridRowCount(); ++row) {
        for (int col = 0; col < kGridColumns; ++col)
            QVERIFY2(toolTipAt(row, col).isEmpty(),
                     qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(col)));
    }

    // A width the user gives stays through window resizes and new searches; the cut text shows "…" and
    // its whole text as tooltip.
    const std::vector<std::string> names = ColumnTexts(*m_grid, kColName);
    const int nameRow = int(std::find(names.begin(), names.end(), rows[3][kColName]) - names.begin()) + 1;
    m_grid->horizontalScrollBar()->setValue(0);
    QWidget* header = m_grid->horizontalHeader()->viewport();
    // The right border of Name is dragged 150 pixels left. This sets a user width smaller than the
    // long name, which then shows its whole text as a tooltip.
    const int border =
        m_grid->horizontalHeader()->sectionViewportPosition(kColName) + m_grid->columnWidth(kColName) - 1;
    const int y = m_grid->horizontalHeader()->height() / 2;
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(border, y));
    QTest::mouseMove(header, QPoint(border - 150, y));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(border - 150, y));
    const int userWidth = m_grid->columnWidth(kColName);
    QVERIFY(userWidth < m_grid->fontMetrics().horizontalAdvance(QString::fromStdString(rows[3][kColName])));
    QCOMPARE(toolTipAt(nameRow, kColName), QString::fromStdString(rows[3][kColName]));

    // Widening the window grows Model but leaves Name at the user width, and a repeated search
    // keeps that width too.
    const int modelWidth = m_grid->columnWidth(kColModel);
    m_grid->resize(2400, 400);
    QCoreApplication::processEvents();
    QVERIFY(m_grid->columnWidth(kColModel) > modelWidth);
    QCOMPARE(m_grid->columnWidth(kColName), userWidth);
    search(rows);
    QCOMPARE(m_grid->columnWidth(kColName), userWidth);
}

void DeviceGridTest::sortColumnTitleShowsItsDirection() {
    search(kDevices);
    // The right end of a title, where the arrow goes.
    const auto titleEnd = [this](int col) {
        const QHeaderView* header = m_grid->horizontalHeader();
        const QRect end(header->sectionViewportPosition(col) + header->sectionSize(col) - 16, 0, 14,
                        header->height() - 1);
        return header->viewport()->grab().toImage().copy(end);
    };
    const auto darkPixels = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
        }
        return dark;
    };
    const QImage ascending = titleEnd(kColModel);
    QVERIFY(darkPixels(ascending) >= 6);
    QCOMPARE(darkPixels(titleEnd(kColName)), 0);

    ClickTitle(*m_grid, kColModel);
    QVERIFY(m_grid->sortDescending());
    const QImage descending = titleEnd(kColModel);
    QVERIFY(darkPixels(descending) >= 6);
    QVERIFY(descending != ascending);
}

// QTEST_MAIN builds the application and runs every private slot of DeviceGridTest.
QTEST_MAIN(DeviceGridTest)
#include "device_grid_test.moc"

void DeviceGridTest::missingRowsStayLastAndEveryRowKeepsItsChangeInEverySort() {
    // The records carry only IP and MAC, so the check below can map a row to a device, or not, by
    // those two values alone.
    DeviceList devices;
    for (const GridRow& row : kDevices) {
        tComUnitInfo record{};
        CopyText(record.ip, row[kColIp]);
        CopyText(record.mac, row[kColMac]);
        devices.append(record);
    }
    search(kDevices);
    // Rows now: Box, camA, CamB, NVR9. Two devices of a site file not heard, one of them with camA's
    // address and MAC (a file may list a device twice).
    const std::map<std::string, QString> changeOf = {{"Box", "same"},     {"camA", "moved"},
                                                     {"CamB", "new"},     {"NVR9", "changed"},
                                                     {"Gone", "missing"}, {"Old", "missing"}};
    // Shows the change column before any change text is set. Rows 1 to 4 get the text that goes
    // with their model.
    m_grid->setChangeColumnShown(true);
    // Only grid row 2, camA, gets old values, with markup-like text and a line break, for the
    // tooltip check below.
    for (int row = 1; row < m_grid->gridRowCount(); ++row)
        m_grid->setRowChange(row, changeOf.at(m_grid->cellText(row, kColModel)),
                             row == 2 ? QStringLiteral("name was <b>yard</b>\nmodel was Cam") : QString());
    // Gone repeats camA's IP and MAC. The missing rows become rows 5 and 6, and each gets its
    // change text after it is added.
    m_grid->appendMissingRow({"Gone", "DVR", "shed", "10.0.0.2", "80", "255.0.0.0", "00:02", "V1"},
                             QStringLiteral("not heard"));
    m_grid->setRowChange(5, changeOf.at("Gone"), {});
    m_grid->appendMissingRow({"Old", "DVR", "attic", "10.0.0.1", "80", "255.0.0.0", "00:09", ""},
                             QStringLiteral("not heard"));
    m_grid->setRowChange(6, changeOf.at("Old"), {});
    QCOMPARE(m_grid->missingRowCount(), 2);

    // Name and Change are each clicked twice to see both directions, then IP once. After every
    // sort the two missing rows must be last in either order, and each row's change text must
    // follow its model. Rows above 4 must be the missing ones, and they never map to a device,
    // even though Gone shares camA's address and MAC.
    for (const int column : {int(kColName), int(kColName), int(kColChange), int(kColChange), int(kColIp)}) {
        ClickTitle(*m_grid, column);
        const std::vector<std::string> models = ColumnTexts(*m_grid, kColModel);
        const std::vector<std::string> missing(models.end() - 2, models.end());
        QVERIFY2(missing == std::vector<std::string>({"Gone", "Old"}) ||
                     missing == std::vector<std::string>({"Old", "Gone"}),
                 qPrintable(QString::number(column)));
        for (int row = 1; row < m_grid->gridRowCount(); ++row) {
            const std::string model = m_grid->cellText(row, kColModel);
            QCOMPARE(m_grid->rowChange(row), changeOf.at(model));
            QCOMPARE(m_grid->rowMissing(row), row > 4);
            // A grey row is no device, whatever its address and MAC.
            QCOMPARE(m_grid->deviceForRow(devices, row) == nullptr, row > 4);
        }
    }
    // Six rows: four devices and two missing rows.
    QCOMPARE(ColumnTexts(*m_grid, kColChange).size(), std::size_t(6));
    const std::vector<int> camARows = m_grid->rowsShowing("10.0.0.2", "00:02");
    QCOMPARE(camARows.size(), std::size_t(1));
    const int camA = camARows.front();
    QCOMPARE(m_grid->cellText(camA, kColModel), std::string("camA"));
    // The old values are device text: shown as written, never as markup.
    const QString camATip = toolTipAt(camA, kColChange);
    // The angle brackets from the device text come back escaped, so the tooltip shows them as
    // written.
    QVERIFY2(camATip.contains(QStringLiteral("name was &lt;b&gt;yard&lt;/b&gt;")) &&
                 camATip.contains(QStringLiteral("model was Cam")),
             qPrintable(camATip));
    // The last grid row is always one of the missing rows, and its name cell's tooltip is the note
    // given to appendMissingRow.
    QCOMPARE(toolTipAt(m_grid->gridRowCount() - 1, kColName), QStringLiteral("not heard"));

    // A device a network setup's reply lists after the grey rows; the selection follows it when they go.
    m_grid->appendRow({"Late", "DVR", "gate", "10.0.0.7", "80", "255.0.0.0", "00:07", ""});
    ClickRow(*m_grid, 7);
    m_grid->removeMissingRows();
    QCOMPARE(m_grid->missingRowCount(), 0);
    QCOMPARE(ColumnTexts(*m_grid, kColModel).size(), std::size_t(5));
    QCOMPARE(ColumnTexts(*m_grid, kColModel).back(), std::string("Late"));
    QCOMPARE(SelectedRows(*m_grid), std::vector<int>{5});
    QCOMPARE(m_grid->selection().commandRow(), 5);
}
