// Editing through the controls: choosing songs, slots, setlists and
// positions, double-click assignment, tempo picks and titles, with the bytes
// each edit writes and the cells it rewrites.
#include "SongsFixture.h"

namespace kzp::test {
namespace {

TEST_F(SsTest, ChoosingASongShowsItsSlotsAndMakesSlotZeroTheEditedSlot) {
  SetSongSlotPreset(DataSng[7], 0, 300);
  SetSongSlotPreset(DataSng[7], 1, 12);
  DataSng[7][2] = 120;
  Reload();
  // Slot 2 is selected first to show that choosing a song resets the edited slot.
  Click(page->Lbx_SsPstInSng(), 2);
  Click(page->Lbx_SsSng(), 7);
  EXPECT_EQ(page->RowSng, 7);
  EXPECT_EQ(page->RowPstInSng, 0);
  EXPECT_EQ(page->Lbx_SsPstInSng()->ListIndex(), 0);
  // Preset 300 shows as P.301; slot 1 names preset 12, shown as P.013.
  EXPECT_EQ(page->Lbx_SsPstInSng()->Cell(0, 1), " = (P.301)  Preset.301");
  EXPECT_EQ(page->Lbx_SsPstInSng()->Cell(1, 1), " = (P.013)  Preset.013");
  EXPECT_EQ(page->Lbx_SsAvPst()->ListIndex(), 300);
  // Byte 2 is slot 0's tempo, so 120 selects the item "120".
  EXPECT_EQ(page->Dcb_SngBpm()->Text(), "120");
  EXPECT_EQ(page->Txf_SsSngTtl()->text(), "Song.008");
  EXPECT_EQ(page->NrPstInSng[0], 300);
  // Choosing a slot shows its preset and tempo.
  Click(page->Lbx_SsPstInSng(), 1);
  EXPECT_EQ(page->RowPstInSng, 1);
  EXPECT_EQ(page->Lbx_SsAvPst()->ListIndex(), 12);
  // Slot 1's tempo byte 5 holds the default 39, shown as Global.
  EXPECT_EQ(page->Dcb_SngBpm()->Text(), "Global");
}

TEST_F(SsTest, ChoosingThingsWritesNothing) {
  const auto before = std::make_unique<MemoryImage>(Image);
  Click(page->Lbx_SsSng(), 3);
  Click(page->Lbx_SsPstInSng(), 2);
  Click(page->Lbx_SsAvPst(), 40);
  Click(page->Lbx_SsSet(), 4);
  Click(page->Lbx_SsSngInSet(), 9);
  Click(page->Lbx_SsAvSng(), 30);
  // Choosing the shown song again also writes nothing.
  Click(page->Lbx_SsSng(), 3);  // already chosen
  EXPECT_TRUE(Image == *before);
}

TEST_F(SsTest, ATempoPickWritesTheEditedSlotsTempoByte) {
  const struct {
    int song, slot, index, code;
  } cases[] = {{0, 0, 0, 39}, {4, 0, 1, 40}, {4, 2, 170, 209}, {869, 1, 171, 210}, {12, 2, 172, 211}};
  for (const auto& c : cases) {
    Click(page->Lbx_SsSng(), c.song);
    Click(page->Lbx_SsPstInSng(), c.slot);
    const auto before = SongBytes(c.song);
    // If the wanted item is already shown, another is picked first so the final pick is a change;
    // before was taken ahead of both picks, so only the final code is expected.
    if (c.index == page->Dcb_SngBpm()->ListIndex()) Pick(page->Dcb_SngBpm(), c.index + 1);
    Pick(page->Dcb_SngBpm(), c.index);
    auto expected = before;
    expected[static_cast<std::size_t>(3 * c.slot + 2)] = static_cast<Byte>(c.code);
    EXPECT_EQ(SongBytes(c.song), expected) << c.song << "/" << c.slot;
  }
}

TEST_F(SsTest, TheTempoPopupFollowsTheKeyboard) {
  Click(page->Lbx_SsSng(), 2);
  page->Dcb_SngBpm()->setFocus();
  // After choosing song 2 its slot 0 is edited; Down moves from Global (index 0) to 040 and writes
  // 40 at once.
  QTest::keyClick(page->Dcb_SngBpm(), Qt::Key_Down);
  EXPECT_EQ(DataSng[2][2], 40);
  EXPECT_EQ(page->Dcb_SngBpm()->Text(), "040");
}

TEST_F(SsTest, DoubleClickAssignsThePresetToTheEditedSlotOnly) {
  // Byte 8 is slot 2's tempo; it must survive a preset assignment.
  DataSng[0][8] = 150;
  Click(page->Lbx_SsPstInSng(), 2);
  const auto before = SongBytes(0);
  const QString row0 = page->Lbx_SsPstInSng()->Cell(0, 1);
  TitleStore(PstTtlPtr(5), "Fresh");  // read from the record, not the cache
  DClick(page->Lbx_SsAvPst(), 5);
  auto expected = before;
  // Slot 2's preset is bytes 6 and 7, big-endian, so preset 5 gives 0 then 5.
  expected[6] = 0;
  expected[7] = 5;
  EXPECT_EQ(SongBytes(0), expected);
  EXPECT_EQ(DataSng[0][8], 150);
  EXPECT_EQ(page->RowAvPst, 5);
  EXPECT_EQ(page->NrPstInSng[2], 5);
  EXPECT_EQ(page->Lbx_SsPstInSng()->Cell(2, 0), " P.3");
  EXPECT_EQ(page->Lbx_SsPstInSng()->Cell(2, 1), " = (P.006)  Fresh");
  // The other slot rows are not rewritten.
  EXPECT_EQ(page->Lbx_SsPstInSng()->Cell(0, 1), row0);
  EXPECT_EQ(page->Lbx_SsPstInSng()->ListIndex(), 2);
  // Further double-clicks keep assigning to the same slot.
  DClick(page->Lbx_SsAvPst(), 300);
  EXPECT_EQ(SlotPreset(0, 2), 300);
  // 300 = 0x012C gives 1 then 44.
  EXPECT_EQ(DataSng[0][6], 1);
  EXPECT_EQ(DataSng[0][7], 44);
}

TEST_F(SsTest, DoubleClickWithoutASelectionAssignsTheLastRecord) {
  Click(page->Lbx_SsPstInSng(), 1);
  DClickWithoutSelection(page->Lbx_SsAvPst());
  // Without a selection the last record 869 = 0x0365 is assigned: 3 and 101 in slot 1's bytes 3
  // and 4.
  EXPECT_EQ(DataSng[0][3], 3);
  EXPECT_EQ(DataSng[0][4], 101);
  EXPECT_EQ(page->Lbx_SsAvPst()->ListIndex(), 869);
  Click(page->Lbx_SsSngInSet(), 4);
  DClickWithoutSelection(page->Lbx_SsAvSng());
  // Position 4 of setlist 0 is bytes 8 and 9 (2 × 4), holding song 869 again.
  EXPECT_EQ(DataSet[0][8], 3);
  EXPECT_EQ(DataSet[0][9], 101);
  EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(4, 1), " = (S.870)  Song.870");
}

TEST_F(SsTest, DoubleClicksOnTheOtherListsOnlySelect) {
  const auto before = std::make_unique<MemoryImage>(Image);
  DClick(page->Lbx_SsSng(), 4);
  DClick(page->Lbx_SsPstInSng(), 1);
  DClick(page->Lbx_SsSet(), 3);
  DClick(page->Lbx_SsSngInSet(), 6);
  // These double-clicks change no byte but do move each list's row field.
  EXPECT_TRUE(Image == *before);
  EXPECT_EQ(page->RowSng, 4);
  EXPECT_EQ(page->RowPstInSng, 1);
  EXPECT_EQ(page->RowSet, 3);
  EXPECT_EQ(page->RowSngInSet, 6);
}

TEST_F(SsTest, TypedSongTitlesFollowTheEntryRule) {
  // Position rows 2 and 40 of the shown setlist name song 9.
  SetSetlistSong(DataSet[0], 40, 9);
  SetSetlistSong(DataSet[0], 2, 9);
  Reload();
  // Song 9 (S.010) is also named by position 9, by default.
  Click(page->Lbx_SsSng(), 9);
  // Titles fill bytes 18..33 padded with spaces to 16; leading spaces are stored but trimmed from
  // the shown title, '{' and '~' are stored as '*', and more than 16 characters are cut to 16.
  const struct {
    const char* typed;
    const char* stored;  // 16 bytes
    const char* shown;
  } cases[] = {
      {"Intro", "Intro           ", "Intro"},
      {"  Lead", "  Lead          ", "Lead"},
      {"a{b~", "a*b*            ", "a*b*"},
      {"", "                ", ""},
      {"0123456789abcdefXYZ", "0123456789abcdef", "0123456789abcdef"},
  };
  for (const auto& c : cases) {
    Type(page->Txf_SsSngTtl(), QString::fromLatin1(c.typed));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(DataSng[9] + 18), 16), c.stored) << c.typed;
    EXPECT_EQ(TtlSng[9], c.shown);
    EXPECT_EQ(page->Lbx_SsSng()->Cell(9, 1), c.shown);
    EXPECT_EQ(page->Lbx_SsAvSng()->Cell(9, 1), c.shown);
    for (int j : {2, 9, 40}) EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(j, 1), QString(" = (S.010)  ") + c.shown);
  }
  // Song 8 and its position row stay as they were.
  EXPECT_EQ(page->Lbx_SsSng()->Cell(8, 1), "Song.009");
  EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(8, 1), " = (S.009)  Song.009");
  // The field keeps what was typed; choosing the song again shows the stored title.
  Type(page->Txf_SsSngTtl(), "x{");
  // The field is not rewritten with the stored form.
  EXPECT_EQ(page->Txf_SsSngTtl()->text(), "x{");
  Click(page->Lbx_SsSng(), 8);
  Click(page->Lbx_SsSng(), 9);
  EXPECT_EQ(page->Txf_SsSngTtl()->text(), "x*");
  // Song title edits announce nothing, unlike setlist titles.
  EXPECT_TRUE(stub.setTtl.empty());
}

