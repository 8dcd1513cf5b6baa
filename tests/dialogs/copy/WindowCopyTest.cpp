// The copy dialog and the copy request: what the dialog lists and answers
// for each kind, every way it closes, the opener and the poll timer, and the
// bytes and titles each kind of copy writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>

#include "dialogs/copy/WindowCopy.h"
#include "model/Defaults.h"
#include "model/Module1.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "ui/BevelButton.h"
#include "ui/ListBox.h"
#include "ui/RoundRect.h"
#include "ui/Timer.h"

namespace {

// A snapshot of the four request globals, so one test can read them together.
struct Request {
  std::int64_t what, area, add, done;
};
Request Now() { return {CopyWhat, CopyArea, CopyAdd, CopyDone}; }

// SetUp loads default tables and titles and zeroes the request. TearDown also clears the static
// Driver, which would otherwise play the next dialog shown, and empties the memory image.
class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataDefault();
    ReadTtl();
    CopyWhat = CopyArea = CopyAdd = CopyDone = 0;
  }
  void TearDown() override {
    WindowCopy::Driver = nullptr;
    Image = MemoryImage{};
    CopyWhat = CopyArea = CopyAdd = CopyDone = 0;
  }
  // A dialog opened for kind `what` and played by `user`, as an opener does.
  void Open(std::int64_t what, const std::function<void(WindowCopy&)>& user) {
    CopyWhat = what;
    // Done and area start at 0, as the opener test below checks through seenDone and seenArea.
    CopyDone = 0;
    CopyArea = 0;
    // Driver is static: it plays every dialog shown until it is replaced or cleared.
    WindowCopy::Driver = user;
    WindowCopy::ShowModal();
  }
};

// ---- What the dialog shows ------------------------------------------------

struct KindCase {
  std::int64_t what;
  const char* title;
  int rows;
  const char* first;
  const char* last;
  bool parts;
};

// Names each case by its title in gtest failure output.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.title; }

class DialogKindTest : public CopyTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(DialogKindTest, ListsTheTargetsOfItsKindWithRowZeroSelected) {
  const KindCase k = GetParam();
  CopyArea = 3;  // left over from an earlier request
  CopyWhat = k.what;
  WindowCopy w;
  EXPECT_EQ(w.windowTitle(), QString::fromLatin1(k.title));
  EXPECT_EQ(w.Lbx_Copy()->RowCount(), k.rows);
  EXPECT_EQ(w.Lbx_Copy()->Cell(0, 0), QString::fromLatin1(k.first));
  EXPECT_EQ(w.Lbx_Copy()->Cell(k.rows - 1, 0), QString::fromLatin1(k.last));
  EXPECT_EQ(w.Lbx_Copy()->ListIndex(), 0);
  EXPECT_TRUE(w.Lbx_Copy()->RequiresSelection());
  EXPECT_EQ(CopyDone, 0);
  // The part choice is shown only for presets.
  EXPECT_EQ(w.Rr_PstOnly()->isHidden(), !k.parts);
  if (k.parts) {
    EXPECT_EQ(CopyArea, 0);
    EXPECT_TRUE(w.Rb_All()->isChecked());
  } else {
    EXPECT_EQ(CopyArea, 3);  // only the preset dialog sets the part
  }
  EXPECT_EQ(w.size(), QSize(350, 240));
  // Equal minimum and maximum sizes keep the dialog from being resized.
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
}

// Test names drop the 8 characters "Copy to ", so "Copy to Setlist" becomes Setlist.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DialogKindTest,
    ::testing::Values(KindCase{0, "Copy to Preset", 872, "  Preset.001", "  All Preset", true},
                      KindCase{1, "Copy to Song", 870, "  Song.001", "  Song.870", false},
                      KindCase{2, "Copy to Setlist", 64, "  Setlist.01", "  Setlist.64", false},
                      KindCase{3, "Copy to Switch", 72, "  PG.1 - SW.1", "  PG.8 - SW.9", false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.title).substr(8); });

