/*
 * Tests the block table that ForEachHalf walks as block, record and half, and that HalfPtr turns
 * into a byte address. It checks the walk's order and counts. It also checks that the halves cover
 * an image's bytes with no gap or overlap, and that addresses outside the table give null. The
 * last test checks that the shared image, title lists and ForceQuit start out zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/Module1.h"

TEST(BlockTable, WalkCountsRecordsHalvesAndBytes) {
  int records = 0, halves = 0;
  int lastRecord = -1, lastBlock = -1;
  // Half 0 is seen once per record, so counting those calls counts the records.
  ForEachHalf([&](int j, int k, int h) {
    ++halves;
    if (h == 0) ++records;
    // Blocks ascend; records ascend inside a block; half 0 precedes half 1.
    EXPECT_GE(j, lastBlock);
    // Consecutive records are checked only when a new record starts inside the same block.
    if (j == lastBlock && h == 0) {
      EXPECT_EQ(k, lastRecord + 1);
    }
    lastBlock = j;
    lastRecord = k;
  });
  EXPECT_EQ(records, TotalRecords);
  EXPECT_EQ(halves, TotalHalves);
  // The walk covers 186496 bytes, and the tiling test below shows this is all of MemoryImage.
  EXPECT_EQ(halves * HalfSize, 186496);
}

TEST(BlockTable, EveryHalfMapsOntoItsOwnBytes) {
  // Each table byte belongs to exactly one half: the halves tile the image.
  static MemoryImage image{};
  auto* base = reinterpret_cast<Byte*>(&image);
  std::vector<int> owners(sizeof(MemoryImage), 0);
  ForEachHalf([&](int j, int k, int h) {
    // This overload addresses the given image, while the three-argument form used later addresses
    // the global arrays.
    Byte* p = HalfPtr(image, j, k, h);
    ASSERT_NE(p, nullptr);
    // A count of 2 marks overlapping halves, and a count of 0 marks a byte that no half reaches.
    for (int i = 0; i < HalfSize; ++i) ++owners[static_cast<std::size_t>(p - base + i)];
  });
  for (std::size_t i = 0; i < owners.size(); ++i) ASSERT_EQ(owners[i], 1) << "byte " << i;
}

struct HalfCase {
  int block, record, half;
  const Byte* expected;
};

// Record 0 half 1 at DataDevTtl[64] and record 1 half 1 at [192] put each record at 128 bytes with
// its second half 64 bytes in.
TEST(BlockTable, AddressingEdgeCases) {
  const HalfCase cases[] = {
      {0, 870, 1, &DataPst[870][64]},   // the global preset travels like any preset
      {6, 1, 1, &DataDevTtl[192]},      // titles of devices 12..15
      {6, 0, 1, &DataDevTtl[64]},
      {5, 9, 1, &DataSys[9][64]},       // SysEx messages 76..79
      {1, 869, 0, &DataSng[869][0]},
      {4, 0, 1, &DataPgTtl[64]},
      {8, 0, 0, &DataGlb[0]},
      {9, 0, 0, &DataSec[0]},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HalfPtr(c.block, c.record, c.half), c.expected)
        << c.block << "/" << c.record << "/" << c.half;
}

TEST(BlockTable, AddressesOutsideTheTableHaveNoBytes) {
  // Blocks 1, 8 and 9 have only half 0. Block 0 ends at record 870 and block 6 at record 1. Blocks
  // run from 0 to 9 and halves from 0 to 1.
  const int bad[][3] = {{1, 0, 1}, {8, 0, 1}, {9, 0, 1}, {0, 871, 0}, {6, 2, 0},
                        {-1, 0, 0}, {10, 0, 0}, {3, -1, 0}, {2, 0, 2}};
  for (const auto& b : bad) EXPECT_EQ(HalfPtr(b[0], b[1], b[2]), nullptr);
}

TEST(BlockTable, EverythingIsZeroAtStart) {
  static const MemoryImage zero{};
  // The tests above write only their local static image, so the global Image is still all zero
  // here.
  EXPECT_TRUE(Image == zero);
  EXPECT_TRUE(TtlPst[0].empty());
  EXPECT_TRUE(TtlDev[15].empty());
  EXPECT_EQ(ForceQuit, 0);
}