TEST_F(SsTest, AKeyThatChangesNothingStoresNothing) {
  Click(page->Lbx_SsSng(), 3);
  Click(page->Lbx_SsSet(), 2);
  // Bytes the field does not show (as a load leaves a title byte 0 that
  // reads as a blank) must survive keys that edit nothing.
  DataSng[3][33] = 0;
  DataSet[2][127] = 0;
  for (TitleField* f : {page->Txf_SsSngTtl(), page->Txf_SsSetTtl()}) {
    QTest::mouseClick(f, Qt::LeftButton);
    // Cursor moves and Shift edit no text, so neither title may be rewritten.
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Shift}) QTest::keyClick(f, k);
  }
  EXPECT_EQ(DataSng[3][33], 0);
  EXPECT_EQ(DataSet[2][127], 0);
  EXPECT_TRUE(stub.setTtl.empty());
}

TEST_F(SsTest, ChoosingASetlistRewritesItsPositions) {
  // Positions 0..55 of setlist 6 name songs 800 down to 745.
  for (int j = 0; j < 56; ++j) SetSetlistSong(DataSet[6], j, 800 - j);
  SetSetlistSong(DataSet[6], 10, 5);
  SetSetlistSong(DataSet[6], 20, 5);
  SetSetlistSong(DataSet[6], 30, 5);
  TitleStore(SngTtlPtr(5), "Shared");  // read from the record
  // Position 7 is selected first to show that choosing a setlist returns to position 0.
  Click(page->Lbx_SsSngInSet(), 7);
  Click(page->Lbx_SsSet(), 6);
  EXPECT_EQ(page->RowSet, 6);
  EXPECT_EQ(page->Lbx_SsSngInSet()->RowCount(), 56);
  EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(0, 0), " S.01");
  EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(0, 1), " = (S.801)  Song.801");
  for (int j : {10, 20, 30}) EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(j, 1), " = (S.006)  Shared");
  EXPECT_EQ(page->Lbx_SsSngInSet()->ListIndex(), 0);
  EXPECT_EQ(page->RowSngInSet, 0);
  // Position 0 names song 800, so the available song list selects it.
  EXPECT_EQ(page->Lbx_SsAvSng()->ListIndex(), 800);
  EXPECT_EQ(page->Txf_SsSetTtl()->text(), "Setlist.07");
  EXPECT_EQ(page->NrSngInSet[55], 800 - 55);
  Click(page->Lbx_SsSngInSet(), 3);
  // Position 3 names song 800 - 3 = 797.
  EXPECT_EQ(page->Lbx_SsAvSng()->ListIndex(), 797);
}

