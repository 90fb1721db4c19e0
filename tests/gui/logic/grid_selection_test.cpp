/*
 * Drives GridSelection, the selection model of a grid whose row 0 is a title row, through scripted
 * mouse, key, wheel and grid-cursor actions. It then checks the selection list, the command row,
 * cell painting and the cursor. Most cases start from AfterSearch, and Perform checks
 * ExpectInvariants after every step, so a broken state is caught at the step that made it. A
 * modifier is reported in two ways: Key(Ctrl) and KeyUp(Ctrl) report the key itself, and the held
 * flags travel with each mouse press. Several cases depend on the two disagreeing.
 */
#include "logic/grid_selection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace zeltra::gui::logic {
namespace {

constexpr int kRowCount = 11; // title row and ten device rows

// One user action on the grid. Clicks are in column 1 unless a test says otherwise.
struct Step {
    // GridCursor: the grid control moved its own cursor to the row (Tab, End, PgDn, Ctrl+Home...).
    enum Kind { Press, Release, Click, Move, KeyDown, KeyUp, WheelDown, WheelUp, GridCursor } kind;
    // Row defaults to 0, the title row; the key and wheel steps carry no row of their own.
    int row = 0;
    MouseButton button = MouseButton::Left;
    // The first flag is Ctrl and the second is Shift, as CtrlClick and ShiftClick show.
    KeyModifiers held{};
    GridKey key = GridKey::Other;
};

Step Click(int row) {
    return {Step::Click, row};
}
Step CtrlClick(int row) {
    return {Step::Click, row, MouseButton::Left, {true, false}};
}
Step ShiftClick(int row) {
    return {Step::Click, row, MouseButton::Left, {false, true}};
}
Step RightClick(int row) {
    return {Step::Click, row, MouseButton::Right};
}
Step Press(int row) {
    return {Step::Press, row};
}
Step CtrlPress(int row) {
    return {Step::Press, row, MouseButton::Left, {true, false}};
}
Step ShiftPress(int row) {
    return {Step::Press, row, MouseButton::Left, {false, true}};
}
Step Release(int row) {
    return {Step::Release, row};
}
Step Move(int row) {
    return {Step::Move, row};
}
Step Key(GridKey key) {
    return {Step::KeyDown, 0, MouseButton::Left, {}, key};
}
Step KeyUp(GridKey key) {
    return {Step::KeyUp, 0, MouseButton::Left, {}, key};
}
Step WheelDown() {
    return {Step::WheelDown};
}
Step WheelUp() {
    return {Step::WheelUp};
}
Step GridCursor(int row) {
    return {Step::GridCursor, row};
}

// Keeps list order, because the scripts tell from the order where a range or drag started.
std::vector<int> Rows(const GridSelection& s) {
    std::vector<int> rows;
    for (const tRowSelected& e : s.selectionList())
        rows.push_back(e.row);
    return rows;
}

// What must hold after every action: a row listed at most once, a drag entry that is in the list, and
// a command row (the menu's device) that is one of the rows the commands act on, none when none is.
void ExpectInvariants(const GridSelection& s) {
    const std::vector<int> rows = Rows(s);
    EXPECT_EQ(std::set<int>(rows.begin(), rows.end()).size(), rows.size()) << "a row is listed twice";
    // An empty list must leave the command row at 0, the title row, so no device command has a
    // target.
    if (rows.empty())
        EXPECT_EQ(s.commandRow(), 0);
    else
        EXPECT_TRUE(s.isSelected(s.commandRow())) << "command row " << s.commandRow() << " is not selected";
    // Compares the whole entry rather than just its row, so a row listed again by another action
    // does not count as the drag's entry.
    if (const auto drag = s.dragEntry()) {
        EXPECT_NE(std::find(s.selectionList().begin(), s.selectionList().end(), *drag),
                  s.selectionList().end());
    }
}

// Every mouse step acts in column 1. A Click is a press and a release on the same row. Move always
// passes true as its third argument. GridCursor reports a cursor move in column 2, as the grid
// control does when it moves its own cursor.
void Apply(GridSelection& s, const Step& step) {
    switch (step.kind) {
    case Step::Press:
        s.mouseDown(1, step.row, step.button, step.held);
        break;
    case Step::Release:
        s.mouseUp(1, step.row, step.button);
        break;
    case Step::Click:
        s.mouseDown(1, step.row, step.button, step.held);
        s.mouseUp(1, step.row, step.button);
        break;
    case Step::Move:
        s.mouseMove(1, step.row, true);
        break;
    case Step::KeyDown:
        s.keyDown(step.key);
        break;
    case Step::KeyUp:
        s.keyUp(step.key);
        break;
    case Step::WheelDown:
        s.wheelDown();
        break;
    case Step::WheelUp:
        s.wheelUp();
        break;
    case Step::GridCursor:
        s.selectCell(2, step.row, CellMove::Cursor);
        break;
    }
}

// The state right after a search that found ten devices: row 1 selected.
GridSelection AfterSearch() {
    GridSelection s;
    s.setRowCount(kRowCount);
    // searchStarted empties the list, and searchFinished(true) is what selects row 1, so the two
    // calls must come in this order.
    s.searchStarted();
    s.searchFinished(true);
    return s;
}

// Stops at no failure; a broken invariant at one step is reported, and the remaining steps still
// run.
void Perform(GridSelection& s, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        Apply(s, step);
        ExpectInvariants(s);
    }
}

