// ListBox row drags: start, enter, proposals clamped to the rows, exit (also
// for Escape and a drop elsewhere), drop; Qt never moves rows; only this
// list's own drags are accepted. The QDrag is run by a scripted executor that
// sends the drag events a real drag would send to the list's viewport.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <memory>
#include <algorithm>
#include <functional>
#include <vector>

#include "TestUtil.h"
#include "ui/ListBox.h"

namespace {

// One step of a scripted drag.
struct Step {
  // Enter, Move and Drop carry a viewport position; Leave ignores pos.
  enum Kind { Enter, Move, Leave, Drop } kind;
  QPoint pos;
};

// Builds the Qt drag event for one step, delivers it at once to the viewport, and reports whether
// the list accepted it; Leave has no acceptance to report and returns true. The final return false
// is reached only for a kind outside the enum.
bool Send(QWidget* viewport, const QMimeData* data, const Step& s) {
  switch (s.kind) {
    case Step::Enter: {
      QDragEnterEvent e(s.pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &e);
      return e.isAccepted();
    }
    case Step::Move: {
      QDragMoveEvent e(s.pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &e);
      return e.isAccepted();
    }
    case Step::Leave: {
      QDragLeaveEvent e;
      QApplication::sendEvent(viewport, &e);
      return true;
    }
    case Step::Drop: {
      QDropEvent e(QPointF(s.pos), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &e);
      return e.isAccepted();
    }
  }
  return false;
}

// Six rows, drag reordering on, and every ListBox callback appends to events, so tests compare one
// ordered log. The executor lambda replaces the QDrag run: it replays script with the drag's own
// mime data, runs extra, and returns result as the drag's outcome.
struct DragFixture : ::testing::Test {
  ListBox lb;
  std::vector<std::string> events;
  std::vector<Step> script;            // what the executor does
  // IgnoreAction means the drag ended with no drop anywhere, as after Escape; MoveAction means it
  // was dropped somewhere.
  Qt::DropAction result = Qt::IgnoreAction;
  std::vector<bool> accepted;          // per step
  int executorRuns = 0;
  // IsDragging as seen when the executor starts, which shows the flag is set before the drag runs.
  bool draggingInExecutor = false;
  // Runs inside the drag, after the script, so a test can send more events and inspect the list
  // mid-drag.
  std::function<void(QDrag&, ListBox&)> extra;  // runs after the script

  void SetUp() override {
    lb.resize(300, 200);
    lb.SetColumnCount(2);
    for (int r = 0; r < 6; ++r) lb.AddRow({QStringLiteral("row %1").arg(r), QStringLiteral("x")});
    lb.SetDragReorderRows(true);
    // Logs ListIndex at the time of each change, so the press that selects row 1 logs "change 1".
    lb.OnChange = [this] { events.push_back("change " + std::to_string(lb.ListIndex())); };
    lb.OnDragRow = [this](int row) { events.push_back("drag " + std::to_string(row)); };
    lb.OnDragEnter = [this] { events.push_back("enter"); };
    lb.OnDragReorderRows = [this](int row) { events.push_back("propose " + std::to_string(row)); };
    lb.OnDragExit = [this] { events.push_back("exit"); };
    lb.OnDropObjectOnRow = [this](int row) { events.push_back("drop " + std::to_string(row)); };
    // DragExecutor is static, so TearDown must reset it; otherwise a later test, including the
    // real-drag test, would call a lambda that captures a destroyed fixture.
    ListBox::DragExecutor = [this](QDrag& drag, ListBox& list) {
      ++executorRuns;
      draggingInExecutor = list.IsDragging();
      for (const Step& s : script) accepted.push_back(Send(list.viewport(), drag.mimeData(), s));
      if (extra) extra(drag, list);
      return result;
    };
    // The list is shown and exposed so that CellRect and rowAt give real geometry and rendering
    // works.
    lb.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lb));
  }
  void TearDown() override { ListBox::DragExecutor = nullptr; }

  QPoint At(int row) { return lb.CellRect(row, 0).center(); }
  // A point 15 pixels under the last row's bottom edge, below every row.
  QPoint BelowLast() {
    const QRect r = lb.CellRect(lb.RowCount() - 1, 0);
    return QPoint(r.center().x(), r.bottom() + 15);
  }
  // Press on a row and move with the button held past the drag distance.
  void PressAndDrag(int row) {
    // The press selects the row; the move is built by hand so that it reports the left button
    // held, and startDragDistance + 3 puts it past the drag threshold.
    const QPoint p = At(row);
    QTest::mousePress(lb.viewport(), Qt::LeftButton, {}, p);
    const QPoint to = p + QPoint(0, QApplication::startDragDistance() + 3);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(lb.viewport()->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lb.viewport(), &move);
    QTest::mouseRelease(lb.viewport(), Qt::LeftButton, {}, to);
  }
  // Column 0 texts in row order, used to prove that a drag never rearranges the rows.
  QStringList Rows() {
    QStringList out;
    for (int r = 0; r < lb.RowCount(); ++r) out << lb.Cell(r, 0);
    return out;
  }
};

