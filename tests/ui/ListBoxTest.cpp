// ListBox: selection property and its change event, refill, colours, clicks,
// double-click, cell-click hook, code-started edits, contextual menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"

namespace {

// Builds n rows of cols cells, each holding "r<row>c<col>", so a test can tell from a cell's text
// which original row it came from; for example MakeRows(2, 2) gives {"r0c0","r0c1"} and
// {"r1c0","r1c1"}.
QVector<QStringList> MakeRows(int n, int cols = 1) {
  QVector<QStringList> rows;
  rows.reserve(n);
  for (int r = 0; r < n; ++r) {
    QStringList cells;
    for (int c = 0; c < cols; ++c) cells << QStringLiteral("r%1c%2").arg(r).arg(c);
    rows << cells;
  }
  return rows;
}

// Gives each test a fresh ListBox whose OnChange counts changes and records ListIndex() as read
// from inside each call, so tests can check both how many changes fired and what the index was at
// that moment.
struct ListBoxFixture : ::testing::Test {
  ListBox lb;
  int changes = 0;
  std::vector<int> seen;  // ListIndex() inside each OnChange
  void SetUp() override {
    // ListIndex() is read from inside the callback, so entries in seen show that the index has
    // already moved when OnChange runs.
    lb.OnChange = [this] {
      ++changes;
      seen.push_back(lb.ListIndex());
    };
    // The list is sized before it is shown, so CellRect and the viewport have a known geometry
    // once Show() runs.
    lb.resize(300, 200);
  }
  // Tests that click or read the viewport's size call this first. An ASSERT failing here returns
  // only from this helper, as gtest does for void helpers.
  void Show() {
    lb.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lb));
  }
  // The column count is set before rows are added so every cell of each row has a column. AddRow
  // raises no OnChange (see AddRowKeepsTheSelection), so filling leaves changes at 0.
  void Fill(int n, int cols = 1) {
    lb.SetColumnCount(cols);
    for (const auto& r : MakeRows(n, cols)) lb.AddRow(r);
  }
  // CellRect is in viewport coordinates, the same ones Click sends to, so the centre can be passed
  // straight on.
  QPoint CellCentre(int row, int col = 0) { return lb.CellRect(row, col).center(); }
  // A point 10 pixels under the last row's cell; with only a few rows in the 200-pixel list this
  // lands on the empty area below them. At least one row must exist, or RowCount() - 1 is -1.
  QPoint BelowLastRow() {
    const QRect last = lb.CellRect(lb.RowCount() - 1, 0);
    return QPoint(last.center().x(), last.bottom() + 10);
  }
  // Clicks go to the viewport rather than the ListBox, because the view's mouse handling is on its
  // viewport.
  void Click(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(lb.viewport(), b, mods, p);
  }
  // Called after setup steps that raise OnChange themselves, such as SetListIndex, so only the
  // step under test is counted.
  void ResetEvents() {
    changes = 0;
    seen.clear();
  }
};

// --- Rows and cells ----------------------------------------------------------

