// The first display, switch selection through the ovals and title fields,
// the page buttons, and the unpacking of the shown half.
#include "SwitchFixture.h"

namespace kzp::test {
namespace {

using SwSelectTest = SwTest;

// Checks that switch n (zero-based) is marked. Its oval, number n + 1, is filled blue and all
// other ovals black.
void ExpectMarked(Ctn_Sw& w, int n) {
  for (int s = 1; s <= 9; ++s) EXPECT_EQ(w.Ovl_SwSwNr(s)->FillColor(), s == n + 1 ? kBlue : kBlack) << s;
}

// This is the state right after the fixture is built, before any Show.
TEST_F(SwSelectTest, FirstDisplayShowsPage1Switch1NormalHalf) {
  Ctn_Sw& w = *page;
  EXPECT_EQ(w.Lbl_SwPgTtl()->text(), "PAGE 1");
  EXPECT_EQ(w.TxF_SwPgTtl()->text(), QString::fromLatin1(TtlPg[0].c_str()));
  // The first five switches carry the titles shown here and the rest read "NONAME".
  const char* titles[9] = {"PS.1", "PS.2", "PS.3", "PG+/STR", "TAP", "NONAME", "NONAME", "NONAME", "NONAME"};
  for (int s = 0; s < 9; ++s) EXPECT_EQ(w.Txf_SwSwNr(s + 1)->text(), titles[s]);
  ExpectMarked(w, 0);
  // AddSw is the page times 9 plus the switch, so page 1 switch 1 is 0.
  EXPECT_EQ(w.AddSw, 0);
  EXPECT_EQ(w.SwDisplaying, 0);
  EXPECT_EQ(ItemsOf(w.Dcb_SwProp1()), (QStringList{"Normal", "Hold"}));
  EXPECT_EQ(w.Dcb_SwProp1()->Text(), "Normal");
  EXPECT_EQ(w.Dcb_SwProp2()->Text(), "Preset");
  EXPECT_EQ(w.Lbl_SwProp1()->text(), "Press");
  EXPECT_EQ(w.Lbl_SwProp2()->text(), "Type");
  // Asserted, so that the Cell reads below stay in range.
  ASSERT_EQ(w.Lbx_SwDisp()->RowCount(), 4);
  ASSERT_EQ(w.Lbx_SwMidi()->RowCount(), 12);
  EXPECT_EQ(w.Lbx_SwDisp()->Cell(3, 0), "  IA Display.4");
  EXPECT_EQ(w.Lbx_SwMidi()->Cell(0, 0), "  MIDI.1");
  EXPECT_EQ(w.Lbx_SwMidi()->Cell(11, 0), "  MIDI.12");
}

TEST_F(SwSelectTest, DisplayingAgainStartsOverWithExactlyTheSameRows) {
  // Moving away from page 1 first, so the reset to page 1, switch 1 and the Normal half can be
  // seen.
  Show(3, 4, 1);
  page->DisplayInitial();
  // A second DisplayInitial must not add list rows or popup items a second time.
  page->DisplayInitial();
  EXPECT_EQ(page->Lbx_SwDisp()->RowCount(), 4);
  EXPECT_EQ(page->Lbx_SwMidi()->RowCount(), 12);
  EXPECT_EQ(ItemsOf(page->Dcb_SwProp1()), (QStringList{"Normal", "Hold"}));
  EXPECT_EQ(page->NrPgOnSw, 0);
  EXPECT_EQ(page->PressSw, 0);
  EXPECT_EQ(page->NorHld, 0);
  EXPECT_EQ(page->Dcb_SwProp1()->Text(), "Normal");
  ExpectMarked(*page, 0);
}

// Any mouse button on an oval, and a click in a title field, select that
// switch of the shown page; selecting stores nothing and tells nobody.
TEST_F(SwSelectTest, OvalsAndTitleFieldsSelectTheirSwitch) {
  // The focus check at the end of each case needs an active window.
  page->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
  const MemoryImage before = Image;
  struct Case {
    int sw;
    Qt::MouseButton button;
    bool field;
  } cases[] = {{4, Qt::RightButton, false}, {2, Qt::LeftButton, false}, {8, Qt::MiddleButton, false},
               {5, Qt::LeftButton, true},   {0, Qt::LeftButton, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sw);
    if (c.field)
      QTest::mouseClick(page->Txf_SwSwNr(c.sw + 1), c.button);
    else
      PressOval(c.sw, c.button);
    EXPECT_EQ(page->PressSw, c.sw);
    EXPECT_EQ(page->AddSw, c.sw);
    ExpectMarked(*page, c.sw);
    // Selecting gives focus to the title field of the selected switch.
    EXPECT_EQ(QApplication::focusWidget(), page->Txf_SwSwNr(c.sw + 1));
  }
  EXPECT_TRUE(Image == before);
  EXPECT_TRUE(stub.swTtl.empty());
}

TEST_F(SwSelectTest, PressingTheSelectedSwitchShowsItsNormalHalfAgain) {
  // Page 1, switch 2 is shown in its Hold half, and a MIDI row is selected.
  Show(1, 2, 1);
  ClickRow(page->Lbx_SwMidi(), 3);
  ASSERT_EQ(page->NorHld, 1);
  // Pressing the switch that is already selected switches back to its Normal half and resets both
  // row selections to 0.
  PressOval(2);
  EXPECT_EQ(page->NorHld, 0);
  EXPECT_EQ(page->Dcb_SwProp1()->Text(), "Normal");
  EXPECT_EQ(page->Dcb_SwProp2()->Text(), "IA");
  EXPECT_EQ(page->RowAud, 0);
  EXPECT_EQ(page->RowMidi, 0);
  EXPECT_EQ(page->Lbx_SwMidi()->ListIndex(), 0);
}

TEST_F(SwSelectTest, PageButtonsStepBetweenPage1And8WithoutWrapping) {
  Ctn_Sw& w = *page;
  // Switch 3 is selected, to show what each page step does to it.
  PressOval(3);
  // "-" on page 1 changes nothing at all.
  QTest::mouseClick(w.Btn_SwPgDw(), Qt::LeftButton);
  EXPECT_EQ(w.NrPgOnSw, 0);
  EXPECT_EQ(w.PressSw, 3);
  ExpectMarked(w, 3);

  TitleStore(DataPgTtl + PageTitleOffset(1), "Second");
  TitleStore(DataSw[SwitchRow(1, 4)] + SwOfs::Ttl, "Five");
  // Titles are read back before stepping, so page 2 shows them.
  ReadTtl();
  QTest::mouseClick(w.Btn_SwPgUp(), Qt::LeftButton);
  EXPECT_EQ(w.NrPgOnSw, 1);
  EXPECT_EQ(w.Lbl_SwPgTtl()->text(), "PAGE 2");
  EXPECT_EQ(w.TxF_SwPgTtl()->text(), "Second");
  EXPECT_EQ(w.Txf_SwSw01()->text(), "IA.01");
  EXPECT_EQ(w.Txf_SwSw05()->text(), "Five");
  // Stepping resets the switch to 0, so AddSw is 1 * 9 + 0 = 9.
  EXPECT_EQ(w.PressSw, 0);
  EXPECT_EQ(w.AddSw, 9);
  ExpectMarked(w, 0);
  EXPECT_EQ(w.Dcb_SwProp2()->Text(), "IA");

  // Ten steps up from page 2 stop at page 8 (index 7) without wrapping.
  for (int i = 0; i < 10; ++i) QTest::mouseClick(w.Btn_SwPgUp(), Qt::LeftButton);
  EXPECT_EQ(w.NrPgOnSw, 7);
  EXPECT_EQ(w.Lbl_SwPgTtl()->text(), "PAGE 8");
  PressOval(8);
  // On page 8 the "+" button changes nothing, so switch 8 stays: 7 * 9 + 8 = 71.
  QTest::mouseClick(w.Btn_SwPgUp(), Qt::LeftButton);
  EXPECT_EQ(w.PressSw, 8);
  EXPECT_EQ(w.AddSw, 71);
  QTest::mouseClick(w.Btn_SwPgDw(), Qt::LeftButton);
  // Stepping down resets the switch, so AddSw is 6 * 9 + 0 = 54.
  EXPECT_EQ(w.NrPgOnSw, 6);
  EXPECT_EQ(w.AddSw, 54);
  EXPECT_TRUE(stub.swTtl.empty());
}

// The unpacking of a half: IA display bytes and MIDI slots as stored, with
// values no list offers passing unchanged.
TEST_F(SwSelectTest, TheShownHalfIsUnpackedAsStored) {
  // Display bytes 4..7 unpack as the low 7 bits and bit 7. For example, 133 = 128 + 5 gives {5, 1}
  // and 255 gives {127, 1}.
  const Byte disp[4] = {0, 133, 20, 255};
  std::memcpy(DataSw[10] + 4, disp, 4);
  // 0x2A unpacks to type 2 and device 10, and the other three bytes pass as stored.
  const Byte slot[4] = {0x2A, 7, 100, 128};
  std::memcpy(DataSw[10] + SwitchSlotOffset(0, 2), slot, 4);
  // 0xF3 unpacks to type 15 and device 3, codes that no list offers.
  const Byte hold[4] = {0xF3, 200, 1, 2};
  std::memcpy(DataSw[10] + SwitchSlotOffset(56, 11), hold, 4);
  DataSw[10][56] = 99;
  // Page 1, switch 1 is row 1 * 9 + 1 = 10.
  Show(1, 1);
  const std::array<std::array<std::int64_t, 2>, 4> expect{{{0, 0}, {5, 1}, {20, 0}, {127, 1}}};
  EXPECT_EQ(page->DataSwDisp, expect);
  EXPECT_EQ(page->DataSwMidi[2], (std::array<std::int64_t, 5>{2, 10, 7, 100, 128}));
  // Showing the Hold half unpacks its type 99 and slot 11 unchanged.
  Choose(page->Dcb_SwProp1(), 1);
  EXPECT_EQ(page->TypeSw, 99);
  EXPECT_EQ(page->DataSwMidi[11], (std::array<std::int64_t, 5>{15, 3, 200, 1, 2}));
}

}  // namespace
}  // namespace kzp::test
