// The data file writer and reader on the shared tables and buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "datafile/ImagePattern.h"

namespace {

// The tests change the shared image, buffers and flag; each starts from a
// known state and puts the previous one back.
class DataFileTest : public ::testing::Test {
 protected:
  // Each test keeps heap copies of the shared image, both file buffers and the error flag, so that
  // TearDown can put them back whatever the test changed.
  void SetUp() override {
    saved_ = std::make_unique<MemoryImage>(Image);
    savedIn_ = std::make_unique<std::array<Byte, DataFileSize>>(BufferIn);
    savedOut_ = std::make_unique<std::array<Byte, DataFileSize>>(BufferOut);
    savedChk_ = ChkBitError;
  }
  // This restores the state in the reverse direction of SetUp, so that a test which fails halfway
  // still leaves the next test the image and buffers it started from.
  void TearDown() override {
    Image = *saved_;
    BufferIn = *savedIn_;
    BufferOut = *savedOut_;
    ChkBitError = savedChk_;
  }

  // Writes `m` as a file image into BufferIn.
  static void PutFile(const MemoryImage& m) { FileMake(m, BufferIn.data()); }

  // These are copies owned by the fixture. They are filled in SetUp and read back in TearDown.
  std::unique_ptr<MemoryImage> saved_;
  std::unique_ptr<std::array<Byte, DataFileSize>> savedIn_, savedOut_;
  std::int64_t savedChk_ = 0;
};

// Formats n bytes as upper-case hex pairs with a space between them, the form the expected headers
// take; for example {0xF5, 0x2C} gives "F5 2C".
std::string Hex(const Byte* p, std::size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// ---- Writer: layout ----

TEST_F(DataFileTest, EveryFrameCarriesItsAddressMarksAndHalfInWholeImageOrder) {
  // The 0xAA fill means any frame byte the writer skipped would keep a value that fails the checks
  // below.
  FillPattern(Image, 1);
  BufferOut.fill(0xAA);
  FileMake();
  std::size_t n = 0;
  // ForEachHalf visits block, record and half in file order, so the n-th call must match the n-th
  // frame. Each frame is FrameSize bytes: six header bytes, 64 data bytes, and an end mark at
  // offset 70.
  ForEachHalf([&](int j, int r, int h) {
    const Byte* f = &BufferOut[n * FrameSize];
    SCOPED_TRACE(testing::Message() << "block " << j << " record " << r << " half " << h);
    ASSERT_EQ(FramePos(j, r, h), n * FrameSize);
    EXPECT_EQ(f[0], 0xF5);
    EXPECT_EQ(f[1], 0x0C);
    EXPECT_EQ(f[2], j);
    EXPECT_EQ(f[3], r / 256);
    EXPECT_EQ(f[4], r % 256);
    EXPECT_EQ(f[5], h);
    EXPECT_EQ(f[70], 0xF7);
    EXPECT_EQ(std::memcmp(f + 6, HalfPtr(Image, j, r, h), 64), 0);
    ++n;
  });
  // Here 2914 frames × 71 bytes = 206894, the whole file.
  EXPECT_EQ(n, 2914u);
  EXPECT_EQ(n * FrameSize, 206894u);
}

TEST_F(DataFileTest, BlocksStartWhereTheFormatPlacesThem) {
  // Each start is a whole number of 71-byte frames. For example, block 1 starts at 123682 = 1742 ×
  // 71, after records 0..870 of block 0 at two halves each.
  const std::size_t first[] = {0, 123682, 185452, 194540, 204764, 204906, 206326, 206610, 206752, 206823};
  for (int j = 0; j < BlockCount; ++j) EXPECT_EQ(BlockFirstByte(j), first[j]) << "block " << j;
}

// Offsets follow from the frame index times 71. Preset 300 half 1 is frame 601, so 601 × 71 =
// 42671, and its record bytes are 300/256 = 01 and 300%256 = 2C. Block 1 has one half per record,
// so song 869 is at 123682 + 869 × 71 = 185381.
TEST_F(DataFileTest, WorkedFramePositions) {
  FillPattern(Image, 2);
  FileMake();
  struct Case {
    int block, record, half;
    std::size_t pos;
    const char* header;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "F5 0C 00 00 00 00"},
      {0, 300, 1, 42671, "F5 0C 00 01 2C 01"},
      {0, 870, 0, 123540, "F5 0C 00 03 66 00"},
      {0, 870, 1, 123611, "F5 0C 00 03 66 01"},
      {1, 869, 0, 185381, "F5 0C 01 03 65 00"},
      {9, 0, 0, 206823, "F5 0C 09 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(FramePos(c.block, c.record, c.half), c.pos);
    EXPECT_EQ(Hex(&BufferOut[c.pos], 6), c.header);
    EXPECT_EQ(BufferOut[c.pos + 70], 0xF7);
    EXPECT_EQ(std::memcmp(&BufferOut[c.pos + 6], HalfPtr(Image, c.block, c.record, c.half), 64), 0);
  }
  // Preset 300, half 1 carries bytes 64..127 of the row.
  EXPECT_EQ(std::memcmp(&BufferOut[42671 + 6], &DataPst[300][64], 64), 0);
  // Block 9 holds a single frame, whose 64 data bytes are the service record.
  EXPECT_EQ(std::memcmp(&BufferOut[206823 + 6], DataSec, 64), 0);
}

// The record number is split as r/256 and r%256; 511 gives 01 FF and 768 gives 03 00. The test
// requires the high byte of every record in blocks 2 and up to be zero.
TEST_F(DataFileTest, RecordHighByteCountsWholeMultiplesOf256) {
  FileMake();
  const int records[] = {0, 255, 256, 511, 512, 767, 768, 869};
  for (int r : records) {
    EXPECT_EQ(BufferOut[FramePos(0, r, 1) + 3], r / 256) << r;
    EXPECT_EQ(BufferOut[FramePos(1, r, 0) + 3], r / 256) << r;
    EXPECT_EQ(BufferOut[FramePos(1, r, 0) + 4], r % 256) << r;
  }
  for (int j = 2; j < BlockCount; ++j)
    for (int r = 0; r <= BlockTable[j].LastRecord; ++r) EXPECT_EQ(BufferOut[FramePos(j, r, 0) + 3], 0);
}

// Distinct byte values in every title and message make a misplaced 16-byte slice show up.
TEST_F(DataFileTest, DeviceTitlesAndSysExMessagesLandInTheirFrames) {
  for (int d = 0; d < 16; ++d)
    for (int i = 0; i < 16; ++i) DataDevTtl[d * 16 + i] = static_cast<Byte>(d * 16 + i);
  for (int m = 0; m < 80; ++m)
    for (int i = 0; i < 16; ++i) DataSys[m / 8][(m % 8) * 16 + i] = static_cast<Byte>(m + i);
  FileMake();
  for (int d = 0; d < 16; ++d) {
    // Four 16-byte titles fit in each half's 64 data bytes, and eight fit in each record. Device
    // 13, for example, is record 1, half 1, data offset 16.
    const std::size_t at = FramePos(6, d / 8, (d % 8) / 4) + 6 + (d % 4) * 16;
    EXPECT_EQ(std::memcmp(&BufferOut[at], &DataDevTtl[d * 16], 16), 0) << "device " << d;
  }
  for (int m = 0; m < 80; ++m) {
    // Message m lives in row m/8 at column (m%8)×16. Message 36 is row 4, column 64, which is
    // record 4, half 1, data offset 0.
    const std::size_t at = FramePos(5, m / 8, (m % 8) / 4) + 6 + (m % 4) * 16;
    EXPECT_EQ(std::memcmp(&BufferOut[at], &DataSys[m / 8][(m % 8) * 16], 16), 0) << "message " << m;
  }
}

// The first build writes over zeros and the second over 0xFF. Equal results mean every byte of
// BufferOut is rewritten, while the image and BufferIn stay as they were.
TEST_F(DataFileTest, WriterRewritesEveryByteAndTouchesNothingElse) {
  FillPattern(Image, 3);
  const MemoryImage before = Image;
  BufferIn.fill(0x11);
  BufferOut.fill(0x00);
  FileMake();
  const auto first = BufferOut;
  BufferOut.fill(0xFF);
  FileMake();
  EXPECT_EQ(BufferOut, first) << "a byte of the earlier buffer survived, or two builds differ";
  EXPECT_TRUE(Image == before);
  for (Byte b : BufferIn) ASSERT_EQ(b, 0x11);
}

// ---- Round trips ----

TEST_F(DataFileTest, CleanImageRoundTripsExactly) {
  // A clean pattern needs no clean-up by the reader, so the tables come back byte for byte. The
  // reader also resets the flag without touching the error text.
  const MemoryImage source = CleanPattern(4);
  Image = source;
  FileMake();
  BufferIn = BufferOut;
  FillPattern(Image, 5);
  std::string error = "earlier text";
  ChkBitError = 1;
  FileArrange(error);
  EXPECT_EQ(ChkBitError, 0);
  EXPECT_EQ(error, "earlier text") << "an accepted file leaves the last rejection text";
  EXPECT_TRUE(Image == source);
  const auto written = BufferOut;
  // Writing again from the reopened tables must give the very file that was read.
  FileMake();
  EXPECT_EQ(BufferOut, written);
}

TEST_F(DataFileTest, RawImageRoundTripsApartFromTitleAndSysExCleanUp) {
  // The pattern puts every byte value, marks included, into every table.
  MemoryImage source;
  // Unlike CleanPattern, this pattern includes bytes the reader rewrites. ExpectedAfterOpen
  // applies the same changes to get the expected tables.
  FillPattern(source, 6);
  Image = source;
  FileMake();
  BufferIn = BufferOut;
  // Zeroing the tables first means any table the reader did not fill would differ from the
  // expected image.
  std::memset(&Image, 0, sizeof Image);
  std::string error;
  FileArrange(error);
  ASSERT_EQ(ChkBitError, 0) << error;
  EXPECT_TRUE(Image == ExpectedAfterOpen(source));
  EXPECT_FALSE(Image == source) << "the pattern should need clean-up";
}

TEST_F(DataFileTest, MarkBytesInsideDataAreData) {
  MemoryImage source = CleanPattern(7);
  // The 78 0xF5 bytes fill half 0's data and 14 bytes of half 1. Byte 70 of the file is still half
  // 0's end mark 0xF7, and byte 71 is the next start mark. Mark values inside data therefore do
  // not move the framing.
  std::memset(source.DataPst[0], 0xF5, 78);
  std::memset(source.DataSec, 0xF7, 64);
  source.DataGlb[0] = 0xF7;
  source.DataGlb[63] = 0xF5;
  Image = source;
  FileMake();
  EXPECT_EQ(BufferOut[70], 0xF7);
  EXPECT_EQ(BufferOut[71], 0xF5);
  BufferIn = BufferOut;
  std::memset(&Image, 0, sizeof Image);
  std::string error;
  FileArrange(error);
  ASSERT_EQ(ChkBitError, 0) << error;
  EXPECT_TRUE(Image == source);
}

// ---- Reader: rejections ----

struct Rejection {
  // The case name is shown in the failure trace.
  const char* name;
  // This alters a valid file image in place.
  std::function<void(std::array<Byte, DataFileSize>&)> spoil;
  // The exact error text the reader must give for this case.
  const char* text;
};

TEST_F(DataFileTest, BadFramesAreNamedAndChangeNoTable) {
  // Gives the file offset of a byte within the frame of block j, record r, half h.
  auto at = [](int j, int r, int h, int offset) { return FramePos(j, r, h) + static_cast<std::size_t>(offset); };
  const Rejection cases[] = {
      {"every byte zero", [](auto& b) { b.fill(0); }, "Invalid Header !!!  0 0 0"},
      {"first byte", [](auto& b) { b[0] = 0xF4; }, "Invalid Header !!!  0 0 0"},
      {"end mark, preset 300 half 1", [&](auto& b) { b[at(0, 300, 1, 70)] = 0; }, "Invalid Header !!!  0 300 1"},
      {"block byte, song 5", [&](auto& b) { b[at(1, 5, 0, 2)] = 2; }, "Invalid Header !!!  1 5 0"},
      {"global preset half 1 end mark", [&](auto& b) { b[at(0, 870, 1, 70)] = 0xF5; },
       "Invalid Header !!!  0 870 1"},
      {"record high 0 for preset 256", [&](auto& b) { b[at(0, 256, 0, 3)] = 0; }, "Invalid Header !!!  0 256 0"},
      {"halves of setlist 10 swapped",
       [&](auto& b) {
         // Swapping whole frames keeps every byte well formed. Only the half byte is now out of
         // place, so the frame at half 0's position is the one named.
         std::array<Byte, FrameSize> t;
         std::memcpy(t.data(), &b[at(2, 10, 0, 0)], FrameSize);
         std::memcpy(&b[at(2, 10, 0, 0)], &b[at(2, 10, 1, 0)], FrameSize);
         std::memcpy(&b[at(2, 10, 1, 0)], t.data(), FrameSize);
       },
       "Invalid Header !!!  2 10 0"},
      {"fixed byte, switch 71 half 1", [&](auto& b) { b[at(3, 71, 1, 1)] = 0x0D; }, "Invalid Header !!!  3 71 1"},
      {"half byte, page titles", [&](auto& b) { b[at(4, 0, 1, 5)] = 0; }, "Invalid Header !!!  4 0 1"},
      {"record low, SysEx 9", [&](auto& b) { b[at(5, 9, 0, 4)] = 8; }, "Invalid Header !!!  5 9 0"},
      {"start mark, device titles 1 half 1", [&](auto& b) { b[at(6, 1, 1, 0)] = 0xF7; },
       "Invalid Header !!!  6 1 1"},
      {"block byte, device entries", [&](auto& b) { b[at(7, 0, 0, 2)] = 0; }, "Invalid Header !!!  7 0 0"},
      {"end mark, global settings", [&](auto& b) { b[at(8, 0, 0, 70)] = 0; }, "Invalid Header !!!  8 0 0"},
      {"last frame only", [](auto& b) { b[DataFileSize - 1] = 0; }, "Invalid Header !!!  9 0 0"},
      {"several bad frames", [&](auto& b) {
         // Three frames are spoiled. The reader names the earliest in file order: block 3, record
         // 2, half 0 comes before block 3, record 4 and before block 9.
         b[at(9, 0, 0, 0)] = 0;
         b[at(3, 4, 1, 5)] = 0;
         b[at(3, 2, 0, 3)] = 1;
       },
       "Invalid Header !!!  3 2 0"},
  };
  MemoryImage live;
  FillPattern(live, 8);
  MemoryImage fileImage = CleanPattern(9);
  for (const Rejection& c : cases) {
    SCOPED_TRACE(c.name);
    Image = live;
    PutFile(fileImage);
    c.spoil(BufferIn);
    // A copy of the spoiled input, to prove the reader leaves BufferIn unchanged.
    const auto file = BufferIn;
    ChkBitError = 0;
    std::string error = "stale";
    FileArrange(error);
    EXPECT_EQ(ChkBitError, 1);
    EXPECT_EQ(error, c.text);
    // The text must run to at least 22 characters, past the fixed prefix, into the numbers.
    EXPECT_EQ(error.substr(0, 22).size(), 22u);
    EXPECT_TRUE(Image == live) << "a table changed";
    EXPECT_EQ(BufferIn, file) << "the reader changed its input";
  }
}

// Flipping the top bit of each header byte and of the end mark in the last frame of every block
// proves each byte is checked in every block.
TEST_F(DataFileTest, EachHeaderByteIsCheckedInEveryBlock) {
  const int offsets[] = {0, 1, 2, 3, 4, 5, 70};
  MemoryImage live;
  FillPattern(live, 10);
  for (int j = 0; j < BlockCount; ++j) {
    // The last frame of block j is its last record's last half.
    const int r = BlockTable[j].LastRecord;
    const int h = BlockTable[j].Halves - 1;
    for (int off : offsets) {
      Image = live;
      PutFile(CleanPattern(11));
      BufferIn[FramePos(j, r, h) + off] ^= 0x80;
      std::string error;
      FileArrange(error);
      EXPECT_EQ(error, "Invalid Header !!!  " + std::to_string(j) + " " + std::to_string(r) + " " +
                           std::to_string(h))
          << "offset " << off;
      EXPECT_TRUE(Image == live);
    }
  }
}

// After an accepted file and a later edit, a rejected file must leave both the accepted tables and
// the edit in place.
TEST_F(DataFileTest, RejectionAfterAcceptanceKeepsAcceptedTablesAndEdits) {
  const MemoryImage accepted = CleanPattern(12);
  PutFile(accepted);
  std::string error;
  FileArrange(error);
  ASSERT_EQ(ChkBitError, 0);
  DataPst[5][78] = 'Z';  // an edit after opening
  MemoryImage expected = accepted;
  expected.DataPst[5][78] = 'Z';

  PutFile(CleanPattern(13));
  BufferIn[FramePos(8, 0, 0)] = 0;
  FileArrange(error);
  EXPECT_EQ(ChkBitError, 1);
  EXPECT_EQ(error, "Invalid Header !!!  8 0 0");
  EXPECT_TRUE(Image == expected);

  // The next good file is accepted again and resets the flag.
  PutFile(accepted);
  FileArrange(error);
  EXPECT_EQ(ChkBitError, 0);
  EXPECT_TRUE(Image == accepted);
}

// ---- Reader: clean-up of titles and SysEx bytes ----

struct Cell {
  const char* name;
  Byte* (*at)(MemoryImage&);
};

// Title bytes below 32 or above 122 become a space, 32. The bounds 32 and 122 themselves, and 65,
// are kept.
TEST_F(DataFileTest, TitleBytesOutside32To122BecomeBlanks) {
  const Cell titles[] = {
      {"preset 0 first", [](MemoryImage& m) { return &m.DataPst[0][78]; }},
      {"global preset last", [](MemoryImage& m) { return &m.DataPst[870][93]; }},
      {"song 869 first", [](MemoryImage& m) { return &m.DataSng[869][18]; }},
      {"song 0 last", [](MemoryImage& m) { return &m.DataSng[0][33]; }},
      {"setlist 63", [](MemoryImage& m) { return &m.DataSet[63][112]; }},
      {"setlist 0 last", [](MemoryImage& m) { return &m.DataSet[0][127]; }},
      {"switch 71", [](MemoryImage& m) { return &m.DataSw[71][112]; }},
      {"switch 13 last", [](MemoryImage& m) { return &m.DataSw[13][127]; }},
      {"page 1 title", [](MemoryImage& m) { return &m.DataPgTtl[0]; }},
      {"page 8 title", [](MemoryImage& m) { return &m.DataPgTtl[127]; }},
      {"device 1 title", [](MemoryImage& m) { return &m.DataDevTtl[0]; }},
      {"device 9 title", [](MemoryImage& m) { return &m.DataDevTtl[128]; }},
      {"device 16 title", [](MemoryImage& m) { return &m.DataDevTtl[255]; }},
  };
  struct Value {
    Byte in, out;
  };
  const Value values[] = {{0, 32}, {31, 32}, {123, 32}, {127, 32}, {255, 32}, {32, 32}, {122, 122}, {65, 65}};
  for (const Cell& c : titles) {
    for (Value v : values) {
      SCOPED_TRACE(testing::Message() << c.name << " byte " << int(v.in));
      // Each value starts from a fresh clean image, so one case cannot carry into the next.
      MemoryImage m = CleanPattern(14);
      *c.at(m) = v.in;
      // After this the cell is changed to the expected output. Comparing the whole image then
      // shows that only that one byte was rewritten.
      PutFile(m);
      std::string error;
      FileArrange(error);
      ASSERT_EQ(ChkBitError, 0);
      EXPECT_EQ(*c.at(Image), v.out);
      *c.at(m) = v.out;
      EXPECT_TRUE(Image == m) << "a byte beside the title changed";
    }
  }
}

// SysEx bytes above 128 become 128, while 128 and anything below it are kept.
TEST_F(DataFileTest, SysExBytesAbove128BecomeEmptyOthersStay) {
  const Cell cells[] = {
      {"message 0 byte 0", [](MemoryImage& m) { return &m.DataSys[0][0]; }},
      {"message 79 byte 15", [](MemoryImage& m) { return &m.DataSys[9][127]; }},
      {"message 36 byte 4", [](MemoryImage& m) { return &m.DataSys[4][68]; }},
  };
  const std::pair<Byte, Byte> values[] = {{129, 128}, {255, 128}, {128, 128}, {127, 127}, {0, 0}, {32, 32}};
  for (const Cell& c : cells) {
    for (auto [in, out] : values) {
      SCOPED_TRACE(testing::Message() << c.name << " byte " << int(in));
      MemoryImage m = CleanPattern(15);
      *c.at(m) = in;
      PutFile(m);
      std::string error;
      FileArrange(error);
      ASSERT_EQ(ChkBitError, 0);
      EXPECT_EQ(*c.at(Image), out);
    }
  }
}

// These cells lie just before or after titles, or in other tables. The values that would be
// blanked inside a title must arrive unchanged here.
TEST_F(DataFileTest, BytesOutsideTitlesAndSysExArriveUnchanged) {
  const Cell cells[] = {
      {"preset MIDI slot", [](MemoryImage& m) { return &m.DataPst[3][16]; }},
      {"preset byte before title", [](MemoryImage& m) { return &m.DataPst[3][77]; }},
      {"preset reserved after title", [](MemoryImage& m) { return &m.DataPst[870][94]; }},
      {"song byte before title", [](MemoryImage& m) { return &m.DataSng[1][17]; }},
      {"song byte after title", [](MemoryImage& m) { return &m.DataSng[1][34]; }},
      {"setlist position", [](MemoryImage& m) { return &m.DataSet[1][111]; }},
      {"switch half", [](MemoryImage& m) { return &m.DataSw[2][0]; }},
      {"switch byte before title", [](MemoryImage& m) { return &m.DataSw[2][111]; }},
      {"device entry", [](MemoryImage& m) { return &m.DataDevInfo[2]; }},
      {"global settings", [](MemoryImage& m) { return &m.DataGlb[40]; }},
      {"service record", [](MemoryImage& m) { return &m.DataSec[63]; }},
  };
  const Byte values[] = {0, 31, 123, 200, 255};
  for (const Cell& c : cells) {
    for (Byte v : values) {
      SCOPED_TRACE(testing::Message() << c.name << " byte " << int(v));
      MemoryImage m = CleanPattern(16);
      *c.at(m) = v;
      PutFile(m);
      std::string error;
      FileArrange(error);
      ASSERT_EQ(ChkBitError, 0);
      EXPECT_TRUE(Image == m);
    }
  }
}

// ---- Reader core: sizes ----

TEST_F(DataFileTest, ImagesOfAnyOtherSizeAreRejectedWithoutReadingThem) {
  // Exact-size heap buffers let the address sanitizer catch any read past
  // their end.
  const std::size_t sizes[] = {0, 1, 70, 71, DataFileSize - 1, DataFileSize + 1, 300001};
  // The staging image is filled only by FileUnpack and never becomes the live tables.
  auto staging = std::make_unique<MemoryImage>();
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    std::vector<Byte> data(size, 0xF5);
    // Sizes at or above the file size begin with a valid image, so only the length can cause the
    // rejection.
    if (size >= DataFileSize) FileMake(CleanPattern(17), data.data());
    std::string error;
    // For size 0 a null pointer is passed instead of an empty vector's data.
    EXPECT_FALSE(FileUnpack(size ? data.data() : nullptr, size, *staging, error));
    EXPECT_EQ(error, WrongSizeText(size));
    EXPECT_NE(error.find(std::to_string(size) + " bytes"), std::string::npos);
    EXPECT_NE(error.find("206894"), std::string::npos);
  }
  std::string error;
  // Even with the right length, a null pointer is rejected.
  EXPECT_FALSE(FileUnpack(nullptr, DataFileSize, *staging, error));
}

// FileUnpack writes only into the staging image it is given; the live tables stay as they were.
TEST_F(DataFileTest, UnpackLeavesTheLiveTablesAlone) {
  FillPattern(Image, 18);
  const MemoryImage live = Image;
  std::vector<Byte> data(DataFileSize);
  const MemoryImage source = CleanPattern(19);
  FileMake(source, data.data());
  auto staging = std::make_unique<MemoryImage>();
  std::string error;
  ASSERT_TRUE(FileUnpack(data.data(), data.size(), *staging, error)) << error;
  EXPECT_TRUE(*staging == source);
  EXPECT_TRUE(Image == live);
}

}  // namespace
