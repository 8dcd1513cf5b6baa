/*
 * Builds each pick list once from its enum and translates between stored codes and list indices.
 * It also turns the packed bytes of MIDI slots and switch parameter words into cell texts, popup
 * captions and the list each popup offers. A page shows a code through CodeToIndex or CodeText and
 * stores IndexToCode of the chosen item. A slot editor asks PresetSlotList or SwitchSlotList what
 * a popup lists, then writes through SlotSetType and SlotSetDevice, which keep type and device in
 * the two nibbles of byte 0. Device titles, program offsets and setlist titles are read from the
 * tables at each call.
 */
#include "model/Codings.h"

#include <cstdio>

#include "model/Bits.h"
#include "model/Records.h"
#include "model/Titles.h"

namespace {
using Texts = std::vector<std::string>;

// Each value is padded by Digits and then gets the suffix: Numbers(10, 30, 2, "00 msec") gives
// "1000 msec" to "3000 msec".
Texts Numbers(int first, int last, int digits, const char* suffix = "") {
  Texts t;
  for (int v = first; v <= last; ++v) t.push_back(Digits(v, digits) + suffix);
  return t;
}
Texts Plus(Texts t, std::initializer_list<const char*> more) {
  for (const char* m : more) t.emplace_back(m);
  return t;
}
Texts SysExNames(int last) {
  Texts t{"None"};
  for (int n = 1; n <= last; ++n) t.push_back("SysEx." + Digits(n, 2));
  return t;
}
// There are 128 numbers starting at shift, then four words, so index = code in both program lists:
// 128 is "None" and 131 is "Same". Shift 1 changes only the texts, to "001".."128".
Texts ProgramNames(int shift) {
  return Plus(Numbers(shift, 127 + shift, 3), {"None", "Inc+", "Dec-", "Same"});
}

// Every enumerator has a case, so the empty list after the switch is reached only for a value
// outside the enum.
Texts Build(ListId list) {
  switch (list) {
    case ListId::MsgType:
      return {"None", "PC", "CC", "Note On", "Note Off", "SysRT", "SysEx", "Delay"};
    case ListId::Port: return {"MIDI OUT", "USB"};
    case ListId::Program: return ProgramNames(0);
    case ListId::ProgramOfs: return ProgramNames(1);
    case ListId::Value: return Numbers(0, 127, 3);
    case ListId::ValueNone: return Plus(Numbers(0, 127, 3), {"None"});
    case ListId::SysRt: return {"None", "Start", "Continue", "Stop"};
    case ListId::SysExPst: return SysExNames(80);
    case ListId::SysExSw: return SysExNames(40);
    case ListId::Delay: return Numbers(0, 99, 2, "ms");
    case ListId::Tempo: {
      Texts t{"Global"};
      for (const auto& n : Numbers(TempoFirstBpm, TempoLastBpm, 3)) t.push_back(n);
      return Plus(t, {"Same", "None"});
    }
    case ListId::PedalSelect: return {"Global", "Preset"};
    case ListId::SwTypeNor:
      return {"None",    "Preset", "IA",    "Tap Tempo", "IA Store", "Goto Page", "Page+",
              "Page-",   "Bank+",  "Bank-", "Inc+",      "Inc-",     "Pst.BPM+",  "Pst.BPM-"};
    case ListId::SwTypeHld:
      return {"None",  "IA Store", "Goto Page", "Page+",    "Page-",   "Bank+",
              "Bank-", "Inc+",     "Inc-",      "Pst.BPM+", "Pst.BPM-"};
    case ListId::PresetNum: return Numbers(1, 6, 1);
    case ListId::PageNum: return Numbers(1, 8, 1);
    case ListId::Led: return {"None", "Blue", "Red", "Purple"};
    case ListId::SwAction: return {"Latched", "Momentary"};
    case ListId::PstChange: return {"Link/Pst", "Clr/Pst", "NC/Pst"};
    case ListId::Group: return {"None", "Group.1", "Group.2", "Group.3"};
    case ListId::DispAssign: {
      Texts t{"None"};
      for (const auto& n : Numbers(1, 20, 1)) t.push_back(n);
      return t;
    }
    case ListId::DispPolarity: return {"Normal", "Reverse"};
    case ListId::Press: return {"Normal", "Hold"};
    case ListId::InPort: return {"MIDI In", "USB"};
    case ListId::Channel: return Plus(Numbers(1, 16, 2), {"None"});
    case ListId::OutThru: return {"Out", "Thru"};
    case ListId::DupPc: return {"Send", "Skip"};
    case ListId::ClkSend: return {"Disabled", "MIDI OUT", "USB"};
    case ListId::ClkRecv: return {"Disabled", "Enabled"};
    case ListId::XpdlSource: return {"Expression", "Switches-NO", "Switches-NC", "Disabled"};
    case ListId::XpdlRate: return Numbers(0, 49, 2, "ms");
    case ListId::PcOffset: return {"0", "1"};
    case ListId::Press2nd: return {"None", "Global Preset"};
    case ListId::SwBank: return {"None", "Page.1", "All Page"};
    case ListId::PstPerSng: return Numbers(3, 6, 1);
    case ListId::MaxBank: return Numbers(1, 300, 3);
    case ListId::MaxPgScroll:
    case ListId::MaxPgExec: return Numbers(1, 8, 1);
    case ListId::PgDisplay:
    case ListId::SwDisplay: return {"Disabled", "Enabled"};
    case ListId::LcdBright: return Numbers(0, 9, 1);
    case ListId::HldTime: return Numbers(10, 30, 2, "00 msec");
    case ListId::HldScroll: return {"Enabled", "Disabled"};
  }
  return {};
}

// Assumes that HldScroll is the last enumerator and that the enumerators run from 0 without gaps.
// A list added after HldScroll stays unbuilt, and Items returns the empty list for it.
constexpr int ListCount = static_cast<int>(ListId::HldScroll) + 1;

std::int64_t Count(ListId list) { return static_cast<std::int64_t>(Items(list).size()); }

// Text of a value that no list names: its plain number, so a loaded code
// is visible rather than hidden.
std::string Raw(std::int64_t v) { return std::to_string(v); }

std::string ProgramCell(std::int64_t code, std::int64_t device) {
  return ProgramText(code, device);
}

// These message types carry a device in the low nibble, while SysRT carries a port there. The
// range test relies on PC, CC, Note On and Note Off being consecutive codes.
bool IsDeviceType(std::int64_t t) { return t >= MsgType::PC && t <= MsgType::NoteOff; }
}  // namespace

