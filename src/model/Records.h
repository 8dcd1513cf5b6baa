// Field offsets of every record, as named constants, and the few multi-byte
// reads and writes that the records need (big-endian references, the split
// Max.Bank value, the little-endian combination words). Rows are the plain
// table rows of Module1.h; nothing here owns data.
#pragma once

#include <cstdint>

#include "model/Module1.h"

inline constexpr int TitleSize = 16;
inline constexpr Byte Blank = 32;

// Row counts of the record tables.
inline constexpr int PresetRows = 871;      // 0..869 presets, 870 the global preset
inline constexpr int GlobalPresetRow = 870;
inline constexpr int PresetCount = 870;     // rows a song slot may name
inline constexpr int SongRows = 870;
inline constexpr int SetlistRows = 64;
inline constexpr int SwitchRows = 72;
inline constexpr int SwitchPages = 8;
inline constexpr int SwitchesPerPage = 9;
inline constexpr int DeviceCount = 16;
inline constexpr int SysExCount = 80;

// PresetRecord: one DataPst row of 128 bytes.
namespace PstOfs {
inline constexpr int Comb = 0;          // 8 words, page p at 2p (low), 2p+1 (high)
inline constexpr int Midi = 16;         // 16 slots of 3 bytes
inline constexpr int MidiSlotSize = 3;
inline constexpr int MidiSlots = 16;
inline constexpr int Xpdl1 = 64;        // PedalBlock of pedal 1
inline constexpr int Xpdl2 = 70;        // PedalBlock of pedal 2
inline constexpr int Bpm = 76;          // tempo code
inline constexpr int Rsv77 = 77;
inline constexpr int Ttl = 78;          // 16-byte title
inline constexpr int Rsv94 = 94;        // 94..127, never copied between presets
// Parts a preset copy takes: [first, last] inclusive.
inline constexpr int CopyAllLast = 93;
inline constexpr int IaFirst = 0, IaLast = 15;
inline constexpr int MidiFirst = 16, MidiLast = 77;
inline constexpr int TtlFirst = 78, TtlLast = 93;
}  // namespace PstOfs

// Offset of slot m (0..15) in a preset row.
constexpr int PresetSlotOffset(int m) { return PstOfs::Midi + PstOfs::MidiSlotSize * m; }

// Bytes of a MIDI slot (both kinds).
namespace SlotOfs {
inline constexpr int TypeDev = 0;       // type in the high nibble, device/port in the low
inline constexpr int Num = 1;
inline constexpr int Val = 2;           // preset slot: CC value / velocity
inline constexpr int On = 2;            // switch slot
inline constexpr int Off = 3;           // switch slot
}  // namespace SlotOfs

// PedalBlock: 6 bytes from PstOfs::Xpdl1 or PstOfs::Xpdl2.
namespace PedalOfs {
inline constexpr int Select = 0;
inline constexpr int Dev = 1;
inline constexpr int Cc = 2;
inline constexpr int Max = 3;
inline constexpr int Min = 4;
inline constexpr int Beg = 5;
inline constexpr int Size = 6;
}  // namespace PedalOfs

// What a pedal block becomes when its Select changes (offsets 1..5).
inline constexpr Byte PedalResetDev = 0, PedalResetCc = 128, PedalResetMax = 127,
                      PedalResetMin = 0, PedalResetBeg = 128;

// SongRecord: one DataSng row of 64 bytes.
namespace SngOfs {
inline constexpr int Slot = 0;          // 6 slots of 3 bytes: preset hi, preset lo, tempo
inline constexpr int SlotSize = 3;
inline constexpr int Slots = 6;
inline constexpr int SlotPst = 0;       // within a slot
inline constexpr int SlotBpm = 2;
inline constexpr int Ttl = 18;
inline constexpr int Rsv34 = 34;
inline constexpr int CopyLast = 33;     // a song copy takes 0..33
}  // namespace SngOfs