using Events = std::vector<std::string>;

// Traced: Enter and Move at row 1 propose 1; row 3 proposes 3; a pixel lower is still row 3, so
// nothing is proposed; BelowLast clamps to row 5; the Drop there proposes nothing new and delivers
// drop 5. All six steps are accepted, and IsDragging is cleared once the executor returns.
TEST_F(DragFixture, DropDeliversStartEnterClampedProposalsAndDrop) {
  script = {{Step::Enter, At(1)}, {Step::Move, At(1)}, {Step::Move, At(3)},
            {Step::Move, At(3) + QPoint(0, 1)},  // same row: no second proposal
            {Step::Move, BelowLast()},           // clamped to the last row
            {Step::Drop, BelowLast()}};
  result = Qt::MoveAction;
  const QStringList before = Rows();
  PressAndDrag(1);
  EXPECT_EQ(executorRuns, 1);
  EXPECT_TRUE(draggingInExecutor);
  EXPECT_FALSE(lb.IsDragging());
  EXPECT_EQ(events, (Events{"change 1", "drag 1", "enter", "propose 1", "propose 3", "propose 5", "drop 5"}));
  EXPECT_EQ(accepted, (std::vector<bool>{true, true, true, true, true, true}));
  EXPECT_EQ(Rows(), before);  // the list never rearranges its rows
  EXPECT_EQ(lb.RowCount(), 6);
}

// y = -5 is above row 0, so both the proposal and the drop clamp to 0.
TEST_F(DragFixture, ProposalAboveTheFirstRowIsClampedToZero) {
  script = {{Step::Enter, At(2)}, {Step::Move, QPoint(10, -5)}, {Step::Drop, QPoint(10, -5)}};
  PressAndDrag(2);
  EXPECT_EQ(events, (Events{"change 2", "drag 2", "enter", "propose 0", "drop 0"}));
}

// The press is on row 0, but the drop at row 4 comes with no Move, so its row is proposed before
// the drop is delivered.
TEST_F(DragFixture, DropWithoutMoveProposesItsRowFirst) {
  script = {{Step::Enter, At(4)}, {Step::Drop, At(4)}};
  PressAndDrag(0);
  EXPECT_EQ(events, (Events{"change 0", "drag 0", "enter", "propose 4", "drop 4"}));
}

// The script has no Leave and no Drop, so the list itself must deliver exactly one "exit" after
// the executor returns, and clear IsDragging.
TEST_F(DragFixture, EscapeDeliversTheExit) {
  script = {{Step::Enter, At(1)}, {Step::Move, At(2)}};
  result = Qt::IgnoreAction;  // Escape: the drag ends with no drop and no leave
  PressAndDrag(1);
  EXPECT_EQ(events, (Events{"change 1", "drag 1", "enter", "propose 2", "exit"}));
  EXPECT_FALSE(lb.IsDragging());
}