// Pads the magnitude and puts the sign in front: Digits(-5, 3) is "-005", and Digits(1234, 2)
// stays "1234".
std::string Digits(std::int64_t v, int digits) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

const std::vector<std::string>& Items(ListId list) {
  // Built on first use as a function-local static, which C++ initialises once even under
  // concurrent calls. The returned references stay valid for the life of the program.
  static const auto all = [] {
    std::array<Texts, ListCount> a;
    for (int i = 0; i < ListCount; ++i) a[static_cast<std::size_t>(i)] = Build(static_cast<ListId>(i));
    return a;
  }();
  const int i = static_cast<int>(list);
  static const Texts none;
  return (i >= 0 && i < ListCount) ? all[static_cast<std::size_t>(i)] : none;
}

std::string ItemText(ListId list, std::int64_t index) {
  const auto& items = Items(list);
  if (index < 0 || index >= static_cast<std::int64_t>(items.size())) return {};
  return items[static_cast<std::size_t>(index)];
}

std::int64_t CodeToIndex(ListId list, std::int64_t code) {
  std::int64_t index = code;
  switch (list) {
    // Shifted by TempoGlobal, so code TempoGlobal is index 0, "Global".
    case ListId::Tempo: index = code - TempoGlobal; break;
    // Code 0 is index 0. Codes 1..3 are types that only the Normal half offers, so they give -1.
    // Code 4 gives index 1, "IA Store".
    case ListId::SwTypeHld:
      if (code == 0) return 0;
      if (code < 4) return -1;
      index = code - 3;
      break;
    case ListId::PstPerSng: index = code - 3; break;
    case ListId::Program:
    case ListId::ProgramOfs:
      // Codes 132..255 show as "Same" (131), while codes above 255 or below 0 still reach the
      // range test and give -1. Choosing "Same" stores 131 through IndexToCode, so the earlier
      // code is not kept.
      if (code > 131 && code <= 255) return 131;
      break;
    default: break;
  }
  return (index >= 0 && index < Count(list)) ? index : -1;
}

