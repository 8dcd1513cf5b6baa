// The MIDI message slots of the shown half: the list's row texts with and
// without the Off column, the five popups by message type, and the bytes
// each popup writes into the Normal or Hold half.
#include "SwitchFixture.h"

#include <tuple>

namespace kzp::test {
namespace {

// kRow is the DataSw row shown for switch kSw of page kPage (page times 9 plus switch, 2 * 9 + 5 =
// 23), so Show(kPage, kSw) displays the row these tests write.
constexpr int kPage = 2, kSw = 5, kRow = 23;

// Adds two titled devices with different program offsets, so that the program texts can be told
// apart by device.
class SwMidiTest : public SwTest {
 protected:
  // Device 2 shows a stored program 5 as "005". Device 5 shows it as "006".
  SwMidiTest() {
    // Device 2 "Synth" shows programs as stored, device 5 "Amp" one higher.
    TitleStore(DataDevTtl + DeviceTitleOffset(2), "Synth");
    // The padding shows the device title is trimmed: rows and popups read "Amp".
    TitleStore(DataDevTtl + DeviceTitleOffset(5), "  Amp  ");
    DataDevInfo[DeviceEntryOffset(2) + DevOfs::PcOfs] = 0;
    // An offset of 1 turns stored program 127 into "128" and stored 5 into "006" on Amp rows.
    DataDevInfo[DeviceEntryOffset(5) + DevOfs::PcOfs] = 1;
    // The titles are read back after being stored, so the page shows "Synth" and "Amp".
    ReadTtl();
  }
  // Writes the four bytes of slot m in the half at base. The high nibble of b0 is the message type
  // (1 PC, 2 CC, 3 Note On, 4 Note Off, 5 SysRT, 6 SysEx, 7 Delay). The low nibble is the device
  // or port. For example, 0x15 is PC on device 5 (Amp).
  static void SetSlot(int base, int m, Byte b0, Byte num, Byte on, Byte off) {
    // Slot m lies at base + 8 + 4 * m. Slot 3 of the Hold half is 56 + 8 + 12 = 76.
    Byte* s = DataSw[kRow] + SwitchSlotOffset(base, m);
    s[0] = b0;
    s[1] = num;
    s[2] = on;
    s[3] = off;
  }
  // Columns 1..5 of list row m. Column 0 holds the "  MIDI.n" name and is left out.
  QStringList Row(int m) const {
    QStringList l;
    for (int c = 1; c <= 5; ++c) l << page->Lbx_SwMidi()->Cell(m, c);
    return l;
  }
  // Texts of the five popup labels, in order 1..5.
  QStringList Labels() const {
    QStringList l;
    for (int k = 1; k <= 5; ++k) l << page->Lbl_SwMidiNr(k)->text();
    return l;
  }
};

// Row texts by message type, for a half of type IA (with Off) and of type
// Preset (Off column empty whatever the slot holds).
TEST_F(SwMidiTest, RowsReadByMessageType) {
  // Each case is one slot and its expected row on an IA half. Program codes above 127 read 128
  // None, 129 Inc+, 130 Dec- and 131 Same (200 also reads Same). CC values above 128 read None. A
  // type-0 slot (0x0F) leaves every column empty.
  struct Case {
    Byte b0, num, on, off;
    QStringList withOff;
  } cases[] = {
      {0x12, 9, 5, 6, {"Msg (PC)", "Device (Synth)", "", "On.PC# (005)", "Off.PC# (006)"}},
      {0x15, 9, 5, 6, {"Msg (PC)", "Device (Amp)", "", "On.PC# (006)", "Off.PC# (007)"}},
      {0x12, 0, 127, 128, {"Msg (PC)", "Device (Synth)", "", "On.PC# (127)", "Off.PC# (None)"}},
      {0x15, 0, 127, 129, {"Msg (PC)", "Device (Amp)", "", "On.PC# (128)", "Off.PC# (Inc+)"}},
      {0x12, 0, 130, 131, {"Msg (PC)", "Device (Synth)", "", "On.PC# (Dec-)", "Off.PC# (Same)"}},
      {0x12, 0, 200, 0, {"Msg (PC)", "Device (Synth)", "", "On.PC# (Same)", "Off.PC# (000)"}},
      {0x22, 64, 127, 128, {"Msg (CC)", "Device (Synth)", "CC# (064)", "On.Value (127)", "Off.Value (None)"}},
      {0x22, 200, 129, 255, {"Msg (CC)", "Device (Synth)", "CC# (200)", "On.Value (None)", "Off.Value (None)"}},
      {0x32, 60, 100, 0, {"Msg (Note On)", "Device (Synth)", "Note# (060)", "On.Velocity (100)", "Off.Velocity (000)"}},
      {0x42, 60, 100, 0, {"Msg (Note Off)", "Device (Synth)", "Note# (060)", "On.Velocity (100)", "Off.Velocity (000)"}},
      {0x51, 9, 1, 3, {"Msg (SysRT)", "Port (USB)", "", "On.Msg (Start)", "Off.Msg (Stop)"}},
      {0x50, 9, 2, 0, {"Msg (SysRT)", "Port (MIDI OUT)", "", "On.Msg (Continue)", "Off.Msg (None)"}},
      {0x60, 9, 0, 1, {"Msg (SysEx)", "", "", "On.Msg (None)", "Off.Msg (SysEx.01)"}},
      {0x60, 9, 41, 100, {"Msg (SysEx)", "", "", "On.Msg (SysEx.41)", "Off.Msg (SysEx.100)"}},
      {0x70, 9, 5, 100, {"Msg (Delay)", "", "", "On.Time (05ms)", "Off.Time (100ms)"}},
      {0x0F, 9, 5, 100, {"Msg (None)", "", "", "", ""}},
  };
  // Each case is shown twice, first with Off values and then without.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.b0) << " " << std::dec << int(c.on) << " " << int(c.off));
    // Half type 2 is IA, which shows the Off column.
    SetHalf(kRow, 0, 2);
    // Slot 4 is written, so row 4 is the one compared.
    SetSlot(0, 4, c.b0, c.num, c.on, c.off);
    Show(kPage, kSw);
    EXPECT_EQ(Row(4), c.withOff);
    // Only the type byte changes. The slot keeps its bytes, yet the Off column goes blank, so the
    // blanking comes from the half type and not from the slot.
    DataSw[kRow][0] = 1;  // a Preset half: no Off column
    Show(kPage, kSw);
    QStringList noOff = c.withOff;
    // Index 4 is the Off column.
    noOff[4] = "";
    EXPECT_EQ(Row(4), noOff);
  }
}

// A type-0 half disables the list with no selection. It blanks every row even though slot 0 holds
// CC bytes, dims the names, and empties and dims all five popups.
TEST_F(SwMidiTest, AHalfWithoutActionOffersNoMessages) {
  SetHalf(kRow, 0, 0);
  // CC bytes in slot 0 show that a type-0 half ignores what its slots hold.
  SetSlot(0, 0, 0x22, 1, 2, 3);
  Show(kPage, kSw);
  ListBox* l = page->Lbx_SwMidi();
  EXPECT_FALSE(l->isEnabled());
  EXPECT_EQ(l->ListIndex(), -1);
  for (int m = 0; m < 12; ++m) {
    EXPECT_EQ(Row(m), (QStringList{"", "", "", "", ""}));
    // The name column reads two spaces, "MIDI." and the one-based slot number.
    EXPECT_EQ(l->Cell(m, 0), QStringLiteral("  MIDI.%1").arg(m + 1));
    EXPECT_EQ(l->OnCellTextColor(m, 0), kDim);
  }
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(page->Dcb_SwMidiNr(k)->RowCount(), 0);
    EXPECT_FALSE(page->Dcb_SwMidiNr(k)->isEnabled());
    EXPECT_EQ(TextColour(page->Lbl_SwMidiNr(k)), kDim);
  }
  EXPECT_EQ(Labels(), (QStringList{"Null", "Null", "Null", "Null", "Null"}));
}

