// The shared value codings: list texts at their boundaries, the program-number
// rule, the slot row texts and what a new type or device does to a slot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LiveImage.h"
#include "model/Codings.h"
#include "model/Records.h"

namespace {

// Checking the size and both end texts of a list covers its boundaries without spelling out every
// item.
struct ListCase {
  ListId list;
  std::size_t count;
  const char* first;
  const char* last;
};

// Program holds 000 to 127 and then None, Inc+, Dec- and Same at 128 to 131. ProgramOfs has the
// same shape counted from 001. ValueNone adds None after 127.
TEST(Codings, ListsHaveTheirTextsAtBothEnds) {
  const ListCase cases[] = {
      {ListId::MsgType, 8, "None", "Delay"},
      {ListId::Port, 2, "MIDI OUT", "USB"},
      {ListId::Program, 132, "000", "Same"},
      {ListId::ProgramOfs, 132, "001", "Same"},
      {ListId::Value, 128, "000", "127"},
      {ListId::ValueNone, 129, "000", "None"},
      {ListId::SysRt, 4, "None", "Stop"},
      {ListId::SysExPst, 81, "None", "SysEx.80"},
      {ListId::SysExSw, 41, "None", "SysEx.40"},
      {ListId::Delay, 100, "00ms", "99ms"},
      {ListId::Tempo, 173, "Global", "None"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const auto& items = Items(c.list);
    ASSERT_EQ(items.size(), c.count);
    EXPECT_EQ(items.front(), c.first);
    EXPECT_EQ(items.back(), c.last);
  }
  EXPECT_EQ(ItemText(ListId::Program, 128), "None");
  EXPECT_EQ(ItemText(ListId::Program, 129), "Inc+");
  EXPECT_EQ(ItemText(ListId::Program, 130), "Dec-");
  EXPECT_EQ(ItemText(ListId::ProgramOfs, 127), "128");
  EXPECT_EQ(ItemText(ListId::SysExPst, 1), "SysEx.01");
  EXPECT_EQ(ItemText(ListId::MsgType, 3), "Note On");
}

// Code 39 is Global, 40 to 209 are tempos, 210 is Same and 211 is None, so 209 gives 209-39 = 170.
// Codes outside 39 to 211 give -1 and empty text.
TEST(Codings, TempoIndexIsCodeMinus39) {
  const struct { std::int64_t code; std::int64_t index; const char* text; } cases[] = {
      {39, 0, "Global"}, {40, 1, "040"}, {209, 170, "209"}, {210, 171, "Same"}, {211, 172, "None"},
      {38, -1, ""},      {212, -1, ""},  {0, -1, ""},       {255, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CodeToIndex(ListId::Tempo, c.code), c.index);
    EXPECT_EQ(CodeText(ListId::Tempo, c.code), c.text);
    if (c.index >= 0) { EXPECT_EQ(IndexToCode(ListId::Tempo, c.index), c.code); }
  }
}

TEST(Codings, OutOfRangeIndexesAndCodesGiveNothing) {
  EXPECT_EQ(ItemText(ListId::MsgType, 8), "");
  EXPECT_EQ(ItemText(ListId::MsgType, -1), "");
  EXPECT_EQ(CodeToIndex(ListId::MsgType, 9), -1);
  EXPECT_EQ(IndexToCode(ListId::Delay, 100), -1);
  // SysExSw has indexes 0 to 40, so code 41 falls outside it.
  EXPECT_EQ(CodeToIndex(ListId::SysExSw, 41), -1);
  // Every program code above 131 selects "Same".
  EXPECT_EQ(CodeToIndex(ListId::Program, 131), 131);
  EXPECT_EQ(CodeToIndex(ListId::Program, 255), 131);
  EXPECT_EQ(CodeText(ListId::ProgramOfs, 200), "Same");
}

// The hold list jumps from code 0 to code 4, so code 2 has no index. PstPerSng starts at code 3,
// so 6 gives index 3 and 7 is past the end.
TEST(Codings, HoldTypeSkipsTheNormalOnlyTypes) {
  EXPECT_EQ(IndexToCode(ListId::SwTypeHld, 0), 0);
  EXPECT_EQ(IndexToCode(ListId::SwTypeHld, 1), 4);
  EXPECT_EQ(CodeToIndex(ListId::SwTypeHld, 4), 1);
  EXPECT_EQ(CodeToIndex(ListId::SwTypeHld, 2), -1);
  EXPECT_EQ(IndexToCode(ListId::PstPerSng, 0), 3);
  EXPECT_EQ(CodeToIndex(ListId::PstPerSng, 6), 3);
  EXPECT_EQ(CodeToIndex(ListId::PstPerSng, 7), -1);
}

// These tests write the shared DevOffSet and DataDevTtl and run in the LiveImageTest fixture.
class SlotTexts : public LiveImageTest {};

TEST_F(SlotTexts, ProgramNumberFollowsTheDevicesOffset) {
  // The high nibble of byte 0 is the type (1 is PC) and the low nibble is the device.
  const Byte slot[3] = {0x13, 0, 0};  // PC, device 3, program 0
  DevOffSet[3] = 0;
  EXPECT_EQ(PresetSlotCells(slot)[2], "PC# (000)");
  DevOffSet[3] = 1;
  EXPECT_EQ(PresetSlotCells(slot)[2], "PC# (001)");
  DevOffSet[3] = 7;  // any loaded non-zero value counts as set
  EXPECT_EQ(ProgramText(127, 3), "128");
  EXPECT_EQ(ProgramList(3), ListId::ProgramOfs);
  // Device 16 is outside 0 to 15, so it gets the plain list.
  EXPECT_EQ(ProgramList(16), ListId::Program);  // no such device: no offset
}

TEST_F(SlotTexts, PresetRows) {
  // Device titles are 16-byte fields, and the cells trim the padding to "Amp Head".
  std::memcpy(&DataDevTtl[16 * 5], "Amp Head        ", 16);
  // Type 0 leaves the other cells empty even when the slot's bytes are not zero. For SysRT the low
  // nibble picks the port (1 is USB) and byte 1 picks the message.
  const struct { Byte b[3]; std::array<std::string, 4> cells; } cases[] = {
      {{0x00, 9, 9}, {"Msg (None)", "", "", ""}},
      {{0x15, 128, 0}, {"Msg (PC)", "Device (Amp Head)", "PC# (None)", ""}},
      {{0x15, 129, 0}, {"Msg (PC)", "Device (Amp Head)", "PC# (Inc+)", ""}},
      {{0x15, 130, 0}, {"Msg (PC)", "Device (Amp Head)", "PC# (Dec-)", ""}},
      {{0x15, 250, 0}, {"Msg (PC)", "Device (Amp Head)", "PC# (Same)", ""}},
      {{0x25, 7, 100}, {"Msg (CC)", "Device (Amp Head)", "CC# (007)", "Value (100)"}},
      {{0x45, 60, 1}, {"Msg (Note Off)", "Device (Amp Head)", "Note# (060)", "Velocity (001)"}},
      {{0x51, 2, 0}, {"Msg (SysRT)", "Port (USB)", "Msg (Continue)", ""}},
      {{0x60, 0, 0}, {"Msg (SysEx)", "", "Msg (None)", ""}},
      {{0x60, 1, 0}, {"Msg (SysEx)", "", "Msg (SysEx.01)", ""}},
      {{0x70, 5, 0}, {"Msg (Delay)", "", "Time (05ms)", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells[0] + " " + c.cells[2]);
    EXPECT_EQ(PresetSlotCells(c.b), c.cells);
  }
  EXPECT_EQ(PresetSlotLabel(0), " MIDI.01");
  EXPECT_EQ(PresetSlotLabel(15), " MIDI.16");
}

// A switch slot has four bytes, with the on value in byte 2 and the off value in byte 3. The flag
// decides whether the off cell is filled, and 128 in a CC value shows None.
TEST_F(SlotTexts, SwitchRowsShowOffOnlyWhenAsked) {
  const Byte cc[4] = {0x20, 7, 128, 5};
  auto with = SwitchSlotCells(cc, true);
  EXPECT_EQ(with[2], "CC# (007)");
  EXPECT_EQ(with[3], "On.Value (None)");
  EXPECT_EQ(with[4], "Off.Value (005)");
  EXPECT_EQ(SwitchSlotCells(cc, false)[4], "");

  // A PC switch takes its programs from bytes 2 and 3 only, so 99 in byte 1 is ignored and 131
  // shows Same.
  const Byte pc[4] = {0x10, 99, 129, 131};
  with = SwitchSlotCells(pc, true);
  EXPECT_EQ(with[2], "");  // byte 1 is not a PC slot's program
  EXPECT_EQ(with[3], "On.PC# (Inc+)");
  EXPECT_EQ(with[4], "Off.PC# (Same)");

  const Byte sx[4] = {0x60, 0, 0, 40};
  with = SwitchSlotCells(sx, true);
  EXPECT_EQ(with[3], "On.Msg (None)");
  EXPECT_EQ(with[4], "Off.Msg (SysEx.40)");
  EXPECT_EQ(SwitchSlotLabel(0), "  MIDI.1");
  EXPECT_EQ(SwitchSlotLabel(11), "  MIDI.12");
}

// A new type goes into the high nibble and zeroes the device nibble and the following bytes, up to
// the given length. A new device replaces only the low nibble, so 0x40 becomes 0x49.
TEST(Codings, NewTypeClearsTheSlotAndNewDeviceKeepsTheType) {
  Byte preset[3] = {0x25, 7, 100};  // CC 7 value 100 on device 5
  SlotSetType(preset, 3, MsgType::NoteOff);
  EXPECT_EQ(std::vector<int>(preset, preset + 3), (std::vector<int>{0x40, 0, 0}));
  // With length 4 the fifth byte, 0xEE, must survive.
  Byte sw[5] = {0x25, 7, 100, 3, 0xEE};  // last byte belongs to the next slot
  SlotSetType(sw, 4, MsgType::NoteOff);
  EXPECT_EQ(std::vector<int>(sw, sw + 5), (std::vector<int>{0x40, 0, 0, 0, 0xEE}));
  SlotSetDevice(sw, 9);
  EXPECT_EQ(sw[0], 0x49);
}

// "Null" captions a column that the type does not use, and .used is false for the off column when
// off is not shown.
TEST(Codings, PopupCaptionsPerType) {
  EXPECT_EQ(PresetSlotLabels(MsgType::PC), (std::array<std::string, 4>{"Msg. Type", "Device", "PC#", "Null"}));
  EXPECT_EQ(PresetSlotLabels(MsgType::SysEx), (std::array<std::string, 4>{"Msg. Type", "Null", "SysEx", "Null"}));
  EXPECT_EQ(SwitchSlotLabels(MsgType::SysRT, true),
            (std::array<std::string, 5>{"Msg. Type", "Port", "Null", "On.SysRT", "Off.SysRT"}));
  EXPECT_EQ(SwitchSlotLabels(MsgType::CC, false)[4], "Null");
  // A preset's CC value never offers "None"; a switch's does.
  EXPECT_EQ(PresetSlotList(MsgType::CC, 3, 0).list, ListId::Value);
  EXPECT_EQ(SwitchSlotList(MsgType::CC, 3, 0, true).list, ListId::ValueNone);
  EXPECT_FALSE(SwitchSlotList(MsgType::CC, 4, 0, false).used);
  EXPECT_TRUE(PresetSlotList(MsgType::PC, 1, 0).deviceList);
  EXPECT_EQ(PresetSlotList(MsgType::SysEx, 2, 0).list, ListId::SysExPst);
  EXPECT_EQ(SwitchSlotList(MsgType::SysEx, 3, 0, true).list, ListId::SysExSw);
}

// Digits pads to the width but never cuts, and SysExByteText shows 128 as "--".
TEST(Codings, NumberFormats) {
  EXPECT_EQ(Digits(7, 3), "007");
  EXPECT_EQ(Digits(1234, 3), "1234");
  EXPECT_EQ(SysExByteText(0), "00");
  EXPECT_EQ(SysExByteText(0x7F), "7F");
  EXPECT_EQ(SysExByteText(128), "--");
  EXPECT_EQ(MaxPcCellText(127, 1), "128");
  EXPECT_EQ(MaxPcItems(0).front(), "1");
  EXPECT_EQ(MaxPcItems(1).back(), "128");
  EXPECT_EQ(MaxPcIndex(0), -1);
}

// Only two upper-case hex digits from 00 to 7F, or "--" for 128, are read. Lower case, other
// lengths, values from 0x80 up and the characters next to the digit and letter ranges ('/', ':',
// 'G') give -1.
TEST(Codings, SysExCellTextTakesOnlyTwoUpperCaseDigitsUpTo7F) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"00", 0},  {"05", 5},   {"0A", 10}, {"7F", 127}, {"--", 128}, {"7f", -1}, {"80", -1},
      {"F0", -1}, {"F7", -1},  {"FF", -1}, {"5", -1},   {" 5", -1},  {"005", -1}, {"", -1},
      {"-", -1},  {"0G", -1},  {"G0", -1}, {"7:", -1},  {"/0", -1},  {"-0", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(SysExByteFromText(c.text), c.value) << '"' << c.text << '"';
  // Every text the grid shows reads back as the byte it shows.
  for (int b = 0; b <= 128; ++b) EXPECT_EQ(SysExByteFromText(SysExByteText(b)), b);
}

}  // namespace
