// Row moves by drag and drop in the four reorderable lists: what moves in the
// tables, what is redisplayed, that references are never renumbered, and the
// drags that end without a drop.
#include <cstring>

#include "SongsFixture.h"
#include "model/Codings.h"

namespace kzp::test {
namespace {

using S = DragStep;

// Songs with distinct bytes everywhere, reserved tail included.
void MarkSongs() {
  // Each of bytes 34 to 63 of song s becomes s + b (for song 2, byte 34 holds 36). Neighbouring
  // records then differ, so a move that left these bytes behind would fail the whole-record
  // comparison.
  for (int s = 0; s < SongRows; ++s)
    for (int b = 34; b < 64; ++b) DataSng[s][b] = static_cast<Byte>(s + b);
}

TEST_F(SsTest, ASongMovedDownRotatesWholeRecordsAndKeepsReferences) {
  MarkSongs();
  // Position 7 of setlist 0 names song 2, the song about to move, to show that references keep
  // their numbers.
  SetSetlistSong(DataSet[0], 7, 2);
  Reload();
  std::vector<std::vector<Byte>> before;
  for (int s = 0; s < SongRows; ++s) before.push_back(SongBytes(s));
  const auto sets = std::make_unique<MemoryImage>(Image);
  // Selecting position 7 gives the setlist side a selection that the song move must leave alone.
  Click(page->Lbx_SsSngInSet(), 7);

  // Song 2 is dragged down to row 5, passing rows 3 and 4 before the drop.
  Drag(page->Lbx_SsSng(), 2, {{S::Enter, 2}, {S::Move, 3}, {S::Move, 5}, {S::Drop, 5}});

  // Row r now holds the old record expected[r]. Rows 3 to 5 shift up one, and the old song 2 lands
  // at row 5.
  const int expected[] = {0, 1, 3, 4, 5, 2, 6};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(SongBytes(r), before[static_cast<std::size_t>(expected[r])]) << r;
  // ASSERT stops at the first wrong record instead of reporting hundreds of rows.
  for (int r = 6; r < SongRows; ++r) ASSERT_EQ(SongBytes(r), before[static_cast<std::size_t>(r)]) << r;
  EXPECT_EQ(std::memcmp(DataSet, sets->DataSet, sizeof DataSet), 0);  // no setlist renumbered
  // Titles move with the records: the old song 2, titled Song.003 because titles count from one,
  // is now at index 5.
  EXPECT_EQ(TtlSng[5], "Song.003");
  EXPECT_EQ(TtlSng[2], "Song.004");
  EXPECT_EQ(page->Lbx_SsSng()->Cell(5, 1), "Song.003");
  EXPECT_EQ(page->Lbx_SsAvSng()->Cell(2, 1), "Song.004");
  EXPECT_EQ(page->Lbx_SsSng()->ListIndex(), 5);
  EXPECT_EQ(page->RowSng, 5);
  EXPECT_EQ(page->RowPstInSng, 0);
  EXPECT_EQ(page->Txf_SsSngTtl()->text(), "Song.003");
  // The setlist side keeps its rows and selection; position 7 still names
  // song number 2 and shows the song now there.
  EXPECT_EQ(page->Lbx_SsSngInSet()->ListIndex(), 7);
  // Position 7 still stores song number 2, shown one-based as S.003. The record now at row 2 is
  // the old song 3, titled Song.004.
  EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(7, 1), " = (S.003)  Song.004");
  EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(2, 1), " = (S.003)  Song.004");
  // The available-songs list follows the selected position, which still names song 2.
  EXPECT_EQ(page->Lbx_SsAvSng()->ListIndex(), 2);
  // Both the drag flag and the display guard are back to 0 once the drop is handled.
  EXPECT_EQ(page->DragSngIng, 0);
  EXPECT_EQ(page->SsDisplaying, 0);
  // A title typed now retitles the song shown.
  Type(page->Txf_SsSngTtl(), "Moved");
  // The title field is tied to row 5, where the song now is, so typing retitles row 5 and not row
  // 2.
  EXPECT_EQ(TtlSng[5], "Moved");

