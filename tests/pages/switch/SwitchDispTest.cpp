// The IA display rows: live only in the Normal half of an IA switch, each
// row one byte of Assign (bits 0..6) and Polarity (bit 7).
#include "SwitchFixture.h"

namespace kzp::test {
namespace {

using SwDispTest = SwTest;

// kRow must be the DataSw row that the page shows for oval index kSw on page kPage. With the
// layout test's nine switches per page, that gives 5 × 9 + 7 = 52.
constexpr int kPage = 5, kSw = 7, kRow = 52;

// Display row r lives at byte 4 + r of the switch row. Each byte holds the Assign in bits 0..6,
// plus 128 for Reverse. For example, 133 = 128 + 5 reads "5" with "Reverse".
void SetDisp(Byte a, Byte b, Byte c, Byte d) {
  const Byte v[4] = {a, b, c, d};
  std::memcpy(DataSw[kRow] + 4, v, 4);
}

TEST_F(SwDispTest, AnIaSwitchListsItsFourRows) {
  // A Normal half of type 2 is the IA case in which the display group is live.
  SetHalf(kRow, 0, 2);
  SetDisp(0, 133, 20, 128);
  Show(kPage, kSw);
  ListBox* l = page->Lbx_SwDisp();
  // Assign 0 reads "None". 128 keeps Assign 0 and sets only bit 7, so row 3 shows "None" with
  // "Reverse".
  const char* cells[4][2] = {{"None", "Normal"}, {"5", "Reverse"}, {"20", "Normal"}, {"None", "Reverse"}};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(l->Cell(r, 1), cells[r][0]) << r;
    EXPECT_EQ(l->Cell(r, 2), cells[r][1]) << r;
  }
  EXPECT_TRUE(l->isEnabled());
  EXPECT_EQ(l->ListIndex(), 0);
  EXPECT_EQ(page->Dcb_SwDisp1()->Text(), "None");
  EXPECT_EQ(page->Dcb_SwDisp2()->Text(), "Normal");
  // The Assign popup offers "None" and then 1..20, which makes 21 rows, with row 20 reading "20".
  EXPECT_EQ(page->Dcb_SwDisp1()->RowCount(), 21);
  EXPECT_EQ(page->Dcb_SwDisp1()->RowText(20), "20");
  EXPECT_EQ(ItemsOf(page->Dcb_SwDisp2()), (QStringList{"Normal", "Reverse"}));
  EXPECT_EQ(page->Lbl_SwDisp1()->text(), "Assign");
  EXPECT_EQ(TextColour(page->Lbl_SwDisp2()), kWhite);
  // Selecting row 1 shows its values and stores nothing.
  const MemoryImage before = Image;
  ClickRow(l, 1);
  EXPECT_EQ(page->RowAud, 1);
  EXPECT_EQ(page->Dcb_SwDisp1()->Text(), "5");
  EXPECT_EQ(page->Dcb_SwDisp2()->Text(), "Reverse");
  ClickRow(l, 3);
  ClickRow(l, 0);
  EXPECT_TRUE(Image == before);
}

TEST_F(SwDispTest, ChoicesWriteTheSelectedRowsByte) {
  SetHalf(kRow, 0, 2, 0, 1);
  SetDisp(1, 2, 12, 4);
  // Bytes 60..63 carry a marker so the test can show that a choice writes nothing past the display
  // bytes.
  for (int i = 60; i < 64; ++i) DataSw[kRow][i] = 0x77;
  Show(kPage, kSw);
  ClickRow(page->Lbx_SwDisp(), 2);
  // Row 2's byte starts at 12. Reverse gives 12 + 128 = 140. Assign "None" keeps bit 7 and gives
  // 128. Assign 20 then gives 148, and Normal clears bit 7 to leave 20.
  struct Step {
    int popup, index;
    Byte expect;
    const char* cell;
  } steps[] = {{2, 1, 140, "Reverse"}, {2, 0, 12, "Normal"}, {2, 1, 140, "Reverse"}, {1, 0, 128, "None"},
               {1, 20, 148, "20"},      {2, 0, 20, "Normal"}};
  for (const Step& s : steps) {
    Choose(s.popup == 1 ? page->Dcb_SwDisp1() : page->Dcb_SwDisp2(), s.index);
    // Each choice rewrites only byte 6 (4 + row 2), and the list cell in the chosen popup's column
    // follows it.
    EXPECT_EQ(DataSw[kRow][6], s.expect);
    EXPECT_EQ(page->Lbx_SwDisp()->Cell(2, s.popup), s.cell);
  }
  EXPECT_EQ(DataSw[kRow][4], 1);
  EXPECT_EQ(DataSw[kRow][5], 2);
  EXPECT_EQ(DataSw[kRow][7], 4);
  for (int i = 60; i < 64; ++i) EXPECT_EQ(DataSw[kRow][i], 0x77);
  // No title refresh is asked for and no other refresh call is made, so the main window is not
  // involved in a display choice.
  EXPECT_TRUE(stub.swTtl.empty());
  EXPECT_EQ(OtherRefreshes(), 0u);
}

// Idle in the Hold half and for any other type: nothing shown, nothing
// chosen, the bytes left as they are.
TEST_F(SwDispTest, TheGroupIsIdleOutsideTheNormalHalfOfAnIaSwitch) {
  struct Case {
    Byte norType;
    int half;
  } cases[] = {{2, 1}, {0, 0}, {1, 0}, {3, 0}, {14, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.norType) << " half " << c.half);
    SetHalf(kRow, 0, c.norType);
    // The Hold half is IA in every case, so the group still stays idle. Only the Normal half's
    // type, shown in the Normal half, enables it.
    SetHalf(kRow, 56, 2);
    SetDisp(3, 133, 99, 255);
    Show(kPage, kSw, c.half);
    ListBox* l = page->Lbx_SwDisp();
    EXPECT_FALSE(l->isEnabled());
    EXPECT_EQ(l->ListIndex(), -1);
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(l->Cell(r, 1), QString());
      EXPECT_EQ(l->Cell(r, 2), QString());
      // Even when idle, column 0 keeps its "  IA Display.n" captions. Only the value columns are
      // cleared.
      EXPECT_EQ(l->Cell(r, 0), QStringLiteral("  IA Display.%1").arg(r + 1));
    }
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(page->Dcb_SwDispNr(k)->RowCount(), 0);
      EXPECT_FALSE(page->Dcb_SwDispNr(k)->isEnabled());
      EXPECT_EQ(page->Lbl_SwDispNr(k)->text(), "Null");
      EXPECT_EQ(TextColour(page->Lbl_SwDispNr(k)), kDim);
    }
    // 99 has no Assign item, yet the idle group leaves the stored byte as it was.
    EXPECT_EQ(DataSw[kRow][6], 99);
  }
  // The Normal half of the IA switch makes it live again, row 0 selected.
  SetHalf(kRow, 0, 2);
  SetDisp(7, 0, 0, 0);
  // The test shows the Hold half first and then chooses Normal in the first property popup. This
  // checks that switching halves, and not just a fresh Show, brings the group back.
  Show(kPage, kSw, 1);
  Choose(page->Dcb_SwProp1(), 0);
  EXPECT_TRUE(page->Lbx_SwDisp()->isEnabled());
  EXPECT_EQ(page->Lbx_SwDisp()->ListIndex(), 0);
  EXPECT_EQ(page->Dcb_SwDisp1()->Text(), "7");
}

