// The GLOBAL page inside the real main window: where it sits, the registries
// filled from it, its first display, and the main window's redisplays and
// setlist-title refresh as they reach it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include "app/AppFixture.h"
#include "model/Defaults.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "pages/global/Ctn_Glb.h"
#include "pages/preset/Ctn_Pst.h"
#include "pages/songs/Ctn_Ss.h"
#include "ui/BevelButton.h"
#include "ui/ListBox.h"
#include "ui/Popup.h"
#include "ui/Registries.h"
#include "ui/TitleField.h"

namespace {

using kzp::test::AppTest;
using kzp::test::RectIn;

class GlobalInMain : public AppTest {
 protected:
  Ctn_Glb& Page() { return *main->Ctn_Glb1(); }
};

TEST_F(GlobalInMain, PageSitsInPanelFourAndDisplaysAtStart) {
  FinishAnimation();
  ASSERT_NE(main->Ctn_Glb1(), nullptr);
  EXPECT_EQ(Page().parentWidget(), main->Pnl_Main()->widget(Main::PageGlb));
  EXPECT_EQ(RectIn(&Page(), main.get()), QRect(20, 60, 1160, 690));
  EXPECT_EQ(Page().Lbx_GlbMidi()->RowCount(), 6);
  EXPECT_EQ(Page().Lbx_GlbDev()->RowCount(), 16);
  EXPECT_EQ(Page().Lbx_GlbSys()->RowCount(), 80);
  EXPECT_EQ(Page().Lbx_GlbOth()->RowCount(), 12);
  EXPECT_EQ(Page().Lbx_GlbDev()->Cell(0, 1), QStringLiteral("Device.01"));
  EXPECT_EQ(Page().GlbDisplaying, 0);
}

TEST_F(GlobalInMain, RegistriesHoldThePagesPopupsAndLabelsInOrder) {
  Ctn_Glb& g = Page();
  const std::vector<Popup*> popups = {g.Dcb_GlbMidi1(), g.Dcb_GlbMidi2(), g.Dcb_GlbMidi3(), g.Dcb_GlbMidi4(),
                                      g.Dcb_GlbDev1(),  g.Dcb_GlbDev2(),  g.Dcb_GlbDev3(),  g.Dcb_GlbDev4(),
                                      g.Dcb_GlbOth()};
  const std::vector<QLabel*> labels = {g.Lbl_GlbMidi1(), g.Lbl_GlbMidi2(), g.Lbl_GlbMidi3(), g.Lbl_GlbMidi4(),
                                       g.Lbl_GlbDev1(),  g.Lbl_GlbDev2(),  g.Lbl_GlbDev3(),  g.Lbl_GlbDev4(),
                                       g.Lbl_GlbOth()};
  EXPECT_EQ(SelDcb_GlbAll, popups);
  EXPECT_EQ(SelLbl_GlbAll, labels);
  EXPECT_EQ(SelDcb_GlbMidi, std::vector<Popup*>(popups.begin(), popups.begin() + 4));
  EXPECT_EQ(SelLbl_GlbMidi, std::vector<QLabel*>(labels.begin(), labels.begin() + 4));
}

TEST_F(GlobalInMain, RedisplaysResetTheRowsAndShowTheTables) {
  Ctn_Glb& g = Page();
  g.Lbx_GlbDev()->SetListIndex(5);
  g.Lbx_GlbMidi()->SetListIndex(2);
  g.Lbx_GlbOth()->SetListIndex(4);
  g.RowSys = 7;
  g.ClmSys = 9;
  g.RowAud = 3;
  ASSERT_EQ(g.RowDev, 5);
  DataGlb[GlbOfs::InPort] = 1;
  main->DisplayNew();
  EXPECT_EQ(g.RowDev, 0);
  EXPECT_EQ(g.RowMidi, 0);
  EXPECT_EQ(g.RowOth, 0);
  EXPECT_EQ(g.RowAud, 0);
  EXPECT_EQ(g.RowSys, 7);  // NEW keeps the SysEx cell
  EXPECT_EQ(g.ClmSys, 9);
  EXPECT_EQ(g.Lbx_GlbMidi()->Cell(0, 1), QStringLiteral("In Port (MIDI In)"));
  EXPECT_EQ(g.Lbx_GlbDev()->ListIndex(), 0);

  DataGlb[GlbOfs::InPort] = 1;
  DataSys[0][0] = 0x41;
  main->DisplayLoad();
  EXPECT_EQ(g.RowSys, 0);
  EXPECT_EQ(g.ClmSys, 9);
  EXPECT_EQ(g.Lbx_GlbMidi()->Cell(0, 1), QStringLiteral("In Port (USB)"));
  EXPECT_EQ(g.Lbx_GlbSys()->Cell(0, 1), QStringLiteral("41"));
  EXPECT_EQ(DataGlb[GlbOfs::InPort], 1);
}

TEST_F(GlobalInMain, SetlistTitleChangeReachesTheOperationMode) {
  DataGlb[GlbOfs::OpMode] = 2;
  main->DisplayLoad();
  TitleStore(SetTtlPtr(1), "Tour");
  ReadTtl();
  main->ChangeSetTtl(1);
  EXPECT_EQ(Page().Lbx_GlbOth()->Cell(0, 1), QStringLiteral("Tour"));
  EXPECT_EQ(Page().Dcb_GlbOth()->Text(), QStringLiteral("Tour"));
  EXPECT_EQ(DataGlb[GlbOfs::OpMode], 2);
}

// A setlist move renumbers every row between the dragged row and the drop
// row; the operation mode keeps its number and names the setlist now there.
TEST_F(GlobalInMain, SetlistMoveRetitlesTheOperationModeForEveryMovedRow) {
  const struct {
    const char* name;
    int othRow;   // other-settings row selected on the GLOBAL page
    int from, to;
    std::string title;  // of setlist 5 (operation mode 5) after the move
  } cases[] = {
      {"up, operation mode row selected", 0, 10, 0, "Setlist.04"},
      {"up, another row selected", 3, 10, 0, "Setlist.04"},
      {"down, another row selected", 3, 2, 8, "Setlist.06"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image = MemoryImage{};
    DataDefault();
    DataGlb[GlbOfs::OpMode] = 5;
    main->DisplayLoad();
    Ctn_Glb& g = Page();
    g.Lbx_GlbOth()->SetListIndex(c.othRow);
    ASSERT_EQ(g.Lbx_GlbOth()->Cell(0, 1), QStringLiteral("Setlist.05"));
    const int othItems = g.Dcb_GlbOth()->RowCount();
    const int othSelected = g.Dcb_GlbOth()->ListIndex();

    // The drag as the setlist list reports it: start, one proposal, drop.
    Ctn_Ss& ss = *main->Ctn_Ss1();
    ss.DragRow(Ctn_Ss::DragList::Set, c.from);
    ss.DragReorderRows(Ctn_Ss::DragList::Set, c.to);
    ss.DropObjectOnRow(Ctn_Ss::DragList::Set);
    ASSERT_EQ(TtlSet[4], c.title);

    EXPECT_EQ(DataGlb[GlbOfs::OpMode], 5);
    EXPECT_EQ(g.Lbx_GlbOth()->Cell(0, 1), QString::fromStdString(c.title));
    EXPECT_EQ(g.Dcb_GlbOth()->RowCount(), othItems);
    EXPECT_EQ(g.Dcb_GlbOth()->ListIndex(), othSelected);
    if (c.othRow == 0) {
      // Every item names the setlist now at its row.
      for (int k = 1; k <= 64; ++k)
        ASSERT_EQ(g.Dcb_GlbOth()->RowText(k).toStdString(), TtlSet[static_cast<std::size_t>(k - 1)]) << k;
      EXPECT_EQ(g.Dcb_GlbOth()->currentText(), QString::fromStdString(c.title));
    }
  }
}

// Leaving the page commits an open SysEx cell edit as any other way out of
// the cell does: a loaded "--" left untyped keeps its byte, a typed value
// is stored.
TEST_F(GlobalInMain, LeavingThePageEndsASysExEditByTheSameRule) {
  FinishAnimation();
  main->show();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  const struct {
    const char* typed;  // nullptr: nothing
    int stored;
    const char* cell;
  } cases[] = {{nullptr, 200, "--"}, {"7F", 127, "7F"}, {"--", 128, "--"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "nothing typed");
    DataSys[0][17] = 200;  // message 2, byte 2
    main->DisplayLoad();
    main->ActMainBtn(Main::PageGlb);
    ListBox* g = Page().Lbx_GlbSys();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->CellRect(1, 2).center());
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(ed, nullptr);
    ASSERT_TRUE(g->IsEditing());
    if (c.typed) {
      ed->selectAll();
      QTest::keyClicks(ed, QString::fromLatin1(c.typed));
    }
    QTest::mouseClick(main->Btn_MainPst(), Qt::LeftButton);
    ASSERT_TRUE(main->Ctn_Pst1()->isVisible());
    EXPECT_FALSE(g->IsEditing());
    EXPECT_EQ(DataSys[0][17], c.stored);
    EXPECT_EQ(g->Cell(1, 2), QString::fromLatin1(c.cell));
  }
}

TEST_F(GlobalInMain, DeviceAndSlotChangesRunThroughTheMainWindow) {
  FinishAnimation();
  main->ActMainBtn(Main::PageGlb);
  Ctn_Glb& g = Page();
  // A retitled device and a new PC# offset refresh the other pages.
  QTest::mouseClick(g.Lbx_GlbDev()->viewport(), Qt::LeftButton, {}, g.Lbx_GlbDev()->CellRect(1, 0).center());
  g.Txf_GlbDevTtl()->selectAll();
  QTest::keyClicks(g.Txf_GlbDevTtl(), QStringLiteral("Synth"));
  EXPECT_EQ(TtlDev[1], "Synth");
  static_cast<QComboBox*>(g.Dcb_GlbDev3())->setCurrentIndex(0);
  EXPECT_EQ(DevOffSet[1], 0);
  // Slots per song: the song page redisplays with six slots.
  g.Lbx_GlbOth()->SetListIndex(3);
  static_cast<QComboBox*>(g.Dcb_GlbOth())->setCurrentIndex(3);
  EXPECT_EQ(DataGlb[GlbOfs::PstPerSng], 6);
  EXPECT_EQ(main->Ctn_Ss1()->Lbx_SsPstInSng()->RowCount(), 6);
}

}  // namespace