// Inverse of CodeToIndex for each code that has its own item: Hld index 1 gives code 4, and
// PstPerSng index 0 gives 3. Indices out of range give -1 before any shift is applied.
std::int64_t IndexToCode(ListId list, std::int64_t index) {
  if (index < 0 || index >= Count(list)) return -1;
  switch (list) {
    case ListId::Tempo: return index + TempoGlobal;
    case ListId::SwTypeHld: return index == 0 ? 0 : index + 3;
    case ListId::PstPerSng: return index + 3;
    default: return index;
  }
}

std::string CodeText(ListId list, std::int64_t code) { return ItemText(list, CodeToIndex(list, code)); }

// The offset is looked up in the device table on each call, so a program cell's text follows a
// later change of that device's offset.
ListId ProgramList(std::int64_t device) {
  return DevOffSetOr(device) != 0 ? ListId::ProgramOfs : ListId::Program;
}

std::string ProgramText(std::int64_t code, std::int64_t device) {
  return CodeText(ProgramList(device), code);
}

// The index equals the device number, so a device popup's selection is the value to store.
std::vector<std::string> DeviceItems() {
  std::vector<std::string> t;
  for (int d = 0; d < DeviceCount; ++d) t.push_back(DevTtlRtn(d));
  return t;
}

std::vector<std::string> OpModeItems() {
  // The leading "Preset" shifts the titles by one, so item index equals the stored code: setlist s
  // (0-based) is code s + 1.
  std::vector<std::string> t{"Preset"};
  for (int s = 0; s < SetlistRows; ++s) t.push_back(TtlSet[static_cast<std::size_t>(s)]);
  return t;
}

std::string OpModeText(std::int64_t code) {
  if (code == 0) return "Preset";
  // The title here comes through SetTitleOr, while OpModeItems reads TtlSet.
  if (code >= 1 && code <= SetlistRows) return SetTitleOr(code - 1);
  return {};
}

// These texts are not padded, unlike MaxPcCellText: value 5 without offset reads "5" here and
// "005" in the cell.
std::vector<std::string> MaxPcItems(std::int64_t pcOfs) {
  const int shift = pcOfs != 0 ? 1 : 0;
  std::vector<std::string> t;
  for (int k = 1; k <= 127; ++k) t.push_back(std::to_string(k + shift));
  return t;
}

std::int64_t MaxPcIndex(std::int64_t value) { return (value >= 1 && value <= 127) ? value - 1 : -1; }

std::string MaxPcCellText(std::int64_t value, std::int64_t pcOfs) {
  return Digits(value + (pcOfs != 0 ? 1 : 0), 3);
}

// The range check limits the output to two hex digits, so the three-byte buffer holds them and the
// terminator.
std::string SysExByteText(std::int64_t b) {
  if (b < 0 || b > 127) return "--";
  char s[3];
  std::snprintf(s, sizeof s, "%02X", static_cast<unsigned>(b));
  return s;
}

std::int64_t SysExByteFromText(std::string_view text) {
  if (text == "--") return SysExEmpty;
  if (text.size() != 2) return -1;
  const char hi = text[0], lo = text[1];
  // A first digit of 0..7 keeps the result at 0x7F or below, and lower-case letters fail. Example
  // "3A": 3 * 16 + 10 = 58.
  if (hi < '0' || hi > '7') return -1;
  int low;
  if (lo >= '0' && lo <= '9')
    low = lo - '0';
  else if (lo >= 'A' && lo <= 'F')
    low = lo - 'A' + 10;
  else
    return -1;
  return (hi - '0') * 16 + low;
}

std::int64_t PstChangeIndex(std::int64_t prm) {
  const bool b1 = BitTest(prm, IaBit::PstChg1), b2 = BitTest(prm, IaBit::PstChg2);
  if (!b1 && !b2) return 0;
  if (b1 && !b2) return 1;
  return 2;
}