// With an empty script the drag never enters the list, yet "drag" is still followed by "exit".
TEST_F(DragFixture, DragThatNeverEnteredStillDeliversTheExit) {
  script = {};
  PressAndDrag(3);
  EXPECT_EQ(events, (Events{"change 3", "drag 3", "exit"}));
}

// Leave delivers the exit; a MoveAction result with no drop on this list means it landed
// elsewhere, which must add neither a second exit nor a drop.
TEST_F(DragFixture, LeavingDeliversOneExitAndADropElsewhereNoMore) {
  script = {{Step::Enter, At(1)}, {Step::Move, At(2)}, {Step::Leave, {}}};
  result = Qt::MoveAction;  // dropped on some other widget
  PressAndDrag(1);
  EXPECT_EQ(events, (Events{"change 1", "drag 1", "enter", "propose 2", "exit"}));
}

// A Leave and its exit close the first visit; entering again starts a new one with its own "enter"
// and proposal, and because the drag then ends inside the list, a second "exit" follows.
TEST_F(DragFixture, ReenteringNeedsAnotherExit) {
  script = {{Step::Enter, At(1)}, {Step::Move, At(1)}, {Step::Leave, {}},
            {Step::Enter, At(4)}, {Step::Move, At(4)}};
  result = Qt::IgnoreAction;
  PressAndDrag(1);
  EXPECT_EQ(events, (Events{"change 1", "drag 1", "enter", "propose 1", "exit", "enter", "propose 4", "exit"}));
}

// The handler selects each proposed row: selecting row 1 while row 1 is already selected raises no
// change, while row 4 raises "change 4" right after its proposal. The rows themselves still stay
// in place.
TEST_F(DragFixture, PageSelectsTheProposalAsPagesDo) {
  lb.OnDragReorderRows = [this](int row) {
    events.push_back("propose " + std::to_string(row));
    lb.SetListIndex(row);
  };
  script = {{Step::Enter, At(1)}, {Step::Move, At(1)}, {Step::Move, At(4)}, {Step::Drop, At(4)}};
  const QStringList before = Rows();
  PressAndDrag(1);
  EXPECT_EQ(events, (Events{"change 1", "drag 1", "enter", "propose 1", "propose 4", "change 4", "drop 4"}));
  EXPECT_EQ(lb.ListIndex(), 4);
  EXPECT_EQ(Rows(), before);
}

// Refilling inside the drop handler, which SetRows does, logs "change -1" and then "change 2"
// after "drop 2", and the drag must end without further events or a crash.
TEST_F(DragFixture, PageRefillsTheListInTheDropHandler) {
  lb.OnDropObjectOnRow = [this](int row) {
    events.push_back("drop " + std::to_string(row));
    QVector<QStringList> rows;
    for (int r = 0; r < 6; ++r) rows << QStringList{QStringLiteral("new %1").arg(r)};
    lb.SetRows(rows, row);
  };
  script = {{Step::Enter, At(0)}, {Step::Move, At(2)}, {Step::Drop, At(2)}};
  PressAndDrag(0);
  EXPECT_EQ(events, (Events{"change 0", "drag 0", "enter", "propose 2", "drop 2", "change -1", "change 2"}));
  EXPECT_EQ(lb.Cell(0, 0), QStringLiteral("new 0"));
}