TEST_F(ListBoxFixture, Defaults) {
  // A new list has one column, no rows and nothing selected (-1). Headers, the horizontal scroll
  // bar, edit triggers and drag-and-drop are all off, so an edit can only come from EditCell.
  EXPECT_EQ(lb.ColumnCount(), 1);
  EXPECT_EQ(lb.RowCount(), 0);
  EXPECT_EQ(lb.ListIndex(), -1);
  EXPECT_FALSE(lb.horizontalHeader()->isVisible());
  EXPECT_FALSE(lb.verticalHeader()->isVisible());
  EXPECT_EQ(lb.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(lb.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(lb.dragDropMode(), QAbstractItemView::NoDragDrop);
  EXPECT_FALSE(lb.RequiresSelection());
  EXPECT_FALSE(lb.DragReorderRows());
}

// Reading a cell outside the rows or columns gives an empty QString, and writing outside them is
// ignored and adds no row.
TEST_F(ListBoxFixture, CellsAndMissingCells) {
  lb.SetColumnCount(3);
  lb.AddRow({QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(lb.Cell(0, 0), QStringLiteral("a"));
  EXPECT_EQ(lb.Cell(0, 2), QString());
  EXPECT_EQ(lb.Cell(5, 0), QString());
  EXPECT_EQ(lb.Cell(-1, 0), QString());
  EXPECT_EQ(lb.Cell(0, 3), QString());
  lb.SetCell(0, 2, QStringLiteral("c"));
  EXPECT_EQ(lb.Cell(0, 2), QStringLiteral("c"));
  lb.SetCell(4, 0, QStringLiteral("x"));  // ignored
  lb.SetCell(0, 7, QStringLiteral("x"));
  EXPECT_EQ(lb.RowCount(), 1);
  // Fewer columns hide column 2 without dropping its text: going back to 3 columns finds "c"
  // again.
  lb.SetColumnCount(1);
  EXPECT_EQ(lb.Cell(0, 2), QString());
  lb.SetColumnCount(3);
  EXPECT_EQ(lb.Cell(0, 2), QStringLiteral("c"));  // kept across the column change
  // A column count of 0 is raised to 1.
  lb.SetColumnCount(0);
  EXPECT_EQ(lb.ColumnCount(), 1);
}

// A width of 0 marks the column that takes what is left of the viewport: with {40, 0, 60}, a
// viewport 280 wide gives column 1 a width of 180. Show() comes first so the viewport width is
// real.
TEST_F(ListBoxFixture, FixedColumnWidthsShareTheRest) {
  Show();
  lb.SetColumnCount(3);
  lb.SetColumnWidths({40, 0, 60});
  const int vw = lb.viewport()->width();
  EXPECT_EQ(lb.columnWidth(0), 40);
  EXPECT_EQ(lb.columnWidth(2), 60);
  EXPECT_EQ(lb.columnWidth(1), vw - 100);
}

// Headings make the horizontal header visible, though it is hidden by default, and the texts come
// back through the model's headerData.
TEST_F(ListBoxFixture, HeadingsShowAHeader) {
  Show();
  lb.SetColumnCount(2);
  lb.SetHeadings({QStringLiteral("One"), QStringLiteral("Two")});
  EXPECT_TRUE(lb.horizontalHeader()->isVisible());
  EXPECT_EQ(lb.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Two"));
}

// Appending a row neither moves the selected index nor raises OnChange.
TEST_F(ListBoxFixture, AddRowKeepsTheSelection) {
  Fill(3);
  lb.SetListIndex(1);
  ResetEvents();
  lb.AddRow({QStringLiteral("new")});
  EXPECT_EQ(lb.ListIndex(), 1);
  EXPECT_EQ(changes, 0);
}

// Inserting above the selection shifts the index so it still points at the same data: row 1
// ("r1c0") becomes row 2 after an insert at 0. An index past the end (99) appends, here as row 4
// of 5. Neither insert raises OnChange.
TEST_F(ListBoxFixture, InsertRowKeepsTheSelectedRowData) {
  Fill(3);
  lb.SetListIndex(1);
  ResetEvents();
  lb.InsertRow(0, {QStringLiteral("top")});
  EXPECT_EQ(lb.ListIndex(), 2);
  EXPECT_EQ(lb.Cell(lb.ListIndex(), 0), QStringLiteral("r1c0"));
  lb.InsertRow(99, {QStringLiteral("end")});
  EXPECT_EQ(lb.Cell(4, 0), QStringLiteral("end"));
  EXPECT_EQ(lb.ListIndex(), 2);
  EXPECT_EQ(changes, 0);
}

// Removing a row above the selection shifts it silently (2 becomes 1). Removing the selected row
// clears it to -1 with one OnChange. A row past the end is ignored, so 2 of the 4 rows remain.
TEST_F(ListBoxFixture, RemoveRowOfTheSelectionClearsIt) {
  Fill(4);
  lb.SetListIndex(2);
  ResetEvents();
  lb.RemoveRow(0);
  EXPECT_EQ(lb.ListIndex(), 1);
  EXPECT_EQ(changes, 0);
  lb.RemoveRow(1);
  EXPECT_EQ(lb.ListIndex(), -1);
  EXPECT_EQ(seen, std::vector<int>{-1});
  lb.RemoveRow(7);  // ignored
  EXPECT_EQ(lb.RowCount(), 2);
}

// --- Selection -------------------------------------------------------------

TEST_F(ListBoxFixture, SelectionByCodeRaisesChangeSynchronously) {
  // The change is raised before SetListIndex returns: seen holds 3 straight after the call, with
  // no event loop run. Setting the same index again raises nothing, and Selected(-1) is false.
  Fill(5);
  lb.SetListIndex(3);
  EXPECT_EQ(seen, std::vector<int>{3});
  EXPECT_TRUE(lb.Selected(3));
  EXPECT_FALSE(lb.Selected(2));
  lb.SetListIndex(3);  // already selected
  EXPECT_EQ(changes, 1);
  lb.SetListIndex(-1);
  EXPECT_EQ(seen, (std::vector<int>{3, -1}));
  EXPECT_FALSE(lb.Selected(-1));
}

// The number of rows to fill, the index passed to SetListIndex, and the ListIndex() expected
// afterwards; an expected -1 means the index was rejected.
struct RangeCase {
  int rows;
  int index;
  int expected;
};

class ListBoxRange : public ListBoxFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ListBoxRange, OutOfRangeSelectsNothing) {
  const auto c = GetParam();
  Fill(c.rows);
  lb.SetListIndex(c.index);
  EXPECT_EQ(lb.ListIndex(), c.expected);
  // From -1, an accepted index always raises exactly one change, and a rejected one leaves -1 with
  // none.
  EXPECT_EQ(changes, c.expected == -1 ? 0 : 1);
}

// The cases are the first and last valid index, one past the end, a negative index, an empty list,
// and the same edge at a larger count: 870 is valid in 871 rows but one past the end in 870.
INSTANTIATE_TEST_SUITE_P(Indices, ListBoxRange,
                         ::testing::Values(RangeCase{3, 0, 0}, RangeCase{3, 2, 2}, RangeCase{3, 3, -1},
                                           RangeCase{3, -5, -1}, RangeCase{0, 0, -1}, RangeCase{871, 870, 870},
                                           RangeCase{870, 870, -1}),
                         [](const auto& info) {
                           // Names look like "rows3_index2". A negative index is written as "m"
                           // followed by its absolute value, so -5 in 3 rows becomes
                           // "rows3_indexm5", because gtest names take only letters, digits and
                           // underscores.
                           const int i = info.param.index;
                           // Appended, not prefixed: GCC 12 at -O3 warns falsely (-Wrestrict)
                           // about a literal put before a temporary string.
                           std::string name = "rows";
                           name.append(std::to_string(info.param.rows)).append("_index");
                           if (i < 0) name.append("m");
                           return name.append(std::to_string(i < 0 ? -i : i));
                         });

// Clearing a list with a selection raises one change, seen as -1, and a second clear with nothing
// selected raises none. After a refill, selecting row 0 raises again, because -1 is the value to
// compare against, not the old row 0.
TEST_F(ListBoxFixture, ClearGivesMinusOneAndRowZeroRaisesAgain) {
  Fill(3);
  lb.SetListIndex(0);
  ResetEvents();
  lb.DeleteAllRows();
  EXPECT_EQ(lb.ListIndex(), -1);
  EXPECT_EQ(seen, std::vector<int>{-1});
  lb.DeleteAllRows();  // nothing selected any more
  EXPECT_EQ(changes, 1);
  Fill(3);
  lb.SetListIndex(0);
  EXPECT_EQ(seen, (std::vector<int>{-1, 0}));
}

// A click on a row selects it and raises OnChange, and a click on the row already selected raises
// nothing.
TEST_F(ListBoxFixture, UserClickSelectsAndRaisesChange) {
  Fill(5);
  Show();
  Click(CellCentre(2));
  EXPECT_EQ(seen, std::vector<int>{2});
  Click(CellCentre(2));  // the selected row again
  EXPECT_EQ(changes, 1);
  Click(CellCentre(4));
  EXPECT_EQ(seen, (std::vector<int>{2, 4}));
}

// The right button neither selects nor raises OnChange.
TEST_F(ListBoxFixture, RightClickDoesNotSelect) {
  Fill(5);
  Show();
  Click(CellCentre(2), {}, Qt::RightButton);
  EXPECT_EQ(lb.ListIndex(), -1);
  EXPECT_EQ(changes, 0);
}

// Without RequiresSelection, a click on the empty area below the rows clears the selection to -1
// and raises a change.
TEST_F(ListBoxFixture, ClickBelowTheRowsClearsWithoutRequiresSelection) {
  Fill(3);
  Show();
  Click(CellCentre(1));
  Click(BelowLastRow());
  EXPECT_EQ(seen, (std::vector<int>{1, -1}));
}

// A ctrl-click on the selected row clears it, while a ctrl-click on another row replaces the
// selection instead of adding to it.
TEST_F(ListBoxFixture, CtrlClickOnSelectedRowClearsWithoutRequiresSelection) {
  Fill(3);
  Show();
  Click(CellCentre(1));
  Click(CellCentre(1), Qt::ControlModifier);
  EXPECT_EQ(seen, (std::vector<int>{1, -1}));
  Click(CellCentre(2), Qt::ControlModifier);  // ctrl-click on another row selects it
  EXPECT_EQ(lb.ListIndex(), 2);
}

// With RequiresSelection the user cannot clear: a click below the rows and a ctrl-click on the
// selected row both leave row 1 with no further change. Moving to another row is still allowed,
// and code can still set -1.
TEST_F(ListBoxFixture, RequiresSelectionKeepsTheSelection) {
  Fill(3);
  lb.SetRequiresSelection(true);
  EXPECT_TRUE(lb.RequiresSelection());
  Show();
  Click(CellCentre(1));
  Click(BelowLastRow());
  Click(CellCentre(1), Qt::ControlModifier);
  EXPECT_EQ(lb.ListIndex(), 1);
  EXPECT_EQ(seen, std::vector<int>{1});
  Click(CellCentre(0));  // moving it is still allowed
  EXPECT_EQ(lb.ListIndex(), 0);
  lb.SetListIndex(-1);  // code may clear it
  EXPECT_EQ(lb.ListIndex(), -1);
}

// The list keeps its own selection apart from Qt's. Setting Qt's current index, or a focus-in with
// the tab reason, leaves ListIndex at -1 and raises nothing. The FocusIn event is also sent by
// hand so that one reaches the list whether or not setFocus delivered it.
TEST_F(ListBoxFixture, CurrentIndexIsNotASelection) {
  Fill(5);
  Show();
  lb.setCurrentIndex(lb.model()->index(3, 0));
  EXPECT_EQ(lb.ListIndex(), -1);
  lb.clearFocus();
  lb.setFocus(Qt::TabFocusReason);
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&lb, &in);
  EXPECT_EQ(lb.ListIndex(), -1);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(lb.selectionModel()->hasSelection());
  lb.SetListIndex(1);
  EXPECT_EQ(lb.ListIndex(), 1);
  EXPECT_FALSE(lb.selectionModel()->hasSelection());  // Qt's selection stays empty
}

// Arrow keys move ListIndex: Down from -1 selects 0, then Down gives 1 and Up gives 0 again. Up on
// row 0 raises nothing, so changes stays at 3, and End jumps to the last row, 4.
TEST_F(ListBoxFixture, KeyboardMovesTheListsOwnSelection) {
  Fill(5);
  Show();
  QTest::keyClick(&lb, Qt::Key_Down);
  EXPECT_EQ(seen, std::vector<int>{0});
  QTest::keyClick(&lb, Qt::Key_Down);
  QTest::keyClick(&lb, Qt::Key_Up);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 0}));
  QTest::keyClick(&lb, Qt::Key_Up);  // at the top already
  EXPECT_EQ(changes, 3);
  QTest::keyClick(&lb, Qt::Key_End);
  EXPECT_EQ(lb.ListIndex(), 4);
}