struct Script {
    std::string name;
    std::vector<Step> steps;
    std::vector<int> selected; // SelectionList rows, in order
};

// gtest calls this to print a parameter, so each case shows its script name instead of its raw
// bytes.
void PrintTo(const Script& script, std::ostream* os) {
    *os << script.name;
}

class SelectionScript : public testing::TestWithParam<Script> {};

TEST_P(SelectionScript, EndsWithTheExpectedRows) {
    GridSelection s = AfterSearch();
    Perform(s, GetParam().steps);
    EXPECT_EQ(Rows(s), GetParam().selected);
}

// Short names so the scripts read as Key(Ctrl) and Key(Shift).
const GridKey Ctrl = GridKey::Ctrl, Shift = GridKey::Shift;

// The lambda names each instance after its script, so the names must stay unique and valid
// identifiers. Notable rows: a Ctrl key-down without the press's held flag gives a plain click. A
// Shift range above the anchor is listed from the anchor outward, for example 3, 2, 1. A Shift
// click on the title row empties the list. A drag that passes a selected row keeps that row listed
// once.
INSTANTIATE_TEST_SUITE_P(
    Grid, SelectionScript,
    testing::Values(
        Script{"PlainClickSelectsOnlyTheClickedRow", {Click(4)}, {4}},
        Script{"PlainClickReplacesTheSelection",
               {Click(4), Key(Ctrl), CtrlClick(6), KeyUp(Ctrl), Click(8)},
               {8}},
        Script{"CtrlClickAddsRows", {Click(2), Key(Ctrl), CtrlClick(5), CtrlClick(7)}, {2, 5, 7}},
        Script{"CtrlClickRemovesASelectedRow", {Click(2), Key(Ctrl), CtrlClick(5), CtrlClick(2)}, {5}},
        Script{"StaleCtrlFlagWithTheKeyUpActsAsPlainClick", {Click(2), Key(Ctrl), Click(5)}, {5}},
        Script{"ShiftClickBelowTheAnchorSelectsTheRange", {Click(3), Key(Shift), ShiftClick(5)}, {3, 4, 5}},
        Script{"ShiftClickAboveTheAnchorReplacesTheRange",
               {Click(3), Key(Shift), ShiftClick(5), ShiftClick(1)},
               {3, 2, 1}},
        Script{"ShiftClickOnTheAnchorKeepsTheRange",
               {Click(3), Key(Shift), ShiftClick(5), ShiftClick(3)},
               {3, 4, 5}},
        Script{"ShiftClickOnTheTitleRowSelectsNothing", {Click(3), Key(Shift), ShiftClick(0)}, {}},
        Script{"ShiftRangeStartsAtTheLastCtrlClick",
               {Click(2), Key(Ctrl), CtrlClick(6), KeyUp(Ctrl), Key(Shift), ShiftClick(8)},
               {6, 7, 8}},
        Script{"PlainDragMovesTheClickedEntry", {Press(3), Move(4), Move(6), Release(6)}, {6}},
        Script{"CtrlDragMovesOnlyItsOwnEntry", {Click(2), Key(Ctrl), CtrlPress(4), Move(5), Move(6)}, {2, 6}},
        Script{"CtrlDragOverASelectedRowLeavesItListedOnce",
               {Click(2), Key(Ctrl), CtrlPress(4), Move(3), Move(2), Move(1)},
               {2, 1}},
        Script{"DragFromAReleasedRowDoesNotReAddIt",
               {Click(2), Key(Ctrl), CtrlClick(5), CtrlPress(2), Move(2), Move(3)},
               {5, 3}},
        Script{"ShiftDragCollectsEveryRowPassed",
               {Click(3), Key(Shift), ShiftPress(3), Move(4), Move(5), Move(4)},
               {3, 4, 5}},
        // The arrow keys list row 3 again, but not as the drag's entry: the drag must leave it alone.
        Script{"DragEntryGoneAfterArrowKeysMovesNothingElse",
               {Press(3), Key(GridKey::Up), Key(GridKey::Down), Move(5)},
               {3, 5}},
        Script{"DownArrowSelectsTheNextRow", {Click(3), Key(GridKey::Down)}, {4}},
        Script{"UpArrowStopsAtRowOne", {Click(2), Key(GridKey::Up), Key(GridKey::Up)}, {1}},
        Script{"LeftAndRightMoveLikeUpAndDown",
               {Click(3), Key(GridKey::Left), Key(GridKey::Right), Key(GridKey::Right)},
               {4}},
        Script{"DownArrowStopsAtTheLastRow", {Click(9), Key(GridKey::Down), Key(GridKey::Down)}, {10}},
        Script{"ArrowsDoNothingWhileCtrlIsHeld",
               {Click(3), Key(Ctrl), Key(GridKey::Down), Key(GridKey::Up)},
               {3}},
        Script{"WheelStepsRowByRow", {Click(3), WheelDown(), WheelDown(), WheelUp()}, {4}},
        Script{"TheGridsOwnCursorSelectsTheRowItGoesTo", {Click(1), GridCursor(9)}, {9}},
        Script{"TheGridsOwnCursorReplacesACtrlSelection",
               {Click(2), Key(Ctrl), CtrlClick(5), KeyUp(Ctrl), GridCursor(9)},
               {9}},
        Script{"ArrowsGoOnFromTheGridsOwnCursor", {Click(1), GridCursor(6), Key(GridKey::Down)}, {7}},
        Script{"ShiftRangeStartsAtTheGridsOwnCursor",
               {Click(1), GridCursor(5), Key(Shift), ShiftClick(7)},
               {5, 6, 7}}),
    [](const testing::TestParamInfo<Script>& testCase) { return testCase.param.name; });

