// The page inside the real main window: start-up, the refreshes other pages
// ask for (preset titles, slots per song) and the redisplay after NEW and
// LOAD.
#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTest>
#include <memory>

#include "app/Main.h"
#include "model/Defaults.h"
#include "model/Module1.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "pages/songs/Ctn_Ss.h"
#include "ui/ListBox.h"
#include "ui/Popup.h"
#include "ui/Registries.h"
#include "ui/Timer.h"
#include "ui/TitleField.h"

namespace kzp::test {
namespace {

class SsMainTest : public ::testing::Test {
 protected:
  // The shared Image is reset before each Main is built, so edits from one test do not carry into
  // the next.
  SsMainTest() {
    Image = MemoryImage{};
    main = std::make_unique<Main>();
    ss = main->Ctn_Ss1();
    // The page is made current before showing, so its lists are laid out and visible when tests
    // click on them.
    main->ActMainBtn(Main::PageSs);
    main->show();
    exposed_ = QTest::qWaitForWindowExposed(main.get());
  }
  void SetUp() override { ASSERT_TRUE(exposed_); }
  ~SsMainTest() override { main.reset(); }

  void Click(ListBox* l, int row) {
    // Scrolling first keeps the row's cell inside the viewport, so the click lands on that row.
    l->ScrollToRow(row);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->CellRect(row, 0).center());
  }

  std::unique_ptr<Main> main;
  Ctn_Ss* ss = nullptr;

 private:
  bool exposed_ = false;
};

TEST_F(SsMainTest, StartUpShowsThePageInPanelTwoOnTheDefaults) {
  // The page is not itself an entry of the stacked panel. Its parent is the widget at index
  // PageSs.
  EXPECT_EQ(main->Pnl_Main()->widget(Main::PageSs), ss->parentWidget());
  EXPECT_EQ(ss->Lbx_SsSng()->RowCount(), 870);
  EXPECT_EQ(ss->Lbx_SsPstInSng()->Cell(1, 1), " = (P.002)  Preset.002");
  EXPECT_EQ(ss->Lbx_SsSngInSet()->RowCount(), 56);
  // The main window turns both copy timers off at start, although a new page builds them running.
  EXPECT_FALSE(ss->Tmr_CopySng()->IsRunning());
  EXPECT_FALSE(ss->Tmr_CopySet()->IsRunning());
  ASSERT_EQ(SelLbx_PssList.size() >= 6, true);
  // The page's six lists are the last six entries of SelLbx_PssList, in the order songs, slots,
  // available presets, setlists, positions, available songs.
  const std::vector<ListBox*> tail(SelLbx_PssList.end() - 6, SelLbx_PssList.end());
  EXPECT_EQ(tail, (std::vector<ListBox*>{ss->Lbx_SsSng(), ss->Lbx_SsPstInSng(), ss->Lbx_SsAvPst(), ss->Lbx_SsSet(),
                                         ss->Lbx_SsSngInSet(), ss->Lbx_SsAvSng()}));
}

TEST_F(SsMainTest, ChangePstTtlRewritesTheAvailableRowAndEverySlotNamingThePreset) {
  // With 4 slots per song, slots 1 and 3 of song 0 name preset 5 and are shown. Slot 5 also names
  // it but lies beyond the list.
  DataGlb[GlbOfs::PstPerSng] = 4;
  SetSongSlotPreset(DataSng[0], 1, 5);
  SetSongSlotPreset(DataSng[0], 3, 5);
  SetSongSlotPreset(DataSng[0], 5, 5);  // beyond the shown slots
  main->DisplayLoad();
  TitleStore(PstTtlPtr(5), "Solo");
  // Both the stored title and the TtlPst entry are set before the refresh is asked for.
  TtlPst[5] = "Solo";
  main->ChangePstTtl(5);
  EXPECT_EQ(ss->Lbx_SsAvPst()->Cell(5, 1), "Solo");
  // Preset index 5 is shown one-based, as P.006. Row 0 still names preset 0 and keeps its old
  // title.
  EXPECT_EQ(ss->Lbx_SsPstInSng()->Cell(1, 1), " = (P.006)  Solo");
  EXPECT_EQ(ss->Lbx_SsPstInSng()->Cell(3, 1), " = (P.006)  Solo");
  EXPECT_EQ(ss->Lbx_SsPstInSng()->Cell(0, 1), " = (P.001)  Preset.001");
  EXPECT_EQ(ss->Lbx_SsPstInSng()->RowCount(), 4);
  // The global preset is listed nowhere here.
  TtlPst[870] = "Global";
  main->ChangePstTtl(870);
  // Refreshing index 870 changes no shown row: row 869, which is preset 869, keeps its default
  // title.
  EXPECT_EQ(ss->Lbx_SsAvPst()->Cell(869, 1), "Preset.870");
}

TEST_F(SsMainTest, ChangeSngPisListsTheSelectedSongsSlotsAgain) {
  Click(ss->Lbx_SsSng(), 7);
  DataGlb[GlbOfs::PstPerSng] = 5;
  // The argument is 0, yet song 7, the one selected, is the song listed again with 5 slots. Its
  // slot selection goes back to 0 and the song selection is kept.
  main->ChangeSngPis(0);
  EXPECT_EQ(ss->Lbx_SsPstInSng()->RowCount(), 5);
  EXPECT_EQ(ss->Lbx_SsPstInSng()->Cell(4, 1), " = (P.005)  Preset.005");
  EXPECT_EQ(ss->RowPstInSng, 0);
  EXPECT_EQ(ss->RowSng, 7);
}

TEST_F(SsMainTest, NewAndLoadShowTheFirstRecordsAgain) {
  Click(ss->Lbx_SsSng(), 9);
  Click(ss->Lbx_SsPstInSng(), 2);
  Click(ss->Lbx_SsSet(), 4);
  Click(ss->Lbx_SsSngInSet(), 6);
  // The two available lists are set directly to a nonzero row, so the redisplay must be seen to
  // reset them too.
  ss->RowAvPst = ss->RowAvSng = 3;
  TitleStore(SngTtlPtr(0), "Loaded");
  SetSongSlotPreset(DataSng[0], 0, 77);
  main->DisplayLoad();
  EXPECT_EQ(ss->RowSng + ss->RowPstInSng + ss->RowSet + ss->RowSngInSet + ss->RowAvPst + ss->RowAvSng, 0);
  EXPECT_EQ(ss->Lbx_SsSng()->ListIndex(), 0);
  EXPECT_EQ(ss->Lbx_SsSet()->ListIndex(), 0);
  EXPECT_EQ(ss->Txf_SsSngTtl()->text(), "Loaded");
  // The available presets follow slot 0 of song 0, which now names preset 77.
  EXPECT_EQ(ss->Lbx_SsAvPst()->ListIndex(), 77);
  // Edits after the redisplay go to the first song.
  ss->Dcb_SngBpm()->setCurrentIndex(1);
  // Byte 2 of song 0 receives the tempo picked at index 1, which is 40, showing the popup now
  // edits song 0.
  EXPECT_EQ(DataSng[0][2], 40);
  // After NEW the title, slot 0 and the tempo popup show the defaults again, although song 0 had
  // been retitled and reassigned above.
  main->DisplayNew();
  EXPECT_EQ(ss->Txf_SsSngTtl()->text(), "Song.001");
  EXPECT_EQ(ss->Lbx_SsPstInSng()->Cell(0, 1), " = (P.001)  Preset.001");
  EXPECT_EQ(ss->Dcb_SngBpm()->Text(), "Global");
}

}  // namespace
}  // namespace kzp::test