// What the five popups offer for the selected slot, by its message type and
// by whether the half uses Off values.
TEST_F(SwMidiTest, PopupsFollowTheSlotsType) {
  // Counts give the items per popup: 8 types, 16 devices, 128 numbers, 129 values (0..127 plus
  // None), 132 programs (plus None, Inc+, Dec-, Same), 4 SysRT codes, 41 SysEx items and 100 delay
  // times. Off counts are 0 for half types 1 and 13, which show no Off values.
  struct Case {
    Byte halfType, b0, num, on, off;
    QStringList labels;
    std::array<int, 5> counts;
    std::array<QString, 5> texts;
  } cases[] = {
      {1, 0x00, 0, 0, 0, {"Msg. Type", "Null", "Null", "Null", "Null"}, {8, 0, 0, 0, 0}, {"None", "", "", "", ""}},
      {2, 0x15, 0, 5, 131, {"Msg. Type", "Device", "Null", "On.PC#", "Off.PC#"}, {8, 16, 0, 132, 132},
       {"PC", "Amp", "", "006", "Same"}},
      {2, 0x12, 0, 5, 128, {"Msg. Type", "Device", "Null", "On.PC#", "Off.PC#"}, {8, 16, 0, 132, 132},
       {"PC", "Synth", "", "005", "None"}},
      {1, 0x22, 7, 100, 9, {"Msg. Type", "Device", "CC#", "On.Value", "Null"}, {8, 16, 128, 129, 0},
       {"CC", "Synth", "007", "100", ""}},
      {3, 0x42, 7, 128, 9, {"Msg. Type", "Device", "Note#", "On.Velocity", "Off.Velocity"}, {8, 16, 128, 129, 129},
       {"Note Off", "Synth", "007", "None", "009"}},
      {2, 0x51, 0, 1, 3, {"Msg. Type", "Port", "Null", "On.SysRT", "Off.SysRT"}, {8, 2, 0, 4, 4},
       {"SysRT", "USB", "", "Start", "Stop"}},
      {2, 0x60, 0, 40, 0, {"Msg. Type", "Null", "Null", "On.SysEx", "Off.SysEx"}, {8, 0, 0, 41, 41},
       {"SysEx", "", "", "SysEx.40", "None"}},
      {13, 0x70, 0, 99, 0, {"Msg. Type", "Null", "Null", "On.Time", "Null"}, {8, 0, 0, 100, 0},
       {"Delay", "", "", "99ms", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.halfType) << " " << std::hex << int(c.b0));
    SetHalf(kRow, 0, c.halfType);
    SetSlot(0, 6, c.b0, c.num, c.on, c.off);
    Show(kPage, kSw);
    // Selecting row 6 sets RowMidi and refills the popups from slot 6.
    ClickRow(page->Lbx_SwMidi(), 6);
    EXPECT_EQ(page->RowMidi, 6);
    EXPECT_EQ(Labels(), c.labels);
    for (int k = 1; k <= 5; ++k) {
      Popup* p = page->Dcb_SwMidiNr(k);
      EXPECT_EQ(p->RowCount(), c.counts[k - 1]) << k;
      // A popup is enabled exactly when it has items, and its label is then white instead of dim.
      EXPECT_EQ(p->isEnabled(), c.counts[k - 1] > 0) << k;
      EXPECT_EQ(p->Text(), c.texts[k - 1]) << k;
      EXPECT_EQ(TextColour(page->Lbl_SwMidiNr(k)), c.counts[k - 1] > 0 ? kWhite : kDim) << k;
    }
  }
  // After the loop the half keeps type 13. Slot 0 becomes CC on device 0, so the device popup of
  // the shown row 0 can be read.
  SetSlot(0, 0, 0x20, 0, 0, 0);
  Show(kPage, kSw);
  // An untitled device reads as its one-based number, so device 0 is "Device.01".
  EXPECT_EQ(page->Dcb_SwMidi2()->RowText(0), "Device.01");
  EXPECT_EQ(page->Dcb_SwMidi2()->RowText(5), "Amp");
  // The type list order matches the high-nibble codes 0..7.
  EXPECT_EQ(ItemsOf(page->Dcb_SwMidi1()),
            (QStringList{"None", "PC", "CC", "Note On", "Note Off", "SysRT", "SysEx", "Delay"}));
}

