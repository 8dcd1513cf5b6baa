// The action properties: which pairs each type puts in use, the Normal and
// Hold type lists, and the bytes each choice writes (IA parameters as bit
// fields), with stored values that no list offers.
#include "SwitchFixture.h"

namespace kzp::test {
namespace {

using SwPropTest = SwTest;

// Row used by these tests: page 4, switch 2 (row 29), plain NONAME.
constexpr int kPage = 3, kSw = 2, kRow = 29;

TEST_F(SwPropTest, EachTypePutsItsPairsInUse) {
  struct Case {
    Byte type;
    QStringList labels;  // labels 3..6
    int inUse;
    int paramItems;      // items of popup 4
  } cases[] = {
      {0, {"Null", "Null", "Null", "Null"}, 2, 0},
      {1, {"LED Color", "Preset#", "Null", "Null"}, 4, 6},
      {2, {"LED Color", "SW Action", "Pst Change", "Group"}, 6, 2},
      {3, {"LED Color", "Null", "Null", "Null"}, 3, 0},
      {4, {"LED Color", "Null", "Null", "Null"}, 3, 0},
      {5, {"LED Color", "Page#", "Null", "Null"}, 4, 8},
      {9, {"LED Color", "Null", "Null", "Null"}, 3, 0},
      {13, {"LED Color", "Null", "Null", "Null"}, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    SetHalf(kRow, 0, c.type, 0, 1);
    Show(kPage, kSw);
    for (int k = 1; k <= 6; ++k) {
      const bool used = k <= c.inUse;
      EXPECT_EQ(page->Dcb_SwPropNr(k)->isEnabled(), used) << k;
      EXPECT_EQ(TextColour(page->Lbl_SwPropNr(k)), used ? kWhite : kDim) << k;
      if (k >= 3) {
        EXPECT_EQ(page->Lbl_SwPropNr(k)->text(), c.labels[k - 3]) << k;
        if (!used) {
          EXPECT_EQ(page->Dcb_SwPropNr(k)->RowCount(), 0) << k;
        }
      }
    }
    EXPECT_EQ(page->Dcb_SwProp4()->RowCount(), c.paramItems);
    if (c.inUse >= 3) {
      EXPECT_EQ(page->Dcb_SwProp3()->Text(), "Blue");
    }
  }
}

TEST_F(SwPropTest, HoldHalfListsElevenTypesOffsetByThree) {
  SetHalf(kRow, 56, 4);
  Show(kPage, kSw, 1);
  EXPECT_EQ(ItemsOf(page->Dcb_SwProp2()),
            (QStringList{"None", "IA Store", "Goto Page", "Page+", "Page-", "Bank+", "Bank-", "Inc+", "Inc-",
                         "Pst.BPM+", "Pst.BPM-"}));
  EXPECT_EQ(page->Dcb_SwProp2()->ListIndex(), 1);
  DataSw[kRow][56] = 13;
  Show(kPage, kSw, 1);
  EXPECT_EQ(page->Dcb_SwProp2()->ListIndex(), 10);

  // "Goto Page" stores 5 and clears the rest of the Hold half only.
  for (int i = 57; i < 112; ++i) DataSw[kRow][i] = static_cast<Byte>(i);
  for (int i = 1; i < 56; ++i) DataSw[kRow][i] = 0xA5;
  Byte before[128];
  std::memcpy(before, DataSw[kRow], 128);
  Choose(page->Dcb_SwProp2(), 2);
  EXPECT_EQ(DataSw[kRow][56], 5);
  for (int i = 57; i < 112; ++i) EXPECT_EQ(DataSw[kRow][i], 0) << i;
  EXPECT_EQ(0, std::memcmp(before, DataSw[kRow], 56));
  EXPECT_EQ(0, std::memcmp(before + 112, DataSw[kRow] + 112, 16));
  EXPECT_EQ(page->Lbl_SwProp4()->text(), "Page#");
  Choose(page->Dcb_SwProp2(), 0);
  EXPECT_EQ(DataSw[kRow][56], 0);
  EXPECT_EQ(stub.swTtl, (std::vector<std::int64_t>{kRow, kRow}));
}

TEST_F(SwPropTest, ANewTypeClearsTheHalfAndIsPassedOn) {
  // IA with Momentary, NC/Pst and Group.2, display rows and messages.
  SetHalf(kRow, 0, 2, 69, 2);
  for (int i = 4; i < 56; ++i) DataSw[kRow][i] = 0x21;
  for (int i = 56; i < 112; ++i) DataSw[kRow][i] = static_cast<Byte>(i);
  Byte before[128];
  std::memcpy(before, DataSw[kRow], 128);
  Show(kPage, kSw);
  Choose(page->Dcb_SwProp2(), 1);  // "Preset"
  EXPECT_EQ(DataSw[kRow][0], 1);
  for (int i = 1; i < 56; ++i) EXPECT_EQ(DataSw[kRow][i], 0) << i;
  EXPECT_EQ(0, std::memcmp(before + 56, DataSw[kRow] + 56, 72));
  EXPECT_EQ(ItemsOf(page->Dcb_SwProp4()), (QStringList{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(page->Dcb_SwProp4()->Text(), "1");
  EXPECT_EQ(page->Dcb_SwProp3()->Text(), "None");
  EXPECT_EQ(page->Dcb_SwProp2()->Text(), "Preset");
  EXPECT_EQ(stub.swTtl, std::vector<std::int64_t>{kRow});
  EXPECT_EQ(page->Lbx_SwDisp()->isEnabled(), false);
  // Back to IA: the display rows stay cleared.
  Choose(page->Dcb_SwProp2(), 2);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(page->Lbx_SwDisp()->Cell(r, 1), "None");
  EXPECT_EQ(DataSw[kRow][4], 0);
}

// The parameter popups write the whole byte (Preset#, Page#) or only their
// own bits (IA), and only some are passed on.
TEST_F(SwPropTest, ParameterChoicesWriteTheirBits) {
  struct Case {
    Byte type, prm;
    int popup, index;
    Byte expect;
    bool passedOn;
  } cases[] = {
      {2, 68, 4, 1, 69, true},     // Momentary sets bit 0 only
      {2, 0xFF, 4, 0, 0xFE, true},  // Latched clears bit 0 only
      {2, 6, 5, 1, 2, true},        // both bits read NC/Pst; Clr/Pst leaves bit 1
      {2, 0x99, 5, 2, 0x9D, true},  // NC/Pst: bit 2 set, bit 1 clear, bits 0, 3, 4, 7 kept
      {2, 0x9B, 5, 0, 0x99, true},  // Link/Pst
      {2, 1, 6, 3, 97, false},      // Group.3
      {2, 97, 6, 0, 1, false},      // None
      {2, 0x9F, 6, 2, 0xDF, false},  // Group.2
      {1, 0x80, 4, 5, 5, false},    // Preset# is the whole byte
      {5, 0x41, 4, 7, 7, false},    // Page# likewise
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " " << int(c.prm) << " " << c.popup << " " << c.index);
    SetHalf(kRow, 0, c.type, c.prm, 3);
    Show(kPage, kSw);
    stub.swTtl.clear();
    Choose(page->Dcb_SwPropNr(c.popup), c.index);
    EXPECT_EQ(DataSw[kRow][1], c.expect);
    EXPECT_EQ(DataSw[kRow][0], c.type);
    EXPECT_EQ(DataSw[kRow][3], 3);
    EXPECT_EQ(stub.swTtl, c.passedOn ? std::vector<std::int64_t>{kRow} : std::vector<std::int64_t>{});
  }
}

TEST_F(SwPropTest, DisplayedIaFieldsReadTheBits) {
  struct Case {
    Byte prm;
    const char *act, *pst, *grp;
  } cases[] = {{0, "Latched", "Link/Pst", "None"},   {6, "Latched", "NC/Pst", "None"},
               {2, "Latched", "Clr/Pst", "None"},    {96, "Latched", "Link/Pst", "Group.3"},
               {69, "Momentary", "NC/Pst", "Group.2"}, {0x31, "Momentary", "Link/Pst", "Group.1"}};
  for (const Case& c : cases) {
    SetHalf(kRow, 0, 2, c.prm);
    Show(kPage, kSw);
    EXPECT_EQ(page->Dcb_SwProp4()->Text(), c.act) << int(c.prm);
    EXPECT_EQ(page->Dcb_SwProp5()->Text(), c.pst) << int(c.prm);
    EXPECT_EQ(page->Dcb_SwProp6()->Text(), c.grp) << int(c.prm);
  }
}

TEST_F(SwPropTest, LedAndHalfChoicesStoreOnlyTheirOwnByte) {
  SetHalf(kRow, 56, 8, 0, 1);
  SetHalf(kRow, 0, 3);
  Show(kPage, kSw);
  const MemoryImage before = Image;
  Choose(page->Dcb_SwProp1(), 1);  // Hold: writes nothing
  EXPECT_TRUE(Image == before);
  EXPECT_EQ(page->Dcb_SwProp2()->Text(), "Bank+");
  Choose(page->Dcb_SwProp3(), 2);
  EXPECT_EQ(DataSw[kRow][59], 2);
  DataSw[kRow][59] = 1;
  EXPECT_TRUE(Image == before);
  Choose(page->Dcb_SwProp1(), 0);
  EXPECT_EQ(page->Dcb_SwProp2()->Text(), "Tap Tempo");
  EXPECT_EQ(page->RowAud, 0);
  EXPECT_EQ(page->RowMidi, 0);
  EXPECT_TRUE(Image == before);
  EXPECT_TRUE(stub.swTtl.empty());
}

TEST_F(SwPropTest, NothingIsStoredWhileThePageRefillsItself) {
  SetHalf(kRow, 0, 2, 0, 1);
  Show(kPage, kSw);
  const MemoryImage before = Image;
  page->SwDisplaying = 1;
  Choose(page->Dcb_SwProp2(), 5);
  Choose(page->Dcb_SwProp3(), 3);
  Choose(page->Dcb_SwProp4(), 1);
  Choose(page->Dcb_SwProp5(), 2);
  Choose(page->Dcb_SwProp6(), 3);
  Choose(page->Dcb_SwProp1(), 1);
  page->SwDisplaying = 0;
  EXPECT_TRUE(Image == before);
  EXPECT_TRUE(stub.swTtl.empty());
  EXPECT_EQ(page->NorHld, 0);
}

// Picking the type that is already shown, with the mouse in the opened
// list, must not wipe the half.
TEST_F(SwPropTest, RepickingTheShownTypeKeepsTheHalf) {
  SetHalf(kRow, 0, 2, 69, 2);
  DataSw[kRow][4] = 5;
  DataSw[kRow][8] = 0x21;
  Show(kPage, kSw);
  const MemoryImage before = Image;
  MousePick(page->Dcb_SwProp2(), 2);
  EXPECT_TRUE(Image == before);
  EXPECT_TRUE(stub.swTtl.empty());
  // A real pick of another type does store, inside the popup's own event.
  MousePick(page->Dcb_SwProp2(), 3);
  EXPECT_EQ(DataSw[kRow][0], 3);
  EXPECT_EQ(DataSw[kRow][1], 0);
  EXPECT_EQ(page->Dcb_SwProp2()->Text(), "Tap Tempo");
  EXPECT_EQ(stub.swTtl, std::vector<std::int64_t>{kRow});
}

// Loaded bytes that no list offers: no selection, the pairs the type puts
// in use (a code above "Pst.BPM-" keeps its LED colour, like the types
// before it), and nothing stored until the user chooses.
TEST_F(SwPropTest, ValuesNoListOffersShowNothingAndStayStored) {
  struct Case {
    int half;
    Byte type, prm, led;
    int typeIndex, ledIndex, paramIndex, inUse;
  } cases[] = {
      {0, 20, 3, 1, -1, 1, -1, 3},    // above the last type: Press, Type and LED
      {0, 255, 0, 0, -1, 0, -1, 3},
      {0, 14, 0, 9, -1, -1, -1, 3},
      {1, 99, 5, 3, -1, 3, -1, 3},
      {1, 2, 1, 1, -1, 1, 1, 6},      // IA in a Hold half: not offered there
      {1, 1, 9, 1, -1, 1, -1, 4},     // Preset# 9: no item
      {1, 3, 0, 1, -1, 1, -1, 3},
      {0, 1, 9, 7, 1, -1, -1, 4},     // Preset# 9 and LED 7
      {0, 5, 12, 1, 5, 1, -1, 4},     // Page# 12
      {1, 5, 8, 4, 2, -1, -1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.half << " type " << int(c.type));
    SetHalf(kRow, c.half * 56, c.type, c.prm, c.led);
    Show(kPage, kSw, c.half);
    const MemoryImage before = Image;
    EXPECT_EQ(page->Dcb_SwProp2()->ListIndex(), c.typeIndex);
    EXPECT_EQ(page->Dcb_SwProp3()->ListIndex(), c.ledIndex);
    EXPECT_EQ(page->Dcb_SwProp4()->ListIndex(), c.paramIndex);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(page->Dcb_SwPropNr(k)->isEnabled(), k <= c.inUse) << k;
    if (c.inUse == 3) {
      EXPECT_EQ(page->Lbl_SwProp3()->text(), "LED Color");
      EXPECT_EQ(page->Dcb_SwProp3()->RowCount(), 4);
    }
    for (int k = c.inUse + 1; k <= 6; ++k) EXPECT_EQ(page->Lbl_SwPropNr(k)->text(), "Null") << k;
    EXPECT_EQ(page->TypeSw, c.type);
    // Showing the other half and back stores nothing either.
    Choose(page->Dcb_SwProp1(), 1 - c.half);
    Choose(page->Dcb_SwProp1(), c.half);
    EXPECT_TRUE(Image == before);
  }
  // Choosing a type then stores as always.
  Choose(page->Dcb_SwProp2(), 3);
  EXPECT_EQ(DataSw[kRow][56], 6);
  EXPECT_EQ(DataSw[kRow][57], 0);
  // The LED colour of a code above the last type is chosen as for any type.
  SetHalf(kRow, 0, 20, 3, 1);
  Show(kPage, kSw);
  Choose(page->Dcb_SwProp3(), 2);
  EXPECT_EQ(DataSw[kRow][3], 2);
  EXPECT_EQ(DataSw[kRow][0], 20);
  EXPECT_EQ(DataSw[kRow][1], 3);
}

// A Hold half loaded with a type only the Normal list offers ("Preset",
// "IA", "Tap Tempo"): the type popup shows no selection, but the LED and the
// type's parameter pairs are shown, enabled, and store into the Hold half
// when the user picks from them.
TEST_F(SwPropTest, HoldHalfWithANormalOnlyTypeShowsItsPairs) {
  struct Case {
    Byte type, prm, led;
    QStringList labels;         // labels 3..6
    std::vector<int> selected;  // popups 3..6, -1 for an empty popup
    int inUse;
  } cases[] = {
      {1, 4, 2, {"LED Color", "Preset#", "Null", "Null"}, {2, 4, -1, -1}, 4},
      {2, 69, 3, {"LED Color", "SW Action", "Pst Change", "Group"}, {3, 1, 2, 2}, 6},
      {3, 0, 1, {"LED Color", "Null", "Null", "Null"}, {1, -1, -1, -1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    SetHalf(kRow, 0, 1, 0, 0);
    SetHalf(kRow, 56, c.type, c.prm, c.led);
    Show(kPage, kSw, 1);
    const MemoryImage before = Image;
    EXPECT_EQ(page->Dcb_SwProp1()->ListIndex(), 1);
    EXPECT_EQ(page->Dcb_SwProp2()->ListIndex(), -1);
    EXPECT_EQ(page->Dcb_SwProp2()->RowCount(), 11);
    for (int k = 1; k <= 6; ++k) {
      const bool used = k <= c.inUse;
      EXPECT_EQ(page->Dcb_SwPropNr(k)->isEnabled(), used) << k;
      EXPECT_EQ(TextColour(page->Lbl_SwPropNr(k)), used ? kWhite : kDim) << k;
      if (k < 3) continue;
      EXPECT_EQ(page->Lbl_SwPropNr(k)->text(), c.labels[k - 3]) << k;
      EXPECT_EQ(page->Dcb_SwPropNr(k)->ListIndex(), c.selected[static_cast<std::size_t>(k - 3)]) << k;
      if (!used) {
        EXPECT_EQ(page->Dcb_SwPropNr(k)->RowCount(), 0) << k;
      }
    }
    EXPECT_TRUE(Image == before);  // showing stores nothing
    // Picked with the mouse, the LED colour goes into the Hold half only.
    MousePick(page->Dcb_SwProp3(), 0);
    EXPECT_EQ(DataSw[kRow][56 + 3], 0);
    EXPECT_EQ(DataSw[kRow][56], c.type);
    EXPECT_EQ(DataSw[kRow][3], 0);
  }
  // The parameters of the loaded "IA" Hold half: SW Action, Pst Change and
  // Group change their bits of byte 57.
  SetHalf(kRow, 56, 2, 69, 3);
  Show(kPage, kSw, 1);
  stub.swTtl.clear();
  MousePick(page->Dcb_SwProp4(), 0);
  EXPECT_EQ(DataSw[kRow][57], 68);
  MousePick(page->Dcb_SwProp5(), 1);
  EXPECT_EQ(DataSw[kRow][57], 66);
  MousePick(page->Dcb_SwProp6(), 3);
  EXPECT_EQ(DataSw[kRow][57], 98);
  EXPECT_EQ(stub.swTtl, (std::vector<std::int64_t>{kRow, kRow}));
  EXPECT_EQ(DataSw[kRow][1], 0);
  // And a loaded "Preset" Hold half takes a Preset# as the whole byte.
  SetHalf(kRow, 56, 1, 0, 1);
  Show(kPage, kSw, 1);
  MousePick(page->Dcb_SwProp4(), 5);
  EXPECT_EQ(DataSw[kRow][57], 5);
  EXPECT_EQ(DataSw[kRow][56], 1);
}

}  // namespace
}  // namespace kzp::test