TEST_F(SwDispTest, RowTextIsWhiteOnlyForAnIaHalf) {
  ListBox* l = page->Lbx_SwDisp();
  SetHalf(kRow, 0, 2);
  Show(kPage, kSw);
  // The colour callbacks must be installed before they are called. ASSERT stops the test here
  // rather than crashing.
  ASSERT_TRUE(l->OnCellTextColor && l->OnCellBackground);
  // Selected row 0 draws black on green. Unselected rows draw white text on black.
  EXPECT_EQ(l->OnCellTextColor(0, 0), kBlack);
  EXPECT_EQ(l->OnCellBackground(0, 2), kGreen);
  EXPECT_EQ(l->OnCellTextColor(1, 0), kWhite);
  EXPECT_EQ(l->OnCellBackground(1, 1), kBlack);
  // A type 1 Normal half is not IA, so every row turns dim on black.
  SetHalf(kRow, 0, 1);
  Show(kPage, kSw);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(l->OnCellTextColor(r, 0), kDim);
    EXPECT_EQ(l->OnCellBackground(r, 0), kBlack);
  }
}

// A loaded Assign of 21..127 has no item: the cell is empty, the popup shows
// nothing, and choosing only the Polarity keeps the Assign bits.
TEST_F(SwDispTest, AnAssignNoItemOffersIsKeptUntilChosen) {
  SetHalf(kRow, 0, 2);
  // Row 0 holds 100 with Normal. Row 1 holds 255, which is 127 with Reverse. Row 2 holds 21, one
  // past the last item, 20. Row 3 holds 0.
  SetDisp(100, 255, 21, 0);
  Show(kPage, kSw);
  ListBox* l = page->Lbx_SwDisp();
  EXPECT_EQ(l->Cell(0, 1), QString());
  EXPECT_EQ(l->Cell(0, 2), "Normal");
  EXPECT_EQ(l->Cell(1, 1), QString());
  EXPECT_EQ(l->Cell(1, 2), "Reverse");
  EXPECT_EQ(page->Dcb_SwDisp1()->ListIndex(), -1);
  const MemoryImage before = Image;
  ClickRow(l, 1);
  ClickRow(l, 2);
  ClickRow(l, 3);
  ClickRow(l, 0);
  EXPECT_TRUE(Image == before);
  // Choosing only the Polarity adds bit 7 to the unshown Assign 100, which gives 228. Normal then
  // restores 100.
  Choose(page->Dcb_SwDisp2(), 1);
  EXPECT_EQ(DataSw[kRow][4], 228);  // 100 + 128
  Choose(page->Dcb_SwDisp2(), 0);
  EXPECT_EQ(DataSw[kRow][4], 100);
  // An Assign choice replaces bits 0..6. Since row 0 is Normal, the byte becomes 3 exactly.
  Choose(page->Dcb_SwDisp1(), 3);
  EXPECT_EQ(DataSw[kRow][4], 3);
  EXPECT_EQ(l->Cell(0, 1), "3");
}

TEST_F(SwDispTest, NothingIsStoredWhileThePageRefillsItself) {
  SetHalf(kRow, 0, 2);
  SetDisp(1, 2, 3, 4);
  Show(kPage, kSw);
  const MemoryImage before = Image;
  // While SwDisplaying is set, popup and list changes are treated as the page's own refill: no
  // byte is stored and RowAud stays 0.
  page->SwDisplaying = 1;
  Choose(page->Dcb_SwDisp1(), 9);
  Choose(page->Dcb_SwDisp2(), 1);
  page->Lbx_SwDisp()->SetListIndex(2);
  page->SwDisplaying = 0;
  EXPECT_TRUE(Image == before);
  EXPECT_EQ(page->RowAud, 0);
}

}  // namespace
}  // namespace kzp::test