// The bytes each popup writes: slot 3 at base + 8 + 12 of the shown half.
TEST_F(SwMidiTest, EditsWriteTheSlotOfTheShownHalf) {
  // The same edits are made in the Normal half and then in the Hold half.
  for (int half : {0, 1}) {
    SCOPED_TRACE(half);
    // The Hold half starts 56 bytes into the row.
    const int base = half * 56;
    const int s = base + 8 + 12;
    // The Normal half is Tap Tempo and the Hold half is IA Store. Only the Normal half shows Off
    // values.
    SetHalf(kRow, 0, 3);
    SetHalf(kRow, 56, 4);
    // The slot starts as PC on Amp, so picking CC must overwrite every byte.
    SetSlot(base, 3, 0x15, 9, 12, 13);
    // The third argument of Show selects the half to show.
    Show(kPage, kSw, half);
    const MemoryImage before = Image;
    // Merely selecting a row writes nothing.
    ClickRow(page->Lbx_SwMidi(), 3);
    EXPECT_TRUE(Image == before);
    // A new type resets the slot, whatever it held.
    Choose(page->Dcb_SwMidi1(), 2);
    EXPECT_EQ(DataSw[kRow][s], 0x20);
    EXPECT_EQ(DataSw[kRow][s + 1], 0);
    EXPECT_EQ(DataSw[kRow][s + 2], 0);
    EXPECT_EQ(DataSw[kRow][s + 3], 0);
    EXPECT_EQ(Row(3)[0], "Msg (CC)");
    EXPECT_EQ(Labels()[2], "CC#");
    EXPECT_EQ(page->Dcb_SwMidi3()->Text(), "000");
    // Device index 2 sets only the low nibble, giving 0x22.
    Choose(page->Dcb_SwMidi2(), 2);
    EXPECT_EQ(DataSw[kRow][s], 0x22);
    Choose(page->Dcb_SwMidi3(), 64);
    EXPECT_EQ(DataSw[kRow][s + 1], 64);
    // On values are stored as their index, so 100 is stored as 100.
    Choose(page->Dcb_SwMidi4(), 100);
    EXPECT_EQ(DataSw[kRow][s + 2], 100);
    const bool withOff = half == 0;  // Tap Tempo uses Off values, IA Store does not
    EXPECT_EQ(page->Dcb_SwMidi5()->isEnabled(), withOff);
    if (withOff) {
      // Index 128 is None and is stored as 128.
      Choose(page->Dcb_SwMidi5(), 128);
      EXPECT_EQ(DataSw[kRow][s + 3], 128);
      EXPECT_EQ(Row(3), (QStringList{"Msg (CC)", "Device (Synth)", "CC# (064)", "On.Value (100)", "Off.Value (None)"}));
    } else {
      EXPECT_EQ(Row(3), (QStringList{"Msg (CC)", "Device (Synth)", "CC# (064)", "On.Value (100)", ""}));
    }
    // Only this slot of this half changed.
    MemoryImage expect = before;
    // In the Hold half the Off byte is never chosen, so it stays at the 0 that the type change
    // wrote.
    const Byte slot[4] = {0x22, 64, 100, static_cast<Byte>(withOff ? 128 : 0)};
    std::memcpy(expect.DataSw[kRow] + s, slot, 4);
    EXPECT_TRUE(Image == expect);
    // The unpacked slot is type, device, number, On, Off.
    EXPECT_EQ(page->DataSwMidi[3], (std::array<std::int64_t, 5>{2, 2, 64, 100, withOff ? 128 : 0}));
    // MIDI edits pass nothing on.
    EXPECT_TRUE(stub.swTtl.empty());
  }
}