TEST_F(CopyTest, PresetRowsEndWithTheGlobalPresetAndEveryPreset) {
  const auto rows = WindowCopy::TargetRows(CopyKind::Preset);
  // 870 presets, then the global preset, then "All Preset": 872 rows.
  ASSERT_EQ(rows.size(), 872u);
  EXPECT_EQ(rows[869], QStringLiteral("  Preset.870"));
  EXPECT_EQ(rows[870], QStringLiteral("  Preset.GLB"));
  EXPECT_EQ(rows[871], QStringLiteral("  All Preset"));
  // Switch rows run nine per page: row 40 = 4 x 9 + 4 is page 5, switch 5, and 72 rows make 8
  // pages.
  EXPECT_EQ(WindowCopy::TargetRows(CopyKind::Switch)[40], QStringLiteral("  PG.5 - SW.5"));
}

TEST_F(CopyTest, RowsArePaintedGreenWhenSelectedAndBlackOtherwise) {
  CopyWhat = CopyKind::Song;
  WindowCopy w;
  ListBox& l = *w.Lbx_Copy();
  l.SetListIndex(4);
  // The selected row is green with black text; the others are black with white text.
  EXPECT_EQ(l.OnCellBackground(4, 0), QColor(0x00, 0x80, 0x00));
  EXPECT_EQ(l.OnCellTextColor(4, 0), QColor(Qt::black));
  EXPECT_EQ(l.OnCellBackground(3, 0), QColor(Qt::black));
  EXPECT_EQ(l.OnCellTextColor(3, 0), QColor(Qt::white));
}

// ---- How it answers ---------------------------------------------------------

TEST_F(CopyTest, CopyRecordsTheSelectedRowAndThePartChosenByLabelOrRadio) {
  Open(CopyKind::Preset, [](WindowCopy& w) {
    QTest::mouseClick(w.Label3(), Qt::LeftButton);  // "MIDI" by its caption
    EXPECT_TRUE(w.Rb_Midi()->isChecked());
    // The captions and radios map MIDI to part 2, IA to 1, Rb_Ttl to 3 and All to 0.
    EXPECT_EQ(CopyArea, 2);
    QTest::mouseClick(w.Rb_Aud(), Qt::LeftButton);  // "IA" by its radio button
    EXPECT_EQ(CopyArea, 1);
    QTest::mouseClick(w.Label4(), Qt::RightButton);  // any button on a caption
    EXPECT_TRUE(w.Rb_Ttl()->isChecked());
    // Row 870 is Preset.GLB.
    w.Lbx_Copy()->SetListIndex(870);
    QTest::mouseClick(w.Btn_Copy(), Qt::LeftButton);
  });
  const Request r = Now();
  // CopyDone 2 records a Copy; a cancel records 1.
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(r.add, 870);
  EXPECT_EQ(r.area, 3);
}

TEST_F(CopyTest, CopyWithoutTouchingTheListTargetsRowZero) {
  // A stale target is replaced by row 0.
  CopyAdd = 55;
  Open(CopyKind::Setlist, [](WindowCopy& w) { QTest::mouseClick(w.Btn_Copy(), Qt::LeftButton); });
  EXPECT_EQ(CopyDone, 2);
  EXPECT_EQ(CopyAdd, 0);
}

TEST_F(CopyTest, EveryOtherWayOfClosingIsACancelThatKeepsTheLastTarget) {
  struct Way {
    const char* name;
    std::function<void(WindowCopy&)> close;
  };
  const Way ways[] = {
      {"CANCEL", [](WindowCopy& w) { QTest::mouseClick(w.Btn_Cancel(), Qt::LeftButton); }},
      {"close box", [](WindowCopy& w) { w.close(); }},
      {"Escape", [](WindowCopy& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"left open", [](WindowCopy&) {}},
  };
  // Even a driver that leaves the dialog open ends up as a cancel.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    CopyAdd = 17;
    Open(CopyKind::Song, [&](WindowCopy& w) {
      w.Lbx_Copy()->SetListIndex(5);
      way.close(w);
    });
    EXPECT_EQ(CopyDone, 1);
    // A cancel keeps the earlier CopyAdd even though row 5 was picked.
    EXPECT_EQ(CopyAdd, 17);
  }
}