// The context menu acts on what a right click points at: a row outside the selection becomes the
// selection, one inside keeps it; either way it becomes the command row.
TEST(GridSelection, RightClickMakesThePointedRowTheCommandRow) {
    // Selects rows 2 and 4 and lets go of Ctrl, so every case starts with no key down and the
    // command row on 4.
    const std::vector<Step> twoRows = {Click(2), Key(Ctrl), CtrlClick(4), KeyUp(Ctrl)};
    // Copies the shared start and appends a case's own steps, so the cases never share state.
    const auto then = [&twoRows](std::vector<Step> more) {
        std::vector<Step> steps = twoRows;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> selected;
        int commandRow;
    } const cases[] = {
        {"outside the selection", then({RightClick(7)}), {7}, 7},
        {"inside the selection", then({RightClick(4)}), {2, 4}, 4},
        {"with Shift held: no range", then({Key(Shift), RightClick(6)}), {6}, 6},
        {"with Ctrl held: no toggle", then({Key(Ctrl), RightClick(2), RightClick(5)}), {5}, 5},
        {"on the row a Ctrl-click released",
         then({Key(Ctrl), CtrlClick(2), KeyUp(Ctrl), RightClick(2)}),
         {2},
         2},
        {"on the title row", then({RightClick(0)}), {2, 4}, 4},
    };
    // A right click on the title row changes nothing: 2 and 4 stay selected and row 4 stays the
    // command row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridSelection s = AfterSearch();
        Perform(s, c.steps);
        EXPECT_EQ(Rows(s), c.selected);
        EXPECT_EQ(s.commandRow(), c.commandRow);
    }

    // A plain click after a right click starts from the right-clicked row.
    GridSelection s = AfterSearch();
    // The Shift range runs from 7, the right-clicked row, to 9, giving 7, 8, 9.
    Perform(s, then({RightClick(7), Key(Shift), ShiftClick(9)}));
    EXPECT_EQ(Rows(s), (std::vector<int>{7, 8, 9}));
}

