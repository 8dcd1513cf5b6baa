/*
 * Converts the fixed 16-byte title fields to and from strings, locates those fields in the live
 * image, and keeps the title caches. ReadTtl rebuilds every cache from the image; the ...Or
 * accessors then read the caches with a range check.
 */
#include "model/Titles.h"

#include "model/Records.h"

namespace {
const std::string Empty;

// Control bytes count as blank too, so they are trimmed like spaces.
bool IsWhite(unsigned char c) { return c <= 32; }

template <class Cache>
const std::string& CacheOr(const Cache& cache, std::int64_t n) {
  // Out-of-range numbers get a shared empty string, whose reference stays valid for the whole run.
  if (n < 0 || n >= static_cast<std::int64_t>(cache.size())) return Empty;
  return cache[static_cast<std::size_t>(n)];
}
}  // namespace

// Trims blanks from both ends of the fixed field without needing a terminator. Inner blanks stay,
// and an all-blank field gives an empty string, e.g. "  Song.001      " reads as "Song.001".
std::string TitleRead(const Byte* title) {
  int first = 0, last = TitleSize;
  while (first < last && IsWhite(title[first])) ++first;
  while (last > first && IsWhite(title[last - 1])) --last;
  return std::string(reinterpret_cast<const char*>(title + first),
                     static_cast<std::size_t>(last - first));
}

std::string TitleEntry(Byte* title, std::u32string_view text) {
  for (int i = 0; i < TitleSize; ++i) {
    const char32_t c = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : U' ';
    // Text past 16 characters is cut and shorter text is padded with spaces. Any character outside
    // 32..122 is stored as byte 42, so the returned string shows what was actually stored.
    title[i] = (c >= 32 && c <= 122) ? static_cast<Byte>(c) : Byte{42};
  }
  return TitleRead(title);
}

void TitleStore(Byte* title, std::string_view text) {
  for (int i = 0; i < TitleSize; ++i) {
    const unsigned char c =
        i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) : ' ';
    // Works per byte, so a multi-byte UTF-8 character becomes one byte 42 for each of its bytes.
    title[i] = (c >= 32 && c <= 122) ? c : Byte{42};
  }
}

Byte* PstTtlPtr(std::int64_t row) {
  return (row >= 0 && row < PresetRows) ? &DataPst[row][PstOfs::Ttl] : nullptr;
}
Byte* SngTtlPtr(std::int64_t row) {
  return (row >= 0 && row < SongRows) ? &DataSng[row][SngOfs::Ttl] : nullptr;
}
Byte* SetTtlPtr(std::int64_t row) {
  return (row >= 0 && row < SetlistRows) ? &DataSet[row][SetOfs::Ttl] : nullptr;
}
Byte* SwTtlPtr(std::int64_t row) {
  return (row >= 0 && row < SwitchRows) ? &DataSw[row][SwOfs::Ttl] : nullptr;
}
Byte* PgTtlPtr(std::int64_t page) {
  return (page >= 0 && page < SwitchPages) ? &DataPgTtl[PageTitleOffset(static_cast<int>(page))]
                                           : nullptr;
}
Byte* DevTtlPtr(std::int64_t device) {
  return (device >= 0 && device < DeviceCount)
             ? &DataDevTtl[DeviceTitleOffset(static_cast<int>(device))]
             : nullptr;
}

void ReadTtl() {
  for (int k = 0; k < PresetRows; ++k) TtlPst[k] = TitleRead(&DataPst[k][PstOfs::Ttl]);
  for (int k = 0; k < SongRows; ++k) TtlSng[k] = TitleRead(&DataSng[k][SngOfs::Ttl]);
  for (int k = 0; k < SetlistRows; ++k) TtlSet[k] = TitleRead(&DataSet[k][SetOfs::Ttl]);
  for (int l = 0; l < SwitchRows; ++l)
    TtlSw[l / SwitchesPerPage][l % SwitchesPerPage] = TitleRead(&DataSw[l][SwOfs::Ttl]);
  for (int p = 0; p < SwitchPages; ++p) TtlPg[p] = TitleRead(&DataPgTtl[PageTitleOffset(p)]);
  for (int d = 0; d < DeviceCount; ++d) TtlDev[d] = TitleRead(&DataDevTtl[DeviceTitleOffset(d)]);
  for (int d = 0; d < DeviceCount; ++d)
    DevOffSet[d] = DataDevInfo[DeviceEntryOffset(d) + DevOfs::PcOfs];
}

// Reads the image rather than TtlDev, so it reflects edits not yet cached.
std::string DevTtlRtn(std::int64_t n) {
  const Byte* t = DevTtlPtr(n);
  return t ? TitleRead(t) : std::string();
}

const std::string& PstTitleOr(std::int64_t n) { return CacheOr(TtlPst, n); }
const std::string& SngTitleOr(std::int64_t n) { return CacheOr(TtlSng, n); }
const std::string& SetTitleOr(std::int64_t n) { return CacheOr(TtlSet, n); }
const std::string& PgTitleOr(std::int64_t page) { return CacheOr(TtlPg, page); }
const std::string& DevTitleOr(std::int64_t n) { return CacheOr(TtlDev, n); }
const std::string& SwTitleOr(std::int64_t page, std::int64_t sw) {
  // The page is checked first because indexing TtlSw with it could go out of bounds.
  if (page < 0 || page >= SwitchPages) return Empty;
  return CacheOr(TtlSw[static_cast<std::size_t>(page)], sw);
}

std::int64_t DevOffSetOr(std::int64_t n) {
  if (n < 0 || n >= DeviceCount) return 0;
  return DevOffSet[static_cast<std::size_t>(n)];
}
