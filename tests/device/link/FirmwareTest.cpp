// Reading a firmware file, and the firmware OPEN command around it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FirmwareFiles.h"
#include "LinkFixture.h"
#include "io/RegularFile.h"
#include "support/FileTraps.h"

namespace kzp {
// Names the verdict in failure messages.
void PrintTo(FirmwareVerdict v, std::ostream* os) {
  // The table is indexed by the verdict's integer value, so its entries have to follow the
  // enumerators in their declared order; a verdict past the last entry would read outside the
  // array.
  static const char* const names[] = {"Accepted", "TooFewLines", "TooManyLines", "LineTooLong",
                                      "TooLarge", "Unreadable",  "ReadFailed",   "Missing"};
  *os << names[static_cast<int>(v)];
}
}  // namespace kzp

namespace kzp::test {
namespace {

// What one read leaves behind: the store's last line index, whether the store counts as accepted,
// every progress figure the reader reported in order, and the reader's own verdict.
struct ReadResult {
  std::int64_t line;
  bool accepted;
  std::vector<int> shown;
  FirmwareVerdict verdict;
};

// Feeds `bytes` to one FirmwareReader in pieces of `chunk` bytes, or all at once when `chunk` is
// 0, and stops feeding as soon as Feed returns false. For example, 25 bytes with a chunk of 10 go
// in as 10, 10 and 5.
ReadResult ReadBytes(FirmwareStore& store, const Bytes& bytes, std::size_t chunk = 0) {
  // Value-initialised, so `shown` starts empty and collects only this read's progress figures.
  ReadResult r{};
  FirmwareReader reader(store, [&](int p) { r.shown.push_back(p); });
  // The floor of 1 keeps `at += chunk` moving even when the input is empty.
  if (chunk == 0) chunk = std::max<std::size_t>(bytes.size(), 1);
  for (std::size_t at = 0; at < bytes.size(); at += chunk)
    if (!reader.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at))) break;
  // Finish runs whether the loop ended on its own or on a refused Feed, so the verdict is settled
  // in both cases before it is sampled.
  reader.Finish();
  r.line = store.FirmwareLine;
  r.accepted = FirmwareAccepted(store);
  r.verdict = reader.Verdict();
  return r;
}

// Joins the parts end to end in the order given.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// `n` copies of the byte `b`, used for filler that holds no 0xF7 or for overlong lines.
Bytes Repeat(std::size_t n, std::uint8_t b) { return Bytes(n, b); }

// Read from the table: a line ends at each 0xF7 and counts the 0xF7 in its length, so 51 bytes are
// allowed and 52 are not. At least 2 and at most 17,999 lines are accepted, reading stops at the
// first end line, bytes after the last 0xF7 are ignored, and a rejected file leaves line -1.
TEST(FirmwareReaderTest, LineCountsAndAcceptance) {
  using V = FirmwareVerdict;
  // `line` is the expected FirmwareLine, the index of the last line kept, so a two-line file gives
  // 1.
  struct Case {
    const char* name;
    Bytes bytes;
    std::int64_t line;
    V verdict;
  } cases[] = {
      {"empty", {}, -1, V::TooFewLines},
      {"no 0xF7 at all", Repeat(40, 'x'), -1, V::TooFewLines},
      {"only bytes that are no line", Repeat(5000, 'x'), -1, V::TooFewLines},
      {"one line", FirmwareBytes(1), 0, V::TooFewLines},
      {"two lines", FirmwareBytes(2), 1, V::Accepted},
      {"two lines without end line", FirmwareBytes(2, false), 1, V::Accepted},
      {"17,999 lines", FirmwareBytes(17999), 17998, V::Accepted},
      {"18,000 lines", FirmwareBytes(18000), 17999, V::TooManyLines},
      {"end line followed by more", Concat({FirmwareBytes(4), FirmwareBytes(9)}), 3, V::Accepted},
      {"bytes after the last 0xF7", Concat({FirmwareBytes(3, false), Repeat(20, 'y')}), 2, V::Accepted},
      {"51 bytes after the last 0xF7", Concat({FirmwareBytes(5, false), Repeat(51, 'z')}), 4, V::Accepted},
      {"4 MB after the last 0xF7", Concat({FirmwareBytes(5, false), Repeat(4 << 20, 'z')}), 4, V::Accepted},
      {"bytes after the last 0xF7 of a one-line file", Concat({FirmwareBytes(1), Repeat(300, 'z')}), 0,
       V::TooFewLines},
      {"a 51-byte line fits", Concat({FirmwareBytes(2, false), Repeat(50, 'z'), {0xF7}}), 2, V::Accepted},
      {"a 52-byte line rejects the file", Concat({FirmwareBytes(2, false), Repeat(51, 'z'), {0xF7}}), -1,
       V::LineTooLong},
      {"an overlong line closed far away", Concat({FirmwareBytes(2, false), Repeat(70000, 'z'), {0xF7}}), -1,
       V::LineTooLong},
      {"an overlong line, then bytes that are no line",
       Concat({FirmwareBytes(2, false), Repeat(60, 'z'), {0xF7}, Repeat(60, 'z')}), -1, V::LineTooLong},
      {"an overlong line after the end line is never read",
       Concat({FirmwareBytes(3), Repeat(80, 'z'), {0xF7}}), 2, V::Accepted},
      {"a lone 0xF7 is a line", Bytes{0xF7, 0xF7, 0xF7}, 2, V::Accepted},
      {"more lines than the store holds", FirmwareBytes(25000, false), FirmwareRows - 1, V::TooManyLines},
  };
  // One store serves every case, so each expected line and verdict also shows that a read keeps
  // nothing from the case before it.
  FirmwareStore store;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult r = ReadBytes(store, c.bytes);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.accepted, c.verdict == V::Accepted);
    EXPECT_EQ(r.verdict, c.verdict);
  }
}