  // And back up again.
  Drag(page->Lbx_SsSng(), 5, {{S::Enter, 5}, {S::Move, 4}, {S::Move, 2}, {S::Drop, 2}});
  for (int r : {3, 4}) EXPECT_EQ(SongBytes(r), before[static_cast<std::size_t>(r)]) << r;
  EXPECT_EQ(TtlSng[2], "Moved");
  EXPECT_EQ(page->RowSng, 2);
}

TEST_F(SsTest, ASlotMoveRotatesOnlyTheShownSlotsOfTheSelectedSong) {
  // Only the third byte of each of song 4's first three slots is set here. The slot bytes below
  // show whole three-byte groups moving together.
  DataSng[4][2] = 50;
  DataSng[4][5] = 51;
  DataSng[4][8] = 52;
  Reload();
  Click(page->Lbx_SsSng(), 4);
  const auto before = SongBytes(4);
  // The drop lands below the last shown slot, which counts as a drop on that last row, row 2. Slot
  // 0 goes last and slots 1 and 2 move up.
  Drag(page->Lbx_SsPstInSng(), 0, {{S::Enter, 0}, {S::Move, 1}, {S::MoveBelowLast}, {S::DropBelowLast}});
  const std::vector<Byte> slotBytes(DataSng[4], DataSng[4] + 9);
  EXPECT_EQ(slotBytes, (std::vector<Byte>{0, 1, 51, 0, 2, 52, 0, 0, 50}));
  // Bytes from 9 on are not touched: the move rotates only the slots the list shows.
  EXPECT_TRUE(std::equal(before.begin() + 9, before.end(), DataSng[4] + 9));  // slots 3..5, title, tail
  EXPECT_EQ(page->Lbx_SsPstInSng()->ListIndex(), 2);
  EXPECT_EQ(page->RowPstInSng, 2);
  // The tempo popup follows the selected slot, now the old slot 0 with tempo 50, shown with three
  // digits as "050".
  EXPECT_EQ(page->Dcb_SngBpm()->Text(), "050");
  EXPECT_EQ(page->Lbx_SsAvPst()->ListIndex(), 0);
  // Row 0 now holds the old slot 1. Its first two bytes, 0 and 1, are shown as preset P.002.
  EXPECT_EQ(page->Lbx_SsPstInSng()->Cell(0, 1), " = (P.002)  Preset.002");
  EXPECT_EQ(page->SsDisplaying, 0);
  EXPECT_EQ(page->DragPisIng, 0);
}

TEST_F(SsTest, APositionMoveRotatesThePositionsOfTheSelectedSetlist) {
  // As the loop below checks, setlist 3's positions start out naming songs 0 to 55 in order.
  Click(page->Lbx_SsSet(), 3);
  const auto before = SetBytes(3);
  // Position 55 is dragged to the top, so every earlier position moves down one.
  Drag(page->Lbx_SsSngInSet(), 55, {{S::Enter, 55}, {S::Move, 30}, {S::Move, 0}, {S::Drop, 0}});
  EXPECT_EQ(SetlistSong(DataSet[3], 0), 55);
  for (int j = 1; j < 56; ++j) ASSERT_EQ(SetlistSong(DataSet[3], j), j - 1) << j;
  // Bytes 112 to 127 of the 128-byte record stay as they were.
  EXPECT_TRUE(std::equal(before.begin() + 112, before.end(), DataSet[3] + 112));
  EXPECT_EQ(page->Lbx_SsSngInSet()->ListIndex(), 0);
  EXPECT_EQ(page->RowSngInSet, 0);
  // The available-songs list follows position 0, which now names song 55.
  EXPECT_EQ(page->Lbx_SsAvSng()->ListIndex(), 55);
  EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(0, 1), " = (S.056)  Song.056");
}