// Both bits are cleared before one is set, so a word read with both bits set is written back with
// PstChg2 alone. An index other than 1 or 2 leaves both bits clear (Link).
std::int64_t WithPstChange(std::int64_t prm, std::int64_t index) {
  prm = BitClear(BitClear(prm, IaBit::PstChg1), IaBit::PstChg2);
  if (index == 1) prm = BitSet(prm, IaBit::PstChg1);
  if (index == 2) prm = BitSet(prm, IaBit::PstChg2);
  return prm;
}

std::int64_t GroupIndex(std::int64_t prm) {
  return (BitTest(prm, IaBit::Grp1) ? 1 : 0) + (BitTest(prm, IaBit::Grp2) ? 2 : 0);
}

// The index bits map straight to the two group bits, so index 3 sets both and only the index's two
// low bits count.
std::int64_t WithGroup(std::int64_t prm, std::int64_t index) {
  prm = BitClear(BitClear(prm, IaBit::Grp1), IaBit::Grp2);
  if (index & 1) prm = BitSet(prm, IaBit::Grp1);
  if (index & 2) prm = BitSet(prm, IaBit::Grp2);
  return prm;
}

std::int64_t SwActionIndex(std::int64_t prm) { return BitTest(prm, IaBit::SwAct) ? 1 : 0; }

std::int64_t WithSwAction(std::int64_t prm, std::int64_t index) {
  return index != 0 ? BitSet(prm, IaBit::SwAct) : BitClear(prm, IaBit::SwAct);
}

// Types from TapTempo to PstBpmMinus use three pairs. Any other code, including an unknown one,
// uses two.
int SwPropPairsInUse(std::int64_t type) {
  switch (type) {
    case SwType::None: return 2;
    case SwType::Preset:
    case SwType::GotoPage: return 4;
    case SwType::IA: return 6;
    default: return (type >= SwType::TapTempo && type <= SwType::PstBpmMinus) ? 3 : 2;
  }
}

// A pair beyond the type's count reads Null first. So for Tap Tempo pair 4 is Null, while IA shows
// LED Color, SW Action, Pst Change and Group for pairs 3..6. Pairs 1 and 2 always come out Null
// here.
std::string SwPropLabel(std::int64_t type, int pair) {
  if (pair > SwPropPairsInUse(type)) return NullLabel;
  switch (pair) {
    case 3: return "LED Color";
    case 4: return type == SwType::Preset ? "Preset#" : type == SwType::IA ? "SW Action" : "Page#";
    case 5: return "Pst Change";
    case 6: return "Group";
    default: return NullLabel;
  }
}

// out is written only when the function returns true; on false it keeps the caller's value.
bool SwParamList(std::int64_t type, ListId& out) {
  switch (type) {
    case SwType::Preset: out = ListId::PresetNum; return true;
    case SwType::GotoPage: out = ListId::PageNum; return true;
    case SwType::IA: out = ListId::SwAction; return true;
    default: return false;
  }
}

// ---- Slots ---------------------------------------------------------------

std::string PresetSlotLabel(int m) { return " MIDI." + Digits(m + 1, 2); }
std::string SwitchSlotLabel(int m) { return "  MIDI." + std::to_string(m + 1); }

namespace {
// Type codes with no item (8..15) read "Msg (Unknown)".
std::string TypeCell(std::int64_t t) {
  const std::string name = CodeText(ListId::MsgType, t);
  return "Msg (" + (name.empty() ? std::string("Unknown") : name) + ")";
}
std::string DeviceCell(std::int64_t d) { return "Device (" + DevTtlRtn(d) + ")"; }
// A port code with no item shows its number, for example "Port (5)".
std::string PortCell(std::int64_t p) {
  const std::string name = CodeText(ListId::Port, p);
  return "Port (" + (name.empty() ? Raw(p) : name) + ")";
}
std::string SysRtName(std::int64_t c) {
  const std::string name = CodeText(ListId::SysRt, c);
  return name.empty() ? Digits(c, 3) : name;
}
// Built directly rather than through the SysEx lists, so a number past the list's last entry still
// reads "SysEx.93".
std::string SysExName(std::int64_t n) { return n == 0 ? "None" : "SysEx." + Digits(n, 2); }
// Codes 128 and above read "None", matching index 128 of the ValueNone list.
std::string ValueOrNone(std::int64_t v) { return v >= 128 ? "None" : Digits(v, 3); }
}  // namespace