TEST(FirmwareReaderTest, StoresLinesAsTheyStand) {
  FirmwareStore store;
  const Bytes bytes = Concat({FirmwareBytes(2, false), Repeat(50, 'q'), {0xF7}, FirmwareLineBytes(3, true)});
  // Four lines whose last one is an end line, so the last index is 3.
  ASSERT_EQ(ReadBytes(store, bytes).line, 3);
  for (int n : {0, 1, 3}) {
    const Bytes want = FirmwareLineBytes(n, n == 3);
    EXPECT_EQ(store.FirmwareRow[static_cast<std::size_t>(n)], 12);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), store.FirmwareBuffer[static_cast<std::size_t>(n)].begin()));
  }
  EXPECT_EQ(store.FirmwareRow[2], 50);
  EXPECT_EQ(store.FirmwareBuffer[2][50], 0xF7);
  EXPECT_EQ(store.FirmwareBuffer[2][49], 'q');
}

// The end-line mark sits at positions 8 and 9, right after ":" and the seven digits, so "01" there
// marks the end. A line whose 0xF7 falls at position 9 cannot carry it.
TEST(FirmwareReaderTest, EndLineNeedsTenBytes) {
  FirmwareStore store;
  // "0" at position 8 and the 0xF7 at 9: too short to be the end line.
  const Bytes shortLine{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', '0', 0xF7};
  // Two short lines and two normal ones make four lines, index 3, so neither short line ended the
  // read.
  EXPECT_EQ(ReadBytes(store, Concat({shortLine, shortLine, FirmwareBytes(2)})).line, 3);
  const Bytes endLine{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', '0', '1', 0xF7};
  // The 11-byte line with "01" at positions 8 and 9 ends the read at index 1, and the three lines
  // after it are never stored.
  EXPECT_EQ(ReadBytes(store, Concat({shortLine, endLine, FirmwareBytes(3)})).line, 1);
}

// A 100-line file is read first, then a file with a 61-byte line. After the rejection, every row
// and buffer from index 0 to 100 must be zero, not just the line index.
TEST(FirmwareReaderTest, RejectedFileLeavesNothingBehind) {
  FirmwareStore store;
  ReadBytes(store, FirmwareBytes(100));
  ASSERT_TRUE(FirmwareAccepted(store));
  const ReadResult r = ReadBytes(store, Concat({FirmwareBytes(10, false), Repeat(60, 'z'), {0xF7}}));
  EXPECT_EQ(r.line, -1);
  EXPECT_FALSE(r.accepted);
  for (std::size_t n = 0; n <= 100; ++n) {
    EXPECT_EQ(store.FirmwareRow[n], 0);
    EXPECT_TRUE(std::all_of(store.FirmwareBuffer[n].begin(), store.FirmwareBuffer[n].end(),
                            [](std::uint8_t b) { return b == 0; }));
  }
}

// Worked through: 17 steps of 280 lines reach 4,760 lines, and the 18th step would need 5,040,
// more than 5,000, so the figures end at 34. 14,000 lines are 50 steps, which is 100, and 279
// lines reach no step at all.
TEST(FirmwareReaderTest, ProgressShowsEvenPercentages) {
  FirmwareStore store;
  // 5,000 lines: one step per 280 lines, up to 34.
  std::vector<int> upTo34;
  for (int p = 2; p <= 34; p += 2) upTo34.push_back(p);
  EXPECT_EQ(ReadBytes(store, FirmwareBytes(5000)).shown, upTo34);
  // From 14,000 lines on the figure stays at 100.
  std::vector<int> upTo100;
  for (int p = 2; p <= 100; p += 2) upTo100.push_back(p);
  EXPECT_EQ(ReadBytes(store, FirmwareBytes(17999)).shown, upTo100);
  EXPECT_TRUE(ReadBytes(store, FirmwareBytes(279)).shown.empty());
}

// The three files cover an end line after an odd-length line, a tail with no closing 0xF7, and
// bytes after a line closed amid filler. Each is read whole and then in chunks of 1, 7, 13 and
// 4,096 bytes. The smallest chunks split every line across Feed calls, yet the verdict, progress
// figures and every stored byte must come out the same.
TEST(FirmwareReaderTest, ChunksDoNotMatter) {
  const Bytes files[] = {
      Concat({FirmwareBytes(300, false), Repeat(30, 'r'), {0xF7}, FirmwareBytes(20)}),
      Concat({FirmwareBytes(300, false), Repeat(200, 'r')}),
      Concat({FirmwareBytes(300, false), Repeat(200, 'r'), {0xF7}, Repeat(20, 'r')}),
  };
  for (const Bytes& bytes : files) {
    FirmwareStore whole;
    const ReadResult w = ReadBytes(whole, bytes);
    for (std::size_t chunk : {1u, 7u, 13u, 4096u}) {
      SCOPED_TRACE(chunk);
      FirmwareStore store;
      const ReadResult r = ReadBytes(store, bytes, chunk);
      EXPECT_EQ(r.line, w.line);
      EXPECT_EQ(r.verdict, w.verdict);
      EXPECT_EQ(r.shown, w.shown);
      EXPECT_TRUE(store.FirmwareBuffer == whole.FirmwareBuffer);
      EXPECT_TRUE(store.FirmwareRow == whole.FirmwareRow);
    }
  }
}

TEST(FirmwareReaderTest, MissingFileLeavesTheStoreAlone) {
  FirmwareStore store;
  ReadBytes(store, FirmwareBytes(30));
  EXPECT_EQ(ReadFirmwareFile(::testing::TempDir() + "no-such-firmware.qvf", store), FirmwareVerdict::Missing);
  EXPECT_EQ(store.FirmwareLine, 29);
}

// A file is read whole from disk as fed in chunks; anything but a regular
// file is refused before a byte is read, without waiting on it, and leaves
// the store as it was.
TEST(FirmwareReaderTest, ReadsOnlyRegularFiles) {
  TempFolder temp;
  // 3 MiB of 'z' with no 0xF7 after three lines: the tail is read but adds no line, so the file is
  // accepted at index 2.
  const std::string tail = WriteTempFile("tail.qvf", Concat({FirmwareBytes(3, false), Repeat(3 << 20, 'z')}));
  const std::string dir = (TestFolder() / "folder.qvf").string();
  std::filesystem::create_directories(dir);
  const std::string locked = WriteTempFile("locked.qvf", FirmwareBytes(8));
  ::chmod(locked.c_str(), 0);
  // Made must hold before the FIFO path is used. Released is checked once every read has finished.
  StuckFifo fifo((TestFolder() / "fifo.qvf").string());
  ASSERT_TRUE(fifo.Made());

  // Every refused case shares this store, so each one must still find the accepted three-line file
  // in it.
  FirmwareStore store;
  EXPECT_EQ(ReadFirmwareFile(tail, store), FirmwareVerdict::Accepted);
  EXPECT_EQ(store.FirmwareLine, 2);
  struct Case {
    const char* name;
    std::string path;
  } refused[] = {{"a FIFO", fifo.Path()}, {"a folder", dir}, {"a device", "/dev/zero"}, {"no permission", locked}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    // On a thread of its own, so that a reader stuck on the FIFO is let go
    // by the watchdog and fails the test instead of hanging it.
    auto read = std::async(std::launch::async, [&]() -> std::optional<FirmwareVerdict> {
      PermissionBitsBind bits;
      if (!bits.Active() && c.path == locked) return std::nullopt;  // root that keeps its override
      return ReadFirmwareFile(c.path, store);
    });
    // get blocks until the reading thread returns, so the timing and store checks below see a
    // finished read.
    const std::optional<FirmwareVerdict> verdict = read.get();
    // A case skipped on the thread comes back empty and is passed over without checks.
    if (!verdict) continue;
    EXPECT_EQ(*verdict, FirmwareVerdict::Unreadable);
    // Two seconds is the bound on "without waiting": a refusal must not block on the path it was
    // given.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(store.FirmwareLine, 2);
    EXPECT_TRUE(FirmwareAccepted(store));
  }
  EXPECT_FALSE(fifo.Released()) << "a reader waited on the FIFO";
}

// A file longer than any firmware file is refused before a byte of it is
// read, so that a huge file cannot freeze the window: the descriptor's offset
// shows whether anything was read. Up to the bound the bytes after the last
// line are read and count for nothing.
TEST(FirmwareReaderTest, FileLargerThanTheBoundIsRefusedUnread) {
  // Each case rewrites big.qvf as a sparse file of its exact size, so even 4 GiB takes no disk.
  TempFolder temp;
  struct Case {
    const char* name;
    Bytes start;  // zeros follow up to the size
    std::uintmax_t size;
    FirmwareVerdict verdict;
    std::int64_t line;
  } cases[] = {
      {"16 MiB", FirmwareBytes(40, false), std::uintmax_t{16} << 20, FirmwareVerdict::Accepted, 39},
      {"16 MiB and a byte", FirmwareBytes(40), (std::uintmax_t{16} << 20) + 1, FirmwareVerdict::TooLarge, -1},
      {"4 GiB", FirmwareBytes(40), std::uintmax_t{4} << 30, FirmwareVerdict::TooLarge, -1},
  };
  // One store is reused across cases, and each case refills it with 100 lines first.
  FirmwareStore store;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 100 lines give the store something to lose. Index 40 is checked later for that reason.
    ReadBytes(store, FirmwareBytes(100));
    ASSERT_TRUE(FirmwareAccepted(store));
    // The open must succeed and report the file's full length before ReadFirmware is asked about
    // it.
    const RegularFile file = OpenRegularFile(WriteSparseTempFile("big.qvf", c.start, c.size).c_str());
    ASSERT_TRUE(file) << file.error;
    ASSERT_EQ(file.size, static_cast<std::int64_t>(c.size));
    EXPECT_EQ(ReadFirmware(file, store), c.verdict);
    // The descriptor's position after ReadFirmware shows how much was read: 0 for a refusal, the
    // whole size for an accepted file.
    const off_t offset = ::lseek(file.fd, 0, SEEK_CUR);
    ::close(file.fd);
    if (c.verdict == FirmwareVerdict::TooLarge)
      EXPECT_EQ(offset, 0) << "the file was read before it was refused";
    else
      EXPECT_EQ(offset, static_cast<off_t>(c.size));  // read to its end
    // A size refusal ends at line -1, so unlike an unreadable path it does not keep the previous
    // file.
    EXPECT_EQ(store.FirmwareLine, c.line);
    EXPECT_EQ(store.FirmwareRow[40], 0);  // nothing of the previous file is left
  }
}

// The firmware OPEN command.
class FirmwareOpenTest : public LinkTest {
 protected:
  // A member, so its destructor removes the test's folder after each OPEN test.
  TempFolder temp;
  // Every OPEN test starts with a controller already seen in update mode and with the simulator
  // and host log cleared.
  FirmwareOpenTest() {
    sim.mode = sim::Mode::Update;
    Connect();
  }
};

// 600 lines pass 280 and 560, so exactly two progress steps, 2 and 4, appear before the status
// names the file.
TEST_F(FirmwareOpenTest, AcceptedFileLightsUpdate) {
  host.firmwarePath = WriteTempFile("accepted.qvf", FirmwareBytes(600));
  engine.Btn_TransOpenF_Action();
  EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "choose", "progress:0", "progress:2", "percent:2 %",
                                                "progress:4", "percent:4 %", "status:Firmware File : accepted.qvf",
                                                "controlbtn", "wait:2000", "progress:0", "percent:", "poll:1"}));
  EXPECT_EQ(engine.Firmware().FirmwareLine, 599);
  EXPECT_TRUE(engine.State().EnBtnUpdate);
  EXPECT_TRUE(engine.State().HaveFirmware);
  EXPECT_TRUE(sim.writes.empty());  // reading a file never talks to the controller
}