// Program popups store their index unchanged. Only the row texts add the device offset, so Amp's
// row 0 reads "001" and a stored 12 reads "013".
TEST_F(SwMidiTest, ProgramsAreStoredAsIndexWhateverTheOffset) {
  SetHalf(kRow, 0, 2);
  SetSlot(0, 0, 0x15, 0, 12, 0);
  Show(kPage, kSw);
  // Slot 0 of the Normal half is at 8.
  const int s = 8;
  EXPECT_EQ(page->Dcb_SwMidi4()->RowText(0), "001");
  EXPECT_EQ(page->Dcb_SwMidi4()->Text(), "013");
  Choose(page->Dcb_SwMidi4(), 0);
  EXPECT_EQ(DataSw[kRow][s + 2], 0);
  // The code 131 (Same) is stored as 131, not shifted by the offset.
  Choose(page->Dcb_SwMidi4(), 131);
  EXPECT_EQ(DataSw[kRow][s + 2], 131);
  EXPECT_EQ(Row(0)[3], "On.PC# (Same)");
  Choose(page->Dcb_SwMidi4(), 128);
  EXPECT_EQ(DataSw[kRow][s + 2], 128);
  // Another device changes the low nibble only; the row follows its offset.
  Choose(page->Dcb_SwMidi4(), 5);
  Choose(page->Dcb_SwMidi2(), 2);
  EXPECT_EQ(DataSw[kRow][s], 0x12);
  EXPECT_EQ(DataSw[kRow][s + 2], 5);
  EXPECT_EQ(Row(0)[3], "On.PC# (005)");
}

