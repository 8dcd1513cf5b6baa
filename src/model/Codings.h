// The value codings of the records and the exact texts under which the pages
// list and show them, kept in one place so that the preset, switch, song and
// global pages read alike.
//
// A list's item index is the stored code except where the list says
// otherwise (Tempo: code - 39; SwTypeHld: 0 -> 0, codes 4..13 -> 1..10;
// PstPerSng: value - 3). Use CodeToIndex / IndexToCode rather than doing the
// arithmetic in a page. Stored codes are never validated: a code that no item
// offers has index -1 and empty CodeText, and stays stored as it is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/Module1.h"

enum class ListId {
  // MIDI messages (presets and switches)
  MsgType,       // "None" "PC" "CC" "Note On" "Note Off" "SysRT" "SysEx" "Delay"
  Port,          // "MIDI OUT" "USB"
  Program,       // "000".."127" "None" "Inc+" "Dec-" "Same" (132, no PC# offset)
  ProgramOfs,    // "001".."128" "None" "Inc+" "Dec-" "Same" (device with PC# offset)
  Value,         // "000".."127"
  ValueNone,     // "000".."127" "None"
  SysRt,         // "None" "Start" "Continue" "Stop"
  SysExPst,      // "None" "SysEx.01".."SysEx.80"
  SysExSw,       // "None" "SysEx.01".."SysEx.40"
  Delay,         // "00ms".."99ms"
  Tempo,         // "Global" "040".."209" "Same" "None"; index = code - 39
  // Preset pedal blocks (CC# and Beg use ValueNone, Max and Min use Value)
  PedalSelect,   // "Global" "Preset"
  // Switch halves
  SwTypeNor,     // 14 action types
  SwTypeHld,     // "None" "IA Store" .. "Pst.BPM-"; index i >= 1 is code i + 3
  PresetNum,     // "1".."6"
  PageNum,       // "1".."8"
  Led,           // "None" "Blue" "Red" "Purple"
  SwAction,      // "Latched" "Momentary"
  PstChange,     // "Link/Pst" "Clr/Pst" "NC/Pst"
  Group,         // "None" "Group.1" "Group.2" "Group.3"
  DispAssign,    // "None" "1".."20"
  DispPolarity,  // "Normal" "Reverse"
  Press,         // "Normal" "Hold"
  // Global record and device entries
  InPort,        // "MIDI In" "USB"
  Channel,       // "01".."16" "None"
  OutThru,       // "Out" "Thru"
  DupPc,         // "Send" "Skip"
  ClkSend,       // "Disabled" "MIDI OUT" "USB"
  ClkRecv,       // "Disabled" "Enabled"
  XpdlSource,    // "Expression" "Switches-NO" "Switches-NC" "Disabled"
  XpdlRate,      // "00ms".."49ms"
  PcOffset,      // "0" "1"
  Press2nd,      // "None" "Global Preset"
  SwBank,        // "None" "Page.1" "All Page"
  PstPerSng,     // "3".."6"; index = value - 3
  MaxBank,       // "001".."300"; index = value (bytes 39 and 44)
  MaxPgScroll,   // "1".."8"
  MaxPgExec,     // "1".."8"
  PgDisplay,     // "Disabled" "Enabled"
  SwDisplay,     // "Disabled" "Enabled"
  LcdBright,     // "0".."9"
  HldTime,       // "1000 msec".."3000 msec"
  HldScroll,     // "Enabled" "Disabled"
};

// The items of a list, in index order.
const std::vector<std::string>& Items(ListId list);
// Item text by index; "" when the index is out of range.
std::string ItemText(ListId list, std::int64_t index);
// Index of the item that shows stored code c; -1 when no item does.
// Program/ProgramOfs: every code above 131 selects "Same" (131).
std::int64_t CodeToIndex(ListId list, std::int64_t code);
// Stored code for item index i; -1 when i is out of range.
std::int64_t IndexToCode(ListId list, std::int64_t index);
// Text of stored code c (the item it selects); "" when none does.
std::string CodeText(ListId list, std::int64_t code);

// ---- Lists that depend on the tables ------------------------------------

// Program list of a device: ProgramOfs when its DevOffSet is non-zero, else
// Program. Device numbers outside 0..15 count as without offset.
ListId ProgramList(std::int64_t device);
// Program text of code c for device d by the program-number rule; "Same" for
// 131..255; "" for codes outside 0..255.
std::string ProgramText(std::int64_t code, std::int64_t device);
// The 16 device titles by DevTtlRtn, index = device number.
std::vector<std::string> DeviceItems();
// Operation Mode: "Preset" then the 64 setlist titles (TtlSet).
std::vector<std::string> OpModeItems();
// "Preset" for 0, setlist title for 1..64, "" for any other value.
std::string OpModeText(std::int64_t code);
// "Max. Scroll PC#": the 127 texts k + offset (k = 1..127, no leading
// zeros), offset 1 for any non-zero PcOfs; index = value - 1.
std::vector<std::string> MaxPcItems(std::int64_t pcOfs);
std::int64_t MaxPcIndex(std::int64_t value);   // -1 outside 1..127
// The device list's cell: MaxPc + offset in three digits ("128").
std::string MaxPcCellText(std::int64_t value, std::int64_t pcOfs);
// A SysEx byte: "00".."7F", "--" for 128 and above (and for anything < 0).
std::string SysExByteText(std::int64_t b);
// The byte a typed SysEx cell stands for: 0..127 for two hexadecimal digits
// "00".."7F" (upper-case letters only), 128 for "--", -1 for anything else
// (lower case, other lengths, blanks, "80".."FF").
std::int64_t SysExByteFromText(std::string_view text);

