// What each area of the service window lists and shows: the Address popup's
// items and the bytes of the memory image behind an (area, address) pair.
// Plain C++ so the mapping can be checked without widgets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Module1.h"

namespace service {

inline constexpr int AreaCount = 10;

// Area popup items, in index order. The index is not the block number.
extern const char* const AreaNames[AreaCount];

// Only these areas pick a record; the others show their whole block.
bool AreaHasAddresses(std::int64_t area);

// The Address popup's items for an area ("Null" x 8 for whole-block areas).
std::vector<std::string> AddressItems(std::int64_t area);

struct ByteRange {
  const Byte* data = nullptr;
  std::size_t size = 0;
};

// The bytes shown for (area, address), read from the live tables. An area
// outside 0..8 means the service record. An address outside the area's table
// gives an empty range rather than a read past it.
ByteRange AreaBytes(std::int64_t area, std::int64_t address);

// "ppp : vvv", both three decimal digits with leading zeros.
std::string CellText(std::size_t position, Byte value);

}  // namespace service
