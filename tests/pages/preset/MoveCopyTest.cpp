// Moving presets by dragging rows of the preset list, and copying all or
// part of the shown preset through the copy dialog.
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <cstring>
#include <memory>

#include "PresetFixture.h"
#include "device/Ctn_Trn.h"
#include "pages/songs/Ctn_Ss.h"
#include "ui/BevelButton.h"
#include "ui/TitleField.h"

namespace kzp::test {
namespace {

// ---- Row moves --------------------------------------------------------------------

struct Step {
  // Each kind becomes the matching Qt drag event sent to the list's viewport; a leave event
  // carries no position, so Send ignores the row for Leave.
  enum Kind { Enter, Move, Leave, Drop } kind;
  int row;  // the row under the pointer
};

// Replaces ListBox::DragExecutor so that a drag the list starts plays `script` synchronously, then
// the `after` hook, and reports `result` as the drag's outcome; the base fixture's TearDown clears
// the executor again.
class MoveTest : public PresetPageTest {
 protected:
  void SetUp() override {
    PresetPageTest::SetUp();
    // Every row tells where it came from, reserved tail included.
    for (int r = 0; r < PresetRows; ++r) {
      // Gives each row a distinct tempo, 40 + r % 170: row 5 holds 45, which the upward drag
      // checks after moving that record to row 2.
      DataPst[r][PstOfs::Bpm] = static_cast<Byte>(40 + r % 170);
      // Bytes 100 and 101 hold the row's own index, low byte first: row 870 stores 102 and 3, and
      // Origin reads back 102 + 256 * 3 = 870.
      DataPst[r][100] = static_cast<Byte>(r & 0xFF);
      DataPst[r][101] = static_cast<Byte>(r >> 8);
    }
    // Two song slots refer to presets, so the downward drag can check that moving rows leaves the
    // song bytes as they were.
    SetSongSlotPreset(DataSng[0], 0, 3);
    SetSongSlotPreset(DataSng[0], 1, 870 - 1);
    // Runs when the list starts its drag. Every step uses the drag's own mime data, the data the
    // list checks before accepting, and `after` runs before the drag has ended.
    ListBox::DragExecutor = [this](QDrag& drag, ListBox& list) {
      for (const Step& s : script) Send(list, drag.mimeData(), s);
      if (after) after(drag, list);
      return result;
    };
  }

  // After a move, Origin(r) names the row whose record now sits at r.
  static int Origin(int r) { return DataPst[r][100] + 256 * DataPst[r][101]; }

