/*
 * Writes factory defaults into every table of a MemoryImage, one helper per table. Each helper
 * clears its bytes first and then sets only the fields that differ from zero. Titles are a prefix
 * plus a zero-padded number from BcdText, stored by TitleStore. DataDefault calls the helpers in
 * table order.
 */
#include "model/Defaults.h"

#include <cstring>
#include <string>
#include <tuple>

#include "model/Bits.h"
#include "model/Records.h"
#include "model/Titles.h"

namespace {
// The digits of n as BcdConv leaves them, as characters; the last `count`
// of hundreds, tens, units.
std::string BcdText(int n, int count) {
  // Keeps only the last count of the three BcdNum digits and adds 48 to turn each into its ASCII
  // digit, e.g. n = 7 gives "007" with count 3 and "07" with count 2.
  BcdConv(n);
  std::string s;
  for (int i = 3 - count; i < 3; ++i) s += static_cast<char>(BcdNum[static_cast<std::size_t>(i)] + 48);
  return s;
}

void Presets(MemoryImage& im) {
  for (int k = 0; k < PresetRows; ++k) {
    Byte* r = im.DataPst[k];
    std::memset(r, 0, 128);
    for (int x : {PstOfs::Xpdl1, PstOfs::Xpdl2}) {
      r[x + PedalOfs::Select] = 0;
      r[x + PedalOfs::Dev] = PedalResetDev;
      r[x + PedalOfs::Cc] = PedalResetCc;
      r[x + PedalOfs::Max] = PedalResetMax;
      r[x + PedalOfs::Min] = PedalResetMin;
      r[x + PedalOfs::Beg] = PedalResetBeg;
    }
    r[PstOfs::Bpm] = TempoGlobal;
    // Type byte 16 puts MsgType::PC in the high nibble and device 0 in the low one. Only rows
    // 0..127 get it, because the number byte holds k itself; later rows keep every slot empty.
    if (k <= 127) {
      r[PresetSlotOffset(0)] = 16;  // PC on device 0
      r[PresetSlotOffset(0) + 1] = static_cast<Byte>(k);
    }
    // Row 0 becomes "Preset.001", row 869 "Preset.870".
    TitleStore(r + PstOfs::Ttl, k == GlobalPresetRow ? std::string("Global.Pst")
                                                     : "Preset." + BcdText(k + 1, 3));
  }
}

void Songs(MemoryImage& im) {
  for (int k = 0; k < SongRows; ++k) {
    Byte* r = im.DataSng[k];
    std::memset(r, 0, 64);
    for (int s = 0; s < SngOfs::Slots; ++s) {
      // Slot s names preset s, so every song starts with presets 0..5 at the global tempo code.
      SetSongSlotPreset(r, s, s);
      r[SngOfs::Slot + SngOfs::SlotSize * s + SngOfs::SlotBpm] = TempoGlobal;
    }
    TitleStore(r + SngOfs::Ttl, "Song." + BcdText(k + 1, 3));
  }
}

void Setlists(MemoryImage& im) {
  for (int k = 0; k < SetlistRows; ++k) {
    Byte* r = im.DataSet[k];
    std::memset(r, 0, 128);
    for (int j = 0; j < SetOfs::Positions; ++j) SetSetlistSong(r, j, j);
    TitleStore(r + SetOfs::Ttl, "Setlist." + BcdText(k + 1, 2));
  }
}

void SetHalf(Byte* row, int base, int type, int prm, int led) {
  row[base + HalfOfs::Type] = static_cast<Byte>(type);
  row[base + HalfOfs::Prm] = static_cast<Byte>(prm);
  row[base + HalfOfs::Led] = static_cast<Byte>(led);
}

void Switches(MemoryImage& im) {
  constexpr int Blue = 1, Red = 2, Purple = 3;
  // Every row is cleared and named first. The assignments below set only Type, Prm, Led and one
  // Disp byte, so rows not assigned stay zero and keep the title NONAME.
  for (int l = 0; l < SwitchRows; ++l) {
    std::memset(im.DataSw[l], 0, 128);
    TitleStore(im.DataSw[l] + SwOfs::Ttl, "NONAME");
  }
  auto sw = [&](int row, const char* title) -> Byte* {
    TitleStore(im.DataSw[row] + SwOfs::Ttl, title);
    return im.DataSw[row];
  };
  for (int s = 0; s < 3; ++s) {
    const std::string t = "PS." + std::to_string(s + 1);
    SetHalf(sw(s, t.c_str()), SwOfs::Nor, SwType::Preset, s, Blue);
  }
  for (int p = 0; p < SwitchPages; ++p) {
    Byte* r = sw(SwitchRow(p, 3), "PG+/STR");
    SetHalf(r, SwOfs::Nor, SwType::PagePlus, 0, Purple);
    SetHalf(r, SwOfs::Hld, SwType::IAStore, 0, Purple);
  }
  SetHalf(sw(4, "TAP"), SwOfs::Nor, SwType::TapTempo, 0, Purple);
  // Row r is page r / 9, switch r % 9: rows 9, 10, 11 and 13 are page 1 switches 0, 1, 2 and 4,
  // and rows 18 and 19 are page 2 switches 0 and 1.
  const int iaRows[] = {9, 10, 11, 13, 18, 19};
  for (int i = 0; i < 6; ++i) {
    const std::string t = "IA.0" + std::to_string(i + 1);
    Byte* r = sw(iaRows[i], t.c_str());
    SetHalf(r, SwOfs::Nor, SwType::IA, 0, Red);
    r[SwOfs::Nor + HalfOfs::Disp] = static_cast<Byte>(i + 1);
  }
  // Rows 20 and 22 are page 2 switches 2 and 4; both halves get the same type, so press and hold
  // act alike.
  for (auto [row, type, title] : {std::tuple{20, SwType::PstBpmMinus, "P.BPM-"},
                                  std::tuple{22, SwType::PstBpmPlus, "P.BPM+"}}) {
    Byte* r = sw(row, title);
    SetHalf(r, SwOfs::Nor, type, 0, Purple);
    SetHalf(r, SwOfs::Hld, type, 0, Purple);
  }
}

void PageTitles(MemoryImage& im) {
  for (int p = 0; p < SwitchPages; ++p)
    TitleStore(im.DataPgTtl + PageTitleOffset(p), "Page." + BcdText(p + 1, 1));
}

void Global(MemoryImage& im) {
  Byte* g = im.DataGlb;
  std::memset(g, 0, 64);
  // Offsets not listed stay zero. Offsets 39 and 44 hold the high and low bytes of Max.Bank, so it
  // reads 1 * 256 + 43 = 299.
  const int nonZero[][2] = {{1, 16},  {7, 128}, {8, 127}, {10, 3}, {12, 128}, {13, 3},  {15, 128},
                            {16, 10}, {39, 1},  {41, 1},  {42, 1}, {43, 3},   {44, 43}, {45, 2},
                            {46, 2},  {47, 1},  {49, 5},  {56, 3}, {57, 255}, {60, 3},  {61, 255}};
  for (const auto& [ofs, v] : nonZero) g[ofs] = static_cast<Byte>(v);
}

void DeviceTitles(MemoryImage& im) {
  for (int d = 0; d < DeviceCount; ++d)
    TitleStore(im.DataDevTtl + DeviceTitleOffset(d), "Device." + BcdText(d + 1, 2));
}

void DeviceEntries(MemoryImage& im) {
  std::memset(im.DataDevInfo, 0, 128);
  for (int d = 0; d < DeviceCount; ++d) {
    Byte* e = im.DataDevInfo + DeviceEntryOffset(d);
    e[DevOfs::Port] = 0;
    e[DevOfs::Ch] = d == 0 ? 0 : 16;
    // This byte reaches DevOffSet only when ReadTtl runs afterwards.
    e[DevOfs::PcOfs] = 1;
    e[DevOfs::MaxPc] = 127;
  }
}

void SysEx(MemoryImage& im) { std::memset(im.DataSys, SysExEmpty, sizeof im.DataSys); }

void Service(MemoryImage& im) {
  std::memset(im.DataSec, 0, 64);
  im.DataSec[0] = 80;
  im.DataSec[2] = 12;
}
}  // namespace

void DataDefault(MemoryImage& image) {
  Presets(image);
  Songs(image);
  Setlists(image);
  Switches(image);
  PageTitles(image);
  Global(image);
  DeviceTitles(image);
  DeviceEntries(image);
  SysEx(image);
  Service(image);
}

void DataDefault() { DataDefault(Image); }