// Each case first opens a valid 10-line file so that UPDATE is lit, then opens the rejected file.
// A rejected file replaces the previous one and is still named in the status, but it turns UPDATE
// off.
TEST_F(FirmwareOpenTest, RejectedFilesAreNamedAndSayWhyAfterTheWait) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* why;
    std::uintmax_t size = 0;  // when larger than the bytes: zeros follow, taking no disk
  } cases[] = {
      {"empty", {}, "The firmware file has fewer than 2 lines."},
      {"one line", FirmwareBytes(1), "The firmware file has fewer than 2 lines."},
      {"one line and bytes that are no line", Concat({FirmwareBytes(1), Repeat(500, 'z')}),
       "The firmware file has fewer than 2 lines."},
      {"too many lines", FirmwareBytes(18000), "The firmware file has more than 17,999 lines."},
      {"more lines than the store holds", FirmwareBytes(22000, false),
       "The firmware file has more than 17,999 lines."},
      {"overlong line", Concat({FirmwareBytes(40, false), Repeat(52, 'z'), {0xF7}, FirmwareBytes(2)}),
       "The firmware file has a line longer than 51 bytes."},
      // A valid firmware at the start: a reader that looked at the bytes
      // before the length would accept it.
      {"16 MiB and a byte", FirmwareBytes(30), "The firmware file is too large.", (std::uintmax_t{16} << 20) + 1},
      {"4 GiB", FirmwareBytes(30), "The firmware file is too large.", std::uintmax_t{4} << 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.firmwarePath = WriteTempFile("fw.qvf", FirmwareBytes(10));
    host.log.clear();
    engine.Btn_TransOpenF_Action();
    ASSERT_TRUE(engine.State().EnBtnUpdate);
    ASSERT_TRUE(host.Boxes().empty());
    // The size is at least the byte count, so resize_file only ever adds zeros and never cuts the
    // written bytes.
    host.firmwarePath = WriteSparseTempFile("rejected.qvf", c.bytes, std::max<std::uintmax_t>(c.size, c.bytes.size()));
    host.status.clear();
    host.log.clear();
    engine.Btn_TransOpenF_Action();
    EXPECT_EQ(host.status, "Firmware File : rejected.qvf");
    EXPECT_FALSE(engine.State().EnBtnUpdate);
    EXPECT_FALSE(engine.State().HaveFirmware);
    EXPECT_FALSE(FirmwareAccepted(engine.Firmware()));
    // One box, after the wait, before the poll comes back.
    const std::vector<std::string> tail(host.log.end() - 5, host.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"wait:2000", std::string("warn:") + c.why, "progress:0", "percent:",
                                              "poll:1"}));
    // Exactly one message box per rejection, which is the warning in the tail above.
    EXPECT_EQ(host.Boxes().size(), 1u);
  }
}