TEST_F(SsTest, ASetlistMoveRebuildsTitlesAndTellsTheMainWindowOfEveryMovedRow) {
  // The operation mode is set to 1 before the move, and the move leaves it at 1.
  DataGlb[GlbOfs::OpMode] = 1;
  Drag(page->Lbx_SsSet(), 10, {{S::Enter, 10}, {S::Move, 5}, {S::Move, 0}, {S::Drop, 0}});
  // Setlist titles move with the records. The old setlist 10, Setlist.11, goes to the top; rows 1
  // to 10 hold the old 0 to 9; and row 11, past the moved range, keeps its own title.
  EXPECT_EQ(TtlSet[0], "Setlist.11");
  for (int t = 1; t <= 10; ++t) EXPECT_EQ(TtlSet[static_cast<std::size_t>(t)], "Setlist." + Digits(t, 2)) << t;
  EXPECT_EQ(TtlSet[11], "Setlist.12");
  EXPECT_EQ(SetlistSong(DataSet[0], 0), 0);
  EXPECT_EQ(DataGlb[GlbOfs::OpMode], 1);
  // Rows 0..10 all hold another setlist now: each is retitled where the
  // operation mode names it.
  EXPECT_EQ(stub.setTtl, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(page->Lbx_SsSet()->ListIndex(), 0);
  EXPECT_EQ(page->RowSet, 0);
  EXPECT_EQ(page->Txf_SsSetTtl()->text(), "Setlist.11");
  EXPECT_EQ(page->Lbx_SsSet()->Cell(1, 1), "Setlist.01");
}

TEST_F(SsTest, ASetlistMovedDownRetitlesTheRowsItPassed) {
  // A downward move from 61 to 63 passes through row 62, so rows 61, 62 and 63 are reported, and
  // row 63 holds the old 61, Setlist.62.
  Drag(page->Lbx_SsSet(), 61, {{S::Enter, 61}, {S::Move, 63}, {S::Drop, 63}});
  EXPECT_EQ(TtlSet[63], "Setlist.62");
  EXPECT_EQ(stub.setTtl, (std::vector<std::int64_t>{61, 62, 63}));
}

TEST_F(SsTest, ADropOnItsOwnRowChangesNothing) {
  const auto before = std::make_unique<MemoryImage>(Image);
  Click(page->Lbx_SsSng(), 3);
  // The drag passes row 4 and returns to row 3 before dropping there.
  Drag(page->Lbx_SsSng(), 3, {{S::Enter, 3}, {S::Move, 4}, {S::Move, 3}, {S::Drop, 3}});
  // The setlist drag drops on its start row without any move event in between.
  Drag(page->Lbx_SsSet(), 2, {{S::Enter, 2}, {S::Drop, 2}});
  EXPECT_TRUE(Image == *before);
  EXPECT_EQ(page->DragSngIng, 0);
  EXPECT_EQ(page->SsDisplaying, 0);
  EXPECT_TRUE(stub.setTtl.empty());
}

// A drop without any proposal in this drag moves nothing, whatever an
// earlier drag proposed.
TEST_F(SsTest, ADragStartsWithItsDropRowOnItsOwnRow) {
  // The drag leaves the list after proposing row 6. It ends without a drop, so DropSngRow keeps
  // that 6.
  Drag(page->Lbx_SsSng(), 1, {{S::Enter, 1}, {S::Move, 6}, {S::Leave}});
  ASSERT_EQ(page->DropSngRow, 6);
  const auto before = std::make_unique<MemoryImage>(Image);
  // Starting a drag sets the drop row to the drag row, so the 6 left by the last drag is gone.
  page->Lbx_SsSng()->OnDragRow(4);
  EXPECT_EQ(page->DragSngRow, 4);
  EXPECT_EQ(page->DropSngRow, 4);
  // The drop follows the row proposed during the drag, still 4, and not the row passed in. Moving
  // 4 onto 4 changes nothing.
  page->Lbx_SsSng()->OnDropObjectOnRow(6);
  EXPECT_TRUE(Image == *before);
  EXPECT_EQ(page->SsDisplaying, 0);
}

TEST_F(SsTest, DragsThatEndWithoutADropMoveNothingAndRestoreTheSelection) {
  // Song 2 and slot 1 are selected, so each case can check that both selections come back.
  Click(page->Lbx_SsSng(), 2);
  Click(page->Lbx_SsPstInSng(), 1);
  const auto before = std::make_unique<MemoryImage>(Image);
  const struct {
    const char* name;
    // None of the scripts sends a drop event. The only sign of a move is the executor's
    // MoveAction, and it must not move anything.
    std::vector<DragStep> script;  // the executor returns: Escape or a drop elsewhere
  } cases[] = {
      {"left the list", {{S::Enter, 2}, {S::Move, 6}, {S::Leave}}},
      {"escape inside", {{S::Enter, 2}, {S::Move, 6}}},
      {"left and came back", {{S::Enter, 2}, {S::Move, 6}, {S::Leave}, {S::Enter, 8}, {S::Move, 9}}},
  };
  for (const auto& c : cases) {
    Drag(page->Lbx_SsSng(), 2, c.script);
    EXPECT_TRUE(Image == *before) << c.name;
    EXPECT_EQ(page->DragSngIng, 0) << c.name;
    EXPECT_EQ(page->SsDisplaying, 0) << c.name;
    EXPECT_EQ(page->Lbx_SsSng()->ListIndex(), 2) << c.name;
    EXPECT_EQ(page->RowSng, 2) << c.name;
    EXPECT_EQ(page->RowPstInSng, 1) << c.name;
    // The title field shows song 2 again, which is titled one-based as Song.003.
    EXPECT_EQ(page->Txf_SsSngTtl()->text(), "Song.003") << c.name;
  }
  // A drag that came back and is dropped moves the song it started with.
  Drag(page->Lbx_SsSng(), 2, {{S::Enter, 2}, {S::Move, 6}, {S::Leave}, {S::Enter, 8}, {S::Move, 9}, {S::Drop, 9}});
  EXPECT_EQ(page->RowSng, 9);
  EXPECT_EQ(TtlSng[9], "Song.003");
  // The page still edits: a tempo pick writes slot 0 of the moved song.
  Pick(page->Dcb_SngBpm(), 5);
  // Tempo index 5 writes 44 into byte 2 of song 9. With index 1 giving 40, each index step adds
  // one.
  EXPECT_EQ(DataSng[9][2], 44);
}

// A drag that left its list and came back: the guard stays released, so each
// proposal is a choice the page follows and shows; a drag that then ends
// without a drop shows the record of its start again, with its slot or
// position.
struct ComeBackCase {
  const char* name;
  // The getter of the list that is dragged, called on the page being tested.
  ListBox* (Ctn_Ss::*list)() const;
  // The page field that holds the row shown for that list.
  std::int64_t Ctn_Ss::*shown;
  // The drag starts at from, is first proposed at firstPass, leaves the list, and comes back at
  // back.
  int from, firstPass, back;
  std::int64_t Ctn_Ss::*sub;  // the slot or position kept at the start, or null
  ListBox* (Ctn_Ss::*subList)() const;
  int subRow;
};

TEST_F(SsTest, ADragThatComesBackShowsTheRowsItPassesAndEndsOnItsStart) {
  const ComeBackCase cases[] = {
      {"songs", &Ctn_Ss::Lbx_SsSng, &Ctn_Ss::RowSng, 2, 6, 8, &Ctn_Ss::RowPstInSng, &Ctn_Ss::Lbx_SsPstInSng, 1},
      {"slots", &Ctn_Ss::Lbx_SsPstInSng, &Ctn_Ss::RowPstInSng, 0, 2, 1, nullptr, nullptr, 0},
      {"setlists", &Ctn_Ss::Lbx_SsSet, &Ctn_Ss::RowSet, 3, 5, 7, &Ctn_Ss::RowSngInSet, &Ctn_Ss::Lbx_SsSngInSet, 4},
      {"positions", &Ctn_Ss::Lbx_SsSngInSet, &Ctn_Ss::RowSngInSet, 2, 9, 5, nullptr, nullptr, 0},
  };
  // Song 2's first three slots name presets 11, 12 and 13, and setlist 3's positions 0 to 9 name
  // songs 20 to 29, so the available lists can be checked after a passing move.
  SetSongSlotPreset(DataSng[2], 0, 11);
  SetSongSlotPreset(DataSng[2], 1, 12);
  SetSongSlotPreset(DataSng[2], 2, 13);
  for (int j = 0; j < 10; ++j) SetSetlistSong(DataSet[3], j, 20 + j);
  Reload();
  for (const ComeBackCase& c : cases) {
    Ctn_Ss& pg = *page;
    ListBox* l = (pg.*c.list)();
    // Song 2 and setlist 3 are selected again in each case, so the state one case ends in does not
    // leak into the next.
    Click(page->Lbx_SsSng(), 2);
    Click(page->Lbx_SsSet(), 3);
    Click(l, c.from);
    if (c.subList) Click((pg.*c.subList)(), c.subRow);
    const auto before = std::make_unique<MemoryImage>(Image);
    std::int64_t firstPass = -1, back = -1, guard = -1;
    QString songTitle, setTitle;
    int avPst = -2, avSng = -2;
    // The script moves once, probes, leaves, re-enters at back, moves there and probes again. It
    // never sends a drop.
    Drag(l, c.from, {{S::Enter, c.from}, {S::Move, c.firstPass}, {S::Probe}, {S::Leave}, {S::Enter, c.back},
                     {S::Move, c.back}, {S::Probe}},
         [&] {
           // The first probe takes only the shown row, and the second takes everything the page
           // shows after coming back.
           if (firstPass < 0) {
             firstPass = pg.*c.shown;
             return;
           }
           back = pg.*c.shown;
           guard = pg.SsDisplaying;
           songTitle = pg.Txf_SsSngTtl()->text();
           setTitle = pg.Txf_SsSetTtl()->text();
           avPst = pg.Lbx_SsAvPst()->ListIndex();
           avSng = pg.Lbx_SsAvSng()->ListIndex();
         });
    EXPECT_EQ(firstPass, c.from) << c.name;  // the first pass only moves the highlight
    EXPECT_EQ(back, c.back) << c.name;
    EXPECT_EQ(guard, 0) << c.name;
    if (c.list == &Ctn_Ss::Lbx_SsSng) {
      EXPECT_EQ(songTitle, l->Cell(c.back, 1)) << c.name;
    }
    if (c.list == &Ctn_Ss::Lbx_SsSet) {
      EXPECT_EQ(setTitle, l->Cell(c.back, 1)) << c.name;
    }
    if (c.list == &Ctn_Ss::Lbx_SsPstInSng) {
      // In the slot case the drag comes back at slot 1, which names preset 12, so the available
      // presets follow to 12.
      EXPECT_EQ(avPst, 12) << c.name;
    }
    if (c.list == &Ctn_Ss::Lbx_SsSngInSet) {
      // In the position case the drag comes back at position 5, which names song 20 + 5 = 25.
      EXPECT_EQ(avSng, 25) << c.name;
    }
    // Ended without a drop: nothing moved, the start is shown again.
    EXPECT_TRUE(Image == *before) << c.name;
    EXPECT_EQ(pg.*c.shown, c.from) << c.name;
    EXPECT_EQ(l->ListIndex(), c.from) << c.name;
    EXPECT_EQ(pg.SsDisplaying, 0) << c.name;
    EXPECT_EQ(pg.DragSngIng + pg.DragPisIng + pg.DragSetIng + pg.DragSisIng, 0) << c.name;
    if (c.sub) {
      EXPECT_EQ(pg.*c.sub, c.subRow) << c.name;
      EXPECT_EQ((pg.*c.subList)()->ListIndex(), c.subRow) << c.name;
    }
    // After the restore, both title fields match the rows selected again.
    EXPECT_EQ(pg.Txf_SsSngTtl()->text(), pg.Lbx_SsSng()->Cell(static_cast<int>(pg.RowSng), 1)) << c.name;
    EXPECT_EQ(pg.Txf_SsSetTtl()->text(), pg.Lbx_SsSet()->Cell(static_cast<int>(pg.RowSet), 1)) << c.name;
  }
}

// The four reorderable lists draw a white line where the dragged row would
// land, over the page's grey rows; the two available lists start no drag.
TEST_F(SsTest, TheReorderableListsShowWhereADraggedRowWouldLand) {
  const struct {
    const char* name;
    ListBox* list;
    int from, to;
  } cases[] = {
      {"songs", page->Lbx_SsSng(), 1, 4},
      {"slots", page->Lbx_SsPstInSng(), 2, 0},
      {"setlists", page->Lbx_SsSet(), 5, 3},
      {"positions", page->Lbx_SsSngInSet(), 0, 2},
  };
  for (const auto& c : cases) {
    int indicator = -2, white = 0;
    QColor between;
    Drag(c.list, c.from, {{S::Enter, c.from}, {S::Move, c.to}, {S::Probe}, {S::Leave}}, [&] {
      indicator = c.list->DropIndicatorRow();
      QImage img(page->size(), QImage::Format_RGB32);
      page->render(&img);
      const QRect r = c.list->CellRect(c.to, 0);
      // Moving down, the line sits just under the target row (bottom + 1). Moving up, it sits on
      // the target row's top edge.
      const int y = c.to > c.from ? r.bottom() + 1 : r.top();
      const int width = c.list->viewport()->width();
      const QPoint o = c.list->viewport()->mapTo(page.get(), QPoint(0, y));
      for (int x = 0; x < width; ++x) white += QColor(img.pixel(o.x() + x, o.y())) == QColor(0xFF, 0xFF, 0xFF);
      // The result is 1 only when every pixel across the viewport width on that line is white.
      white = white == width ? 1 : 0;
    });
    EXPECT_EQ(indicator, c.to) << c.name;
    EXPECT_EQ(white, 1) << c.name;
    // Leaving the list clears the indicator back to -1.
    EXPECT_EQ(c.list->DropIndicatorRow(), -1) << c.name;
  }
  for (ListBox* l : {page->Lbx_SsAvPst(), page->Lbx_SsAvSng()}) {
    bool started = false;
    // The executor would mark the drag as started, so a drag from an available list is seen even
    // though it is refused.
    ListBox::DragExecutor = [&](QDrag&, ListBox&) {
      started = true;
      return Qt::IgnoreAction;
    };
    const QPoint p = At(l, 2);
    QTest::mousePress(l->viewport(), Qt::LeftButton, {}, p);
    // Unlike the fixture's horizontal press-and-move, this one moves down past the drag distance.
    const QPoint to = p + QPoint(0, QApplication::startDragDistance() + 3);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(l->viewport()->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &move);
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, to);
    EXPECT_FALSE(started);
    EXPECT_EQ(l->DropIndicatorRow(), -1);
  }
}