// A PC message's program popups read as its row once its device changes:
// renumbered in place, selections and bytes kept.
TEST_F(SwMidiTest, ADeviceChoiceRenumbersTheProgramPopupsAtOnce) {
  // The two IA and Tap Tempo halves show Off values and the Preset half does not.
  const struct {
    const char* name;
    Byte halfType;
    int base;
    bool withOff;
  } cases[] = {
      {"IA, Normal half", 2, SwOfs::Nor, true},
      {"Tap Tempo, Hold half", 3, SwOfs::Hld, true},
      {"Preset, Normal half", 1, SwOfs::Nor, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // When the tested half is Hold, the Normal half is IA. When it is Normal, the Hold half has no
    // action.
    SetHalf(kRow, SwOfs::Nor, c.base == SwOfs::Nor ? c.halfType : 2);
    SetHalf(kRow, SwOfs::Hld, c.base == SwOfs::Hld ? c.halfType : 0);
    SetSlot(c.base, 0, 0x12, 0, 5, 6);  // PC on Synth (no offset): On 005, Off 006
    Show(kPage, kSw, c.base == SwOfs::Hld ? 1 : 0);
    Popup* on = page->Dcb_SwMidi4();
    Popup* off = page->Dcb_SwMidi5();
    ASSERT_EQ(on->Text(), "005");
    // Slot 0 of the tested half.
    const int s = c.base + 8;
    // The device switches to Amp (offset 1) and back to Synth (offset 0). The stored bytes stay at
    // 5 and 6, while the texts move by one.
    for (const auto& [device, first, onText, offText] :
         {std::tuple{5, "001", "006", "007"}, std::tuple{2, "000", "005", "006"}}) {
      Choose(page->Dcb_SwMidi2(), device);
      // The PC type nibble 1 is kept and the low nibble becomes the device.
      EXPECT_EQ(DataSw[kRow][s], 0x10 + device);
      EXPECT_EQ(DataSw[kRow][s + 2], 5);
      EXPECT_EQ(DataSw[kRow][s + 3], 6);
      // Renumbering keeps all 132 rows, and "None" stays at row 128.
      ASSERT_EQ(on->RowCount(), 132);
      EXPECT_EQ(on->RowText(0), first);
      EXPECT_EQ(on->RowText(128), "None");
      EXPECT_EQ(on->Text(), onText);
      EXPECT_EQ(Row(0)[3], QStringLiteral("On.PC# (%1)").arg(QString::fromLatin1(onText)));
      if (c.withOff) {
        EXPECT_EQ(off->RowText(0), first);
        EXPECT_EQ(off->Text(), offText);
        // The Off popup's selection stays on index 6, the stored byte.
        EXPECT_EQ(off->ListIndex(), 6);
      } else {
        EXPECT_EQ(off->RowCount(), 0);  // the Off popup stays off
        EXPECT_FALSE(off->isEnabled());
      }
    }
  }
}

TEST_F(SwMidiTest, RowSelectionRefillsThePopupsAndTheNextDisplayGoesBackToRow0) {
  SetHalf(kRow, 0, 2);
  // Slot 0 is a Delay and slot 9 is SysRT on USB, so the two rows fill the popups differently.
  SetSlot(0, 0, 0x70, 0, 3, 4);
  SetSlot(0, 9, 0x51, 0, 2, 1);
  Show(kPage, kSw);
  ListBox* l = page->Lbx_SwMidi();
  // Showing selects row 0, so the popups start from the Delay slot.
  EXPECT_EQ(page->Dcb_SwMidi1()->Text(), "Delay");
  ClickRow(l, 9);
  EXPECT_EQ(page->RowMidi, 9);
  EXPECT_EQ(page->Dcb_SwMidi1()->Text(), "SysRT");
  EXPECT_EQ(page->Dcb_SwMidi2()->Text(), "USB");
  // The selected row is drawn black on green, and other rows white.
  EXPECT_EQ(l->OnCellTextColor(9, 1), kBlack);
  EXPECT_EQ(l->OnCellBackground(9, 1), kGreen);
  EXPECT_EQ(l->OnCellTextColor(0, 1), kWhite);
  // Switching to the Hold half resets RowMidi to 0.
  Choose(page->Dcb_SwProp1(), 1);
  EXPECT_EQ(page->RowMidi, 0);
  EXPECT_EQ(l->ListIndex(), -1);  // the Hold half has no action
  // Back in the Normal half, row 0 is selected again and its Delay slot refills the popups.
  Choose(page->Dcb_SwProp1(), 0);
  EXPECT_EQ(l->ListIndex(), 0);
  EXPECT_EQ(page->Dcb_SwMidi1()->Text(), "Delay");
}

// While SwDisplaying is nonzero, popup choices and list selection store nothing, and the list
// selection does not move RowMidi.
TEST_F(SwMidiTest, NothingIsStoredWhileThePageRefillsItselfOrByRepickingTheType) {
  SetHalf(kRow, 0, 2);
  SetSlot(0, 0, 0x22, 7, 8, 9);
  Show(kPage, kSw);
  const MemoryImage before = Image;
  // The flag is set by hand, as if the page were refilling itself.
  page->SwDisplaying = 1;
  for (int k = 1; k <= 5; ++k) Choose(page->Dcb_SwMidiNr(k), 1);
  page->Lbx_SwMidi()->SetListIndex(5);
  page->SwDisplaying = 0;
  EXPECT_TRUE(Image == before);
  EXPECT_EQ(page->RowMidi, 0);
  page->Lbx_SwMidi()->SetListIndex(0);
  ASSERT_EQ(page->Dcb_SwMidi1()->Text(), "CC");
  // Index 2 is CC, the type already shown, so the slot is not reset.
  MousePick(page->Dcb_SwMidi1(), 2);  // CC again: the slot stays
  EXPECT_TRUE(Image == before);
}

// Loaded slot bytes that no list offers: no selection, the stored bytes
// unchanged until the user chooses in that popup.
TEST_F(SwMidiTest, SlotValuesNoListOffersSelectNothing) {
  // Index is the expected selection of popups 1..5, where -1 means no item matches the stored
  // byte.
  struct Case {
    Byte b0, num, on, off;
    std::array<int, 5> index;
  } cases[] = {
      {0xC3, 200, 150, 250, {-1, -1, -1, -1, -1}},  // type 12: laid out like Delay, values 150 and 250 beyond it
      {0x59, 0, 9, 2, {5, -1, -1, -1, 2}},          // SysRT on port 9, code 9
      {0x60, 0, 41, 200, {6, -1, -1, -1, -1}},      // SysEx beyond 40
      {0x23, 130, 129, 200, {2, 3, -1, -1, -1}},    // CC number and values beyond the lists
      {0x70, 0, 100, 255, {7, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.b0));
    SetHalf(kRow, 0, 2);
    SetSlot(0, 0, c.b0, c.num, c.on, c.off);
    Show(kPage, kSw);
    const MemoryImage before = Image;
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(page->Dcb_SwMidiNr(k)->ListIndex(), c.index[k - 1]) << k;
    // Moving away and back refills the popups from the unmatched bytes without writing any of
    // them.
    ClickRow(page->Lbx_SwMidi(), 1);
    ClickRow(page->Lbx_SwMidi(), 0);
    EXPECT_TRUE(Image == before);
  }
  // Choosing the On value of the type-12 slot stores only that byte.
  SetSlot(0, 0, 0xC3, 200, 150, 250);
  Show(kPage, kSw);
  // Type 12 reads "Unknown" with every other column blank, yet its On label is "On.Time".
  EXPECT_EQ(Row(0), (QStringList{"Msg (Unknown)", "", "", "", ""}));
  EXPECT_EQ(Labels()[3], "On.Time");
  // Only the On byte becomes 5. The type, number and Off bytes keep their unmatched values.
  Choose(page->Dcb_SwMidi4(), 5);
  const Byte* s = DataSw[kRow] + 8;
  EXPECT_EQ(s[0], 0xC3);
  EXPECT_EQ(s[1], 200);
  EXPECT_EQ(s[2], 5);
  EXPECT_EQ(s[3], 250);
}

}  // namespace
}  // namespace kzp::test