// 2 MiB of filler, well under the 16 MiB bound, so the tail is read, ignored, and the file is
// accepted with no box.
TEST_F(FirmwareOpenTest, AcceptedFileWithBytesAfterItsLastLine) {
  host.firmwarePath = WriteTempFile("tail.qvf", Concat({FirmwareBytes(30, false), Repeat(2 << 20, 'z')}));
  engine.Btn_TransOpenF_Action();
  EXPECT_EQ(engine.Firmware().FirmwareLine, 29);
  EXPECT_TRUE(engine.State().EnBtnUpdate);
  EXPECT_TRUE(host.Boxes().empty());
}

// A FIFO, a folder or a device is refused before it is read: no waiting on
// it, the warning of a file that cannot be read, and the previous file kept.
TEST_F(FirmwareOpenTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  // The FIFO and folder are made before any WriteTempFile call, so the test folder is created by
  // hand here.
  std::filesystem::create_directories(TestFolder());
  StuckFifo fifo((TestFolder() / "fifo.qvf").string());
  ASSERT_TRUE(fifo.Made());
  const std::string folder = (TestFolder() / "folder.qvf").string();
  std::filesystem::create_directories(folder);
  for (const std::string& path : {fifo.Path(), folder, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    // Each round first reopens kept.qvf, so every refusal has a previous file that must survive.
    host.firmwarePath = WriteTempFile("kept.qvf", FirmwareBytes(50));
    engine.Btn_TransOpenF_Action();
    host.firmwarePath = path;
    host.log.clear();
    const auto start = std::chrono::steady_clock::now();
    engine.Btn_TransOpenF_Action();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Unlike a rejected file, a refused path brings no progress steps and no status change, only
    // the unreadable-file warning after the wait.
    EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "choose", "progress:0", "controlbtn", "wait:2000",
                                                  "warn:The firmware file could not be read.", "progress:0",
                                                  "percent:", "poll:1"}));
    EXPECT_EQ(host.status, "Firmware File : kept.qvf");
    EXPECT_EQ(engine.Firmware().FirmwareLine, 49);
    EXPECT_TRUE(engine.State().EnBtnUpdate);
  }
  EXPECT_FALSE(fifo.Released()) << "firmware OPEN waited on the FIFO";
}