TEST_F(CopyTest, ANewDialogStartsWithAllWhateverWasChosenBefore) {
  Open(CopyKind::Preset, [](WindowCopy& w) {
    // A part picked by its caption, then a cancel; the next dialog still starts at All and row 0.
    QTest::mouseClick(w.Label2(), Qt::LeftButton);
    QTest::mouseClick(w.Btn_Cancel(), Qt::LeftButton);
  });
  Open(CopyKind::Preset, [](WindowCopy& w) {
    EXPECT_TRUE(w.Rb_All()->isChecked());
    EXPECT_EQ(w.Lbx_Copy()->ListIndex(), 0);
    QTest::mouseClick(w.Btn_Copy(), Qt::LeftButton);
  });
  EXPECT_EQ(CopyArea, 0);
  EXPECT_EQ(CopyDone, 2);
}

// ---- Opener and poll timer ---------------------------------------------------

TEST_F(CopyTest, OpenerShowsTheDialogThenArmsThePollTimer) {
  // Starts off, so the test can see the opener turn it on.
  Timer timer(nullptr, 1000, Timer::Mode::Off);
  // Set so the test can see the opener clear it.
  CopyArea = 2;
  std::int64_t seenWhat = -1, seenDone = -1, seenArea = -1;
  bool timerOffWhileOpen = false;
  WindowCopy::Driver = [&](WindowCopy& w) {
    seenWhat = CopyWhat;
    seenDone = CopyDone;
    seenArea = CopyArea;
    timerOffWhileOpen = !timer.IsRunning();
    QTest::mouseClick(w.Btn_Copy(), Qt::LeftButton);
  };
  // Only the "Copy To" text opens the dialog; any other text returns false and leaves the timer
  // alone.
  EXPECT_FALSE(CopyToAction(QStringLiteral("Copy"), CopyKind::Switch, timer));
  EXPECT_EQ(seenWhat, -1);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_TRUE(CopyToAction(QStringLiteral("Copy To"), CopyKind::Switch, timer));
  EXPECT_EQ(seenWhat, 3);
  EXPECT_EQ(seenDone, 0);
  EXPECT_EQ(seenArea, 0);
  // The timer is off while the dialog is open, then runs repeatedly every 50 ms.
  EXPECT_TRUE(timerOffWhileOpen);
  EXPECT_EQ(timer.GetMode(), Timer::Mode::Multiple);
  EXPECT_EQ(timer.Period(), 50);
}

TEST_F(CopyTest, ContextMenuOffersTheOneItemCopyTo) {
  QMenu menu;
  AddCopyToItem(menu);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Copy To"));
}

TEST_F(CopyTest, PollTickActsOnceOnAnAnswerAndWaitsWhilePending) {
  struct Case {
    std::int64_t done;
    bool copies;
    bool stops;
    std::int64_t after;
  };
  // Done 0 means still pending and the timer keeps running. A cancel (1) stops it, and a copy (2)
  // copies and stops it; both reset done to 0. An unknown 7 neither copies nor stops and stays as
  // it is.
  const Case cases[] = {{0, false, false, 0}, {1, false, true, 0}, {2, true, true, 0}, {7, false, false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.done);
    Timer timer(nullptr, 50, Timer::Mode::Multiple);
    CopyDone = c.done;
    EXPECT_EQ(CopyPollTick(timer), c.copies);
    EXPECT_EQ(!timer.IsRunning(), c.stops);
    EXPECT_EQ(CopyDone, c.after);
  }
}

// ---- The table side -----------------------------------------------------------

TEST_F(CopyTest, PresetPartsCoverTheirBytesAndNeverTheReservedTail) {
  struct Part {
    std::int64_t area;
    int first, last;
  };
  // Part 0 covers bytes 0-93, part 1 0-15, part 2 16-77 and part 3 78-93; bytes 94-127 are never
  // copied.
  for (const Part& p : {Part{0, 0, 93}, Part{1, 0, 15}, Part{2, 16, 77}, Part{3, 78, 93}}) {
    SCOPED_TRACE(p.area);
    DataDefault();
    ReadTtl();
    // 200 - b gives each source byte its own value.
    for (int b = 0; b < 128; ++b) DataPst[9][b] = static_cast<Byte>(200 - b);
    TtlPst[9] = "Source";
    Byte before[128];
    std::memcpy(before, DataPst[4], 128);
    const auto targets = CopyTables(CopyKind::Preset, p.area, 9, 4);
    EXPECT_EQ(targets, std::vector<int>{4});
    for (int b = 0; b < 128; ++b) {
      const bool copied = b >= p.first && b <= p.last;
      EXPECT_EQ(DataPst[4][b], copied ? DataPst[9][b] : before[b]) << "byte " << b;
    }
    // The title goes with part 0 and part 3 only.
    EXPECT_EQ(TtlPst[4] == "Source", p.area == 0 || p.area == 3);
  }
}

