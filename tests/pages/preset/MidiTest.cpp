// The PRESET page's 16 MIDI messages: the row texts of every message type,
// and editing a slot with the four popups.
#include <QLabel>
#include <algorithm>
#include <cstring>
#include <memory>

#include "PresetFixture.h"

namespace kzp::test {
namespace {

// Enabled labels are expected in kWhite and the "Null" labels of disabled popups in kDim; both are
// compared against the label colour the page sets.
const QColor kWhite = Rgb(0xFFFFFF);
const QColor kDim = Rgb(0x222222);

class MidiTest : public PresetPageTest {
 protected:
  // Gives the devices distinct program offsets and titles so each row text shows which device it
  // names; the padded " Amp  Head " title is expected back as "Amp  Head", ends trimmed and the
  // inner double space kept.
  void SetUp() override {
    PresetPageTest::SetUp();
    // Device 1 (Device.01) numbers programs from 001, device 2 from 000,
    // device 4 has a blank title.
    DataDevInfo[DeviceEntryOffset(0) + DevOfs::PcOfs] = 1;
    DataDevInfo[DeviceEntryOffset(1) + DevOfs::PcOfs] = 0;
    std::memset(DataDevTtl + DeviceTitleOffset(3), ' ', 16);
    TitleStore(DataDevTtl + DeviceTitleOffset(2), " Amp  Head ");
    ReadTtl();
  }
  // Writes the three slot bytes straight into the preset table without going through the page, so
  // a Show or a preset click is needed before the rows reflect them.
  void PutSlot(int row, int m, Byte b0, Byte num, Byte val) {
    Byte* s = &DataPst[row][PresetSlotOffset(m)];
    s[0] = b0;
    s[1] = num;
    s[2] = val;
  }
  // Returns ints so the bytes compare directly with std::vector<int> literals in the expectations.
  std::vector<int> Slot(int row, int m) const {
    const Byte* s = &DataPst[row][PresetSlotOffset(m)];
    return {s[0], s[1], s[2]};
  }
  // Column 0 holds the " MIDI.nn" label, so only the four field columns are collected.
  QStringList Row(int k) const {
    QStringList c;
    for (int col = 1; col <= 4; ++col) c << P.Lbx_PstMidi()->Cell(k, col);
    return c;
  }
};

// ---- Row texts --------------------------------------------------------------------

struct RowCase {
  const char* name;
  Byte b0, num, val;
  const char* c1;
  const char* c2;
  const char* c3;
  const char* c4;
};

// Lets gtest print the case name on a failure instead of a raw dump of the struct.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class MidiRowTextTest : public MidiTest, public ::testing::WithParamInterface<RowCase> {};

// Message index 6 of preset 9 is used so the label column can also be checked; it counts from one
// and reads " MIDI.07".
TEST_P(MidiRowTextTest, EachTypeWritesItsFourCells) {
  const RowCase c = GetParam();
  PutSlot(9, 6, c.b0, c.num, c.val);
  Show(9);
  EXPECT_EQ(Row(6), (QStringList{Q(c.c1), Q(c.c2), Q(c.c3), Q(c.c4)}));
  EXPECT_EQ(P.Lbx_PstMidi()->Cell(6, 0), Q(" MIDI.07"));
}

// The high nibble of the first byte selects the type and the low nibble the device counted from
// zero, so 0x11 is PC on Device.02; 0x10 with 127 shows 128 because device 1 adds its offset of
// one; program bytes 128 to 131 show None, Inc+, Dec- and Same, and 200 still reads Same.
INSTANTIATE_TEST_SUITE_P(
    Types, MidiRowTextTest,
    ::testing::Values(
        RowCase{"None", 0x00, 0, 0, "Msg (None)", "", "", ""},
        RowCase{"PcOffsetSet", 0x10, 0, 0, "Msg (PC)", "Device (Device.01)", "PC# (001)", ""},
        RowCase{"PcOffsetClear", 0x11, 0, 9, "Msg (PC)", "Device (Device.02)", "PC# (000)", ""},
        RowCase{"Pc127OffsetSet", 0x10, 127, 0, "Msg (PC)", "Device (Device.01)", "PC# (128)", ""},
        RowCase{"PcNone", 0x11, 128, 0, "Msg (PC)", "Device (Device.02)", "PC# (None)", ""},
        RowCase{"PcInc", 0x11, 129, 0, "Msg (PC)", "Device (Device.02)", "PC# (Inc+)", ""},
        RowCase{"PcDec", 0x11, 130, 0, "Msg (PC)", "Device (Device.02)", "PC# (Dec-)", ""},
        RowCase{"PcSame", 0x11, 131, 0, "Msg (PC)", "Device (Device.02)", "PC# (Same)", ""},
        RowCase{"Pc200", 0x11, 200, 0, "Msg (PC)", "Device (Device.02)", "PC# (Same)", ""},
        RowCase{"Cc", 0x21, 128, 127, "Msg (CC)", "Device (Device.02)", "CC# (128)", "Value (127)"},
        RowCase{"NoteOn", 0x32, 60, 5, "Msg (Note On)", "Device (Amp  Head)", "Note# (060)", "Velocity (005)"},
        RowCase{"NoteOffBlankDevice", 0x43, 0, 0, "Msg (Note Off)", "Device ()", "Note# (000)", "Velocity (000)"},
        RowCase{"SysRt", 0x51, 2, 0, "Msg (SysRT)", "Port (USB)", "Msg (Continue)", ""},
        RowCase{"SysExNone", 0x60, 0, 0, "Msg (SysEx)", "", "Msg (None)", ""},
        RowCase{"SysEx7", 0x60, 7, 0, "Msg (SysEx)", "", "Msg (SysEx.07)", ""},
        RowCase{"Delay5", 0x70, 5, 0, "Msg (Delay)", "", "Time (05ms)", ""},
        RowCase{"Delay99", 0x70, 99, 0, "Msg (Delay)", "", "Time (99ms)", ""}),
    [](const ::testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

// Unreadable slots must still draw without disturbing the other rows, leave their popups
// unselected and never be written back.
TEST_F(MidiTest, ALoadedUnknownTypeLeavesTheOtherRowsAndTheBytesAlone) {
  PutSlot(9, 0, 0x9F, 250, 250);
  PutSlot(9, 1, 0x21, 7, 100);
  PutSlot(9, 2, 0x57, 9, 0);  // SysRT with port 7 and code 9
  PutSlot(9, 3, 0x10, 200, 0);  // a program value beyond "Same"
  // A full copy of the memory image, kept to prove that showing and clicking stored nothing.
  const auto before = std::make_unique<MemoryImage>(Image);
  Show(9);
  EXPECT_EQ(Row(1), (QStringList{Q("Msg (CC)"), Q("Device (Device.02)"), Q("CC# (007)"), Q("Value (100)")}));
  EXPECT_EQ(P.Dcb_PstMidi(1)->ListIndex(), -1);  // no type item for 9
  // The expected label for the unknown type here is "Time", with no item selected for its byte of
  // 250.
  EXPECT_EQ(P.Lbl_PstMidi(3)->text(), Q("Time"));
  EXPECT_EQ(P.Dcb_PstMidi(3)->ListIndex(), -1);  // no delay item for 250
  ClickRow(P.Lbx_PstMidi(), 2);
  EXPECT_EQ(P.Dcb_PstMidi(2)->ListIndex(), -1);
  EXPECT_EQ(P.Dcb_PstMidi(3)->ListIndex(), -1);
  ClickRow(P.Lbx_PstMidi(), 3);
  EXPECT_EQ(P.Dcb_PstMidi(3)->ListIndex(), -1);
  // 132 rows are the 128 programs plus None, Inc+, Dec- and Same, none of which matches the stored
  // 200.
  EXPECT_EQ(P.Dcb_PstMidi(3)->RowCount(), 132);
  EXPECT_TRUE(Image == *before);
}

// ---- Editing --------------------------------------------------------------------

TEST_F(MidiTest, ChangingTheTypeClearsTheSlotAndRelaysThePopups) {
  // 0x22 is CC on the third device, so the popups preselect device index 2, CC 7 and value 100.
  PutSlot(5, 3, 0x22, 7, 100);
  ClickRow(P.Lbx_PstPst(), 5);
  ClickRow(P.Lbx_PstMidi(), 3);
  EXPECT_EQ(P.RowMidi, 3);
  EXPECT_EQ(P.Lbl_PstMidi(2)->text(), Q("Device"));
  EXPECT_EQ(P.Lbl_PstMidi(3)->text(), Q("CC#"));
  EXPECT_EQ(P.Lbl_PstMidi(4)->text(), Q("Value"));
  EXPECT_EQ(P.Dcb_PstMidi(2)->ListIndex(), 2);
  EXPECT_EQ(P.Dcb_PstMidi(3)->ListIndex(), 7);
  EXPECT_EQ(P.Dcb_PstMidi(4)->ListIndex(), 100);

  // A new type zeroes the number and value and the device nibble, so Note On lands on Device.01
  // with 000 in both popups, and the list keeps message 3 selected.
  Choose(P.Dcb_PstMidi(1), "Note On");
  EXPECT_EQ(Slot(5, 3), (std::vector<int>{0x30, 0, 0}));
  EXPECT_EQ(P.Lbl_PstMidi(3)->text(), Q("Note#"));
  EXPECT_EQ(P.Lbl_PstMidi(4)->text(), Q("Velocity"));
  EXPECT_EQ(P.Dcb_PstMidi(2)->Text(), Q("Device.01"));
  EXPECT_EQ(P.Dcb_PstMidi(3)->Text(), Q("000"));
  EXPECT_EQ(P.Dcb_PstMidi(4)->Text(), Q("000"));
  EXPECT_EQ(Row(3), (QStringList{Q("Msg (Note On)"), Q("Device (Device.01)"), Q("Note# (000)"), Q("Velocity (000)")}));
  EXPECT_EQ(P.Lbx_PstMidi()->ListIndex(), 3);

  // None empties and disables the three field popups, labels them "Null" in the dim colour, and
  // leaves only the type popup enabled.
  Choose(P.Dcb_PstMidi(1), "None");
  EXPECT_EQ(Slot(5, 3), (std::vector<int>{0, 0, 0}));
  for (int k = 2; k <= 4; ++k) {
    EXPECT_EQ(P.Dcb_PstMidi(k)->RowCount(), 0);
    EXPECT_FALSE(P.Dcb_PstMidi(k)->isEnabled());
    EXPECT_EQ(P.Lbl_PstMidi(k)->text(), Q("Null"));
    EXPECT_EQ(Colour(P.Lbl_PstMidi(k)), kDim);
  }
  EXPECT_TRUE(P.Dcb_PstMidi(1)->isEnabled());
  EXPECT_EQ(Colour(P.Lbl_PstMidi(1)), kWhite);
  EXPECT_EQ(Row(3), (QStringList{Q("Msg (None)"), Q(""), Q(""), Q("")}));
  // Only the edited slot of the shown preset changed.
  EXPECT_EQ(Slot(5, 2), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Slot(4, 3), (std::vector<int>{0, 0, 0}));
}

// Device 1 has an offset of one, so the list starts at "001", but the stored byte is the popup
// index: "001" stores 0 and "Inc+" stores 129.
TEST_F(MidiTest, ProgramListFollowsTheDeviceOffsetAndStoresTheIndex) {
  ClickRow(P.Lbx_PstPst(), 200);
  ClickRow(P.Lbx_PstMidi(), 1);
  Choose(P.Dcb_PstMidi(1), "PC");
  Popup* pc = P.Dcb_PstMidi(3);
  ASSERT_EQ(pc->RowCount(), 132);
  EXPECT_EQ(pc->RowText(0), Q("001"));
  EXPECT_EQ(pc->RowText(127), Q("128"));
  EXPECT_EQ(pc->RowText(128), Q("None"));
  EXPECT_EQ(pc->RowText(131), Q("Same"));
  // PC uses no fourth field, so its label reads "Null".
  EXPECT_EQ(P.Lbl_PstMidi(4)->text(), Q("Null"));
  struct Pick {
    const char* item;
    int stored;
  };
  for (const Pick& p : {Pick{"001", 0}, Pick{"None", 128}, Pick{"Same", 131}, Pick{"Inc+", 129}}) {
    Choose(pc, p.item);
    EXPECT_EQ(Slot(200, 1)[1], p.stored) << p.item;
  }
}

TEST_F(MidiTest, ADeviceChoiceRenumbersTheRowAndTheProgramPopupAtOnce) {
  // Device 2 has no offset, so program 5 reads 005; switching to device 1 rewrites only the nibble
  // to 0x10 and the same byte 5 now reads 006.
  PutSlot(30, 0, 0x11, 5, 0);  // program 5 on device 2 (no offset)
  ClickRow(P.Lbx_PstPst(), 30);
  Popup* pc = P.Dcb_PstMidi(3);
  EXPECT_EQ(pc->RowText(0), Q("000"));
  const auto before = std::make_unique<MemoryImage>(Image);
  Choose(P.Dcb_PstMidi(2), 0);  // device 1, with the offset
  EXPECT_EQ(Slot(30, 0), (std::vector<int>{0x10, 5, 0}));
  EXPECT_EQ(Row(0)[2], Q("PC# (006)"));
  // The popup reads as the row: renumbered where it stands, nothing stored.
  ASSERT_EQ(pc->RowCount(), 132);
  EXPECT_EQ(pc->RowText(0), Q("001"));
  EXPECT_EQ(pc->RowText(127), Q("128"));
  EXPECT_EQ(pc->RowText(128), Q("None"));
  EXPECT_EQ(pc->RowText(131), Q("Same"));
  EXPECT_EQ(pc->ListIndex(), 5);
  EXPECT_EQ(pc->Text(), Q("006"));
  // The nibble is set back only for the comparison and restored right after, so the remaining
  // steps still edit the device 1 slot.
  DataPst[30][PresetSlotOffset(0)] = 0x11;
  EXPECT_TRUE(Image == *before);  // only the device nibble had changed
  DataPst[30][PresetSlotOffset(0)] = 0x10;
  // A pick stores the program the popup and the row show.
  Choose(pc, "010");
  EXPECT_EQ(Slot(30, 0)[1], 9);
  EXPECT_EQ(Row(0)[2], Q("PC# (010)"));
  // Back to a device without the offset.
  Choose(P.Dcb_PstMidi(2), 1);
  EXPECT_EQ(pc->RowText(0), Q("000"));
  EXPECT_EQ(pc->Text(), Q("009"));
  EXPECT_EQ(Row(0)[2], Q("PC# (009)"));
  EXPECT_EQ(Slot(30, 0), (std::vector<int>{0x11, 9, 0}));
  // The next refill shows the same.
  ClickRow(P.Lbx_PstMidi(), 1);
  ClickRow(P.Lbx_PstMidi(), 0);
  EXPECT_EQ(pc->RowText(0), Q("000"));
  EXPECT_EQ(pc->Text(), Q("009"));
}

// CC numbers ignore the device offset, so only the nibble changes: 0x21 becomes 0x20 while CC 7
// and value 100 stay as they were.
TEST_F(MidiTest, ADeviceChoiceOnOtherTypesLeavesTheValuePopupsAlone) {
  PutSlot(31, 0, 0x21, 7, 100);  // CC 7 = 100 on device 2
  ClickRow(P.Lbx_PstPst(), 31);
  Choose(P.Dcb_PstMidi(2), 0);
  EXPECT_EQ(P.Dcb_PstMidi(3)->RowText(0), Q("000"));
  EXPECT_EQ(P.Dcb_PstMidi(3)->Text(), Q("007"));
  EXPECT_EQ(P.Dcb_PstMidi(4)->Text(), Q("100"));
  EXPECT_EQ(Slot(31, 0), (std::vector<int>{0x20, 7, 100}));
}

// A new SysRT slot shows port "MIDI OUT" and code "None"; choosing USB and Stop stores 0x51 and 3,
// and the fourth popup stays disabled.
TEST_F(MidiTest, PortCodeSysExAndDelayStoreTheirIndices) {
  ClickRow(P.Lbx_PstPst(), 870);  // the global preset is edited alike
  ClickRow(P.Lbx_PstMidi(), 4);
  Choose(P.Dcb_PstMidi(1), "SysRT");
  EXPECT_EQ(Row(4), (QStringList{Q("Msg (SysRT)"), Q("Port (MIDI OUT)"), Q("Msg (None)"), Q("")}));
  Choose(P.Dcb_PstMidi(2), "USB");
  Choose(P.Dcb_PstMidi(3), "Stop");
  EXPECT_EQ(Slot(870, 4), (std::vector<int>{0x51, 3, 0}));
  EXPECT_FALSE(P.Dcb_PstMidi(4)->isEnabled());
  EXPECT_EQ(Row(4), (QStringList{Q("Msg (SysRT)"), Q("Port (USB)"), Q("Msg (Stop)"), Q("")}));

  Choose(P.Dcb_PstMidi(1), "SysEx");
  // 81 rows are None plus SysEx.01 to SysEx.80, so the index is the stored byte: SysEx.80 stores
  // 80 and None stores 0.
  EXPECT_EQ(P.Dcb_PstMidi(3)->RowCount(), 81);
  Choose(P.Dcb_PstMidi(3), "SysEx.80");
  EXPECT_EQ(Slot(870, 4), (std::vector<int>{0x60, 80, 0}));
  Choose(P.Dcb_PstMidi(3), "None");
  EXPECT_EQ(Slot(870, 4)[1], 0);

  // The delay popup's index is the milliseconds, so "99ms" stores 99.
  Choose(P.Dcb_PstMidi(1), "Delay");
  EXPECT_EQ(P.Lbl_PstMidi(3)->text(), Q("Time"));
  Choose(P.Dcb_PstMidi(3), "99ms");
  EXPECT_EQ(Slot(870, 4), (std::vector<int>{0x70, 99, 0}));
  EXPECT_EQ(Row(4)[2], Q("Time (99ms)"));
}

TEST_F(MidiTest, CcValuesAndSelectingRowsStoreNothingElse) {
  ClickRow(P.Lbx_PstPst(), 2);
  ClickRow(P.Lbx_PstMidi(), 15);
  Choose(P.Dcb_PstMidi(1), "CC");
  // Choosing by index picks CC 74 and value 127.
  Choose(P.Dcb_PstMidi(3), 74);
  Choose(P.Dcb_PstMidi(4), 127);
  EXPECT_EQ(Slot(2, 15), (std::vector<int>{0x20, 74, 127}));
  const auto before = std::make_unique<MemoryImage>(Image);
  // Merely selecting messages must not write anything, and the value popup still shows the stored
  // 127.
  for (int k : {0, 7, 15}) ClickRow(P.Lbx_PstMidi(), k);
  EXPECT_TRUE(Image == *before);
  EXPECT_EQ(P.Dcb_PstMidi(4)->Text(), Q("127"));
}

// Only messages on the third device are set, in slots 0 and 9, so both rows must pick up the new
// title once ChangeDev runs.
TEST_F(MidiTest, ADeviceRetitledElsewhereShowsAtOnceAndTheListReturnsToSlotOne) {
  PutSlot(1, 0, 0x22, 1, 1);
  PutSlot(1, 9, 0x42, 1, 1);
  ClickRow(P.Lbx_PstPst(), 1);
  ClickRow(P.Lbx_PstMidi(), 5);
  TitleStore(DataDevTtl + DeviceTitleOffset(2), "Synth");
  DataDevInfo[DeviceEntryOffset(2) + DevOfs::PcOfs] = 1;
  ReadTtl();
  // After the refresh the message list and RowMidi are back on the first slot and PstDisplaying is
  // 0.
  main->ChangeDev(2);
  EXPECT_EQ(Row(0)[1], Q("Device (Synth)"));
  EXPECT_EQ(Row(9)[1], Q("Device (Synth)"));
  EXPECT_EQ(P.Lbx_PstMidi()->ListIndex(), 0);
  EXPECT_EQ(P.RowMidi, 0);
  EXPECT_EQ(P.Dcb_PstMidi(2)->RowText(2), Q("Synth"));
  EXPECT_EQ(P.PstDisplaying, 0);
}

TEST_F(MidiTest, ADeviceRetitledElsewhereRetitlesThePedalDevicesInPlace) {
  // Pedal 1 "Preset" on device 3, pedal 2 "Global".
  Byte* row = DataPst[7];
  // The pedal bytes are copied as a block to the pedal area of preset 7.
  const Byte pedal1[6] = {1, 2, 5, 100, 10, 128};
  std::copy(pedal1, pedal1 + 6, row + PstOfs::Xpdl1);
  ClickRow(P.Lbx_PstPst(), 7);
  Popup* dev1 = P.Dcb_PstXpdl(2);
  Popup* dev2 = P.Dcb_PstXpdl(8);
  ASSERT_EQ(dev1->RowCount(), 16);
  ASSERT_EQ(dev1->Text(), Q("Amp  Head"));
  ASSERT_EQ(dev2->RowCount(), 0);
  int qtSignals = 0;
  // Counts index-change signals to prove the retitle rewrites items in place without emptying or
  // reselecting the popup.
  QObject::connect(dev1, &QComboBox::currentIndexChanged, [&] { ++qtSignals; });
  TitleStore(DataDevTtl + DeviceTitleOffset(2), "Synth");
  TitleStore(DataDevTtl + DeviceTitleOffset(9), "Organ");
  ReadTtl();
  // The snapshot is taken after the title edits so that any write by ChangeDev itself would show.
  const auto retitled = std::make_unique<MemoryImage>(Image);
  main->ChangeDev(2);
  EXPECT_EQ(dev1->RowText(2), Q("Synth"));
  EXPECT_EQ(dev1->RowText(9), Q("Organ"));
  EXPECT_EQ(dev1->RowText(0), Q("Device.01"));
  EXPECT_EQ(dev1->Text(), Q("Synth"));
  EXPECT_EQ(dev1->ListIndex(), 2);
  EXPECT_EQ(qtSignals, 0);  // never emptied or reselected
  // The second pedal's device popup must stay empty and disabled through the refresh.
  EXPECT_EQ(dev2->RowCount(), 0);
  EXPECT_FALSE(dev2->isEnabled());
  EXPECT_TRUE(Image == *retitled);
  EXPECT_EQ(P.PstDisplaying, 0);
}

}  // namespace
// ---- Keys ------------------------------------------------------------------------

// Keys go where the platform sends them: to the window, which hands them to
// the widget with the keyboard focus.
class MidiKeysTest : public MidiTest {
 protected:
  // The window must be active, or the key events sent to it would not reach the focus widget; the
  // wait fails the test otherwise.
  void SetUp() override {
    MidiTest::SetUp();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  }
  // Keys go to the window handle, not to a widget, so delivery depends on where the focus really
  // is.
  void Press(Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(main->windowHandle(), key);
  }
};

// Each case clicks a message, presses a key some times and expects the row reached; moves stop at
// the first and the last of the 16 messages.
TEST_F(MidiKeysTest, AfterAClickOnAMessageUpAndDownMoveThroughTheSixteenMessages) {
  PutSlot(3, 6, 0x20, 74, 127);  // CC 74, value 127 on message 7
  const struct {
    int click;
    Qt::Key key;
    int times;
    int row;
  } cases[] = {
      {2, Qt::Key_Down, 1, 3}, {2, Qt::Key_Down, 4, 6}, {9, Qt::Key_Up, 3, 6},
      {1, Qt::Key_Up, 3, 0},   // stops at the first message
      {13, Qt::Key_Down, 5, 15},  // and at the last
  };
  for (const auto& c : cases) {
    // Each case starts again from preset 3, so the preset selection must not drift while the keys
    // move.
    ClickRow(P.Lbx_PstPst(), 3);
    ClickRow(P.Lbx_PstMidi(), c.click);
    ASSERT_EQ(QApplication::focusWidget(), P.Lbx_PstMidi()) << c.click;
    const auto before = std::make_unique<MemoryImage>(Image);
    Press(c.key, c.times);
    EXPECT_EQ(P.Lbx_PstMidi()->ListIndex(), c.row) << c.click;
    EXPECT_EQ(P.RowMidi, c.row) << c.click;
    EXPECT_EQ(P.RowPst, 3) << c.click;
    EXPECT_EQ(P.Lbx_PstPst()->ListIndex(), 3) << c.click;
    EXPECT_TRUE(Image == *before) << c.click;  // moving stores nothing
  }
  // The popups follow the message the keys reached.
  ClickRow(P.Lbx_PstMidi(), 5);
  Press(Qt::Key_Down);
  EXPECT_EQ(P.Dcb_PstMidi(1)->Text(), Q("CC"));
  EXPECT_EQ(P.Dcb_PstMidi(4)->Text(), Q("127"));
}

// A click on a preset moves the focus to the preset list, so two Downs go from 7 to 9 and the
// message list is back on its first row.
TEST_F(MidiKeysTest, AClickOnAPresetGivesTheKeysBackToThePresetList) {
  ClickRow(P.Lbx_PstPst(), 3);
  ClickRow(P.Lbx_PstMidi(), 4);
  Press(Qt::Key_Down);
  ClickRow(P.Lbx_PstPst(), 7);
  ASSERT_EQ(QApplication::focusWidget(), P.Lbx_PstPst());
  Press(Qt::Key_Down, 2);
  EXPECT_EQ(P.RowPst, 9);
  EXPECT_EQ(P.Lbx_PstMidi()->ListIndex(), 0);
}

// The message list is grabbed before and after it takes the focus; identical images mean no focus
// ring is drawn.
TEST_F(MidiKeysTest, TheMessageListDrawsNoFocusRing) {
  ListBox* l = P.Lbx_PstMidi();
  ClickRow(P.Lbx_PstPst(), 3);
  ASSERT_NE(QApplication::focusWidget(), l);
  const QImage without = l->grab().toImage();
  ClickRow(l, 0);  // the row already selected: only the focus changes
  ASSERT_EQ(QApplication::focusWidget(), l);
  EXPECT_EQ(l->grab().toImage(), without);
}

}  // namespace kzp::test