// SetlistRecord: one DataSet row of 128 bytes.
namespace SetOfs {
inline constexpr int Pos = 0;           // 56 positions of 2 bytes, song hi, song lo
inline constexpr int PosSize = 2;
inline constexpr int Positions = 56;
inline constexpr int Ttl = 112;
}  // namespace SetOfs

// SwitchRecord: one DataSw row of 128 bytes, row = page * 9 + switch.
namespace SwOfs {
inline constexpr int Nor = 0;           // Normal half base
inline constexpr int Hld = 56;          // Hold half base
inline constexpr int HalfSize = 56;
inline constexpr int Ttl = 112;
}  // namespace SwOfs

// SwitchHalf: offsets from the half's base (SwOfs::Nor or SwOfs::Hld).
namespace HalfOfs {
inline constexpr int Type = 0;
inline constexpr int Prm = 1;
inline constexpr int Rsv2 = 2;
inline constexpr int Led = 3;
inline constexpr int Disp = 4;          // 4 IA display rows
inline constexpr int DispRows = 4;
inline constexpr int Midi = 8;          // 12 slots of 4 bytes
inline constexpr int MidiSlotSize = 4;
inline constexpr int MidiSlots = 12;
}  // namespace HalfOfs

// Offset of slot m (0..11) of the half with base b in a switch row.
constexpr int SwitchSlotOffset(int base, int m) {
  return base + HalfOfs::Midi + HalfOfs::MidiSlotSize * m;
}
constexpr int SwitchRow(int page, int sw) { return page * SwitchesPerPage + sw; }

// Switch action types (Type byte).
namespace SwType {
inline constexpr int None = 0, Preset = 1, IA = 2, TapTempo = 3, IAStore = 4, GotoPage = 5,
                     PagePlus = 6, PageMinus = 7, BankPlus = 8, BankMinus = 9, IncPlus = 10,
                     IncMinus = 11, PstBpmPlus = 12, PstBpmMinus = 13;
}  // namespace SwType

// IA parameter bits of Prm (Normal half of type IA).
namespace IaBit {
inline constexpr int SwAct = 0;         // 1 Momentary
inline constexpr int PstChg1 = 1;       // Clr/Pst
inline constexpr int PstChg2 = 2;       // NC/Pst
inline constexpr int Grp1 = 5;
inline constexpr int Grp2 = 6;
inline constexpr int Polarity = 7;      // of an IA display byte
}  // namespace IaBit

// Message types of a slot's high nibble.
namespace MsgType {
inline constexpr int None = 0, PC = 1, CC = 2, NoteOn = 3, NoteOff = 4, SysRT = 5, SysEx = 6,
                     Delay = 7;
}  // namespace MsgType

// Block 4: page p's title at 16p. Block 6: device d's title at 16d.
constexpr int PageTitleOffset(int p) { return TitleSize * p; }
constexpr int DeviceTitleOffset(int d) { return TitleSize * d; }

// DeviceEntry: 8 bytes of DataDevInfo, device d at 8d.
namespace DevOfs {
inline constexpr int Port = 0;
inline constexpr int Ch = 1;
inline constexpr int PcOfs = 2;
inline constexpr int MaxPc = 3;
inline constexpr int Rsv4 = 4;
inline constexpr int Size = 8;
}  // namespace DevOfs
constexpr int DeviceEntryOffset(int d) { return DevOfs::Size * d; }

// SysEx message m (0..79): row m / 8, bytes 16 * (m % 8) .. +15.
inline constexpr int SysExSize = 16;
inline constexpr Byte SysExEmpty = 128;
constexpr int SysExRow(int m) { return m / 8; }
constexpr int SysExOffset(int m) { return SysExSize * (m % 8); }