TEST_F(CopyTest, EveryPresetTargetWritesAllRowsWithTheSourceUnchanged) {
  for (int b = 0; b < 94; ++b) DataPst[300][b] = static_cast<Byte>(b + 1);
  DataPst[300][100] = 99;
  DataPst[12][100] = 12;
  TtlPst[300] = "Src";
  Byte source[128];
  std::memcpy(source, DataPst[300], 128);
  // The targets 0..870 include the source row 300 itself.
  const auto targets = CopyTables(CopyKind::Preset, CopyPart::All, 300, CopyAddAllPresets);
  ASSERT_EQ(targets.size(), 871u);
  EXPECT_EQ(targets.front(), 0);
  EXPECT_EQ(targets.back(), 870);
  for (int r : {0, 12, 299, 301, 870}) {
    SCOPED_TRACE(r);
    // Only the first 94 bytes are compared, because the tail stays with each row.
    EXPECT_EQ(std::memcmp(DataPst[r], source, 94), 0);
    EXPECT_EQ(TtlPst[static_cast<std::size_t>(r)], "Src");
  }
  EXPECT_EQ(std::memcmp(DataPst[300], source, 128), 0);
  EXPECT_EQ(DataPst[12][100], 12);  // the reserved tail stays with its row
}

TEST_F(CopyTest, SongSetlistAndSwitchCopiesTakeTheirRangesAndTitles) {
  for (int b = 0; b < 64; ++b) DataSng[3][b] = static_cast<Byte>(b + 1);
  TtlSng[3] = "Song src";
  DataSng[8][40] = 0xAB;
  EXPECT_EQ(CopyTables(CopyKind::Song, 0, 3, 8), std::vector<int>{8});
  // Songs copy 34 of their 64 bytes.
  EXPECT_EQ(std::memcmp(DataSng[8], DataSng[3], 34), 0);
  EXPECT_EQ(DataSng[8][40], 0xAB);  // bytes 34..63 are never copied
  EXPECT_EQ(TtlSng[8], "Song src");

  for (int b = 0; b < 128; ++b) DataSet[1][b] = static_cast<Byte>(255 - b);
  TtlSet[1] = "Set src";
  EXPECT_EQ(CopyTables(CopyKind::Setlist, 0, 1, 63), std::vector<int>{63});
  EXPECT_EQ(std::memcmp(DataSet[63], DataSet[1], 128), 0);
  EXPECT_EQ(TtlSet[63], "Set src");

  for (int b = 0; b < 128; ++b) DataSw[10][b] = static_cast<Byte>(b ^ 0x55);
  TtlSw[1][1] = "Sw src";
  EXPECT_EQ(CopyTables(CopyKind::Switch, 0, 10, 71), std::vector<int>{71});
  EXPECT_EQ(std::memcmp(DataSw[71], DataSw[10], 128), 0);
  // Switch titles are indexed by page and switch: row 10 = 1 x 9 + 1 is [1][1], and row 71 = 7 x 9
  // + 8 is [7][8].
  EXPECT_EQ(TtlSw[7][8], "Sw src");
}

TEST_F(CopyTest, RowsOutsideTheirTableCopyNothing) {
  // A copy of the whole image, held on the heap.
  const auto before = std::make_unique<MemoryImage>(Image);
  struct Bad {
    std::int64_t what, area, source, add;
  };
  // Rows one past each table's end, negative rows, part 4 and kind 4 are all rejected.
  const Bad bad[] = {{0, 0, 871, 0},  {0, 0, -1, 0},   {0, 4, 0, 1},   {0, 0, 0, 872}, {1, 0, 0, 870},
                     {1, 0, 870, 0},  {2, 0, 0, 64},   {3, 0, 72, 0},  {3, 0, 0, -1},  {1, 0, 0, 871},
                     {4, 0, 0, 0}};
  for (const Bad& b : bad) EXPECT_TRUE(CopyTables(b.what, b.area, b.source, b.add).empty());
  // A rejected request changes no byte or title anywhere in the image.
  EXPECT_TRUE(Image == *before);
}

}  // namespace
