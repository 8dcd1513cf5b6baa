// The SWITCH page inside the real main window: its registries, the redisplay
// after NEW / LOAD / OPEN, the device refresh, and the IA combination view
// of the PRESET page following switch changes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <memory>

#include "SwitchFixture.h"
#include "app/Main.h"

namespace kzp::test {
namespace {

// The fixture builds the whole main window on a cleared Image. The destructor resets ForceQuit and
// OutOfFw so the next test starts without them.
class SwMainTest : public ::testing::Test {
 protected:
  SwMainTest() {
    Image = MemoryImage{};
    main = std::make_unique<Main>();
  }
  ~SwMainTest() override {
    main.reset();
    ForceQuit = 0;
    OutOfFw = 0;
  }
  Ctn_Sw& Sw() { return *main->Ctn_Sw1(); }
  std::unique_ptr<Main> main;
};

// The main window fills each registry. Indices start at 0, while control names start at 1.
TEST_F(SwMainTest, RegistriesHoldTheSwitchPagesControlsByNumber) {
  Ctn_Sw& w = Sw();
  ASSERT_EQ(SelOvl_SwSw.size(), 9u);
  ASSERT_EQ(SelTxf_SwSw.size(), 9u);
  ASSERT_EQ(SelDcb_SwProp.size(), 6u);
  ASSERT_EQ(SelLbl_SwProp.size(), 6u);
  ASSERT_EQ(SelDcb_SwDisp.size(), 2u);
  ASSERT_EQ(SelLbl_SwDisp.size(), 2u);
  ASSERT_EQ(SelDcb_SwMidi.size(), 5u);
  ASSERT_EQ(SelLbl_SwMidi.size(), 5u);
  EXPECT_EQ(SelOvl_SwSw[0], w.Ovl_SwSw01());
  EXPECT_EQ(SelOvl_SwSw[8], w.Ovl_SwSw09());
  EXPECT_EQ(SelTxf_SwSw[5], w.Txf_SwSw06());
  EXPECT_EQ(SelDcb_SwProp[3], w.Dcb_SwProp4());
  EXPECT_EQ(SelLbl_SwProp[5], w.Lbl_SwProp6());
  EXPECT_EQ(SelDcb_SwDisp[1], w.Dcb_SwDisp2());
  EXPECT_EQ(SelLbl_SwDisp[0], w.Lbl_SwDisp1());
  EXPECT_EQ(SelDcb_SwMidi[4], w.Dcb_SwMidi5());
  EXPECT_EQ(SelLbl_SwMidi[2], w.Lbl_SwMidi3());
  EXPECT_EQ(w.Tmr_CopySw()->GetMode(), Timer::Mode::Off);
  EXPECT_EQ(w.parentWidget(), main->Pnl_Main()->widget(Main::PageSw));
  // After the main window's first display the caption reads "PAGE 1", with the space.
  EXPECT_EQ(w.Lbl_SwPgTtl()->text(), "PAGE 1");
  EXPECT_EQ(w.Txf_SwSw05()->text(), "TAP");
}

TEST_F(SwMainTest, NewAndLoadStartThePageOverFromTheTables) {
  Ctn_Sw& w = Sw();
  // The test moves to page 3, selects switch index 6 and shows its Hold half, so the reload has
  // state to undo.
  for (int i = 0; i < 3; ++i) w.Btn_SwPgUp_Action();
  w.ActSw(6);
  w.Dcb_SwProp1()->setCurrentIndex(1);
  ASSERT_EQ(w.NorHld, 1);
  // A title is stored in row 0 so the reload is seen to read the tables, with switch 1 showing
  // "Loaded".
  TitleStore(DataSw[0] + SwOfs::Ttl, "Loaded");
  main->DisplayLoad();
  EXPECT_EQ(w.NrPgOnSw, 0);
  EXPECT_EQ(w.PressSw, 0);
  EXPECT_EQ(w.NorHld, 0);
  EXPECT_EQ(w.Dcb_SwProp1()->Text(), "Normal");
  EXPECT_EQ(w.Txf_SwSw01()->text(), "Loaded");
  EXPECT_EQ(w.Ovl_SwSw01()->FillColor(), kBlue);
  EXPECT_EQ(w.Ovl_SwSw07()->FillColor(), kBlack);
  w.Btn_SwPgUp_Action();
  // The test leaves page 1 first, so NEW is seen to return to page 1 and restore the default
  // titles and the 12 MIDI rows.
  main->DisplayNew();
  EXPECT_EQ(w.NrPgOnSw, 0);
  EXPECT_EQ(w.Txf_SwSw01()->text(), "PS.1");
  EXPECT_EQ(w.Lbx_SwMidi()->RowCount(), 12);
}

TEST_F(SwMainTest, ADeviceChangeRewritesTheMessagesOnlyOfAHalfWithAnAction) {
  Ctn_Sw& w = Sw();
  // Page 2, switch 1 (IA.01) with a CC message on device 3 in slot 4.
  Byte* s = DataSw[9] + SwitchSlotOffset(0, 4);
  s[0] = 0x23;
  w.Btn_SwPgUp_Action();
  // Selecting MIDI row 4 makes the device refresh's reset to row 0 visible.
  w.Lbx_SwMidi()->SetListIndex(4);
  ASSERT_EQ(w.RowMidi, 4);
  TitleStore(DataDevTtl + DeviceTitleOffset(3), "Looper");
  // The refresh rewrites the device cell with the new title and reselects row 0, and SwDisplaying
  // is back to 0 afterwards.
  main->ChangeDev(3);
  EXPECT_EQ(w.Lbx_SwMidi()->Cell(4, 2), "Device (Looper)");
  EXPECT_EQ(w.RowMidi, 0);
  EXPECT_EQ(w.Lbx_SwMidi()->ListIndex(), 0);
  EXPECT_EQ(w.SwDisplaying, 0);
  // A half without an action is left alone.
  w.ActSw(5);  // NONAME: type None
  TitleStore(DataDevTtl + DeviceTitleOffset(3), "Other");
  // RowMidi is set to 7 as a marker: a half with type None must come through the refresh
  // untouched.
  w.RowMidi = 7;
  main->ChangeDev(3);
  EXPECT_EQ(w.RowMidi, 7);
  EXPECT_EQ(w.Lbx_SwMidi()->Cell(4, 2), QString());
  EXPECT_EQ(w.SwDisplaying, 0);
}

TEST_F(SwMainTest, TheIaCombinationViewFollowsTitlesAndTypes) {
  Ctn_Sw& w = Sw();
  // Label 3 of the preset page, on its page 1, mirrors the title of switch index 2, the third
  // switch.
  QLabel* shown = main->Ctn_Pst1()->Lbl_PstSw(3);
  ASSERT_EQ(main->Ctn_Pst1()->NrPgOnPst, 0);
  w.show();
  w.ActSw(2);
  w.Txf_SwSw03()->setFocus();
  w.Txf_SwSw03()->selectAll();
  QTest::keyClicks(w.Txf_SwSw03(), "Lead");
  EXPECT_EQ(shown->text(), "Lead");
  // Page 1, switch 3 becomes a latched IA switch: the preset may toggle it.
  w.Dcb_SwProp2()->setCurrentIndex(2);
  // PressCanSw is indexed from 0, so entry 2 belongs to the third switch, typed in just above.
  EXPECT_EQ(main->Ctn_Pst1()->PressCanSw[2], 1);
  w.Dcb_SwProp4()->setCurrentIndex(1);  // Momentary
  EXPECT_EQ(main->Ctn_Pst1()->PressCanSw[2], 0);
}

}  // namespace
}  // namespace kzp::test