TEST(GridSelection, CtrlClickRemovalShowsTheReleasedRowUntilAClickAddsOne) {
    GridSelection s = AfterSearch();
    // The second Ctrl-click on row 2 removes it and records it as the released row.
    Perform(s, {Click(2), Key(Ctrl), CtrlClick(4), CtrlClick(2)});
    EXPECT_EQ(s.releasedRow(), 2);
    EXPECT_TRUE(s.releasedRowShown());
    // While it is shown, the released row paints ButtonFace, and the still-selected row 4 paints
    // Highlight.
    EXPECT_EQ(s.cellPaint(2, 3, 0), CellPaint::ButtonFace);
    EXPECT_EQ(s.cellPaint(4, 3, 0), CellPaint::Highlight);

    // Letting go of Ctrl must not paint the row just removed as selected again.
    Perform(s, {KeyUp(Ctrl)});
    EXPECT_EQ(s.cellPaint(2, 3, 0), CellPaint::ButtonFace);

    // Adding a row with a Ctrl-click clears the released row to kNoRow, so row 2 paints Default
    // again.
    Perform(s, {Key(Ctrl), CtrlClick(6)});
    EXPECT_FALSE(s.releasedRowShown());
    EXPECT_EQ(s.releasedRow(), GridSelection::kNoRow);
    EXPECT_EQ(s.cellPaint(2, 3, 0), CellPaint::Default);
    EXPECT_EQ(Rows(s), (std::vector<int>{4, 6}));
}

TEST(GridSelection, PaintingRules) {
    GridSelection fresh;
    fresh.setRowCount(2);
    // Before the first search, row 1 paints Highlight even though no click has selected it.
    EXPECT_EQ(fresh.cellPaint(1, 0, 0), CellPaint::Highlight) << "before the first search";
    EXPECT_EQ(fresh.cellPaint(0, 0, 0), CellPaint::SortHeader);

    GridSelection s = AfterSearch();
    Perform(s, {Click(3), Key(Ctrl), CtrlClick(5)});
    // In these cases the title cell paints SortHeader only when its column equals the third
    // argument: 4 with 4, and 0 with 0.
    EXPECT_EQ(s.cellPaint(0, 4, 4), CellPaint::SortHeader);
    EXPECT_EQ(s.cellPaint(0, 3, 4), CellPaint::Default);
    EXPECT_EQ(s.cellPaint(3, 0, 4), CellPaint::Highlight);
    EXPECT_EQ(s.cellPaint(5, 7, 4), CellPaint::Highlight);
    EXPECT_EQ(s.cellPaint(4, 0, 4), CellPaint::Default);

    // Once the list is emptied no row looks selected, the focus entry's neither.
    Perform(s, {KeyUp(Ctrl)});
    // Emptying the list also resets the command row to 0, as the invariants require.
    s.clearSelectionList();
    EXPECT_EQ(s.cellPaint(5, 0, 4), CellPaint::Default);
    EXPECT_EQ(s.commandRow(), 0);

    // A Shift range over the row a Ctrl-click released shows it selected again.
    Perform(s, {Click(2), Key(Ctrl), CtrlClick(4), CtrlClick(4), KeyUp(Ctrl), Key(Shift), ShiftClick(5)});
    EXPECT_EQ(Rows(s), (std::vector<int>{4, 5}));
    EXPECT_EQ(s.cellPaint(4, 0, 4), CellPaint::Highlight);
}

