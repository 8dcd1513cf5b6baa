/*
 * Checks the factory-default memory image. One shared image is built once by DataDefault from a
 * zeroed MemoryImage. It is checked byte run by byte run against listed expectations, and also
 * against rules that hold across whole tables. A second run over a 0xA5-filled image must give the
 * same bytes. Two tests on the live-image fixture check that ReadTtl turns the defaults into the
 * title caches and number buffers, and that a later DataDefault writes only the image, not those
 * caches.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LiveImage.h"
#include "model/Defaults.h"
#include "model/Records.h"

namespace {
// A 16-byte title as stored: text padded with blanks.
std::vector<int> Title(const std::string& s) {
  // Each character becomes its code, and resize pads with 32 (a blank) up to 16 bytes. For
  // example, "TAP" gives 84, 65, 80 and then 13 blanks; a longer string would be cut to its first
  // 16 characters.
  std::vector<int> v(s.begin(), s.end());
  v.resize(16, 32);
  return v;
}

// Appends b after a. Taking a by value lets calls nest, as in Cat(Cat(pedal, pedal), {39, 0}),
// without touching the caller's vectors.
std::vector<int> Cat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One expected run of bytes, starting at a given image position.
struct DefaultCase {
  const char* what;
  // First image byte of the run; bytes are compared one by one from here.
  const Byte* at;
  // Only as many bytes as this vector holds are checked, so a case can cover part of a record.
  std::vector<int> bytes;
};

class Defaults : public ::testing::Test {
 protected:
  // The function-local static runs DataDefault once, on first use, and every test of this fixture
  // then reads that same image through a const reference.
  static MemoryImage& Im() {
    static MemoryImage im = [] {
      MemoryImage m{};
      DataDefault(m);
      return m;
    }();
    return im;
  }
};
}  // namespace

TEST_F(Defaults, RecordsAndRowExceptions) {
  const MemoryImage& m = Im();
  // This six-byte run is expected twice from offset 64, followed by 39, 0. The "pedals, tempo, 77"
  // cases therefore check bytes 64..77, which end just before the title at 78.
  const std::vector<int> pedal = {0, 0, 128, 127, 0, 128};
  const std::vector<int> zero16(16, 0);
  // Runs start at their own offsets inside a record. Where a vector is longer than one title,
  // later bytes continue into the next field, as in the song 869 case that runs 16 title bytes and
  // then 30 zeros.
  const DefaultCase cases[] = {
      {"preset 0 combination", &m.DataPst[0][0], zero16},
      {"preset 0 slots 0..1", &m.DataPst[0][16], {16, 0, 0, 0, 0, 0}},
      {"preset 0 pedals, tempo, 77", &m.DataPst[0][64], Cat(Cat(pedal, pedal), {39, 0})},
      {"preset 0 title", &m.DataPst[0][78], Title("Preset.001")},
      {"preset 127 slot 0", &m.DataPst[127][16], {16, 127, 0}},
      {"preset 128 slot 0", &m.DataPst[128][16], {0, 0, 0}},
      {"preset 869 title", &m.DataPst[869][78], Title("Preset.870")},
      {"global preset slot 0", &m.DataPst[870][16], {0, 0, 0}},
      {"global preset tail", &m.DataPst[870][64], Cat(Cat(pedal, pedal), {39, 0})},
      {"global preset title", &m.DataPst[870][78], Title("Global.Pst")},
      {"preset 500 reserved tail", &m.DataPst[500][94], std::vector<int>(34, 0)},
      {"song 0 slots", &m.DataSng[0][0], {0, 0, 39, 0, 1, 39, 0, 2, 39, 0, 3, 39, 0, 4, 39, 0, 5, 39}},
      {"song 0 title", &m.DataSng[0][18], Title("Song.001")},
      {"song 869 title and tail", &m.DataSng[869][18], Cat(Title("Song.870"), std::vector<int>(30, 0))},
      {"setlist 0 first positions", &m.DataSet[0][0], {0, 0, 0, 1, 0, 2}},
      {"setlist 63 last position", &m.DataSet[63][110], Cat({0, 55}, Title("Setlist.64"))},
      {"setlist 0 title", &m.DataSet[0][112], Title("Setlist.01")},
      {"switch 0 normal", &m.DataSw[0][0], {1, 0, 0, 1, 0}},
      {"switch 2 normal", &m.DataSw[2][0], {1, 2, 0, 1}},
      {"switch 2 title", &m.DataSw[2][112], Title("PS.3")},
      {"switch 3 normal", &m.DataSw[3][0], {6, 0, 0, 3, 0, 0, 0, 0}},
      {"switch 3 hold", &m.DataSw[3][56], {4, 0, 0, 3, 0, 0, 0, 0}},
      {"switch 66 hold and title", &m.DataSw[66][56], {4, 0, 0, 3}},
      {"switch 66 title", &m.DataSw[66][112], Title("PG+/STR")},
      {"switch 4 normal and title", &m.DataSw[4][0], {3, 0, 0, 3}},
      {"switch 4 title", &m.DataSw[4][112], Title("TAP")},
      {"switch 9 normal", &m.DataSw[9][0], {2, 0, 0, 2, 1, 0, 0, 0}},
      {"switch 13 normal", &m.DataSw[13][0], {2, 0, 0, 2, 4}},
      {"switch 13 title", &m.DataSw[13][112], Title("IA.04")},
      {"switch 19 normal", &m.DataSw[19][0], {2, 0, 0, 2, 6}},
      {"switch 19 hold", &m.DataSw[19][56], {0, 0, 0, 0}},
      {"switch 20 halves", &m.DataSw[20][0], {13, 0, 0, 3}},
      {"switch 20 hold", &m.DataSw[20][56], {13, 0, 0, 3}},
      {"switch 22 halves", &m.DataSw[22][0], {12, 0, 0, 3}},
      {"switch 22 hold and title", &m.DataSw[22][56], {12, 0, 0, 3}},
      {"switch 22 title", &m.DataSw[22][112], Title("P.BPM+")},
      {"switch 71 normal", &m.DataSw[71][0], {0, 0, 0, 0, 0, 0, 0, 0}},
      {"switch 71 title", &m.DataSw[71][112], Title("NONAME")},
      {"page titles 1, 2", &m.DataPgTtl[0], Cat(Title("Page.1"), Title("Page.2"))},
      {"page title 8", &m.DataPgTtl[112], Title("Page.8")},
      {"device titles 1", &m.DataDevTtl[0], Title("Device.01")},
      {"device titles 16", &m.DataDevTtl[240], Title("Device.16")},
      {"devices 0, 1", &m.DataDevInfo[0], {0, 0, 1, 127, 0, 0, 0, 0, 0, 16, 1, 127, 0, 0, 0, 0}},
      {"device 15", &m.DataDevInfo[120], {0, 16, 1, 127, 0, 0, 0, 0}},
      {"global 0..16", &m.DataGlb[0], {0, 16, 0, 0, 0, 0, 0, 128, 127, 0, 3, 0, 128, 3, 0, 128, 10}},
      {"global 17..38", &m.DataGlb[17], std::vector<int>(22, 0)},
      {"global 39..63", &m.DataGlb[39],
       {1, 0, 1, 1, 3, 43, 2, 2, 1, 0, 5, 0, 0, 0, 0, 0, 0, 3, 255, 0, 0, 3, 255, 0, 0}},
      {"service", &m.DataSec[0], Cat({80, 0, 12}, std::vector<int>(61, 0))},
  };
  // Byte i of the image is compared with bytes[i]; the message names the case and the index, so a
  // failing byte can be located.
  for (const auto& c : cases)
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(c.at[i], c.bytes[i]) << c.what << ", byte " << i;
}

TEST_F(Defaults, WholeTablesThatFollowOneRule) {
  const MemoryImage& m = Im();
  // All 871 preset records have zero combination bytes and zero slots up to byte 63. Presets
  // 0..127 start the slot check at 19 instead of 16, because their first slot holds 16, k, 0
  // (preset 127 gives 16, 127, 0).
  for (int k = 0; k < 871; ++k) {
    SCOPED_TRACE(k);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(m.DataPst[k][i], 0);
    for (int i = k <= 127 ? 19 : 16; i < 64; ++i) ASSERT_EQ(m.DataPst[k][i], 0);
  }
  // In every one of the 64 setlists, position j names song j, read through SetlistSong.
  for (int k = 0; k < 64; ++k)
    for (int j = 0; j < 56; ++j) ASSERT_EQ(SetlistSong(m.DataSet[k], j), j);
  // The 10 SysEx rows of 128 bytes each start at 128 in every byte.
  for (int r = 0; r < 10; ++r)
    for (int i = 0; i < 128; ++i) ASSERT_EQ(m.DataSys[r][i], 128);
  // The switch MIDI slots of every half start empty.
  for (int l = 0; l < 72; ++l)
    for (int i : {8, 55, 64, 111}) ASSERT_EQ(m.DataSw[l][i], 0) << l;
}

TEST_F(Defaults, EveryByteIsWritten) {
  // Whatever an image held before, the defaults leave the same bytes.
  MemoryImage dirty;
  // Every byte, padding included, starts as 0xA5. Equality with the shared image then holds only
  // if DataDefault writes every byte that the comparison sees.
  std::memset(&dirty, 0xA5, sizeof dirty);
  DataDefault(dirty);
  EXPECT_TRUE(dirty == Im());
}

// SetUp has already run DataDefault and then ReadTtl, so the caches hold the default titles.
// Switch titles sit in TtlSw by page and position, so record 66 is read at [0][3] and record 71 at
// [7][8].
TEST_F(LiveImageTest, DefaultsThenReadTtlFillTheCaches) {
  EXPECT_EQ(TtlPst[0], "Preset.001");
  EXPECT_EQ(TtlPst[870], "Global.Pst");
  EXPECT_EQ(TtlSng[869], "Song.870");
  EXPECT_EQ(TtlSet[63], "Setlist.64");
  EXPECT_EQ(TtlSw[0][3], "PG+/STR");
  EXPECT_EQ(TtlSw[7][8], "NONAME");
  EXPECT_EQ(TtlSw[1][4], "IA.04");  // row 13
  EXPECT_EQ(TtlPg[7], "Page.8");
  EXPECT_EQ(TtlDev[15], "Device.16");
  // Byte 2 of each 8-byte device entry is 1 in the defaults, and ReadTtl copies it into DevOffSet.
  for (auto ofs : DevOffSet) EXPECT_EQ(ofs, 1);
  // The last number built by the defaults is device 16's.
  EXPECT_EQ(BcdNum[0], 0);
  // The digits 0, 1, 6 are left from building the number for device 16.
  EXPECT_EQ(BcdNum[1], 1);
  EXPECT_EQ(BcdNum[2], 6);
}

// The cache edits are made after SetUp; a second DataDefault must leave them as they are.
TEST_F(LiveImageTest, DataDefaultLeavesTheCachesAlone) {
  TtlPst[5] = "edited";
  DevOffSet[3] = 0;
  DataDefault();
  EXPECT_EQ(TtlPst[5], "edited");
  EXPECT_EQ(DevOffSet[3], 0);
}