// ---- Number formats -----------------------------------------------------

// Decimal with leading zeros up to at least `digits` digits; never cut.
std::string Digits(std::int64_t v, int digits);

// ---- IA bit fields of a switch's Prm and display rows -------------------

std::int64_t PstChangeIndex(std::int64_t prm);   // 0 Link, 1 Clr, 2 NC (also both bits)
std::int64_t WithPstChange(std::int64_t prm, std::int64_t index);
std::int64_t GroupIndex(std::int64_t prm);       // bit 5 + 2 * bit 6
std::int64_t WithGroup(std::int64_t prm, std::int64_t index);
std::int64_t SwActionIndex(std::int64_t prm);    // bit 0
std::int64_t WithSwAction(std::int64_t prm, std::int64_t index);
// IA display byte: Assign = bits 0..6, Polarity = bit 7.
inline std::int64_t DispAssignOf(std::int64_t v) { return v & 0x7F; }
inline std::int64_t DispPolarityOf(std::int64_t v) { return (v >> 7) & 1; }
inline std::int64_t DispByte(std::int64_t assign, std::int64_t polarity) {
  return (assign & 0x7F) + 128 * (polarity != 0 ? 1 : 0);
}
// Number of property pairs in use for a half's Type (2 for None, 4 for
// Preset and Goto Page, 6 for IA, 3 otherwise; 2 for unknown types).
int SwPropPairsInUse(std::int64_t type);
// Caption of property popup 4..6 for a Type ("Null" when unused).
std::string SwPropLabel(std::int64_t type, int pair);   // pair 3..6
// The parameter list of pair 4 for a Type (Preset: PresetNum, Goto Page:
// PageNum, IA: SwAction); false when the type has none.
bool SwParamList(std::int64_t type, ListId& out);

// ---- MIDI message slots --------------------------------------------------

inline constexpr const char* NullLabel = "Null";

// Row label of slot m: " MIDI.01".." MIDI.16" (preset), "  MIDI.1".."  MIDI.12"
// (switch).
std::string PresetSlotLabel(int m);
std::string SwitchSlotLabel(int m);

// Cells 1..4 of a preset slot row (3 bytes at slot), device titles by
// DevTtlRtn, program numbers by DevOffSet. Unused cells are "".
std::array<std::string, 4> PresetSlotCells(const Byte* slot);
// Cells 1..5 of a switch slot row (4 bytes at slot); cell 5 (Off) only when
// withOff (half of action type IA or Tap Tempo).
std::array<std::string, 5> SwitchSlotCells(const Byte* slot, bool withOff);
inline bool HalfUsesOff(std::int64_t halfType) { return halfType == 2 || halfType == 3; }

// Popup captions for a slot of message type t: index 0 is "Msg. Type", an
// unused popup reads NullLabel. Unknown types 8..15 are laid out like Delay.
std::array<std::string, 4> PresetSlotLabels(std::int64_t type);
std::array<std::string, 5> SwitchSlotLabels(std::int64_t type, bool withOff);
// What popup k of a slot editor lists for message type t. Popups count from
// 0 like the captions: preset 0 type, 1 device/port, 2 Num, 3 Val; switch
// 0 type, 1 device/port, 2 Num, 3 On, 4 Off. A device popup lists
// DeviceItems() (deviceList); program lists follow the PC# offset of device.
struct SlotList {
  bool used = false;
  bool deviceList = false;  // items are DeviceItems(), index = device number
  ListId list = ListId::MsgType;
};
SlotList PresetSlotList(std::int64_t type, int popup, std::int64_t device);
SlotList SwitchSlotList(std::int64_t type, int popup, std::int64_t device, bool withOff);

// New message type t into a slot of `size` bytes (3 or 4): type in the high
// nibble, device 0, every other byte 0.
void SlotSetType(Byte* slot, int size, std::int64_t type);
// New device or port d, keeping the slot's type.
void SlotSetDevice(Byte* slot, std::int64_t device);
inline std::int64_t SlotType(const Byte* slot) { return slot[0] >> 4; }
inline std::int64_t SlotDevice(const Byte* slot) { return slot[0] & 0x0F; }