// Three foreign payloads times Enter, Move and Drop give 9 refusals, plus 2 for this drag offered
// to the other list, which makes 11. The fake payload has this list's MIME type but data this drag
// did not produce.
TEST_F(DragFixture, ForeignDragsAreRefused) {
  ListBox other;
  other.SetDragReorderRows(true);
  other.AddRow({QStringLiteral("o")});
  int otherEvents = 0;
  other.OnDragEnter = [&] { ++otherEvents; };
  other.OnDragReorderRows = [&](int) { ++otherEvents; };
  other.OnDropObjectOnRow = [&](int) { ++otherEvents; };
  std::vector<bool> refused;
  extra = [&](QDrag& drag, ListBox& list) {
    // Data of another list, plain text, and this list's drag offered to the other list.
    std::unique_ptr<QMimeData> foreign(other.CreateDragData(0));
    QMimeData text;
    text.setText(QStringLiteral("row 1"));
    QMimeData fake;
    fake.setData(ListBox::MimeType(), QByteArray("1:2:3"));
    for (const QMimeData* d : {static_cast<const QMimeData*>(foreign.get()), static_cast<const QMimeData*>(&text),
                               static_cast<const QMimeData*>(&fake)}) {
      refused.push_back(!Send(list.viewport(), d, {Step::Enter, At(2)}));
      refused.push_back(!Send(list.viewport(), d, {Step::Move, At(2)}));
      refused.push_back(!Send(list.viewport(), d, {Step::Drop, At(2)}));
    }
    // This list's drag data must also be refused by the other list, even with drag reordering on
    // there.
    refused.push_back(!Send(other.viewport(), drag.mimeData(), {Step::Enter, QPoint(5, 5)}));
    refused.push_back(!Send(other.viewport(), drag.mimeData(), {Step::Drop, QPoint(5, 5)}));
  };
  PressAndDrag(1);
  EXPECT_EQ(refused, std::vector<bool>(11, true));
  // Refused events reach no handler on either list, so the log holds only selection, start and the
  // final exit.
  EXPECT_EQ(events, (Events{"change 1", "drag 1", "exit"}));
  EXPECT_EQ(otherEvents, 0);
}

// Data from this very list is still refused when no drag is running, so acceptance needs a running
// drag, not just a matching format.
TEST_F(DragFixture, OwnDataIsRefusedWhenNoDragIsRunning) {
  std::unique_ptr<QMimeData> data(lb.CreateDragData(1));
  EXPECT_FALSE(Send(lb.viewport(), data.get(), {Step::Enter, At(1)}));
  EXPECT_FALSE(Send(lb.viewport(), data.get(), {Step::Drop, At(1)}));
  EXPECT_TRUE(events.empty());
}

// The press still selects row 1, but the move starts no drag.
TEST_F(DragFixture, NoDragWithoutDragReorderRows) {
  lb.SetDragReorderRows(false);
  PressAndDrag(1);
  EXPECT_EQ(executorRuns, 0);
  EXPECT_EQ(events, (Events{"change 1"}));
}

// A hook that returns true takes the press, so there is neither a selection change nor a drag.
TEST_F(DragFixture, NoDragWhenTheCellClickHookHandledThePress) {
  lb.OnCellClick = [](int, int) { return true; };
  PressAndDrag(1);
  EXPECT_EQ(executorRuns, 0);
  EXPECT_TRUE(events.empty());
}