TEST(GridSelection, ReleaseBelowTheLastRowActsOnTheLastRow) {
    GridSelection s = AfterSearch();
    // kNoRow as the release row is a release below the last row. It is taken as row 10, with the
    // cursor in column 1 rather than the given column 5.
    s.mouseUp(5, GridSelection::kNoRow, MouseButton::Left);
    EXPECT_EQ(s.lastReleaseRow(), kRowCount - 1);
    EXPECT_EQ(s.cursorRow(), kRowCount - 1);
    EXPECT_EQ(s.cursorCol(), 1);
}

TEST(GridSelection, ReleaseMovesTheCursorOnlyForLeftButtonRightOfColumnZero) {
    GridSelection s = AfterSearch();
    // A left release in column 0 and a right release both record the row but leave the cursor on
    // row 1; only the left release in column 2 moves it.
    s.mouseUp(0, 4, MouseButton::Left);
    EXPECT_EQ(s.lastReleaseRow(), 4);
    EXPECT_EQ(s.cursorRow(), 1);
    s.mouseUp(2, 6, MouseButton::Right);
    EXPECT_EQ(s.lastReleaseRow(), 6);
    EXPECT_EQ(s.cursorRow(), 1);
    s.mouseUp(2, 6, MouseButton::Left);
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_EQ(s.cursorCol(), 2);
}

TEST(GridSelection, DownKeyKeepsTheAnchorWhileUpAndTheWheelMoveIt) {
    GridSelection s = AfterSearch();
    // Click 3, then Ctrl-click 5 twice (add and remove). That leaves row 5 both the anchor and the
    // released row.
    Perform(s, {Click(3), Key(Ctrl), CtrlClick(5), CtrlClick(5), KeyUp(Ctrl)});
    ASSERT_EQ(s.anchorRow(), 5);
    ASSERT_EQ(s.releasedRow(), 5);

    // Down moves the cursor from 5 to 6 but keeps both the anchor and the released row.
    Perform(s, {Key(GridKey::Down)});
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_EQ(s.anchorRow(), 5);
    EXPECT_EQ(s.releasedRow(), 5);

    // Up moves the cursor back to 5 and clears the released row, but the anchor stays 5.
    Perform(s, {Key(GridKey::Up)});
    EXPECT_EQ(s.cursorRow(), 5);
    EXPECT_EQ(s.anchorRow(), 5);
    EXPECT_EQ(s.releasedRow(), GridSelection::kNoRow);

    // Each wheel step moves the anchor: 5 to 6 to 7, leaving only row 7 selected.
    Perform(s, {WheelDown(), WheelDown()});
    EXPECT_EQ(s.anchorRow(), 7);
    EXPECT_EQ(Rows(s), std::vector<int>{7});
}

// A fresh model has its cursor on the title row, and either arrow lands on row 1 rather than Up
// going nowhere.
TEST(GridSelection, CursorAtZeroGoesToRowOneEitherWay) {
    for (GridKey key : {GridKey::Up, GridKey::Down}) {
        GridSelection s;
        s.setRowCount(kRowCount);
        s.keyDown(key);
        EXPECT_EQ(s.cursorRow(), 1);
        EXPECT_EQ(Rows(s), std::vector<int>{1});
    }
}