// Byte 0 holds type and device, byte 1 the number and byte 2 the value. Cells stay "" where the
// type has no such field: SysEx and Delay fill only the number cell, and an unknown type fills
// only the type cell.
std::array<std::string, 4> PresetSlotCells(const Byte* slot) {
  const std::int64_t t = SlotType(slot), d = SlotDevice(slot), num = slot[1], val = slot[2];
  std::array<std::string, 4> c{TypeCell(t), "", "", ""};
  switch (t) {
    case MsgType::PC:
      c[1] = DeviceCell(d);
      c[2] = "PC# (" + ProgramCell(num, d) + ")";
      break;
    case MsgType::CC:
      c[1] = DeviceCell(d);
      c[2] = "CC# (" + Digits(num, 3) + ")";
      c[3] = "Value (" + Digits(val, 3) + ")";
      break;
    case MsgType::NoteOn:
    case MsgType::NoteOff:
      c[1] = DeviceCell(d);
      c[2] = "Note# (" + Digits(num, 3) + ")";
      c[3] = "Velocity (" + Digits(val, 3) + ")";
      break;
    case MsgType::SysRT:
      c[1] = PortCell(d);
      c[2] = "Msg (" + SysRtName(num) + ")";
      break;
    case MsgType::SysEx: c[2] = "Msg (" + SysExName(num) + ")"; break;
    case MsgType::Delay: c[2] = "Time (" + Digits(num, 2) + "ms)"; break;
    default: break;
  }
  return c;
}

std::array<std::string, 5> SwitchSlotCells(const Byte* slot, bool withOff) {
  const std::int64_t t = SlotType(slot), d = SlotDevice(slot), num = slot[1];
  std::array<std::string, 5> c{TypeCell(t), "", "", "", ""};
  // Writes the On cell from byte 2 and, only when withOff is set, the Off cell from byte 3. text
  // can be any callable that takes the byte, whether a function or a lambda.
  auto onOff = [&](const char* cap, auto text) {
    c[3] = std::string("On.") + cap + " (" + text(slot[2]) + ")";
    if (withOff) c[4] = std::string("Off.") + cap + " (" + text(slot[3]) + ")";
  };
  switch (t) {
    // PC leaves the number cell empty, because its program numbers are the On and Off bytes, each
    // given text by the device's program list.
    case MsgType::PC:
      c[1] = DeviceCell(d);
      onOff("PC#", [&](std::int64_t v) { return ProgramCell(v, d); });
      break;
    case MsgType::CC:
      c[1] = DeviceCell(d);
      c[2] = "CC# (" + Digits(num, 3) + ")";
      onOff("Value", ValueOrNone);
      break;
    case MsgType::NoteOn:
    case MsgType::NoteOff:
      c[1] = DeviceCell(d);
      c[2] = "Note# (" + Digits(num, 3) + ")";
      onOff("Velocity", ValueOrNone);
      break;
    case MsgType::SysRT:
      c[1] = PortCell(d);
      onOff("Msg", SysRtName);
      break;
    case MsgType::SysEx: onOff("Msg", SysExName); break;
    case MsgType::Delay:
      onOff("Time", [](std::int64_t v) { return Digits(v, 2) + "ms"; });
      break;
    default: break;
  }
  return c;
}

std::array<std::string, 4> PresetSlotLabels(std::int64_t type) {
  const std::string N = NullLabel;
  switch (type) {
    case MsgType::None: return {"Msg. Type", N, N, N};
    case MsgType::PC: return {"Msg. Type", "Device", "PC#", N};
    case MsgType::CC: return {"Msg. Type", "Device", "CC#", "Value"};
    case MsgType::NoteOn:
    case MsgType::NoteOff: return {"Msg. Type", "Device", "Note#", "Velocity"};
    case MsgType::SysRT: return {"Msg. Type", "Port", "SysRT", N};
    case MsgType::SysEx: return {"Msg. Type", N, "SysEx", N};
    default: return {"Msg. Type", N, "Time", N};
  }
}