TEST_F(SsTest, DoubleClickAssignsTheSongToTheEditedPositionOnly) {
  Click(page->Lbx_SsSet(), 1);
  Click(page->Lbx_SsSngInSet(), 3);
  const auto before = SetBytes(1);
  // Position 3 of setlist 1 is bytes 6 and 7 (2 × 3); song 10 gives 0 then 10.
  DClick(page->Lbx_SsAvSng(), 10);
  auto expected = before;
  expected[6] = 0;
  expected[7] = 10;
  EXPECT_EQ(SetBytes(1), expected);
  EXPECT_EQ(page->RowAvSng, 10);
  EXPECT_EQ(page->NrSngInSet[3], 10);
  EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(3, 1), " = (S.011)  Song.011");
  // Position 4 keeps its default song 4, shown as S.005.
  EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(4, 1), " = (S.005)  Song.005");
  EXPECT_TRUE(stub.setTtl.empty());
}

TEST_F(SsTest, TypedSetlistTitlesAreStoredAndAnnounced) {
  Click(page->Lbx_SsSet(), 2);
  Type(page->Txf_SsSetTtl(), "Gig");
  // Setlist titles start at byte 112, after the 56 two-byte positions.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(DataSet[2] + 112), 16), "Gig             ");
  EXPECT_EQ(TtlSet[2], "Gig");
  EXPECT_EQ(page->Lbx_SsSet()->Cell(2, 1), "Gig");
  EXPECT_EQ(page->Lbx_SsSet()->Cell(1, 1), "Setlist.02");
  // The three announcements of index 2 match the three letters of "Gig".
  EXPECT_EQ(stub.setTtl, (std::vector<std::int64_t>{2, 2, 2}));  // one per edit
  Type(page->Txf_SsSetTtl(), "");
  // Empty text stores 16 spaces and shows an empty title.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(DataSet[2] + 112), 16), std::string(16, ' '));
  EXPECT_EQ(page->Lbx_SsSet()->Cell(2, 1), "");
}

}  // namespace
}  // namespace kzp::test
