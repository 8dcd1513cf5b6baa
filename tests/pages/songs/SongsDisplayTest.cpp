// What the page shows from the tables: the first display on the defaults,
// the row texts of every kind of row, the tempo items, the slot count, and
// numbers loaded from outside that name no record.
#include "SongsFixture.h"

namespace kzp::test {
namespace {

TEST_F(SsTest, FirstDisplayOnTheDefaults) {
  Ctn_Ss& p = *page;
  // Songs, available songs and available presets have 870 rows each; with the default slot count a
  // song shows 3 slots, and a setlist 56 positions.
  EXPECT_EQ(p.Lbx_SsSng()->RowCount(), 870);
  EXPECT_EQ(p.Lbx_SsAvSng()->RowCount(), 870);
  EXPECT_EQ(p.Lbx_SsAvPst()->RowCount(), 870);
  EXPECT_EQ(p.Lbx_SsPstInSng()->RowCount(), 3);
  EXPECT_EQ(p.Lbx_SsSet()->RowCount(), 64);
  EXPECT_EQ(p.Lbx_SsSngInSet()->RowCount(), 56);
  // 173 tempo items: Global, the 170 tempos 040..209, Same and None.
  EXPECT_EQ(p.Dcb_SngBpm()->RowCount(), 173);
  EXPECT_EQ(p.Dcb_SngBpm()->Text(), "Global");
  EXPECT_EQ(p.Txf_SsSngTtl()->text(), "Song.001");
  EXPECT_EQ(p.Txf_SsSetTtl()->text(), "Setlist.01");
  for (ListBox* l : {p.Lbx_SsSng(), p.Lbx_SsPstInSng(), p.Lbx_SsAvPst(), p.Lbx_SsSet(), p.Lbx_SsSngInSet(),
                     p.Lbx_SsAvSng()})
    EXPECT_EQ(l->ListIndex(), 0);
  EXPECT_EQ(p.SsDisplaying, 0);
  // Default slots name presets 0, 1, 2 and default positions name songs 0..55, each matching its
  // own index.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(p.NrPstInSng[k], k);
  for (int j = 0; j < 56; ++j) EXPECT_EQ(p.NrSngInSet[j], j);
}

TEST_F(SsTest, RowTexts) {
  TitleStore(PstTtlPtr(868), "Lead");
  // ReadTtl refreshes the title cache after the direct store, so the available preset row shows
  // "Lead".
  ReadTtl();
  Reload();
  Ctn_Ss& p = *page;
  // Column 0 numbers are 1-based, with three digits for songs and presets, two for setlists and
  // positions and one for slots; reference rows show the named record's number and title after " =
  // ".
  struct Case {
    ListBox* l;
    int row;
    const char* c0;
    const char* c1;
  } cases[] = {
      {p.Lbx_SsSng(), 0, " S.001", "Song.001"},
      {p.Lbx_SsSng(), 869, " S.870", "Song.870"},
      {p.Lbx_SsAvSng(), 99, " S.100", "Song.100"},
      {p.Lbx_SsAvPst(), 0, " P.001", "Preset.001"},
      {p.Lbx_SsAvPst(), 868, " P.869", "Lead"},
      {p.Lbx_SsPstInSng(), 0, " P.1", " = (P.001)  Preset.001"},
      {p.Lbx_SsPstInSng(), 2, " P.3", " = (P.003)  Preset.003"},
      {p.Lbx_SsSet(), 0, " S.01", "Setlist.01"},
      {p.Lbx_SsSet(), 63, " S.64", "Setlist.64"},
      {p.Lbx_SsSngInSet(), 0, " S.01", " = (S.001)  Song.001"},
      {p.Lbx_SsSngInSet(), 55, " S.56", " = (S.056)  Song.056"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.l->Cell(c.row, 0), QString::fromLatin1(c.c0)) << c.c0;
    EXPECT_EQ(c.l->Cell(c.row, 1), QString::fromLatin1(c.c1)) << c.c0;
  }
}

TEST_F(SsTest, ReferencesToTheLastRecordsAndBigEndianNumbers) {
  SetSongSlotPreset(DataSng[0], 0, 869);  // 0x03 0x65
  SetSetlistSong(DataSet[0], 0, 256);     // 0x01 0x00
  Reload();
  Ctn_Ss& p = *page;
  // Numbers are stored big-endian: 869 = 0x0365 gives 0x03 then 0x65.
  EXPECT_EQ(DataSng[0][0], 0x03);
  EXPECT_EQ(DataSng[0][1], 0x65);
  // Preset 869 shows as P.870, and as slot 0 is the edited slot the available preset list selects
  // row 869.
  EXPECT_EQ(p.Lbx_SsPstInSng()->Cell(0, 1), " = (P.870)  Preset.870");
  EXPECT_EQ(p.Lbx_SsAvPst()->ListIndex(), 869);
  // Song 256 shows as S.257, and position 0 being selected, the available song list follows it.
  EXPECT_EQ(p.Lbx_SsSngInSet()->Cell(0, 1), " = (S.257)  Song.257");
  EXPECT_EQ(p.Lbx_SsAvSng()->ListIndex(), 256);
}

TEST_F(SsTest, TempoCodesSelectTheirItems) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{39, "Global"}, {40, "040"}, {209, "209"}, {210, "Same"}, {211, "None"}};
  for (const auto& c : cases) {
    DataSng[0][2] = static_cast<Byte>(c.code);
    Reload();
    EXPECT_EQ(page->Dcb_SngBpm()->Text(), c.text) << c.code;
    // index = code - 39: Global 39 at 0, 40..209 at 1..170, Same 210 at 171, None 211 at 172.
    EXPECT_EQ(page->Dcb_SngBpm()->ListIndex(), c.code - 39);
  }
}

