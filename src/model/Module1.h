// The shared state of the editor: the controller's memory image as ten byte
// tables, the title caches, the data-file buffers, the flags and the copy
// request. Every page reads and writes these in place; there are no record
// classes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using Byte = std::uint8_t;

// The ten data blocks of the memory image. Kept together so that LOAD and
// OPEN can fill a staging copy and replace the live image only when it is
// whole.
struct MemoryImage {
  Byte DataPst[871][128];   // block 0: presets 0..869, 870 the global preset
  Byte DataSng[870][64];    // block 1: songs
  Byte DataSet[64][128];    // block 2: setlists
  Byte DataSw[72][128];     // block 3: switches, row page * 9 + switch
  Byte DataPgTtl[128];      // block 4: the eight switch-page titles
  Byte DataSys[10][128];    // block 5: 80 SysEx messages, eight per row
  Byte DataDevTtl[256];     // block 6: 16 device titles, two records
  Byte DataDevInfo[128];    // block 7: 16 device entries of 8 bytes
  Byte DataGlb[64];         // block 8: global settings
  Byte DataSec[64];         // block 9: service record

  bool operator==(const MemoryImage&) const = default;
};

// The live image and its tables under their usual names.
extern MemoryImage Image;
inline auto& DataPst = Image.DataPst;
inline auto& DataSng = Image.DataSng;
inline auto& DataSet = Image.DataSet;
inline auto& DataSw = Image.DataSw;
inline auto& DataPgTtl = Image.DataPgTtl;
inline auto& DataSys = Image.DataSys;
inline auto& DataDevTtl = Image.DataDevTtl;
inline auto& DataDevInfo = Image.DataDevInfo;
inline auto& DataGlb = Image.DataGlb;
inline auto& DataSec = Image.DataSec;

// Block table: every whole-image operation walks blocks 0..9, records
// 0..LastRecord, halves 0..Halves-1.
struct BlockInfo {
  int LastRecord;
  int Halves;
};
inline constexpr int BlockCount = 10;
inline constexpr BlockInfo BlockTable[BlockCount] = {
    {870, 2}, {869, 1}, {63, 2}, {71, 2}, {0, 2},
    {9, 2},   {1, 2},   {0, 2},  {0, 1},  {0, 1},
};
inline constexpr int HalfSize = 64;
inline constexpr int TotalRecords = 1893;
inline constexpr int TotalHalves = 2914;

// The 64 bytes of record half (block, record, half) inside an image.
// Returns nullptr for an address outside the block table.
Byte* HalfPtr(MemoryImage& image, int block, int record, int half);
const Byte* HalfPtr(const MemoryImage& image, int block, int record, int half);
inline Byte* HalfPtr(int block, int record, int half) { return HalfPtr(Image, block, record, half); }

// Visits every record half in whole-image order: blocks 0..9, records in
// ascending order, half 0 before half 1.
template <class F>
void ForEachHalf(F&& visit) {
  for (int j = 0; j < BlockCount; ++j)
    for (int k = 0; k <= BlockTable[j].LastRecord; ++k)
      for (int h = 0; h < BlockTable[j].Halves; ++h) visit(j, k, h);
}

// Title caches (trimmed titles) and the cached PC# offsets.
extern std::array<std::string, 871> TtlPst;
extern std::array<std::string, 870> TtlSng;
extern std::array<std::string, 64> TtlSet;
extern std::array<std::array<std::string, 9>, 8> TtlSw;  // (page, switch)
extern std::array<std::string, 8> TtlPg;
extern std::array<std::string, 16> TtlDev;
extern std::array<std::int64_t, 16> DevOffSet;

// Digits left by BcdConv: hundreds, tens, units.
extern std::array<std::int64_t, 3> BcdNum;

// Work areas of the data file: a data file is exactly this many bytes.
inline constexpr std::size_t DataFileSize = 206894;
extern std::array<Byte, DataFileSize> BufferIn;
extern std::array<Byte, DataFileSize> BufferOut;

// Flags.
extern std::int64_t ForceQuit;    // the main window is closing: transfers stop
extern std::int64_t OutOfFw;      // the incompatible-firmware warning was shown
extern std::int64_t ChkBitError;  // the data file being opened was rejected

// The copy request.
extern std::int64_t CopyWhat;  // 0 preset, 1 song, 2 setlist, 3 switch
extern std::int64_t CopyArea;  // preset part: 0 All, 1 IA, 2 MIDI, 3 Title
extern std::int64_t CopyAdd;   // target record; 871 = every preset row
extern std::int64_t CopyDone;  // 0 pending, 1 cancelled, 2 copy