// A cancelled dialog, given as an empty optional, and a path that does not exist both keep
// kept.qvf and show no warning.
TEST_F(FirmwareOpenTest, CancelOrMissingFileKeepsThePreviousFile) {
  host.firmwarePath = WriteTempFile("kept.qvf", FirmwareBytes(50));
  engine.Btn_TransOpenF_Action();
  for (std::optional<std::string> path : {std::optional<std::string>{}, std::optional<std::string>{
                                                                            ::testing::TempDir() + "gone.qvf"}}) {
    host.firmwarePath = path;
    host.log.clear();
    engine.Btn_TransOpenF_Action();
    // After choose there is no progress reset and no box, only the control buttons, the wait and
    // the closing steps.
    EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "choose", "controlbtn", "wait:2000", "progress:0",
                                                  "percent:", "poll:1"}));
    EXPECT_EQ(engine.Firmware().FirmwareLine, 49);
    EXPECT_TRUE(engine.State().EnBtnUpdate);
  }
}

// With the OPEN button unlit, no dialog and no wait happen, only the poll bracket and the progress
// reset.
TEST_F(FirmwareOpenTest, UnlitButtonShowsNoDialog) {
  engine.State().EnBtnOpenF = false;
  engine.Btn_TransOpenF_Action();
  EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "progress:0", "percent:", "poll:1"}));
}

// ForceQuit raised from the box hook stops the log at choose, with not even the closing poll.
// Raised from the wait hook, it makes the wait the last entry. It is reset after each half so the
// next half and the fixture start clear.
TEST_F(FirmwareOpenTest, ClosingTheWindowEndsIt) {
  host.firmwarePath = WriteTempFile("closing.qvf", FirmwareBytes(10));
  host.onBox = [] { ForceQuit = 1; };
  engine.Btn_TransOpenF_Action();
  EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "choose"}));
  ForceQuit = 0;
  host.onBox = nullptr;
  host.onWait = [](int) { ForceQuit = 1; };
  host.log.clear();
  engine.Btn_TransOpenF_Action();
  EXPECT_EQ(host.log.back(), "wait:2000");
  ForceQuit = 0;
}

}  // namespace
}  // namespace kzp::test