TEST_F(SsTest, SlotsPerSongSetsTheSlotRowsAndLeavesTheOthersAlone) {
  const auto before = SongBytes(0);
  // The slot count comes from the global byte, not from the song record.
  DataGlb[GlbOfs::PstPerSng] = 6;
  Reload();
  ASSERT_EQ(page->Lbx_SsPstInSng()->RowCount(), 6);
  EXPECT_EQ(page->Lbx_SsPstInSng()->Cell(5, 0), " P.6");
  EXPECT_EQ(page->Lbx_SsPstInSng()->Cell(5, 1), " = (P.006)  Preset.006");
  // Showing six slots writes nothing into song 0.
  EXPECT_EQ(SongBytes(0), before);
}

TEST_F(SsTest, FewerSlotsPerSongWhileALaterSlotIsSelected) {
  DataGlb[GlbOfs::PstPerSng] = 6;
  Reload();
  // Slot 0's tempo byte is 100, so the popup shows it once the selection falls back to slot 0.
  DataSng[0][2] = 100;
  Click(page->Lbx_SsPstInSng(), 5);
  ASSERT_EQ(page->RowPstInSng, 5);
  DataGlb[GlbOfs::PstPerSng] = 3;
  // With 3 rows, row 5 no longer exists; DisplayPis(0) moves the selection and RowPstInSng to slot
  // 0.
  page->DisplayPis(0);
  EXPECT_EQ(page->Lbx_SsPstInSng()->RowCount(), 3);
  EXPECT_EQ(page->Lbx_SsPstInSng()->ListIndex(), 0);
  EXPECT_EQ(page->RowPstInSng, 0);
  EXPECT_EQ(page->Dcb_SngBpm()->Text(), "100");
  EXPECT_EQ(page->SsDisplaying, 0);
  // The pick writes index 0's code 39 into slot 0's byte 2; byte 17 is slot 5's tempo (3 × 5 + 2),
  // still the default 39.
  Pick(page->Dcb_SngBpm(), 0);
  EXPECT_EQ(DataSng[0][2], 39);
  EXPECT_EQ(DataSng[0][17], 39);  // slot 5 untouched
}

// Counts outside 3..6 show the nearest count the record has room for.
TEST_F(SsTest, SlotCountsOutsideTheSettingAreHeldToThreeToSix) {
  const struct {
    int stored, shown;
  } cases[] = {{0, 3}, {2, 3}, {7, 6}, {255, 6}};
  for (const auto& c : cases) {
    DataGlb[GlbOfs::PstPerSng] = static_cast<Byte>(c.stored);
    Reload();
    EXPECT_EQ(page->Lbx_SsPstInSng()->RowCount(), c.shown) << c.stored;
    // Clamping is for display only; the stored byte keeps its value.
    EXPECT_EQ(DataGlb[GlbOfs::PstPerSng], c.stored);
  }
}

