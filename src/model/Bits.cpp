/*
 * Implements the helpers with table lookups and guarded additions instead of shifts and masks, so
 * each operation reaches only bits 0..11. The nibble routines are built bit by bit from BitTest,
 * BitSet and BitClear. BcdConv writes its digits into BcdNum.
 */
#include "model/Bits.h"

#include "model/Module1.h"

namespace {
constexpr std::int64_t Pow2[12] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
constexpr bool InRange(std::int64_t b) { return b >= 0 && b < 12; }
}  // namespace

bool BitTest(std::int64_t a, std::int64_t b) {
  if (!InRange(b)) return false;
  return (a & Pow2[b]) == Pow2[b];
}

// Adds or subtracts only when the bit is not already as wanted, so nothing
// carries into or borrows from the neighbouring bits.
std::int64_t BitSet(std::int64_t a, std::int64_t b) {
  if (!InRange(b) || BitTest(a, b)) return a;
  return a + Pow2[b];
}

std::int64_t BitClear(std::int64_t a, std::int64_t b) {
  if (!InRange(b) || !BitTest(a, b)) return a;
  return a - Pow2[b];
}

std::int64_t NibCapL(std::int64_t a) {
  for (int j = 4; j <= 7; ++j) a = BitClear(a, j);
  return a;
}

std::int64_t NibCapH(std::int64_t a) {
  std::int64_t r = a;
  for (int j = 0; j <= 3; ++j) r = BitClear(r, j);
  for (int j = 4; j <= 7; ++j)
    if (BitTest(a, j)) r = BitSet(r, j - 4);
  for (int j = 4; j <= 7; ++j) r = BitClear(r, j);
  return r;
}

// Example NibSum(0x1A, 3): a is capped to 0x0A, bits 1 and 3 are copied to bits 5 and 7 giving
// 0xAA, the low bits are cleared giving 0xA0, and adding 3 gives 0xA3.
std::int64_t NibSum(std::int64_t a, std::int64_t b) {
  a = NibCapL(a);
  b = NibCapL(b);
  for (int j = 0; j <= 3; ++j)
    if (BitTest(a, j)) a = BitSet(a, j + 4);
  for (int j = 0; j <= 3; ++j) a = BitClear(a, j);
  return a + b;
}

void BcdConv(std::int64_t a) {
  BcdNum[0] = a / 100;
  BcdNum[1] = (a % 100) / 10;
  BcdNum[2] = a % 10;
}
