#include "datafile/DataFile.h"

#include <cstring>
#include <memory>

namespace {

// First byte of each block in the file, from the block table.
constexpr auto MakeFirstBytes() {
  std::array<std::size_t, BlockCount + 1> first{};
  for (int j = 0; j < BlockCount; ++j)
    first[j + 1] = first[j] + static_cast<std::size_t>(BlockTable[j].LastRecord + 1) *
                                  static_cast<std::size_t>(BlockTable[j].Halves) * FrameSize;
  return first;
}
constexpr auto FirstBytes = MakeFirstBytes();
static_assert(FirstBytes[BlockCount] == DataFileSize);
static_assert(FirstBytes[1] == 123682 && FirstBytes[9] == 206823);

// Title bytes outside 32..122 read from a file become blanks.
void CleanTitle(Byte* title, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (title[i] < 32 || title[i] > 122) title[i] = 32;
}

// A SysEx byte above 128 becomes 128, the empty byte.
void CleanSysEx(Byte* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (bytes[i] > 128) bytes[i] = 128;
}

void CleanUp(MemoryImage& m) {
  for (auto& row : m.DataPst) CleanTitle(&row[78], 16);
  for (auto& row : m.DataSng) CleanTitle(&row[18], 16);
  for (auto& row : m.DataSet) CleanTitle(&row[112], 16);
  for (auto& row : m.DataSw) CleanTitle(&row[112], 16);
  CleanTitle(m.DataPgTtl, sizeof m.DataPgTtl);
  for (auto& row : m.DataSys) CleanSysEx(row, sizeof row);
  CleanTitle(m.DataDevTtl, sizeof m.DataDevTtl);
}

}  // namespace

std::size_t BlockFirstByte(int block) { return FirstBytes[static_cast<std::size_t>(block)]; }

std::size_t FramePos(int block, int record, int half) {
  const BlockInfo& b = BlockTable[block];
  return BlockFirstByte(block) + static_cast<std::size_t>(record * b.Halves + half) * FrameSize;
}

void FileMake(const MemoryImage& image, Byte* out) {
  // Frames lie back to back in whole-image order, so the n-th half visited is
  // the n-th frame.
  Byte* p = out;
  ForEachHalf([&](int j, int r, int h) {
    p[0] = FrameStart;
    p[1] = FrameFixed;
    p[2] = static_cast<Byte>(j);
    p[3] = static_cast<Byte>(r / 256);
    p[4] = static_cast<Byte>(r % 256);
    p[5] = static_cast<Byte>(h);
    std::memcpy(p + 6, HalfPtr(image, j, r, h), HalfSize);
    p[70] = FrameEnd;
    p += FrameSize;
  });
}

void FileMake() { FileMake(Image, BufferOut.data()); }

std::string WrongSizeText(std::size_t size) {
  return "This is not a KZP-4 data file: it is " + std::to_string(size) +
         " bytes long, a data file is exactly " + std::to_string(DataFileSize) + " bytes.";
}

bool FileUnpack(const Byte* data, std::size_t size, MemoryImage& staging, std::string& error) {
  // Nothing of a file of another size is read: every frame position below
  // lies inside a buffer of exactly DataFileSize bytes.
  if (data == nullptr || size != DataFileSize) {
    error = WrongSizeText(data == nullptr ? 0 : size);
    return false;
  }
  std::memset(&staging, 0, sizeof staging);
  const Byte* p = data;
  for (int j = 0; j < BlockCount; ++j) {
    for (int r = 0; r <= BlockTable[j].LastRecord; ++r) {
      for (int h = 0; h < BlockTable[j].Halves; ++h, p += FrameSize) {
        const bool good = p[0] == FrameStart && p[1] == FrameFixed && p[2] == j && p[3] == r / 256 &&
                          p[4] == r % 256 && p[5] == h && p[70] == FrameEnd;
        if (!good) {
          error = "Invalid Header !!!  " + std::to_string(j) + " " + std::to_string(r) + " " +
                  std::to_string(h);
          return false;
        }
        std::memcpy(HalfPtr(staging, j, r, h), p + 6, HalfSize);
      }
    }
  }
  CleanUp(staging);
  return true;
}

void FileArrange(std::string& ErrorString) {
  ChkBitError = 0;
  // The staging copy is the size of the whole image: keep it off the stack.
  auto staging = std::make_unique<MemoryImage>();
  std::string error;
  if (!FileUnpack(BufferIn.data(), BufferIn.size(), *staging, error)) {
    ChkBitError = 1;
    ErrorString = error;
    return;
  }
  Image = *staging;
}