// A number from the controller or a file that names no record: an empty
// reference, nothing selected in the available list or the tempo popup, and
// the stored bytes stay as they are.
TEST_F(SsTest, NumbersPastTheTablesShowNothingAndStayStored) {
  SetSongSlotPreset(DataSng[0], 0, 870);     // the global preset is never offered
  SetSongSlotPreset(DataSng[0], 1, 0xFFFF);
  // 38 lies below Global's 39, and 212 in byte 5 (slot 1's tempo, 3 × 1 + 2) above None's 211, so
  // neither selects an item.
  DataSng[0][2] = 38;
  DataSng[0][5] = 212;
  // 870 is one past song 869 and 0xFFFF far past it.
  SetSetlistSong(DataSet[0], 0, 870);
  SetSetlistSong(DataSet[0], 1, 0xFFFF);
  const auto songBefore = SongBytes(0);
  const auto setBefore = SetBytes(0);
  Reload();
  Ctn_Ss& p = *page;
  EXPECT_EQ(p.Lbx_SsPstInSng()->Cell(0, 0), " P.1");
  EXPECT_EQ(p.Lbx_SsPstInSng()->Cell(0, 1), "");
  EXPECT_EQ(p.Lbx_SsPstInSng()->Cell(1, 1), "");
  EXPECT_EQ(p.Lbx_SsAvPst()->ListIndex(), -1);
  EXPECT_EQ(p.Dcb_SngBpm()->ListIndex(), -1);
  EXPECT_EQ(p.Lbx_SsSngInSet()->Cell(0, 1), "");
  EXPECT_EQ(p.Lbx_SsSngInSet()->Cell(1, 1), "");
  EXPECT_EQ(p.Lbx_SsAvSng()->ListIndex(), -1);
  // Choosing the slots and positions and the song again shows the same and
  // stores nothing.
  Click(p.Lbx_SsPstInSng(), 1);
  // Slot 1's tempo 212 also leaves the popup unselected.
  EXPECT_EQ(p.Dcb_SngBpm()->ListIndex(), -1);
  Click(p.Lbx_SsPstInSng(), 0);
  Click(p.Lbx_SsSng(), 1);
  Click(p.Lbx_SsSng(), 0);
  Click(p.Lbx_SsSngInSet(), 1);
  Click(p.Lbx_SsSet(), 1);
  Click(p.Lbx_SsSet(), 0);
  EXPECT_EQ(p.Lbx_SsSngInSet()->Cell(0, 1), "");
  EXPECT_EQ(SongBytes(0), songBefore);
  EXPECT_EQ(SetBytes(0), setBefore);
  // Until the user chooses.
  Click(p.Lbx_SsPstInSng(), 0);
  // Index 1 is code 40, so a real pick overwrites the out-of-range 38.
  Pick(p.Dcb_SngBpm(), 1);
  EXPECT_EQ(DataSng[0][2], 40);
}

TEST_F(SsTest, DisplaySetSelectsTheSetlistAndItsFirstPosition) {
  SetSetlistSong(DataSet[5], 0, 300);
  // Position 0 names song 300, so the available song list follows it to row 300; Setlist.06 is
  // setlist 5's default title.
  page->DisplaySet(5);
  EXPECT_EQ(page->Lbx_SsSet()->ListIndex(), 5);
  EXPECT_EQ(page->RowSet, 5);
  EXPECT_EQ(page->Lbx_SsSngInSet()->ListIndex(), 0);
  EXPECT_EQ(page->RowSngInSet, 0);
  EXPECT_EQ(page->Lbx_SsAvSng()->ListIndex(), 300);
  EXPECT_EQ(page->Txf_SsSetTtl()->text(), "Setlist.06");
}

TEST_F(SsTest, DisplayMethodsClearTheGuardWhateverItHeld) {
  for (int m = 0; m < 5; ++m) {
    // The guard is set before each call so that each display method is shown to clear it by
    // itself.
    page->SsDisplaying = 1;
    switch (m) {
      case 0: page->DisplayInitial(); break;
      case 1: page->DisplaySng(2); break;
      case 2: page->DisplayPis(1); break;
      case 3: page->DisplaySet(3); break;
      case 4: page->DisplaySis(4); break;
    }
    EXPECT_EQ(page->SsDisplaying, 0) << m;
  }
}

}  // namespace
}  // namespace kzp::test
