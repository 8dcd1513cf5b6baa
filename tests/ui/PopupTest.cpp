// Popup: the selection changes only when code sets it or the user picks
// another item, and the change event is raised synchronously.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "support/WheelTurn.h"
#include "ui/Popup.h"

namespace {

// The fixture gives each test one Popup and a handler that records every change. The handler also
// compares ListIndex with its argument, so any change raised before the index is updated fails the
// test where it happens.
struct PopupFixture : ::testing::Test {
  Popup popup;
  // Tests clear this after their own setup selection, so later expectations see only the events of
  // the step under test.
  std::vector<int> events;  // every OnChange argument, in order
  void SetUp() override {
    // Tests that assign their own OnChange replace this lambda, which drops both the recording and
    // the synchronous check.
    popup.OnChange = [this](int i) {
      events.push_back(i);
      // Synchronous: the index is already the new one inside the handler.
      EXPECT_EQ(popup.ListIndex(), i);
    };
  }
  void Fill(int n) {
    // Rows are named "Item 0" to "Item n-1", so after Fill(3) and SetListIndex(2), Text() is "Item
    // 2". Filling alone selects nothing.
    for (int i = 0; i < n; ++i) popup.AddRow(QStringLiteral("Item %1").arg(i));
  }
  // A pick with the mouse in the opened list, as the user does it.
  void UserPick(int index) {
    // The widget must be shown and exposed before showPopup can open a visible list.
    popup.resize(200, 30);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    popup.showPopup();
    QAbstractItemView* view = popup.view();
    // The list opens asynchronously, so the click waits until the view is visible, up to WaitFor's
    // default of 2000 ms.
    ASSERT_TRUE(uitest::WaitFor([&] { return view->isVisible(); }));
    // The opened list ignores a release right after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The click lands at the centre of the row's visual rectangle in the viewport, the widget the
    // view hit-tests items on.
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    // The pick counts as finished only once the list has closed again, so callers can read events
    // straight after.
    ASSERT_TRUE(uitest::WaitFor([&] { return !view->isVisible(); }));
  }
};

// With no selection, ListIndex is -1 and Text is empty. NoFocus means the popup never takes
// keyboard focus.
TEST_F(PopupFixture, StartsEmptyWithNoSelection) {
  EXPECT_EQ(popup.RowCount(), 0);
  EXPECT_EQ(popup.ListIndex(), -1);
  EXPECT_EQ(popup.Text(), QString());
  EXPECT_EQ(popup.focusPolicy(), Qt::NoFocus);
}

// A plain QComboBox makes the first item added to an empty box current. Here both Popup's index
// and Qt's own currentIndex stay -1 through AddRow, AddRows and InsertRow, with no event.
TEST_F(PopupFixture, FirstAddSelectsNothingAndRaisesNothing) {
  popup.AddRow(QStringLiteral("A"));
  EXPECT_EQ(popup.ListIndex(), -1);
  EXPECT_EQ(popup.currentIndex(), -1);  // also Qt's own index: nothing shown
  popup.AddRows({QStringLiteral("B"), QStringLiteral("C")});
  popup.InsertRow(0, QStringLiteral("Z"));
  EXPECT_EQ(popup.RowCount(), 4);
  EXPECT_EQ(popup.ListIndex(), -1);
  EXPECT_EQ(popup.currentIndex(), -1);
  EXPECT_TRUE(events.empty());
}

TEST_F(PopupFixture, AddRowsIntoEmptyPopupSelectsNothing) {
  // The same rule holds for a batch added to an empty popup.
  popup.AddRows({QStringLiteral("A"), QStringLiteral("B")});
  EXPECT_EQ(popup.ListIndex(), -1);
  EXPECT_EQ(popup.currentIndex(), -1);
  EXPECT_TRUE(events.empty());
}

// With 3 rows and index 1, rows D, E and F land at 3 to 5, and index 1 still shows "Item 1".
TEST_F(PopupFixture, AddingKeepsTheSelection) {
  Fill(3);
  popup.SetListIndex(1);
  events.clear();
  popup.AddRow(QStringLiteral("D"));
  popup.AddRows({QStringLiteral("E"), QStringLiteral("F")});
  EXPECT_EQ(popup.ListIndex(), 1);
  EXPECT_EQ(popup.Text(), QStringLiteral("Item 1"));
  EXPECT_TRUE(events.empty());
}

// Inserting at 0 moves the selected row from 1 to 2, and the index follows it without an event
// because the selected item is the same. Positions out of range are clamped rather than rejected.
TEST_F(PopupFixture, InsertingBeforeTheSelectionKeepsTheSelectedItem) {
  Fill(3);
  popup.SetListIndex(1);
  events.clear();
  popup.InsertRow(0, QStringLiteral("New"));
  EXPECT_EQ(popup.ListIndex(), 2);
  EXPECT_EQ(popup.currentIndex(), 2);
  EXPECT_EQ(popup.Text(), QStringLiteral("Item 1"));
  popup.InsertRow(99, QStringLiteral("End"));  // clamped to the end
  EXPECT_EQ(popup.RowText(4), QStringLiteral("End"));
  popup.InsertRow(-5, QStringLiteral("Start"));  // clamped to 0
  EXPECT_EQ(popup.RowText(0), QStringLiteral("Start"));
  // The rows are now Start, New, Item 0, Item 1, Item 2 and End, so the selection sits at index 3
  // and still reads "Item 1".
  EXPECT_EQ(popup.Text(), QStringLiteral("Item 1"));
  EXPECT_TRUE(events.empty());
}

// OnChange runs before SetListIndex returns, and Qt's currentIndex and the shown text already
// match the new index.
TEST_F(PopupFixture, CodeSetRaisesSynchronouslyInsideTheCall) {
  Fill(3);
  popup.SetListIndex(2);
  ASSERT_EQ(events, std::vector<int>{2});  // already raised when the call returns
  EXPECT_EQ(popup.currentIndex(), 2);
  EXPECT_EQ(popup.Text(), QStringLiteral("Item 2"));
  popup.SetListIndex(0);
  EXPECT_EQ(events, (std::vector<int>{2, 0}));
}

// An event is raised only when the index differs. Repeating 1 or -1 adds nothing, while going from
// 1 to -1 raises -1.
TEST_F(PopupFixture, SettingTheSameIndexRaisesNothing) {
  Fill(3);
  popup.SetListIndex(1);
  popup.SetListIndex(1);
  EXPECT_EQ(events, std::vector<int>{1});
  popup.SetListIndex(-1);
  popup.SetListIndex(-1);
  EXPECT_EQ(events, (std::vector<int>{1, -1}));
}

// The number of rows filled and the index passed to SetListIndex. Every instance has the index
// outside 0 to count-1.
struct OutOfRangeCase {
  int count;
  int index;
};

class PopupOutOfRange : public PopupFixture, public ::testing::WithParamInterface<OutOfRangeCase> {};

// An out-of-range index deselects; it is not ignored or clamped. An event appears only if there
// was a selection to lose. With count 3, selecting 0 and then 200 raises -1; with count 0, nothing
// is raised.
TEST_P(PopupOutOfRange, GivesMinusOneAndNeverCrashes) {
  const auto c = GetParam();
  Fill(c.count);
  if (c.count > 0) popup.SetListIndex(0);
  events.clear();
  popup.SetListIndex(c.index);
  EXPECT_EQ(popup.ListIndex(), -1);
  EXPECT_EQ(popup.currentIndex(), -1);
  EXPECT_EQ(popup.Text(), QString());
  EXPECT_EQ(popup.RowText(c.index), QString());
  if (c.count > 0)
    EXPECT_EQ(events, std::vector<int>{-1});  // the selection went away
  else
    EXPECT_TRUE(events.empty());  // it was -1 already
}

// Names are built from each case, with negative indexes written with an m because test names allow
// only letters, digits and underscores. For example, {3, -2} becomes count3_indexm2.
INSTANTIATE_TEST_SUITE_P(Indices, PopupOutOfRange,
                         ::testing::Values(OutOfRangeCase{3, 3}, OutOfRangeCase{3, 200}, OutOfRangeCase{3, -2},
                                           OutOfRangeCase{3, 255}, OutOfRangeCase{0, 0}, OutOfRangeCase{0, 7},
                                           OutOfRangeCase{1, 1}),
                         [](const auto& info) {
                           const int i = info.param.index;
                           // Appended, not prefixed: GCC 12 at -O3 warns falsely (-Wrestrict)
                           // about a literal put before a temporary string.
                           std::string name = "count";
                           name.append(std::to_string(info.param.count)).append("_index");
                           if (i < 0) name.append("m");
                           return name.append(std::to_string(i < 0 ? -i : i));
                         });

// Clearing a selected popup raises -1 once. After a refill the index stays -1 until it is set, and
// setting 0 raises again because -1 to 0 is a change.
TEST_F(PopupFixture, ClearGivesMinusOneWithTheEvent) {
  Fill(4);
  popup.SetListIndex(3);
  events.clear();
  popup.DeleteAllRows();
  EXPECT_EQ(events, std::vector<int>{-1});
  EXPECT_EQ(popup.ListIndex(), -1);
  EXPECT_EQ(popup.RowCount(), 0);
  // Selecting row 0 of a refill raises the change again.
  Fill(2);
  EXPECT_EQ(popup.ListIndex(), -1);
  popup.SetListIndex(0);
  EXPECT_EQ(events, (std::vector<int>{-1, 0}));
}

// With nothing selected, neither a clear nor a second clear of an empty popup raises anything.
TEST_F(PopupFixture, ClearWithoutSelectionRaisesNothing) {
  Fill(4);
  popup.DeleteAllRows();
  popup.DeleteAllRows();  // empty already
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(popup.ListIndex(), -1);
}

// Round 0 clears an unselected popup, so no event, and then selects 0. Rounds 1 and 2 each clear a
// selection (-1) and then select 1 or 2, giving 0, -1, 1, -1, 2.
TEST_F(PopupFixture, RefillCycleAsPagesDoIt) {
  // Clear, refill, select: the handler sees -1 and then the new index, and
  // the index is never the old one after the clear.
  for (int round = 0; round < 3; ++round) {
    popup.DeleteAllRows();
    Fill(5);
    EXPECT_EQ(popup.ListIndex(), -1);
    popup.SetListIndex(round);
  }
  EXPECT_EQ(events, (std::vector<int>{0, -1, 1, -1, 2}));
}

// Removing the selected row deselects instead of moving to a neighbour, and raises -1 exactly
// once.
TEST_F(PopupFixture, RemovingTheSelectedItemGivesMinusOne) {
  Fill(4);
  popup.SetListIndex(2);
  events.clear();
  popup.RemoveRow(2);
  EXPECT_EQ(events, std::vector<int>{-1});
  EXPECT_EQ(popup.ListIndex(), -1);
  EXPECT_EQ(popup.currentIndex(), -1);
}

// Adding a row after the selection was removed does not reselect, so no second event appears.
TEST_F(PopupFixture, RemovingTheOnlySelectedItemGivesOneEvent) {
  Fill(1);
  popup.SetListIndex(0);
  events.clear();
  popup.RemoveRow(0);
  EXPECT_EQ(events, std::vector<int>{-1});
  EXPECT_EQ(popup.ListIndex(), -1);
  popup.AddRow(QStringLiteral("again"));
  EXPECT_EQ(popup.ListIndex(), -1);
  EXPECT_EQ(events, std::vector<int>{-1});
}

// Row 2 is last, so removing it does not fall back to row 1, which is now the last row.
TEST_F(PopupFixture, RemovingTheLastSelectedItemDoesNotSelectItsNeighbour) {
  Fill(3);
  popup.SetListIndex(2);
  events.clear();
  popup.RemoveRow(2);
  EXPECT_EQ(events, std::vector<int>{-1});
  EXPECT_EQ(popup.currentIndex(), -1);
}

// Removing row 0 moves "Item 2" from index 2 to 1 with no event. With 3 rows left, indexes 3 and
// -1 are ignored, and removing row 2 below the selection keeps index 1.
TEST_F(PopupFixture, RemovingAnotherItemKeepsTheSelectedItem) {
  Fill(4);
  popup.SetListIndex(2);
  events.clear();
  popup.RemoveRow(0);
  EXPECT_EQ(popup.ListIndex(), 1);
  EXPECT_EQ(popup.Text(), QStringLiteral("Item 2"));
  popup.RemoveRow(3);  // out of range now: ignored
  popup.RemoveRow(-1);
  EXPECT_EQ(popup.RowCount(), 3);
  popup.RemoveRow(2);
  EXPECT_EQ(popup.ListIndex(), 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(PopupFixture, RemovingTheOnlyItemWithoutSelectionRaisesNothing) {
  Fill(1);
  popup.RemoveRow(0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(popup.ListIndex(), -1);
}

// SetRowText renames rows in place. Indexes 9 and -1 are ignored.
TEST_F(PopupFixture, RetitleInPlaceRaisesNothing) {
  Fill(3);
  popup.SetListIndex(1);
  events.clear();
  int textSignals = 0;
  // Counting Qt's own currentIndexChanged from here on shows that renaming the selected row does
  // not go through a selection change, even at Qt's level.
  QObject::connect(&popup, &QComboBox::currentIndexChanged, [&] { ++textSignals; });
  popup.SetRowText(1, QStringLiteral("Retitled"));
  popup.SetRowText(0, QStringLiteral("Other"));
  popup.SetRowText(9, QStringLiteral("ignored"));
  popup.SetRowText(-1, QStringLiteral("ignored"));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(textSignals, 0);
  EXPECT_EQ(popup.ListIndex(), 1);
  EXPECT_EQ(popup.Text(), QStringLiteral("Retitled"));
  EXPECT_EQ(popup.currentText(), QStringLiteral("Retitled"));  // what the closed popup shows
  EXPECT_EQ(popup.RowText(0), QStringLiteral("Other"));
  EXPECT_EQ(popup.RowCount(), 3);
}

// SetRowTexts renames rows from 0 in order, one per text, up to the row count. Three texts over
// four rows rename rows 0 to 2; five texts rename all four and drop "5".
TEST_F(PopupFixture, RetitleARunInPlaceKeepsSelectionAndCount) {
  Fill(4);
  popup.SetListIndex(2);
  events.clear();
  popup.SetRowTexts({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  EXPECT_EQ(popup.RowCount(), 4);
  EXPECT_EQ(popup.ListIndex(), 2);
  EXPECT_EQ(popup.currentText(), QStringLiteral("c"));
  EXPECT_EQ(popup.RowText(3), QStringLiteral("Item 3"));  // past the texts: kept
  // More texts than items: the extra ones add nothing.
  popup.SetRowTexts({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                     QStringLiteral("5")});
  EXPECT_EQ(popup.RowCount(), 4);
  EXPECT_EQ(popup.Text(), QStringLiteral("3"));
  EXPECT_TRUE(events.empty());
}

// A mouse pick goes through the same OnChange as code, so the fixture's synchronous check covers
// user picks too.
TEST_F(PopupFixture, UserPickRaisesTheSameHandler) {
  Fill(4);
  popup.SetListIndex(0);
  events.clear();
  UserPick(2);
  EXPECT_EQ(events, std::vector<int>{2});
  EXPECT_EQ(popup.ListIndex(), 2);
}

// Picking the already selected row still fires Qt's activated, but OnChange stays silent because
// the index did not change.
TEST_F(PopupFixture, RechoosingTheSelectedItemRaisesNothing) {
  Fill(4);
  popup.SetListIndex(1);
  events.clear();
  int activated = 0;
  QObject::connect(&popup, &QComboBox::activated, [&] { ++activated; });
  UserPick(1);
  EXPECT_EQ(activated, 1);  // Qt saw a pick ...
  EXPECT_TRUE(events.empty());  // ... that is no change
  EXPECT_EQ(popup.ListIndex(), 1);
}

// Counts the wheel turns that reach it.
struct WheelCatcher : QWidget {
  // The number of wheelEvent calls this widget received.
  int turns = 0;
  void wheelEvent(QWheelEvent* e) override {
    ++turns;
    // Accepting ends propagation here, so each turn is counted once.
    e->accept();
  }
};

// On the closed popup, each wheel turn, in either direction and of 1 or 3 notches, reaches the
// parent and leaves the selection alone. Four turns give four counts.
TEST_F(PopupFixture, WheelOverTheClosedPopupGoesToItsParent) {
  WheelCatcher parent;
  parent.resize(300, 100);
  popup.setParent(&parent);
  popup.setGeometry(10, 10, 200, 30);
  Fill(5);
  popup.SetListIndex(2);
  events.clear();
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  for (int notches : {-1, 1, -3, 3}) {
    SCOPED_TRACE(notches);
    kzptest::WheelTurn(&popup, QPoint(20, 10), notches);
    EXPECT_EQ(popup.ListIndex(), 2);
    EXPECT_EQ(popup.currentIndex(), 2);
  }
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(parent.turns, 4);
  // The parent is a local destroyed before the fixture. Unparenting keeps the parent's destructor
  // from deleting the popup, which the fixture owns.
  popup.setParent(nullptr);
}

TEST_F(PopupFixture, ScrollAreaUnderTheClosedPopupStillScrolls) {
  QScrollArea area;
  // setWidget hands content to the area. The popup is unparented at the end for the same ownership
  // reason as in the previous test.
  auto* content = new QWidget;
  content->resize(250, 2000);
  popup.setParent(content);
  popup.setGeometry(10, 10, 200, 30);
  area.setWidget(content);
  area.resize(300, 200);
  Fill(5);
  popup.SetListIndex(0);
  events.clear();
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  ASSERT_EQ(area.verticalScrollBar()->value(), 0);
  // The wheel passes through the popup, so one notch of -1 moves the area's scroll bar off 0 while
  // the selection stays 0.
  kzptest::WheelTurn(&popup, QPoint(20, 10), -1);
  EXPECT_GT(area.verticalScrollBar()->value(), 0);
  EXPECT_EQ(popup.ListIndex(), 0);
  EXPECT_TRUE(events.empty());
  popup.setParent(nullptr);
}

// With the list open, the wheel scrolls the view instead of selecting. 100 rows leave room for
// three notches to move the bar.
TEST_F(PopupFixture, OpenedListScrollsUnderTheWheelAndSelectsNothing) {
  Fill(100);
  popup.SetListIndex(0);
  events.clear();
  popup.resize(200, 30);
  popup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  popup.showPopup();
  QAbstractItemView* view = popup.view();
  ASSERT_TRUE(uitest::WaitFor([&] { return view->isVisible(); }));
  const int before = view->verticalScrollBar()->value();
  kzptest::WheelTurn(view->viewport(), QPoint(20, 20), -3);
  EXPECT_GT(view->verticalScrollBar()->value(), before);
  EXPECT_EQ(popup.ListIndex(), 0);
  EXPECT_TRUE(events.empty());
  popup.hidePopup();
}

// The handler runs while SetListIndex is still on the stack, so the nested SetListIndex on the
// other popup finishes between "begin" and "end".
TEST_F(PopupFixture, NestedChangeFromTheHandlerIsSeenInOrder) {
  // Guards rely on a handler that sets another popup running inside the call.
  Popup other;
  other.AddRows({QStringLiteral("x"), QStringLiteral("y")});
  std::vector<QString> order;
  other.OnChange = [&](int i) { order.push_back(QStringLiteral("other %1").arg(i)); };
  Fill(2);
  popup.OnChange = [&](int i) {
    order.push_back(QStringLiteral("begin %1").arg(i));
    other.SetListIndex(i);
    order.push_back(QStringLiteral("end %1").arg(i));
  };
  popup.SetListIndex(1);
  EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("begin 1"), QStringLiteral("other 1"), QStringLiteral("end 1")}));
}

// DeleteAllRows inside the handler raises -1 recursively. That call does not clear again, so there
// are two calls in all.
TEST_F(PopupFixture, HandlerThatClearsThePopupDoesNotLoop) {
  Fill(3);
  int calls = 0;
  popup.OnChange = [&](int i) {
    ++calls;
    if (i == 2) popup.DeleteAllRows();
  };
  popup.SetListIndex(2);
  EXPECT_EQ(calls, 2);  // 2, then -1 from inside
  EXPECT_EQ(popup.ListIndex(), -1);
}

TEST_F(PopupFixture, FontIsMonospaceConsolasOrFallback) {
  // QFontInfo reports the face actually resolved, so this checks fixed pitch even when the
  // requested family is absent.
  const QFontInfo info(popup.font());
  EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
  EXPECT_EQ(popup.font().pixelSize(), 14);
}

}  // namespace
