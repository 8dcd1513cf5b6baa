/*
 * Defines the live image, title caches, buffers and flags declared in the header. Also maps a
 * (block, record, half) address to the 64 bytes it names inside an image.
 */
#include "Module1.h"

MemoryImage Image{};

std::array<std::string, 871> TtlPst;
std::array<std::string, 870> TtlSng;
std::array<std::string, 64> TtlSet;
std::array<std::array<std::string, 9>, 8> TtlSw;
std::array<std::string, 8> TtlPg;
std::array<std::string, 16> TtlDev;
std::array<std::int64_t, 16> DevOffSet{};
std::array<std::int64_t, 3> BcdNum{};
std::array<Byte, DataFileSize> BufferIn{};
std::array<Byte, DataFileSize> BufferOut{};

std::int64_t ForceQuit = 0;
std::int64_t OutOfFw = 0;
std::int64_t ChkBitError = 0;
std::int64_t CopyWhat = 0;
std::int64_t CopyArea = 0;
std::int64_t CopyAdd = 0;
std::int64_t CopyDone = 0;

const Byte* HalfPtr(const MemoryImage& image, int block, int record, int half) {
  if (block < 0 || block >= BlockCount) return nullptr;
  const BlockInfo& b = BlockTable[block];
  // Blocks whose LastRecord is 0 accept only record 0, so cases 4, 7, 8 and 9 can ignore record.
  if (record < 0 || record > b.LastRecord || half < 0 || half >= b.Halves) return nullptr;
  const int off = HalfSize * half;
  switch (block) {
    case 0: return &image.DataPst[record][off];
    case 1: return &image.DataSng[record][off];
    case 2: return &image.DataSet[record][off];
    case 3: return &image.DataSw[record][off];
    case 4: return &image.DataPgTtl[off];
    case 5: return &image.DataSys[record][off];
    // Device titles are two 128-byte records in one flat array; for example, record 1, half 1
    // starts at 128 + 64 = 192.
    case 6: return &image.DataDevTtl[128 * record + off];
    case 7: return &image.DataDevInfo[off];
    case 8: return &image.DataGlb[off];
    default: return &image.DataSec[off];
  }
}

Byte* HalfPtr(MemoryImage& image, int block, int record, int half) {
  // Delegates to the const overload, so both overloads share one range check and one mapping.
  return const_cast<Byte*>(HalfPtr(static_cast<const MemoryImage&>(image), block, record, half));
}