TEST(GridSelection, DragEntryIsClearedWhenItsEntryLeavesTheList) {
    const std::vector<std::pair<const char*, std::vector<Step>>> ways = {
        {"arrow keys clear the list", {Key(GridKey::Up), Key(GridKey::Down)}},
        {"wheel clears the list", {WheelUp(), WheelDown()}},
        {"ctrl-click removes it", {Key(Ctrl), CtrlPress(3)}},
        {"shift range rebuilds the list", {Key(Shift), ShiftPress(5)}},
    };
    for (const auto& [how, steps] : ways) {
        SCOPED_TRACE(how);
        GridSelection s = AfterSearch();
        Perform(s, {Press(3)});
        // Safe to dereference only because the ASSERT stops the case when the press made no drag
        // entry.
        ASSERT_EQ(s.dragEntry()->row, 3);
        Perform(s, steps);
        EXPECT_FALSE(s.dragEntry().has_value());
    }
}

TEST(GridSelection, SearchFinishedSelectsRowOneWhateverWasSelected) {
    GridSelection s = AfterSearch();
    Perform(s, {Click(2), Key(Ctrl), CtrlClick(5), CtrlClick(2)});
    s.selectCell(3, 5, CellMove::Cursor);
    s.searchStarted();
    // searchStarted empties the list before any result arrives.
    EXPECT_TRUE(s.selectionList().empty());
    s.searchFinished(true);

    // Every piece of state is reset to row 1 in column 1, whatever clicks, Ctrl removals and
    // cursor moves came before.
    EXPECT_EQ(s.selectionList(), (std::vector<tRowSelected>{{0, 1}}));
    EXPECT_EQ(s.focusEntry(), (tRowSelected{0, 1}));
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorCol(), 1);
    EXPECT_EQ(s.anchorRow(), 1);
    EXPECT_EQ(s.commandRow(), 1);
    EXPECT_EQ(s.lastReleaseRow(), 1);
    EXPECT_FALSE(s.modifierDown()) << "the click on row 1 has no key down";
    EXPECT_TRUE(s.resultsShown());
    EXPECT_FALSE(s.beforeFirstSearch());

    // A search that finds nothing hides the results without touching the selection.
    s.searchFinished(false);
    EXPECT_FALSE(s.resultsShown());
}

TEST(GridSelection, ShiftHeldWhileTheSearchEndsStillSelectsOnlyRowOne) {
    GridSelection s = AfterSearch();
    // Shift held with anchor 6 does not make row 1 the end of a range from 6.
    Perform(s, {Click(6), Key(Shift)});
    s.searchFinished(true);
    EXPECT_EQ(Rows(s), std::vector<int>{1});
}

TEST(GridSelection, PopupMenuFollowsTheGridsOwnSelectionAndRightClicks) {
    GridSelection s;
    s.setRowCount(kRowCount);
    // Before any results are shown, a right click on a device row does not attach the menu.
    s.mouseDown(1, 3, MouseButton::Right, {});
    EXPECT_FALSE(s.popupMenuAttached()) << "no results shown yet";

    // The grid's own cursor move attaches the menu and makes its cell the command row and column.
    s.selectCell(2, 4, CellMove::Cursor);
    EXPECT_TRUE(s.popupMenuAttached());
    EXPECT_EQ(s.commandRow(), 4);
    EXPECT_EQ(s.commandCol(), 2);

    // A Followed move to the title cell detaches the menu but leaves the command row on 4.
    s.selectCell(0, 0, CellMove::Followed);
    EXPECT_FALSE(s.popupMenuAttached());
    EXPECT_EQ(s.commandRow(), 4);

    s.searchFinished(true);
    s.selectCell(0, 0, CellMove::Followed);
    // With results shown, a right click attaches the menu only on a device row, never on the title
    // row.
    s.mouseDown(1, 0, MouseButton::Right, {});
    EXPECT_FALSE(s.popupMenuAttached()) << "a right click on the title row";
    s.mouseDown(1, 3, MouseButton::Right, {});
    EXPECT_TRUE(s.popupMenuAttached());
}

} // namespace
} // namespace zeltra::gui::logic