// A 1-pixel move stays within the start distance, so no drag starts.
TEST_F(DragFixture, ShortMoveIsNoDrag) {
  const QPoint p = At(1);
  QTest::mousePress(lb.viewport(), Qt::LeftButton, {}, p);
  QMouseEvent move(QEvent::MouseMove, QPointF(p + QPoint(1, 0)), QPointF(lb.viewport()->mapToGlobal(p)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(lb.viewport(), &move);
  QTest::mouseRelease(lb.viewport(), Qt::LeftButton, {}, p);
  EXPECT_EQ(executorRuns, 0);
}

TEST_F(DragFixture, ModelRefusesDropsOfItsOwn) {
  // Nothing of Qt's item drag and drop may move rows: the model has no drop.
  EXPECT_FALSE(lb.model()->flags(lb.model()->index(0, 0)).testFlag(Qt::ItemIsDropEnabled));
  // The list must not be draggable through the model's flags either, nor set to Qt's internal-move
  // mode.
  EXPECT_FALSE(lb.model()->flags(lb.model()->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
  EXPECT_NE(lb.dragDropMode(), QAbstractItemView::InternalMove);
}

// ---- Drop indicator ----------------------------------------------------------

// White pixels on the viewport line y (viewport coordinates), rendered as the
// user sees the list.
int WhiteOnLine(ListBox& lb, int y) {
  // Renders the whole ListBox, maps viewport line y into widget coordinates past the frame, and
  // counts pure white pixels along one line the width of the viewport.
  const QImage img = uitest::Render(lb);
  const QPoint o = lb.viewport()->mapTo(&lb, QPoint(0, y));
  return uitest::CountColour(img, QRect(o.x(), o.y(), lb.viewport()->width(), 1), QColor(0xFF, 0xFF, 0xFF));
}

// One indicator case: the row pressed, the row the move rests on, and which edge of that row
// carries the line.
struct IndicatorCase {
  const char* name;
  int from, to;
  bool below;  // the line stands under the proposed row (moving down), else above it
};

class DropIndicatorTest : public DragFixture, public ::testing::WithParamInterface<IndicatorCase> {};

// Traced for Down (1 to 3): the line must be on row 3's bottom + 1, and one pixel inside row 3
// from its top must not be white. OwnRow (3 to 3) counts as not below, so its line is at row 3's
// top. After Leave the indicator is -1 while the drag still runs.
TEST_P(DropIndicatorTest, ALineMarksWhereTheRowWouldLandOnlyWhileTheDragIsOverTheList) {
  const IndicatorCase c = GetParam();
  const int width = lb.viewport()->width();
  int indicatorRow = -2, lineWhite = -1, otherEdgeWhite = -1, afterLeave = -1, rowDuring = -2;
  int lineY = 0;
  extra = [&](QDrag& drag, ListBox& list) {
    const QRect r = list.CellRect(c.to, 0);
    lineY = c.below ? r.bottom() + 1 : r.top();
    const int otherY = c.below ? r.top() : r.bottom() + 1;
    Send(list.viewport(), drag.mimeData(), {Step::Move, At(c.to)});
    indicatorRow = list.DropIndicatorRow();
    // Two pixels thick, across the whole width, on the edge where the row lands.
    lineWhite = std::max(WhiteOnLine(list, lineY), WhiteOnLine(list, std::max(0, lineY - 1)));
    // The other edge is sampled one pixel inside the row, away from the line.
    otherEdgeWhite = WhiteOnLine(list, otherY == lineY ? otherY : otherY + (c.below ? 1 : -1));
    Send(list.viewport(), drag.mimeData(), {Step::Leave, {}});
    rowDuring = list.DropIndicatorRow();
    afterLeave = WhiteOnLine(list, lineY);
  };
  script = {{Step::Enter, At(c.from)}};
  PressAndDrag(c.from);
  EXPECT_EQ(indicatorRow, c.to);
  EXPECT_EQ(lineWhite, width);
  EXPECT_LT(otherEdgeWhite, width / 2);
  EXPECT_EQ(rowDuring, -1);
  EXPECT_LT(afterLeave, width / 2);
  EXPECT_EQ(lb.DropIndicatorRow(), -1);
  EXPECT_LT(WhiteOnLine(lb, lineY), width / 2);
}

INSTANTIATE_TEST_SUITE_P(Places, DropIndicatorTest,
                         ::testing::Values(IndicatorCase{"Down", 1, 3, true}, IndicatorCase{"Up", 4, 2, false},
                                           IndicatorCase{"OwnRow", 3, 3, false},
                                           IndicatorCase{"DownToTheLastRow", 0, 5, true},
                                           IndicatorCase{"UpToTheFirstRow", 5, 0, false}),
                         [](const ::testing::TestParamInfo<IndicatorCase>& i) { return std::string(i.param.name); });

// Enter alone sets no indicator (-1); each Move moves it to 2, 4, then 0, and the Drop clears it,
// leaving row 0's top edge without a white line.
TEST_F(DragFixture, TheIndicatorFollowsTheProposalsAndGoesAtTheDrop) {
  std::vector<int> rows;
  extra = [&](QDrag& drag, ListBox& list) {
    rows.push_back(list.DropIndicatorRow());
    for (int r : {2, 4, 0}) {
      Send(list.viewport(), drag.mimeData(), {Step::Move, At(r)});
      rows.push_back(list.DropIndicatorRow());
    }
    Send(list.viewport(), drag.mimeData(), {Step::Drop, At(0)});
    rows.push_back(list.DropIndicatorRow());
  };
  script = {{Step::Enter, At(1)}};
  PressAndDrag(1);
  EXPECT_EQ(rows, (std::vector<int>{-1, 2, 4, 0, -1}));
  EXPECT_LT(WhiteOnLine(lb, lb.CellRect(0, 0).top()), lb.viewport()->width() / 2);
}

// Foreign data moving over row 3 must not raise the indicator.
TEST_F(DragFixture, ForeignDragsShowNoIndicator) {
  ListBox other;
  other.SetDragReorderRows(true);
  other.AddRow({QStringLiteral("o")});
  std::unique_ptr<QMimeData> foreign(other.CreateDragData(0));
  int during = -2;
  extra = [&](QDrag&, ListBox& list) {
    Send(list.viewport(), foreign.get(), {Step::Move, At(3)});
    during = list.DropIndicatorRow();
  };
  PressAndDrag(1);  // never entered with its own data
  EXPECT_EQ(during, -1);
}

// ---- Auto-scroll ---------------------------------------------------------------

// A long list, as the song and preset lists are, scrolled by a drag that rests
// in an edge band. No move event follows the first one: only the timer scrolls.
struct AutoScrollFixture : DragFixture {
  // Rows 6 to 299 make the list scroll; processEvents lets the layout settle before rowHeight is
  // read. At 14 pixels or more, the depths band, band / 2 and 1 are three different points.
  void SetUp() override {
    DragFixture::SetUp();
    for (int r = 6; r < 300; ++r) lb.AddRow({QStringLiteral("row %1").arg(r), QStringLiteral("x")});
    QApplication::processEvents();
    ASSERT_GE(lb.rowHeight(0), 14);  // the bands hold points of distinct depth
  }
  QScrollBar* Bar() { return lb.verticalScrollBar(); }
  int VH() { return lb.viewport()->height(); }
  QPoint Mid() { return QPoint(lb.viewport()->width() / 2, VH() / 2); }
  // The first step the timer takes with the pointer resting at y.
  int FirstStep(QDrag& drag, ListBox& list, int y) {
    Send(list.viewport(), drag.mimeData(), {Step::Move, Mid()});
    const int v0 = Bar()->value();
    Send(list.viewport(), drag.mimeData(), {Step::Move, QPoint(Mid().x(), y)});
    if (!uitest::WaitFor([&] { return Bar()->value() != v0; }, 400)) return 0;
    const int step = Bar()->value() - v0;
    Send(list.viewport(), drag.mimeData(), {Step::Move, Mid()});  // out of the band: stops
    Bar()->setValue(v0);
    return step;
  }
};

TEST_F(AutoScrollFixture, RestingInTheBottomBandScrollsOnATimerAndProposesTheRowUnderThePointer) {
  int scrolled = 0, rowUnder = -1, lastProposed = -1;
  bool activeInBand = false, activeInMiddle = true, activeOutside = true;
  extra = [&](QDrag& drag, ListBox& list) {
    const QPoint edge(Mid().x(), VH() - 2);
    Send(list.viewport(), drag.mimeData(), {Step::Move, edge});
    activeInBand = list.IsAutoScrolling();
    // However slow the machine: the timer's ticks, not a time, are awaited.
    uitest::WaitFor([&] { return Bar()->value() > lb.rowHeight(0); }, 10000);
    scrolled = Bar()->value();
    // The last proposal in the log must be the row now under the resting pointer, so each tick
    // proposes again after scrolling.
    rowUnder = list.rowAt(edge.y());
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->rfind("propose ", 0) == 0) {
        lastProposed = std::stoi(it->substr(8));
        break;
      }
    // Back to the middle: the list stands still.
    Send(list.viewport(), drag.mimeData(), {Step::Move, Mid()});
    activeInMiddle = list.IsAutoScrolling();
    const int v = Bar()->value();
    // Waiting 150 ms catches a timer that still scrolls after IsAutoScrolling reports false.
    QTest::qWait(150);
    if (Bar()->value() != v) activeInMiddle = true;
    // Outside the viewport's width (over the frame) is no band either.
    Send(list.viewport(), drag.mimeData(), {Step::Move, QPoint(-3, VH() - 2)});
    activeOutside = list.IsAutoScrolling();
  };
  script = {{Step::Enter, Mid()}};
  PressAndDrag(1);
  EXPECT_TRUE(activeInBand);
  EXPECT_GT(scrolled, lb.rowHeight(0));  // more than a row per tick at the edge
  EXPECT_EQ(lastProposed, rowUnder);
  EXPECT_FALSE(activeInMiddle);
  EXPECT_FALSE(activeOutside);
}

TEST_F(AutoScrollFixture, TheTopBandScrollsUp) {
  int before = 0, after = 0;
  extra = [&](QDrag& drag, ListBox& list) {
    Bar()->setValue(Bar()->maximum() / 2);
    before = Bar()->value();
    Send(list.viewport(), drag.mimeData(), {Step::Move, QPoint(Mid().x(), 1)});
    uitest::WaitFor([&] { return Bar()->value() < before - lb.rowHeight(0); }, 10000);
    after = Bar()->value();
  };
  script = {{Step::Enter, Mid()}};
  PressAndDrag(1);
  EXPECT_LT(after, before - lb.rowHeight(0));
}

// The band is one row deep. Bottom points lie at VH - distance and top points at distance - 1,
// mirror images of each other, so the steps must grow towards the edge and match in both
// directions.
TEST_F(AutoScrollFixture, CloserToTheEdgeScrollsFaster) {
  std::vector<int> down, up;
  extra = [&](QDrag& drag, ListBox& list) {
    const int band = lb.rowHeight(0);  // one row deep in a list this high
    // From the band's inner edge to the list's edge.
    for (int distance : {band, band / 2, 1}) down.push_back(FirstStep(drag, list, VH() - distance));
    // The middle leaves room to scroll up.
    Bar()->setValue(Bar()->maximum() / 2);
    for (int distance : {band, band / 2, 1}) up.push_back(-FirstStep(drag, list, distance - 1));
  };
  script = {{Step::Enter, Mid()}};
  PressAndDrag(1);
  ASSERT_EQ(down.size(), 3u);
  EXPECT_GT(down[0], 0);
  EXPECT_LT(down[0], down[1]);
  EXPECT_LT(down[1], down[2]);
  EXPECT_GE(down[2], 2 * lb.rowHeight(0));  // rows per tick at the very edge
  EXPECT_EQ(up, down);
}

// One way a scrolling drag can end: leaving the list, Escape (IgnoreAction), or a drop where it
// rests.
struct StopCase {
  const char* name;
  bool leave;                  // the drag leaves the list; else it ends where it rests
  Qt::DropAction result;
  bool drop;                   // dropped where it rests
};

class AutoScrollStopTest : public AutoScrollFixture, public ::testing::WithParamInterface<StopCase> {};

// However the drag ends, the timer must stop: IsAutoScrolling is false, and the scroll value stays
// fixed for 150 ms after the drag returns.
TEST_P(AutoScrollStopTest, TheListStandsStillOnceTheDragIsOver) {
  const StopCase c = GetParam();
  bool activeBefore = false;
  extra = [&](QDrag& drag, ListBox& list) {
    const QPoint edge(Mid().x(), VH() - 2);
    Send(list.viewport(), drag.mimeData(), {Step::Move, edge});
    activeBefore = list.IsAutoScrolling();
    if (c.leave) Send(list.viewport(), drag.mimeData(), {Step::Leave, {}});
    if (c.drop) Send(list.viewport(), drag.mimeData(), {Step::Drop, edge});
  };
  result = c.result;
  script = {{Step::Enter, Mid()}};
  PressAndDrag(1);
  EXPECT_TRUE(activeBefore);
  EXPECT_FALSE(lb.IsAutoScrolling());
  const int v = Bar()->value();
  QTest::qWait(150);
  EXPECT_EQ(Bar()->value(), v);
}

INSTANTIATE_TEST_SUITE_P(Ends, AutoScrollStopTest,
                         ::testing::Values(StopCase{"Left", true, Qt::MoveAction, false},
                                           StopCase{"Escape", false, Qt::IgnoreAction, false},
                                           StopCase{"Dropped", false, Qt::MoveAction, true}),
                         [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

// The drop is sent at the same point as the first move, after scrolling has brought a row past 15
// under it, so the drop must land on that later row, not on the row first under the pointer.
TEST_F(AutoScrollFixture, ADropAfterScrollingLandsOnTheRowUnderThePointer) {
  int rowUnder = -1;
  extra = [&](QDrag& drag, ListBox& list) {
    const QPoint edge(Mid().x(), VH() - 2);
    Send(list.viewport(), drag.mimeData(), {Step::Move, edge});
    uitest::WaitFor([&] { return list.rowAt(edge.y()) > 15; }, 10000);
    rowUnder = list.rowAt(edge.y());
    Send(list.viewport(), drag.mimeData(), {Step::Drop, edge});
  };
  script = {{Step::Enter, Mid()}};
  result = Qt::MoveAction;
  PressAndDrag(1);
  ASSERT_GT(rowUnder, 15);
  EXPECT_EQ(events.back(), "drop " + std::to_string(rowUnder));
}

}  // namespace

namespace {

// The production path: QDrag::exec runs the platform's drag. It ends with no
// drop (offscreen at once; where the platform runs a drag loop, by the Escape
// sent below); the page must still get its exit.
TEST_F(DragFixture, RealDragEndingWithoutDropDeliversTheExit) {
  // A null executor makes the list run the real QDrag. The window is activated so that it is
  // active when the drag starts.
  ListBox::DragExecutor = nullptr;
  lb.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&lb));
  bool sent = false;
  QTimer escape;
  escape.setInterval(50);
  // Key events are sent to the list every 50 ms until the drag returns.
  QObject::connect(&escape, &QTimer::timeout, [&] {
    // Repeated until the drag loop has taken it (it filters the application's events).
    sent = true;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&lb, &esc);
    QKeyEvent rel(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&lb, &rel);
  });
  escape.start();
  PressAndDrag(1);
  escape.stop();
  (void)sent;
  // At least change, drag and exit are logged: exactly one exit comes last, no drop is delivered,
  // and the six rows keep their order.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "change 1");
  EXPECT_EQ(events[1], "drag 1");
  EXPECT_EQ(events.back(), "exit");
  EXPECT_EQ(std::count(events.begin(), events.end(), "exit"), 1);
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("drop", 0) == 0; }),
            0);
  EXPECT_FALSE(lb.IsDragging());
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("row 0"), QStringLiteral("row 1"), QStringLiteral("row 2"),
                                 QStringLiteral("row 3"), QStringLiteral("row 4"), QStringLiteral("row 5")}));
}

}  // namespace