TEST_F(SsTest, DragsFromAnotherListAreRefused) {
  const auto before = std::make_unique<MemoryImage>(Image);
  // Each source's mime data is delivered to another list's viewport through enter, move and drop.
  // Both targets refuse it and nothing moves.
  DragAcross(page->Lbx_SsSet(), 3, page->Lbx_SsSng(), {{S::Enter, 1}, {S::Move, 5}, {S::Drop, 5}});
  DragAcross(page->Lbx_SsSngInSet(), 3, page->Lbx_SsPstInSng(), {{S::Enter, 1}, {S::Move, 2}, {S::Drop, 2}});
  EXPECT_TRUE(Image == *before);
  EXPECT_EQ(page->SsDisplaying, 0);
  EXPECT_EQ(page->DragSngIng + page->DragPisIng + page->DragSetIng + page->DragSisIng, 0);
  EXPECT_TRUE(stub.setTtl.empty());
}

TEST_F(SsTest, ADraggedListTurnsItsOtherRowsGrey) {
  QColor dragged, other, green, elsewhere;
  Drag(page->Lbx_SsSng(), 1, {{S::Enter, 1}, {S::Move, 2}, {S::Probe}, {S::Leave}}, [&] {
    dragged = RowColour(page->Lbx_SsSng(), 0);
    green = RowColour(page->Lbx_SsSng(), 2);
    other = RowColour(page->Lbx_SsAvSng(), 3);
    elsewhere = RowColour(page->Lbx_SsSet(), 3);
  });
  // During the drag, row 0, which is neither the dragged row nor the proposed row, is drawn grey
  // (0x4F4F4F).
  EXPECT_EQ(dragged, QColor(0x4F, 0x4F, 0x4F));
  // Row 2, the proposed row, keeps the green highlight.
  EXPECT_EQ(green, QColor(0x00, 0x80, 0x00));
  EXPECT_EQ(other, QColor(0, 0, 0));
  EXPECT_EQ(elsewhere, QColor(0, 0, 0));
  // After the drag ends, the grey is gone. Row 0 is black again because pressing row 1 moved the
  // selection there.
  EXPECT_EQ(RowColour(page->Lbx_SsSng(), 0), QColor(0, 0, 0));
}

}  // namespace
}  // namespace kzp::test