// GlobalRecord: DataGlb, 64 bytes.
namespace GlbOfs {
inline constexpr int InPort = 0, InCh = 1, OutThru = 2, DupPc = 3, ClkSend = 4, ClkRecv = 5,
                     TmpDev = 6, TmpCc = 7, TmpOn = 8, TmpOff = 9, Xpdl1Src = 10,
                     Xpdl1Dev = 11, Xpdl1Cc = 12, Xpdl2Src = 13, Xpdl2Dev = 14, Xpdl2Cc = 15,
                     XpdlRate = 16, Rsv17 = 17, MaxBankHi = 39, OpMode = 40, Press2nd = 41,
                     SwBank = 42, PstPerSng = 43, MaxBankLo = 44, MaxPgScroll = 45,
                     MaxPgExec = 46, PgDisplay = 47, SwDisplay = 48, LcdBright = 49,
                     HldTime = 50, HldScroll = 51, Rsv52 = 52;
}  // namespace GlbOfs

// Tempo codes.
inline constexpr int TempoGlobal = 39, TempoFirstBpm = 40, TempoLastBpm = 209, TempoSame = 210,
                     TempoNone = 211;

// ---- Multi-byte fields -------------------------------------------------

// Preset number held by slot k (0..5) of a song row: big-endian, may be any
// 0..65535 after LOAD or OPEN.
inline int SongSlotPreset(const Byte* songRow, int k) {
  const int o = SngOfs::Slot + SngOfs::SlotSize * k;
  return songRow[o] * 256 + songRow[o + 1];
}
// Writes preset p into slot k; the slot's tempo byte is not touched.
inline void SetSongSlotPreset(Byte* songRow, int k, int p) {
  const int o = SngOfs::Slot + SngOfs::SlotSize * k;
  songRow[o] = static_cast<Byte>((p >> 8) & 0xFF);
  songRow[o + 1] = static_cast<Byte>(p & 0xFF);
}
inline int SongSlotTempo(const Byte* songRow, int k) {
  return songRow[SngOfs::Slot + SngOfs::SlotSize * k + SngOfs::SlotBpm];
}

// Song number held by position j (0..55) of a setlist row, big-endian.
inline int SetlistSong(const Byte* setRow, int j) {
  const int o = SetOfs::Pos + SetOfs::PosSize * j;
  return setRow[o] * 256 + setRow[o + 1];
}
inline void SetSetlistSong(Byte* setRow, int j, int s) {
  const int o = SetOfs::Pos + SetOfs::PosSize * j;
  setRow[o] = static_cast<Byte>((s >> 8) & 0xFF);
  setRow[o + 1] = static_cast<Byte>(s & 0xFF);
}

// Max.Bank: high byte at 39, low byte at 44.
inline int MaxBank(const Byte* glb) { return glb[GlbOfs::MaxBankHi] * 256 + glb[GlbOfs::MaxBankLo]; }
inline void SetMaxBank(Byte* glb, int v) {
  glb[GlbOfs::MaxBankHi] = static_cast<Byte>((v >> 8) & 0xFF);
  glb[GlbOfs::MaxBankLo] = static_cast<Byte>(v & 0xFF);
}

// The combination word of page p (0..7) of a preset row, little-endian.
inline int CombWord(const Byte* pstRow, int p) {
  return pstRow[PstOfs::Comb + 2 * p + 1] * 256 + pstRow[PstOfs::Comb + 2 * p];
}

// True when switch s of page p can be toggled in a preset's combination: its
// Normal half is IA with "Latched" and "Link/Pst" (Prm bits 0..3 clear).
// Out-of-range p or s: false.
bool CombBitEditable(const MemoryImage& image, int p, int s);
inline bool CombBitEditable(int p, int s) { return CombBitEditable(Image, p, s); }

// Inverts switch s (0..8) of page p (0..7) in a preset row, rewriting only the
// byte that holds the bit. Does not check editability; out-of-range does
// nothing.
void ToggleCombBit(Byte* pstRow, int p, int s);
inline bool CombBit(const Byte* pstRow, int p, int s) {
  if (p < 0 || p >= SwitchPages || s < 0 || s >= SwitchesPerPage) return false;
  return (CombWord(pstRow, p) >> s) & 1;
}
