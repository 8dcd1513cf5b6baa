/*
 * Tests the bit and nibble helpers and the three-digit BCD split. Bit numbers 0 to 11 are the only
 * ones that test, set or clear anything. The nibble helpers split the low byte while keeping any
 * higher bits, and NibSum joins the two halves again. BcdConv writes its digits into the shared
 * BcdNum array, so the last test zeroes it again.
 */
#include <gtest/gtest.h>

#include "model/Bits.h"
#include "model/Module1.h"

// Set and clear act only on the named bit, so a bit already in the wanted state leaves the value
// alone: BitSet(5, 0) stays 5 rather than becoming 6.
TEST(Bits, TestSetClear) {
  EXPECT_TRUE(BitTest(256, 8));  // switch 9 of a combination word
  EXPECT_TRUE(BitTest(2048, 11));
  EXPECT_FALSE(BitTest(5, 1));
  EXPECT_EQ(BitSet(5, 0), 5);    // already set: unchanged, no carry
  EXPECT_EQ(BitSet(5, 1), 7);
  EXPECT_EQ(BitSet(0, 11), 2048);
  EXPECT_EQ(BitClear(4, 0), 4);  // already clear: unchanged, no borrow
  EXPECT_EQ(BitClear(7, 2), 3);
  EXPECT_EQ(BitClear(0xFFF, 11), 0x7FF);
}

// The value -1 has every bit set, so a false result shows that the bit number is rejected, not
// that the bit is clear.
TEST(Bits, BitNumbersOutsideTheTableChangeNothing) {
  for (std::int64_t b : {-1, 12, 63, 1000}) {
    EXPECT_FALSE(BitTest(-1, b)) << b;
    EXPECT_EQ(BitSet(5, b), 5) << b;
    EXPECT_EQ(BitClear(5, b), 5) << b;
  }
}

struct NibCase {
  std::int64_t a, low, high;
};

// 0x1AB gives low 0x10B and high 0x10A. NibSum(18, 21) takes low nibbles 2 and 5 and gives 2*16+5
// = 37. NibSum(0x102, 5) keeps 0x100 and gives 0x125.
TEST(Bits, Nibbles) {
  const NibCase cases[] = {
      {0xAB, 0x0B, 0x0A}, {0x00, 0x00, 0x00}, {0xFF, 0x0F, 0x0F}, {0x70, 0x00, 0x07},
      {0x1AB, 0x10B, 0x10A},  // bits above 7 pass through
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NibCapL(c.a), c.low) << c.a;
    EXPECT_EQ(NibCapH(c.a), c.high) << c.a;
  }
  EXPECT_EQ(NibSum(2, 5), 37);
  EXPECT_EQ(NibSum(18, 21), 37);  // only the low nibbles count for bytes
  EXPECT_EQ(NibSum(15, 15), 255);
  EXPECT_EQ(NibSum(0, 0), 0);
  EXPECT_EQ(NibSum(0x102, 5), 0x125);
  // Round trip over every byte.
  for (int v = 0; v < 256; ++v) ASSERT_EQ(NibSum(NibCapH(v), NibCapL(v)), v);
}

// BcdConv puts hundreds, tens and units in BcdNum[0..2], so 870 gives 8, 7, 0.
TEST(Bits, BcdConvDigits) {
  const std::int64_t cases[][4] = {{870, 8, 7, 0}, {7, 0, 0, 7}, {0, 0, 0, 0}, {999, 9, 9, 9}, {100, 1, 0, 0}};
  for (const auto& c : cases) {
    BcdConv(c[0]);
    EXPECT_EQ(BcdNum[0], c[1]) << c[0];
    EXPECT_EQ(BcdNum[1], c[2]) << c[0];
    EXPECT_EQ(BcdNum[2], c[3]) << c[0];
  }
  BcdNum.fill(0);
}
