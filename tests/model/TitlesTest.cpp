// Title reading, the title entry rule, the caches and the safe lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LiveImage.h"
#include "model/Records.h"
#include "model/Titles.h"

namespace {

// Takes exactly 16 bytes, embedded zeros included, so the padding blanks are compared too.
std::string Bytes(const Byte* t) { return std::string(reinterpret_cast<const char*>(t), 16); }

TEST(Titles, EntryRuleStoresPrintableAsciiAndStarsTheRest) {
  Byte t[16];
  // Each case holds what is typed, the 16 bytes stored and the text TitleEntry returns. In "Café
  // {x}", the é and both braces are stored as '*'. Leading blanks are stored but missing from the
  // returned text. The 19-character case keeps only its first 16 characters.
  const struct { std::u32string typed; const char* stored; const char* read; } cases[] = {
      {U"", "                ", ""},
      {U"  Lead", "  Lead          ", "Lead"},
      {U"Caf\u00e9 {x}", "Caf* *x*        ", "Caf* *x*"},
      {U"z\u4e2d", "z*              ", "z*"},
      {U"0123456789abcdefXYZ", "0123456789abcdef", "0123456789abcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(TitleEntry(t, c.typed), c.read);
    EXPECT_EQ(Bytes(t), c.stored);
  }
}

TEST(Titles, ReadTrimsBlanksAndControlBytesButKeepsOthers) {
  Byte t[16];
  std::memset(t, 0, 16);
  // The bytes are two zeros, 'A', 0x7F, 'B', then zeros. TitleRead drops the zeros at both ends
  // but keeps 0x7F.
  std::memcpy(t + 2, "A\x7F" "B", 3);
  EXPECT_EQ(TitleRead(t), "A\x7F" "B");
  // With byte 0 set to 200, the zero at index 1 now lies inside the text and is kept, giving 200,
  // 0, 'A', 0x7F, 'B'.
  t[0] = 200;
  EXPECT_EQ(TitleRead(t), std::string("\xC8\0A\x7F" "B", 5));
}

class TitleCaches : public LiveImageTest {};

TEST_F(TitleCaches, ReadTtlFillsEveryCacheFromItsTable) {
  TitleStore(PstTtlPtr(870), "Global");
  TitleStore(SngTtlPtr(869), " Last Song");
  TitleStore(SetTtlPtr(63), "Set 64");
  TitleStore(SwTtlPtr(13), "Sw 2-5");
  TitleStore(PgTtlPtr(7), "Page 8");
  TitleStore(DevTtlPtr(15), "Synth");
  // Byte 2 of device 15's 8-byte entry; ReadTtl copies it into DevOffSet[15].
  DataDevInfo[8 * 15 + 2] = 5;
  // The titles above are only in the tables until this call refreshes every cache.
  ReadTtl();
  EXPECT_EQ(TtlPst[870], "Global");
  EXPECT_EQ(TtlSng[869], "Last Song");
  EXPECT_EQ(TtlSet[63], "Set 64");
  EXPECT_EQ(TtlSw[1][4], "Sw 2-5");
  EXPECT_EQ(TtlPg[7], "Page 8");
  EXPECT_EQ(TtlDev[15], "Synth");
  EXPECT_EQ(DevOffSet[15], 5);
}

// TtlDev[2] stays at its old title because nothing between the store and the lookup calls ReadTtl.
TEST_F(TitleCaches, DevTtlRtnReadsTheTableNotTheCache) {
  TitleStore(DevTtlPtr(2), "New Name");
  EXPECT_EQ(DevTtlRtn(2), "New Name");
  EXPECT_NE(TtlDev[2], "New Name");
  // Device numbers outside 0..15 give an empty title rather than a read past the table.
  EXPECT_EQ(DevTtlRtn(16), "");
  EXPECT_EQ(DevTtlRtn(-1), "");
}

TEST_F(TitleCaches, NumbersBeyondATableGiveNoRecord) {
  EXPECT_EQ(PstTtlPtr(871), nullptr);
  EXPECT_EQ(SngTtlPtr(870), nullptr);
  EXPECT_EQ(SetTtlPtr(-1), nullptr);
  EXPECT_EQ(SwTtlPtr(72), nullptr);
  EXPECT_EQ(PgTtlPtr(8), nullptr);
  EXPECT_EQ(DevTtlPtr(16), nullptr);
  // The ...Or lookups turn any number beyond their table into an empty title, or into 0 for the
  // PC# offset.
  EXPECT_EQ(PstTitleOr(65535), "");
  EXPECT_EQ(SngTitleOr(870), "");
  EXPECT_EQ(SetTitleOr(64), "");
  EXPECT_EQ(SwTitleOr(8, 0), "");
  EXPECT_EQ(SwTitleOr(0, 9), "");
  EXPECT_EQ(DevOffSetOr(16), 0);
}

}  // namespace
