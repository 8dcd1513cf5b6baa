// Images for the data-file tests: a pattern that reaches every byte value in
// every table, and the clean-up the reader is expected to apply to it.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "model/Module1.h"

static_assert(sizeof(MemoryImage) == 186496, "the memory image holds 2,914 halves of 64 bytes");

inline void FillPattern(MemoryImage& m, unsigned salt) {
  auto* b = reinterpret_cast<Byte*>(&m);
  for (std::size_t i = 0; i < sizeof m; ++i) b[i] = static_cast<Byte>(i * 131 + (i >> 9) + salt * 77);
}

// Every title field of the image, as (first byte, length).
struct Span {
  Byte* p;
  std::size_t n;
};
inline std::vector<Span> TitleSpans(MemoryImage& m) {
  std::vector<Span> s;
  for (auto& row : m.DataPst) s.push_back({&row[78], 16});
  for (auto& row : m.DataSng) s.push_back({&row[18], 16});
  for (auto& row : m.DataSet) s.push_back({&row[112], 16});
  for (auto& row : m.DataSw) s.push_back({&row[112], 16});
  s.push_back({m.DataPgTtl, 128});
  s.push_back({m.DataDevTtl, 256});
  return s;
}

// What an opened file leaves in the tables for an image written from `m`.
inline MemoryImage ExpectedAfterOpen(const MemoryImage& m) {
  MemoryImage e = m;
  for (Span t : TitleSpans(e))
    for (std::size_t i = 0; i < t.n; ++i)
      if (t.p[i] < 32 || t.p[i] > 122) t.p[i] = ' ';
  for (auto& row : e.DataSys)
    for (Byte& b : row)
      if (b > 128) b = 128;
  return e;
}

// A patterned image that the reader's clean-up leaves unchanged.
inline MemoryImage CleanPattern(unsigned salt) {
  MemoryImage m;
  FillPattern(m, salt);
  return ExpectedAfterOpen(m);
}