// --- Refill ------------------------------------------------------------------

TEST_F(ListBoxFixture, SetRowsActsAsClearAddSelect) {
  // The callback is replaced so it also records RowCount. SetRows raises twice: first for the
  // clear, with 0 rows and index -1, then for the new selection, with all 10 rows in place and
  // index 5.
  Fill(3);
  lb.SetListIndex(2);
  ResetEvents();
  std::vector<int> rowCounts;
  lb.OnChange = [&] {
    seen.push_back(lb.ListIndex());
    rowCounts.push_back(lb.RowCount());
  };
  lb.SetRows(MakeRows(10), 5);
  EXPECT_EQ(seen, (std::vector<int>{-1, 5}));
  EXPECT_EQ(rowCounts, (std::vector<int>{0, 10}));  // the clear is seen with no rows
  EXPECT_EQ(lb.Cell(9, 0), QStringLiteral("r9c0"));
}

// A refill of 870 three-column rows must keep the scroll position when the row to select is
// already visible, and must finish in under 250 ms. It must also scroll the selected row into view
// when it is not visible.
TEST_F(ListBoxFixture, RefillOf870RowsIsFastKeepsScrollAndShowsSelection) {
  Show();
  const auto rows = MakeRows(870, 3);
  lb.SetColumnCount(3);
  lb.SetRows(rows, 0);
  QScrollBar* bar = lb.verticalScrollBar();
  // The list must be long enough to scroll, or keeping the scroll position proves nothing.
  ASSERT_GT(bar->maximum(), 0);
  // Scroll to the middle, select a visible row there, refill: the view stays.
  bar->setValue(bar->maximum() / 2);
  const int scroll = bar->value();
  // rowAt takes a viewport y, so half the viewport's height picks a row in the middle of what is
  // shown, which surely stays visible through the refill.
  const int visibleRow = lb.rowAt(lb.viewport()->height() / 2);
  ASSERT_GE(visibleRow, 0);
  QElapsedTimer t;
  t.start();
  lb.SetRows(rows, visibleRow);
  // Only the SetRows call is timed.
  const qint64 ms = t.elapsed();
  EXPECT_EQ(bar->value(), scroll);
  EXPECT_EQ(lb.ListIndex(), visibleRow);
  EXPECT_LT(ms, 250) << "refill took " << ms << " ms";
  // Selecting a row out of view scrolls it into view.
  lb.SetRows(rows, 869);
  EXPECT_EQ(lb.ListIndex(), 869);
  const QRect r = lb.CellRect(869, 0);
  EXPECT_TRUE(lb.viewport()->rect().contains(r.center()));
  lb.SetRows(rows, 0);
  EXPECT_TRUE(lb.viewport()->rect().contains(lb.CellRect(0, 0).center()));
}

