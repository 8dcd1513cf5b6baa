// Bit, nibble and decimal-digit helpers for the packed fields of the records:
// a MIDI slot's first byte (type in the high nibble, device or port in the
// low one), a switch's IA parameter bits, an IA display row's polarity bit and
// a preset's switch-combination word.
#pragma once

#include <cstdint>

// True when bit b (0..11) of a is set. A bit number outside 0..11 is never
// set.
bool BitTest(std::int64_t a, std::int64_t b);

// a with bit b (0..11) set / cleared; the other bits are never touched, and a
// bit number outside 0..11 leaves a unchanged.
std::int64_t BitSet(std::int64_t a, std::int64_t b);
std::int64_t BitClear(std::int64_t a, std::int64_t b);

// a with bits 4..7 cleared: for a byte, its low nibble 0..15.
std::int64_t NibCapL(std::int64_t a);

// Bits 4..7 of a moved down to bits 0..3, bits 4..7 cleared: for a byte, its
// high nibble 0..15. Bits 8 and above pass unchanged.
std::int64_t NibCapH(std::int64_t a);

// The byte whose high nibble is the low nibble of a and whose low nibble is
// the low nibble of b: NibSum(2, 5) = 0x25. Bits 8 and above of either
// argument pass into the sum.
std::int64_t NibSum(std::int64_t a, std::int64_t b);

// Splits a (0..999) into hundreds, tens and units in BcdNum[0..2].
// Division truncates toward zero.
void BcdConv(std::int64_t a);