  static QPoint At(ListBox& l, int row) { return l.CellRect(row, 0).center(); }
  // Returns whether the viewport accepted the event; a leave event has nothing to accept, so it
  // counts as accepted.
  static bool Send(ListBox& l, const QMimeData* data, const Step& s) {
    QWidget* vp = l.viewport();
    switch (s.kind) {
      case Step::Enter: {
        QDragEnterEvent e(At(l, s.row), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
        return e.isAccepted();
      }
      case Step::Move: {
        QDragMoveEvent e(At(l, s.row), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
        return e.isAccepted();
      }
      case Step::Leave: {
        QDragLeaveEvent e;
        QApplication::sendEvent(vp, &e);
        return true;
      }
      case Step::Drop: {
        QDropEvent e(QPointF(At(l, s.row)), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
        return e.isAccepted();
      }
    }
    // Reached only for a kind outside the four cases.
    return false;
  }

  // Presses on a row of the preset list and drags it; the executor plays
  // the script.
  void DragFrom(int row) {
    ListBox& l = *P.Lbx_PstPst();
    const QPoint p = At(l, row);
    // The sequence is a press, a move past the platform's drag distance with the button still
    // held, then a release. The move is what makes the list start its drag and call the executor,
    // and the extra 3 pixels keep it clearly beyond the threshold.
    QTest::mousePress(l.viewport(), Qt::LeftButton, {}, p);
    const QPoint to = p + QPoint(0, QApplication::startDragDistance() + 3);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(l.viewport()->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l.viewport(), &move);
    QTest::mouseRelease(l.viewport(), Qt::LeftButton, {}, to);
  }

  // Checks the state every finished drag must leave: drag flag and display guard cleared, and the
  // shown row selected. A row other than the shown one (row 1 when row 0 is shown) must be back to
  // black, not drag grey.
  void ExpectAtRest(int shown) {
    EXPECT_EQ(P.DragPstIng, 0);
    EXPECT_EQ(P.PstDisplaying, 0);
    EXPECT_EQ(P.RowPst, shown);
    EXPECT_EQ(P.Lbx_PstPst()->ListIndex(), shown);
    EXPECT_EQ(P.Lbx_PstPst()->OnCellBackground(shown == 0 ? 1 : 0, 0), Rgb(0x000000));
  }

  std::vector<Step> script;
  // What the executor reports; Qt::IgnoreAction stands for a cancelled drag, as by Escape.
  Qt::DropAction result = Qt::MoveAction;
  // Optional hook that runs after the script while the drag is still in progress.
  std::function<void(QDrag&, ListBox&)> after;
};

TEST_F(MoveTest, DraggingDownTheListShiftsTheRowsBetweenUp) {
  // Snapshot taken before the drag, for the byte-for-byte check of the song table.
  const auto songs = std::make_unique<MemoryImage>(Image);
  script = {{Step::Enter, 2}, {Step::Move, 3}, {Step::Move, 5}, {Step::Drop, 5}};
  DragFrom(2);
  // Row 2 lands at 5, and rows 3 to 5 each shift up by one; rows 6 and 7 keep their place.
  const int expect[] = {0, 1, 3, 4, 5, 2, 6, 7};
  for (int r = 0; r < 8; ++r) EXPECT_EQ(Origin(r), expect[r]) << r;
  EXPECT_EQ(Origin(870), 870);
  // The title travels with the record: row 5 now holds the third preset's title.
  EXPECT_EQ(TtlPst[5], "Preset.003");
  EXPECT_EQ(P.Lbx_PstPst()->Cell(2, 1), Q("Preset.004"));
  EXPECT_EQ(P.Txf_PstPstTtl()->text(), Q("Preset.003"));
  EXPECT_EQ(std::memcmp(DataSng, songs->DataSng, sizeof DataSng), 0);  // songs keep their numbers
  // The song page names what now sits at the numbers its slots hold.
  EXPECT_EQ(main->Ctn_Ss1()->Lbx_SsAvPst()->Cell(3, 1), Q("Preset.005"));
  ExpectAtRest(5);
}

TEST_F(MoveTest, DraggingUpTheListShiftsTheRowsBetweenDown) {
  script = {{Step::Enter, 5}, {Step::Move, 4}, {Step::Move, 2}, {Step::Drop, 2}};
  DragFrom(5);
  // Row 5 lands at 2, and rows 2 to 4 each shift down by one.
  const int expect[] = {0, 1, 5, 2, 3, 4, 6};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(Origin(r), expect[r]) << r;
  EXPECT_EQ(DataPst[2][PstOfs::Bpm], 45);  // the whole record moved with it
  ExpectAtRest(2);
}

TEST_F(MoveTest, UnselectedRowsAreGreyOnlyWhileTheDragRuns) {
  QColor during;
  after = [&](QDrag&, ListBox& l) {
    // Captured inside the drag, since the grey must be gone once the drag ends.
    during = l.OnCellBackground(9, 0);
    // Row 3, under the pointer, is shown selected in green while the other rows turn grey.
    EXPECT_EQ(l.OnCellBackground(3, 0), Rgb(0x008000));
    Send(l, nullptr, {Step::Drop, 3});  // refused: not this list's data
  };
  script = {{Step::Enter, 1}, {Step::Move, 3}};
  // The drag reports no drop, so the list must restore its colours without moving anything.
  result = Qt::IgnoreAction;
  DragFrom(1);
  EXPECT_EQ(during, Rgb(0x4F4F4F));
  EXPECT_EQ(P.Lbx_PstPst()->OnCellBackground(9, 0), Rgb(0x000000));
}

TEST_F(MoveTest, TheGlobalPresetMovesLikeAnyRow) {
  // Calls the list's drag handlers directly, in the order a drag drives them, with the last row as
  // source and row 0 as target.
  P.Lbx_PstPst_DragRow(870);
  P.Lbx_PstPst_DragEnter();
  P.Lbx_PstPst_DragReorderRows(0);
  P.Lbx_PstPst_DropObjectOnRow(0);
  EXPECT_EQ(Origin(0), 870);
  EXPECT_EQ(Origin(1), 0);
  // Rows 0 to 869 each shift down by one, so the global row now holds the record from row 869.
  EXPECT_EQ(Origin(870), 869);
  // The number column of the last row keeps its global label, while its title column shows the
  // title that moved in.
  EXPECT_EQ(P.Lbx_PstPst()->Cell(870, 0), Q(" P.GLB"));
  EXPECT_EQ(P.Lbx_PstPst()->Cell(870, 1), Q("Preset.870"));
  ExpectAtRest(0);
}

// Drags that end without a drop on another row move nothing, release the
// guard and show the shown preset selected again.
struct NoMove {
  const char* name;
  std::vector<Step> script;
  Qt::DropAction result;
};

void PrintTo(const NoMove& c, std::ostream* os) { *os << c.name; }

class NoMoveTest : public MoveTest, public ::testing::WithParamInterface<NoMove> {};

TEST_P(NoMoveTest, NothingMovesAndThePageIsAtRest) {
  script = GetParam().script;
  result = GetParam().result;
  const auto before = std::make_unique<MemoryImage>(Image);
  // Shows row 4 first, so the drag's source is also the shown row.
  ClickRow(P.Lbx_PstPst(), 4);
  // A marker text: any redisplay of preset 4 would replace it.
  P.Txf_PstPstTtl()->SetText(Q("untouched"));
  DragFrom(4);
  EXPECT_TRUE(Image == *before);
  ExpectAtRest(4);
  // Only drops are required to skip the redisplay; escapes and leaves may show the preset again.
  if (!GetParam().script.empty() && GetParam().script.back().kind == Step::Drop) {
    EXPECT_EQ(P.Txf_PstPstTtl()->text(), Q("untouched"));  // nothing was rebuilt
  }
}

// The cases are a drop back on the dragged row, a cancelled drag, a drag that left the list and
// was dropped elsewhere, and a drag that never entered the list. The generator names each case
// after its `name` field.
INSTANTIATE_TEST_SUITE_P(
    Ends, NoMoveTest,
    ::testing::Values(NoMove{"DropOnItsOwnRow", {{Step::Enter, 4}, {Step::Move, 7}, {Step::Move, 4}, {Step::Drop, 4}}, Qt::MoveAction},
                      NoMove{"Escape", {{Step::Enter, 4}, {Step::Move, 8}}, Qt::IgnoreAction},
                      NoMove{"LeftTheListAndDroppedElsewhere", {{Step::Enter, 4}, {Step::Move, 6}, {Step::Leave, 0}}, Qt::MoveAction},
                      NoMove{"NeverEntered", {}, Qt::IgnoreAction}),
    [](const ::testing::TestParamInfo<NoMove>& i) { return std::string(i.param.name); });

// A drag that left the list and came back shows the presets it passes: the
// guard stays released, so each proposal is a choice the page follows.
struct ComeBack {
  const char* name;
  bool drop;  // dropped on row 6; else Escape over it
};

void PrintTo(const ComeBack& c, std::ostream* os) { *os << c.name; }

class ComeBackTest : public MoveTest, public ::testing::WithParamInterface<ComeBack> {};

TEST_P(ComeBackTest, ProposalsShowTheirPresetUntilTheDragEnds) {
  // -1 marks a value the hook never recorded.
  std::int64_t shownFirstPass = -1, shownBack = -1, guardBack = -1, flagBack = -1;
  QString titleFirstPass, titleBack;
  ClickRow(P.Lbx_PstPst(), 1);
  // Choosing MIDI row 3 lets the escape case check that this row comes back, not slot one.
  ClickRow(P.Lbx_PstMidi(), 3);
  script = {{Step::Enter, 1}, {Step::Move, 2}};
  after = [&](QDrag& drag, ListBox& l) {
    shownFirstPass = P.RowPst;
    titleFirstPass = P.Txf_PstPstTtl()->text();
    // The drag leaves and re-enters the list within the same drag: on this second visit the page
    // must show the row under the pointer, unlike on the first pass.
    Send(l, drag.mimeData(), {Step::Leave, 0});
    Send(l, drag.mimeData(), {Step::Enter, 6});
    Send(l, drag.mimeData(), {Step::Move, 6});
    shownBack = P.RowPst;
    titleBack = P.Txf_PstPstTtl()->text();
    guardBack = P.PstDisplaying;
    flagBack = P.DragPstIng;
    // Only the drop case ends with a drop on row 6; the escape case just returns IgnoreAction.
    if (GetParam().drop) Send(l, drag.mimeData(), {Step::Drop, 6});
  };
  result = GetParam().drop ? Qt::MoveAction : Qt::IgnoreAction;
  const auto before = std::make_unique<MemoryImage>(Image);
  DragFrom(1);
  EXPECT_EQ(shownFirstPass, 1);  // the first pass only moves the highlight
  EXPECT_EQ(titleFirstPass, Q("Preset.002"));
  EXPECT_EQ(shownBack, 6);
  EXPECT_EQ(titleBack, Q("Preset.007"));
  EXPECT_EQ(guardBack, 0);
  EXPECT_EQ(flagBack, 1);
  if (GetParam().drop) {
    // Row 1 moved to row 6, and row 2 shifted up into row 1.
    EXPECT_EQ(Origin(6), 1);
    EXPECT_EQ(Origin(1), 2);
    EXPECT_EQ(P.Txf_PstPstTtl()->text(), Q("Preset.002"));
    ExpectAtRest(6);
  } else {
    // Nothing moved, and the preset of the drag's start is shown again, on
    // the MIDI row it was edited on.
    EXPECT_TRUE(Image == *before);
    EXPECT_EQ(P.Txf_PstPstTtl()->text(), Q("Preset.002"));
    EXPECT_EQ(P.RowMidi, 3);
    EXPECT_EQ(P.Lbx_PstMidi()->ListIndex(), 3);
    ExpectAtRest(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, ComeBackTest,
                         ::testing::Values(ComeBack{"Dropped", true}, ComeBack{"Escape", false}),
                         [](const ::testing::TestParamInfo<ComeBack>& i) { return std::string(i.param.name); });

// While a row is dragged a white line marks where it would land; a drag that
// rests at the list's bottom scrolls the list on its own, proposing the rows
// that come under the pointer, and a drop there moves the preset that far.
TEST_F(MoveTest, TheIndicatorShowsTheLandingAndARestingDragScrollsTheList) {
  int indicator = -1, lineWhite = 0, proposedAfterScroll = -1;
  std::int64_t shownWhileScrolling = -1;
  ListBox& list = *P.Lbx_PstPst();
  const int width = list.viewport()->width();
  // Everything in this hook is measured while the drag is still running.
  after = [&](QDrag& drag, ListBox& l) {
    indicator = l.DropIndicatorRow();
    const QImage img = l.grab().toImage();
    // The point one pixel below row 4's cell, mapped from viewport to list coordinates because
    // grab() renders the whole list widget.
    const QPoint o = l.viewport()->mapTo(&l, QPoint(0, l.CellRect(4, 0).bottom() + 1));
    // Counts the white pixels along that line across the viewport's width.
    for (int x = 0; x < width; ++x) lineWhite += QColor(img.pixel(o.x() + x, o.y())) == Rgb(0xFFFFFF);
    // Rest at the bottom edge: no more move events, only time passes.
    const QPoint edge(width / 2, l.viewport()->height() - 2);
    QDragMoveEvent e(edge, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l.viewport(), &e);
    // Lets the list's auto-scroll run for 300 ms while the pointer stays still.
    QTest::qWait(300);
    proposedAfterScroll = static_cast<int>(P.DropPstRow);
    shownWhileScrolling = P.RowPst;
    // The proposed row is whatever row now lies under the resting pointer, and the selection and
    // the indicator follow it.
    EXPECT_EQ(l.rowAt(edge.y()), proposedAfterScroll);
    EXPECT_EQ(l.ListIndex(), proposedAfterScroll);
    EXPECT_EQ(l.DropIndicatorRow(), proposedAfterScroll);
    // The drop lands at the same resting point.
    QDropEvent d(QPointF(edge), Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l.viewport(), &d);
  };
  script = {{Step::Enter, 2}, {Step::Move, 4}};
  DragFrom(2);
  EXPECT_EQ(indicator, 4);
  EXPECT_EQ(lineWhite, width);  // under row 4: moving down, the row lands after it
  EXPECT_GT(proposedAfterScroll, 15);  // past the rows first in view
  EXPECT_EQ(shownWhileScrolling, 2);   // the guard held: nothing was chosen on the way
  // Row 2 moved down to the proposed row, and row 3 shifted up into row 2.
  EXPECT_EQ(Origin(proposedAfterScroll), 2);
  EXPECT_EQ(Origin(2), 3);
  // Ending the drag stops auto-scroll and removes the indicator.
  EXPECT_FALSE(list.IsAutoScrolling());
  EXPECT_EQ(list.DropIndicatorRow(), -1);
  ExpectAtRest(proposedAfterScroll);
}

TEST_F(MoveTest, ADropBeforeAnyProposalLandsOnTheDraggedRow) {
  script = {{Step::Enter, 2}, {Step::Move, 5}, {Step::Drop, 5}};
  DragFrom(2);  // leaves DropPstRow at 5
  const auto before = std::make_unique<MemoryImage>(Image);
  // No DragReorderRows call comes between this drag start and the drop, so the stale DropPstRow of
  // 5 must not be used. The drop counts as landing on row 8 itself: the image stays as it was and
  // row 5 stays shown.
  P.Lbx_PstPst_DragRow(8);
  P.Lbx_PstPst_DropObjectOnRow(0);
  EXPECT_TRUE(Image == *before);
  ExpectAtRest(5);
}

TEST_F(MoveTest, AnotherListsDragIsRefused) {
  // A second list produces drag data that belongs to a different list.
  ListBox other;
  other.SetDragReorderRows(true);
  other.AddRow({Q("x")});
  std::unique_ptr<QMimeData> foreign(other.CreateDragData(0));
  const auto before = std::make_unique<MemoryImage>(Image);
  // Both the enter and the drop are refused, and the page stays at rest on row 0.
  EXPECT_FALSE(Send(*P.Lbx_PstPst(), foreign.get(), {Step::Enter, 3}));
  EXPECT_FALSE(Send(*P.Lbx_PstPst(), foreign.get(), {Step::Drop, 3}));
  EXPECT_TRUE(Image == *before);
  ExpectAtRest(0);
}

// ---- Copy -------------------------------------------------------------------------

class CopyPageTest : public PresetPageTest {
 protected:
  void SetUp() override {
    PresetPageTest::SetUp();
    // Row 4, the source, gets the pattern b + 100, so its byte 120 holds 220.
    for (int b = 0; b < 128; ++b) DataPst[4][b] = static_cast<Byte>(b + 100);
    // Stores the source's title text after the byte fill.
    TitleStore(PstTtlPtr(4), "Source");
    // Puts a marker in each row's reserved tail, r % 200, which the all-presets copy must leave
    // alone.
    for (int r = 0; r < PresetRows; ++r) DataPst[r][120] = static_cast<Byte>(r % 200);
    ReadTtl();
    // The copy source is the shown preset, so row 4 is shown.
    ClickRow(P.Lbx_PstPst(), 4);
    // Status text and connect counter start at known values, so the copy's effect on each can be
    // checked.
    main->Lbl_Status()->setText(Q("Connected"));
    main->Ctn_Trn1()->ConnectDeviceOld = 2;
  }
  // COPY with part caption `part` (0..3) and target row `target`.
  static std::function<void(WindowCopy&)> Pick(int part, int target) {
    return [=](WindowCopy& w) {
      // Captions in dialog order; the part cases use 0 for All, 1 for IA, 2 for MIDI and 3 for
      // Title.
      QLabel* captions[] = {w.Label1(), w.Label2(), w.Label3(), w.Label4()};
      QTest::mouseClick(captions[part], Qt::LeftButton);
      w.Lbx_Copy()->SetListIndex(target);
      QTest::mouseClick(w.Btn_Copy(), Qt::LeftButton);
    };
  }
};

struct PartCase {
  const char* name;
  // `area` picks the caption. `first` and `last` bound, inclusively, the bytes the part covers.
  // `titles` says whether the title text follows.
  int area, first, last;
  bool titles;
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class CopyPartTest : public CopyPageTest, public ::testing::WithParamInterface<PartCase> {};

TEST_P(CopyPartTest, CopiesItsBytesOntoTheTargetAndTitlesOnlyForAllAndTitle) {
  const PartCase c = GetParam();
  const auto before = std::make_unique<MemoryImage>(Image);
  // Runs without the tick, so the timer's set-up can be checked before any copying happens.
  CopyTo(Pick(c.area, 9), false);
  EXPECT_EQ(P.Tmr_CopyPst()->GetMode(), Timer::Mode::Multiple);
  EXPECT_EQ(P.Tmr_CopyPst()->Period(), 50);
  EXPECT_TRUE(Image == *before);  // nothing is copied before the timer's tick
  // One tick does the whole copy and stops the timer.
  P.Tmr_CopyPst()->Tick();
  EXPECT_FALSE(P.Tmr_CopyPst()->IsRunning());
  for (int b = 0; b < 128; ++b) {
    // Inside the part the target takes the source's byte; outside it, the target keeps its own.
    const bool copied = b >= c.first && b <= c.last;
    EXPECT_EQ(DataPst[9][b], copied ? DataPst[4][b] : before->DataPst[9][b]) << "byte " << b;
  }
  for (int r = 0; r < PresetRows; ++r)
    if (r != 9) {
      ASSERT_EQ(std::memcmp(DataPst[r], before->DataPst[r], 128), 0) << r;
    }
  // Only the All and Title parts carry the title; the others leave row 9's own title, Preset.010.
  const QString expectTitle = c.titles ? Q("Source") : Q("Preset.010");
  EXPECT_EQ(P.Lbx_PstPst()->Cell(9, 1), expectTitle);
  EXPECT_EQ(QString::fromLatin1(TtlPst[9]), expectTitle);
  EXPECT_EQ(main->Ctn_Ss1()->Lbx_SsAvPst()->Cell(9, 1), expectTitle);
  EXPECT_EQ(main->Lbl_Status()->text(), Q("Copy completed"));
  // The copy raises the connect counter from 2 to 3.
  EXPECT_EQ(main->Ctn_Trn1()->ConnectDeviceOld, 3);
  EXPECT_EQ(P.RowPst, 4);  // the page still shows the source
}

// Byte ranges per part: All 0..93, IA 0..15, MIDI 16..77, Title 78..93.
INSTANTIATE_TEST_SUITE_P(Parts, CopyPartTest,
                         ::testing::Values(PartCase{"All", 0, 0, 93, true}, PartCase{"IA", 1, 0, 15, false},
                                           PartCase{"MIDI", 2, 16, 77, false}, PartCase{"Title", 3, 78, 93, true}),
                         [](const ::testing::TestParamInfo<PartCase>& i) { return std::string(i.param.name); });

TEST_F(CopyPageTest, AllPresetsTakeThePartTheGlobalPresetAndTheSourceIncluded) {
  Byte source[128];
  std::memcpy(source, DataPst[4], 128);
  // Target 871, one past the last preset row, picks every preset, the global one and the source
  // included.
  CopyTo(Pick(0, 871));
  for (int r = 0; r < PresetRows; ++r) {
    ASSERT_EQ(std::memcmp(DataPst[r], source, 94), 0) << r;
    // Bytes from 94 on are not copied: row 4 keeps its own 220 at byte 120, and every other row
    // keeps its marker r % 200.
    ASSERT_EQ(DataPst[r][120], r == 4 ? source[120] : r % 200) << r;  // the reserved tail stays
    ASSERT_EQ(P.Lbx_PstPst()->Cell(r, 1), Q("Source")) << r;
  }
  // The song page's list follows for every row; the last numbered preset is checked here.
  EXPECT_EQ(main->Ctn_Ss1()->Lbx_SsAvPst()->Cell(869, 1), Q("Source"));
}

TEST_F(CopyPageTest, TitleOntoTheGlobalPreset) {
  CopyTo(Pick(3, 870));
  // The Title part covers bytes 78 to 93, 16 bytes.
  EXPECT_EQ(std::memcmp(&DataPst[870][78], &DataPst[4][78], 16), 0);
  EXPECT_EQ(TtlPst[870], "Source");
  EXPECT_EQ(P.Lbx_PstPst()->Cell(870, 1), Q("Source"));
  EXPECT_EQ(P.Lbx_PstPst()->Cell(870, 0), Q(" P.GLB"));
}

TEST_F(CopyPageTest, TheSourceIsTheShownPresetWhateverTheListShows) {
  // With the guard set, the list moves to row 7 without showing it, so the shown preset stays 4
  // and the copy must take row 4 as its source.
  P.PstDisplaying = 1;
  P.Lbx_PstPst()->SetListIndex(7);
  P.PstDisplaying = 0;
  CopyTo(Pick(1, 20));
  EXPECT_EQ(std::memcmp(DataPst[20], DataPst[4], 16), 0);
}

TEST_F(CopyPageTest, ADialogClosedWithoutCopyIsACancelAndCopiesNothing) {
  // Three ways to close the dialog without COPY: closing the window, pressing Escape and clicking
  // the Cancel button.
  const std::function<void(WindowCopy&)> closes[] = {
      [](WindowCopy& w) { w.close(); },
      [](WindowCopy& w) { QTest::keyClick(&w, Qt::Key_Escape); },
      [](WindowCopy& w) { QTest::mouseClick(w.Btn_Cancel(), Qt::LeftButton); },
  };
  const auto before = std::make_unique<MemoryImage>(Image);
  for (const auto& close : closes) {
    CopyTo(
        [&](WindowCopy& w) {
          w.Lbx_Copy()->SetListIndex(12);
          close(w);
        },
        false);
    // Each close leaves CopyDone at 1; the following tick clears it and stops the timer without
    // copying anything.
    EXPECT_EQ(CopyDone, 1);
    P.Tmr_CopyPst()->Tick();
    EXPECT_EQ(CopyDone, 0);
    EXPECT_FALSE(P.Tmr_CopyPst()->IsRunning());
  }
  EXPECT_TRUE(Image == *before);
  // No completion status appears.
  EXPECT_EQ(main->Lbl_Status()->text(), Q("Connected"));
}

}  // namespace
}  // namespace kzp::test