std::array<std::string, 5> SwitchSlotLabels(std::int64_t type, bool withOff) {
  const std::string N = NullLabel;
  std::array<std::string, 5> l;
  switch (type) {
    case MsgType::None: l = {"Msg. Type", N, N, N, N}; break;
    case MsgType::PC: l = {"Msg. Type", "Device", N, "On.PC#", "Off.PC#"}; break;
    case MsgType::CC: l = {"Msg. Type", "Device", "CC#", "On.Value", "Off.Value"}; break;
    case MsgType::NoteOn:
    case MsgType::NoteOff:
      l = {"Msg. Type", "Device", "Note#", "On.Velocity", "Off.Velocity"};
      break;
    case MsgType::SysRT: l = {"Msg. Type", "Port", N, "On.SysRT", "Off.SysRT"}; break;
    case MsgType::SysEx: l = {"Msg. Type", N, N, "On.SysEx", "Off.SysEx"}; break;
    default: l = {"Msg. Type", N, N, "On.Time", "Off.Time"}; break;
  }
  // Without an Off byte the last caption reads Null, whatever the type.
  if (!withOff) l[4] = N;
  return l;
}

SlotList PresetSlotList(std::int64_t type, int popup, std::int64_t device) {
  SlotList s;
  // Popup 0 lists types even for a None slot, so a type can be picked. With type None, every other
  // popup is unused.
  if (popup == 0) return {true, false, ListId::MsgType};
  if (type == MsgType::None) return s;
  switch (popup) {
    case 1:
      // deviceList tells the page to fill this popup from DeviceItems; the list field keeps its
      // MsgType default.
      if (IsDeviceType(type)) return {true, true, ListId::MsgType};
      if (type == MsgType::SysRT) return {true, false, ListId::Port};
      return s;
    case 2:
      if (type == MsgType::PC) return {true, false, ProgramList(device)};
      if (IsDeviceType(type)) return {true, false, ListId::Value};
      if (type == MsgType::SysRT) return {true, false, ListId::SysRt};
      if (type == MsgType::SysEx) return {true, false, ListId::SysExPst};
      // Delay and any unknown type fall through to the delay list.
      return {true, false, ListId::Delay};
    case 3:
      if (IsDeviceType(type) && type != MsgType::PC) return {true, false, ListId::Value};
      return s;
    default: return s;
  }
}

SlotList SwitchSlotList(std::int64_t type, int popup, std::int64_t device, bool withOff) {
  SlotList s;
  if (popup == 0) return {true, false, ListId::MsgType};
  if (type == MsgType::None) return s;
  switch (popup) {
    case 1:
      if (IsDeviceType(type)) return {true, true, ListId::MsgType};
      if (type == MsgType::SysRT) return {true, false, ListId::Port};
      return s;
    case 2:
      // Switch slots have a number popup only for CC and notes, because PC keeps its programs in
      // the On and Off bytes.
      if (IsDeviceType(type) && type != MsgType::PC) return {true, false, ListId::Value};
      return s;
    case 3:
    case 4:
      if (popup == 4 && !withOff) return s;
      if (type == MsgType::PC) return {true, false, ProgramList(device)};
      // On and Off values use the list that ends in "None", which stores 128.
      if (IsDeviceType(type)) return {true, false, ListId::ValueNone};
      if (type == MsgType::SysRT) return {true, false, ListId::SysRt};
      if (type == MsgType::SysEx) return {true, false, ListId::SysExSw};
      return {true, false, ListId::Delay};
    default: return s;
  }
}

// NibSum(type, 0) puts the low nibble of type high and 0 low, so type 6 gives 0x60. The remaining
// size - 1 bytes are zeroed, so the number and values of the old type do not carry over.
void SlotSetType(Byte* slot, int size, std::int64_t type) {
  slot[0] = static_cast<Byte>(NibSum(type, 0) & 0xFF);
  for (int i = 1; i < size; ++i) slot[i] = 0;
}

void SlotSetDevice(Byte* slot, std::int64_t device) {
  // NibCapH takes the type out of byte 0, and NibSum puts it back high with the low nibble of
  // device: 0x23 with device 0x1B gives 0x2B. Bytes 1 and up are left unchanged.
  slot[0] = static_cast<Byte>(NibSum(NibCapH(slot[0]), device) & 0xFF);
}