// ScrollToRow brings an out-of-view row's centre inside the viewport. An index past the end is
// ignored, and here that is only checked by the call not failing.
TEST_F(ListBoxFixture, ScrollToRowShowsTheRow) {
  Show();
  Fill(200);
  lb.ScrollToRow(150);
  EXPECT_TRUE(lb.viewport()->rect().contains(lb.CellRect(150, 0).center()));
  lb.ScrollToRow(500);  // ignored
}

// --- Colours -------------------------------------------------------------------

struct ColourCase {
  // The name used as the test's suffix, whether the list is enabled, and whether the colour
  // callbacks are set.
  const char* name;
  bool enabled;
  bool callbacks;
};

class ListBoxColours : public ListBoxFixture, public ::testing::WithParamInterface<ColourCase> {};

// Whether or not the list is enabled, the defaults are a black background and white text, and the
// selected row is green with black text. Callbacks override single cells, and an invalid QColor
// keeps the default for that cell.
TEST_P(ListBoxColours, CellsPaintedFromCallbacksOrDefaults) {
  const auto c = GetParam();
  lb.SetColumnCount(2);
  lb.SetColumnWidths({100, 0});
  for (int r = 0; r < 4; ++r) lb.AddRow({QStringLiteral("MMMM"), QStringLiteral("MMMM")});
  const QColor grey(0x4F, 0x4F, 0x4F), red(0xFF, 0, 0), blue(0, 0, 0xFF), yellow(0xFF, 0xFF, 0);
  if (c.callbacks) {
    // Row 2 is grey in every column, and row 3 is red only in column 1, so cell (3, 0) keeps the
    // default black.
    lb.OnCellBackground = [&](int row, int col) -> QColor {
      if (row == 2) return grey;
      if (row == 3 && col == 1) return red;
      return {};  // default
    };
    // Text is yellow on row 2, blue on row 3, and the default everywhere else.
    lb.OnCellTextColor = [&](int row, int) -> QColor { return row == 2 ? yellow : (row == 3 ? blue : QColor()); };
  }
  // The selection and enabled state are set before Show, so the first paint already shows both.
  lb.SetListIndex(1);
  lb.setEnabled(c.enabled);
  Show();
  lb.setCurrentIndex(lb.model()->index(0, 0));  // Qt's current cell: no focus frame drawn
  lb.setFocus();
  const QImage img = uitest::Render(lb);
  // CellRect is in viewport coordinates but Render images the whole list, so each rect is shifted
  // by where the viewport sits inside the list.
  auto cellImg = [&](int row, int col) {
    QRect r = lb.CellRect(row, col);
    r.translate(lb.viewport()->mapTo(&lb, QPoint(0, 0)));
    return r;
  };
  // fillAt samples one pixel in from the cell's top-left corner, inside its fill. edgeAt samples
  // the corner itself, where a focus rectangle on the current cell would show.
  auto fillAt = [&](int row, int col) { return uitest::Pixel(img, cellImg(row, col).topLeft() + QPoint(1, 1)); };
  auto edgeAt = [&](int row, int col) { return uitest::Pixel(img, cellImg(row, col).topLeft()); };
  const QColor black(0, 0, 0), white(0xFF, 0xFF, 0xFF), green(0x00, 0x80, 0x00);
  EXPECT_EQ(fillAt(0, 0), black);
  EXPECT_EQ(edgeAt(0, 0), black);  // no focus rectangle on the current cell
  EXPECT_EQ(fillAt(1, 0), green);  // the selected row
  EXPECT_EQ(fillAt(1, 1), green);
  // "MMMM" covers enough pixels that white default text must appear in row 0. In row 2 the yellow
  // text replaces white completely.
  EXPECT_GT(uitest::CountColour(img, cellImg(0, 0), white), 0);
  EXPECT_GT(uitest::CountColour(img, cellImg(1, 0), black), 0);  // black text on green
  if (c.callbacks) {
    EXPECT_EQ(fillAt(2, 0), grey);
    EXPECT_EQ(fillAt(3, 0), black);
    EXPECT_EQ(fillAt(3, 1), red);
    EXPECT_GT(uitest::CountColour(img, cellImg(2, 0), yellow), 0);
    EXPECT_GT(uitest::CountColour(img, cellImg(3, 0), blue), 0);
    EXPECT_EQ(uitest::CountColour(img, cellImg(2, 0), white), 0);
  } else {
    EXPECT_EQ(fillAt(2, 0), black);
    EXPECT_EQ(fillAt(3, 1), black);
  }
  // Below the rows: black too.
  const QRect last = cellImg(3, 0);
  EXPECT_EQ(uitest::Pixel(img, QPoint(last.center().x(), last.bottom() + 10)), black);
}

