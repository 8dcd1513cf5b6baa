// Titles: 16 single-byte characters, blank-padded, no terminator. Text is
// handed out as std::string with one char per title byte (Latin-1, not
// UTF-8): pages convert with QString::fromLatin1 / toUcs4.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/Module1.h"

// The 16 bytes at title read as characters, leading and trailing white space
// removed. White space is every byte 0..32: a title padded with zero bytes
// by the controller reads like one padded with blanks.
std::string TitleRead(const Byte* title);

// The title entry rule, run on every key release of a title field: text
// (the field's content as code points) is padded with blanks to 16, each
// code point 32..122 is stored as is, any other as '*' (42); the 16 bytes
// are written to title. Text beyond 16 code points is ignored (the fields
// allow 16). Returns the stored title read back and trimmed: the text for
// the title cache and the lists.
std::string TitleEntry(Byte* title, std::u32string_view text);

// Stores a plain ASCII title (defaults): padded with blanks, same
// character rule as typed titles.
void TitleStore(Byte* title, std::string_view text);

// Where each title lives; nullptr for a record outside its table.
Byte* PstTtlPtr(std::int64_t row);       // 0..870
Byte* SngTtlPtr(std::int64_t row);       // 0..869
Byte* SetTtlPtr(std::int64_t row);       // 0..63
Byte* SwTtlPtr(std::int64_t row);        // 0..71 (page * 9 + switch)
Byte* PgTtlPtr(std::int64_t page);       // 0..7
Byte* DevTtlPtr(std::int64_t device);    // 0..15

// Rebuilds TtlPst, TtlSng, TtlSet, TtlSw, TtlPg, TtlDev and DevOffSet from
// the live tables. Reads only the tables, writes only the caches.
void ReadTtl();

// Device title n read straight from DataDevTtl (not the cache); "" for a
// device number outside 0..15.
std::string DevTtlRtn(std::int64_t n);

// Safe cache lookups for numbers that came from the controller or a file:
// "" when n names no record of the table.
const std::string& PstTitleOr(std::int64_t n);   // 0..870
const std::string& SngTitleOr(std::int64_t n);   // 0..869
const std::string& SetTitleOr(std::int64_t n);   // 0..63
const std::string& SwTitleOr(std::int64_t page, std::int64_t sw);
const std::string& PgTitleOr(std::int64_t page);
const std::string& DevTitleOr(std::int64_t n);   // cache TtlDev, 0..15
// DevOffSet[n], 0 for a device number outside 0..15.
std::int64_t DevOffSetOr(std::int64_t n);

// True when the preset's program numbers of device n are shown one higher.
inline bool DevShiftsPc(std::int64_t n) { return DevOffSetOr(n) != 0; }