// The four combinations of enabled and callbacks, each named by its own name field.
INSTANTIATE_TEST_SUITE_P(States, ListBoxColours,
                         ::testing::Values(ColourCase{"enabled_defaults", true, false},
                                           ColourCase{"disabled_defaults", false, false},
                                           ColourCase{"enabled_callbacks", true, true},
                                           ColourCase{"disabled_callbacks", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The callback reads Selected(row) while painting, so the selection must already be updated by the
// time the paint after SetListIndex happens.
TEST_F(ListBoxFixture, CallbackColoursFollowTheSelection) {
  // The page's painter decides from Selected(row): as pages do while dragging.
  Fill(3);
  lb.OnCellBackground = [&](int row, int) { return lb.Selected(row) ? QColor(0x4F, 0x4F, 0x4F) : QColor(); };
  Show();
  lb.SetListIndex(2);
  const QImage img = uitest::Render(lb);
  // The point is mapped into the list's image, 2 pixels in from the cell's corner.
  const QPoint p = lb.viewport()->mapTo(&lb, lb.CellRect(2, 0).topLeft() + QPoint(2, 2));
  EXPECT_EQ(uitest::Pixel(img, p), QColor(0x4F, 0x4F, 0x4F));
}

// --- Double-click and cell clicks -------------------------------------------

TEST_F(ListBoxFixture, DoubleClickOnARow) {
  // A double-click on a row raises OnDoubleClick once and selects the row. No editor opens,
  // because edit triggers are off.
  Fill(3);
  Show();
  int doubles = 0;
  lb.OnDoubleClick = [&] { ++doubles; };
  uitest::WindowDClick(lb.viewport(), CellCentre(1));
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(lb.ListIndex(), 1);
  EXPECT_FALSE(lb.IsEditing());  // no edit triggers
}

// OnDoubleClick is raised below the rows too, so a handler cannot assume a row lies under the
// pointer.
TEST_F(ListBoxFixture, DoubleClickBelowTheLastRow) {
  Fill(3);
  Show();
  int doubles = 0;
  lb.OnDoubleClick = [&] { ++doubles; };
  uitest::WindowDClick(lb.viewport(), BelowLastRow());
  EXPECT_EQ(doubles, 1);
}

// The same holds for an empty list with no rows at all.
TEST_F(ListBoxFixture, DoubleClickInAnEmptyList) {
  Show();
  int doubles = 0;
  lb.OnDoubleClick = [&] { ++doubles; };
  uitest::WindowDClick(lb.viewport(), QPoint(20, 20));
  EXPECT_EQ(doubles, 1);
}

// handled is what OnCellClick returns, (row, col) is the cell clicked, and expectedIndex is
// ListIndex() after the click.
struct CellClickCase {
  const char* name;
  bool handled;  // what the hook returns
  int row;
  int col;
  int expectedIndex;
};

class ListBoxCellClick : public ListBoxFixture, public ::testing::WithParamInterface<CellClickCase> {};

// The hook runs before the selection moves, since inside it ListIndex is still 0. Returning true
// keeps row 0, and returning false lets the click select. The hook runs even for the
// already-selected row, and one change is expected only when the index leaves 0.
TEST_P(ListBoxCellClick, HookRunsBeforeAndCanSuppress) {
  const auto c = GetParam();
  Fill(4, 3);
  lb.SetColumnWidths({50, 50, 0});
  Show();
  lb.SetListIndex(0);
  ResetEvents();
  std::vector<std::pair<int, int>> clicks;
  // -2 cannot come from ListIndex, so a hook that never ran cannot pass for one that saw -1 or 0.
  int indexInHook = -2;
  lb.OnCellClick = [&](int row, int col) {
    clicks.emplace_back(row, col);
    indexInHook = lb.ListIndex();
    return c.handled;
  };
  Click(CellCentre(c.row, c.col));
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{c.row, c.col}}));
  EXPECT_EQ(indexInHook, 0);  // before the list moved its selection
  EXPECT_EQ(lb.ListIndex(), c.expectedIndex);
  EXPECT_EQ(changes, c.expectedIndex == 0 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListBoxCellClick,
                         ::testing::Values(CellClickCase{"not_handled_selects", false, 2, 1, 2},
                                           CellClickCase{"handled_suppresses", true, 2, 1, 0},
                                           CellClickCase{"handled_last_column", true, 3, 2, 0},
                                           CellClickCase{"selected_row_still_hooked", false, 0, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hook is only called for cells, so a click below the rows does not reach it.
TEST_F(ListBoxFixture, CellClickHookNotCalledBelowTheRows) {
  Fill(2);
  Show();
  int hooks = 0;
  lb.OnCellClick = [&](int, int) {
    ++hooks;
    return false;
  };
  Click(BelowLastRow());
  EXPECT_EQ(hooks, 0);
}

// --- Editing -----------------------------------------------------------------

struct EditFixture : ListBoxFixture {
  // One entry per OnCellEditEnded call: the cell, its stored text at that moment (so any commit or
  // revert is already applied), and the EditCommitted and EditTyped flags.
  std::vector<std::pair<int, int>> ended;
  std::vector<QString> textAtEnd;
  std::vector<std::pair<bool, bool>> howEnded;  // committed, typed
  void SetUp() override {
    ListBoxFixture::SetUp();
    Fill(4, 3);
    lb.SetColumnWidths({60, 60, 0});
    lb.OnCellEditEnded = [this](int row, int col) {
      ended.emplace_back(row, col);
      textAtEnd.push_back(lb.Cell(row, col));
      howEnded.emplace_back(lb.EditCommitted(), lb.EditTyped());
      // The end is raised only once the edit is over, so IsEditing is already false inside the
      // callback.
      EXPECT_FALSE(lb.IsEditing());
    };
    // Edits here are ended by keys and by focus moving elsewhere, so the fixture waits for the
    // window to be active before any test starts one.
    Show();
    lb.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lb));
  }
  // The open editor (a closed one may linger until deleted later).
  QLineEdit* Editor() {
    // Searches every QLineEdit child of the viewport and returns the first visible one, or nullptr
    // when no editor is open.
    for (QLineEdit* e : lb.viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
};

// EditCell opens an editor holding the cell's text. Typing over it and pressing Return stores the
// new text and ends the edit exactly once.
TEST_F(EditFixture, EnterCommitsAndEndsOnce) {
  lb.EditCell(1, 2);
  ASSERT_TRUE(lb.IsEditing());
  QLineEdit* ed = Editor();
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->text(), QStringLiteral("r1c2"));
  ed->selectAll();
  QTest::keyClicks(ed, QStringLiteral("7F"));
  QTest::keyClick(ed, Qt::Key_Return);
  // Qt's delegate commits and closes on Return from the event loop.
  EXPECT_TRUE(uitest::WaitFor([&] { return !ended.empty(); }));
  EXPECT_EQ(ended, (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(textAtEnd, std::vector<QString>{QStringLiteral("7F")});
  EXPECT_FALSE(lb.IsEditing());
  QTest::qWait(20);  // deferred editor clean-up raises nothing more
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_EQ(changes, 0);  // editing does not select
}

// Escape ends the edit at once, so ended is checked without waiting, and it puts back the original
// text.
TEST_F(EditFixture, EscapeRevertsAndEndsOnce) {
  lb.EditCell(2, 1);
  QLineEdit* ed = Editor();
  ASSERT_NE(ed, nullptr);
  ed->selectAll();
  QTest::keyClicks(ed, QStringLiteral("zz"));
  QTest::keyClick(ed, Qt::Key_Escape);
  EXPECT_EQ(ended, (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_EQ(lb.Cell(2, 1), QStringLiteral("r2c1"));
}

// A click on another cell commits the typed text and ends the edit once, and the click still
// selects row 3.
TEST_F(EditFixture, ClickElsewhereCommitsAndEndsOnce) {
  lb.EditCell(0, 1);
  QLineEdit* ed = Editor();
  ASSERT_NE(ed, nullptr);
  ed->selectAll();
  QTest::keyClicks(ed, QStringLiteral("AB"));
  Click(CellCentre(3, 0));
  QTest::qWait(20);
  EXPECT_EQ(ended, (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(lb.Cell(0, 1), QStringLiteral("AB"));
  EXPECT_EQ(lb.ListIndex(), 3);
}

// Starting a second edit ends the first before EditCell returns, and the second editor stays open
// until its own Return.
TEST_F(EditFixture, EditingAnotherCellEndsTheFirstOnce) {
  lb.EditCell(0, 1);
  lb.EditCell(1, 2);
  EXPECT_EQ(ended, (std::vector<std::pair<int, int>>{{0, 1}}));
  ASSERT_TRUE(lb.IsEditing());
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_TRUE(uitest::WaitFor([&] { return ended.size() == 2; }));
  EXPECT_EQ(ended, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
}

// Tab commits and closes the editor instead of moving it to the next cell.
TEST_F(EditFixture, TabDoesNotStartAnotherEdit) {
  lb.EditCell(0, 1);
  QTest::keyClick(Editor(), Qt::Key_Tab);
  QTest::qWait(20);
  EXPECT_EQ(ended, (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_FALSE(lb.IsEditing());
}

// The page decides what an ended edit stores by how it ended: only Escape
// cancels, and only the user's own changes count as typed, each edit on its own.
TEST_F(EditFixture, EachEndSaysWhetherItCommittedAndWhetherTheUserTyped) {
  const struct {
    const char* name;
    std::function<void(EditFixture&)> end;
    bool committed;
  } ends[] = {
      {"Escape", [](EditFixture& f) { QTest::keyClick(f.Editor(), Qt::Key_Escape); }, false},
      {"Return", [](EditFixture& f) { QTest::keyClick(f.Editor(), Qt::Key_Return); }, true},
      {"Tab", [](EditFixture& f) { QTest::keyClick(f.Editor(), Qt::Key_Tab); }, true},
      {"a click on another row", [](EditFixture& f) { f.Click(f.CellCentre(3, 0)); }, true},
      {"another edit", [](EditFixture& f) { f.lb.EditCell(2, 2); }, true},
      {"the rows refilled", [](EditFixture& f) { f.lb.SetRows(MakeRows(4, 3)); }, true},
  };
  // Each way of ending is tried with and without typing, 12 edits in all, every one on cell (1,
  // 1), so flags from one edit must not carry over to the next.
  for (const auto& e : ends) {
    for (const bool typed : {false, true}) {
      SCOPED_TRACE(std::string(e.name) + (typed ? ", typed" : ", not typed"));
      // An editor left open by the previous round (after "another edit") is closed with Escape
      // before the records are cleared, so only this round's end is checked.
      if (lb.IsEditing()) QTest::keyClick(Editor(), Qt::Key_Escape);
      ended.clear();
      howEnded.clear();
      lb.EditCell(1, 1);
      QLineEdit* ed = Editor();
      ASSERT_NE(ed, nullptr);
      // Code that sets the editor's text is not the user typing.
      ed->setText(ed->text());
      if (typed) {
        // Changed and changed back: still typed.
        QTest::keyClick(ed, Qt::Key_End);
        QTest::keyClick(ed, Qt::Key_X);
        QTest::keyClick(ed, Qt::Key_Backspace);
      }
      e.end(*this);
      // Return, Tab and clicks end the edit from the event loop, hence the wait. ASSERT stops the
      // round on a timeout instead of reading front() of an empty vector.
      ASSERT_TRUE(uitest::WaitFor([&] { return !ended.empty(); }));
      // front() is used because an end such as "another edit" opens a second editor that may raise
      // its own end later.
      EXPECT_EQ(ended.front(), std::make_pair(1, 1));
      EXPECT_EQ(howEnded.front(), std::make_pair(e.committed, typed));
    }
  }
}

// Rows 0 to 3 and columns 0 to 2 exist. A row past the end, column 3 or row -1 opens nothing and
// raises no end.
TEST_F(EditFixture, OutOfRangeEditDoesNothing) {
  lb.EditCell(9, 0);
  lb.EditCell(0, 3);
  lb.EditCell(-1, 0);
  EXPECT_FALSE(lb.IsEditing());
  EXPECT_TRUE(ended.empty());
}

// Clearing the rows ends an open edit at once and exactly once; the deferred clean-up of the
// editor raises no second end.
TEST_F(EditFixture, ClearingTheListEndsTheEdit) {
  lb.EditCell(1, 1);
  lb.DeleteAllRows();
  EXPECT_EQ(ended, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_FALSE(lb.IsEditing());
  QTest::qWait(20);
  EXPECT_EQ(ended.size(), 1u);
}

// The hook can start an edit itself and return true, which opens the editor on (2, 1) and leaves
// the selection at -1. For column 0 it returns false, so the click selects as usual. The keypad's
// Enter commits just as Return does.
TEST_F(EditFixture, EditFromTheCellClickHookAsTheSysExGridDoes) {
  lb.OnCellClick = [&](int row, int col) {
    if (col == 0) return false;
    lb.EditCell(row, col);
    return true;
  };
  Click(CellCentre(2, 1));
  ASSERT_TRUE(lb.IsEditing());
  EXPECT_EQ(lb.ListIndex(), -1);
  QLineEdit* ed = Editor();
  ASSERT_NE(ed, nullptr);
  ed->selectAll();
  QTest::keyClicks(ed, QStringLiteral("10"));
  QTest::keyClick(ed, Qt::Key_Enter);
  EXPECT_TRUE(uitest::WaitFor([&] { return !ended.empty(); }));
  EXPECT_EQ(ended, (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_EQ(lb.Cell(2, 1), QStringLiteral("10"));
}

// Focus is set so the keys reach the list. F2, a typed letter and a double-click all open no
// editor, which leaves EditCell as the only way in.
TEST_F(EditFixture, KeysAndDoubleClickStartNoEdit) {
  lb.SetListIndex(1);
  lb.setFocus();
  QTest::keyClick(&lb, Qt::Key_F2);
  QTest::keyClick(&lb, Qt::Key_A);
  uitest::WindowDClick(lb.viewport(), CellCentre(1, 1));
  EXPECT_FALSE(lb.IsEditing());
  EXPECT_EQ(Editor(), nullptr);
}

// --- Contextual menu ------------------------------------------------------------

TEST_F(ListBoxFixture, ContextualMenuBuildsAndReportsTheChoice) {
  // The menu is built by OnConstructContextualMenu on each request, with x and y in list
  // coordinates rather than viewport ones. The chosen item's text goes to OnContextualMenuAction,
  // and separators are not listed among the shown items. The responder records each menu shown and
  // answers with the queued choice.
  Fill(3);
  Show();
  Dialogs::Responder responder;
  responder.menuChoices.push_back(QStringLiteral("Copy To"));
  QPoint where;
  lb.OnConstructContextualMenu = [&](QMenu& menu, int x, int y) {
    where = QPoint(x, y);
    menu.addAction(QStringLiteral("Copy To"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Other"));
  };
  std::vector<QString> chosen;
  lb.OnContextualMenuAction = [&](const QString& item) {
    chosen.push_back(item);
    return true;
  };
  const QPoint pos = CellCentre(1);
  // The event goes straight to the viewport, with a viewport-local position and the matching
  // global one.
  QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, lb.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(lb.viewport(), &ev);
  ASSERT_EQ(responder.shown.size(), 1u);
  EXPECT_EQ(responder.shown[0].kind, Dialogs::Shown::Kind::Menu);
  EXPECT_EQ(responder.shown[0].menuItems, (QStringList{QStringLiteral("Copy To"), QStringLiteral("Other")}));
  EXPECT_EQ(chosen, std::vector<QString>{QStringLiteral("Copy To")});
  EXPECT_EQ(where, lb.viewport()->mapTo(&lb, pos));  // list coordinates
  // Opening the menu over row 1 does not select it.
  EXPECT_EQ(lb.ListIndex(), -1);
}

// With no choice queued the menu is still shown, but OnContextualMenuAction is never called.
TEST_F(ListBoxFixture, ContextualMenuDismissedReportsNothing) {
  Fill(3);
  Show();
  Dialogs::Responder responder;  // no choice queued: dismissed
  lb.OnConstructContextualMenu = [&](QMenu& menu, int, int) { menu.addAction(QStringLiteral("Copy To")); };
  int chosen = 0;
  lb.OnContextualMenuAction = [&](const QString&) {
    ++chosen;
    return true;
  };
  const QPoint pos = CellCentre(0);
  QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, lb.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(lb.viewport(), &ev);
  EXPECT_EQ(responder.shown.size(), 1u);
  EXPECT_EQ(chosen, 0);
}

// A menu that the construct callback leaves empty is not shown at all.
TEST_F(ListBoxFixture, EmptyContextualMenuIsNotShown) {
  Fill(3);
  Show();
  Dialogs::Responder responder;
  lb.OnConstructContextualMenu = [&](QMenu&, int, int) {};
  const QPoint pos = CellCentre(0);
  QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, lb.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(lb.viewport(), &ev);
  EXPECT_TRUE(responder.shown.empty());
}

// The border: a white line all round, on the black background, enabled or
// not (the style's own frame is drawn in the background's black).
TEST_F(ListBoxFixture, BorderIsAWhiteLineAllRound) {
  // Every cell is painted black, so any white pixel at the edge can only come from the border.
  lb.OnCellBackground = [](int, int) { return QColor(Qt::black); };
  Fill(3, 2);
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    lb.setEnabled(enabled);
    const QImage img = uitest::Render(lb);
    const QRect r = img.rect();
    // The middle of each edge, plus two opposite corners.
    for (const QPoint p : {QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom()),
                           QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y()),
                           QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom())})
      EXPECT_EQ(uitest::Pixel(img, p), QColor(Qt::white)) << p.x() << "," << p.y();
    // One pixel wide: the rows' black begins right inside it.
    EXPECT_EQ(uitest::Pixel(img, QPoint(1, r.bottom() - 1)), QColor(Qt::black));
  }
}

}  // namespace
