// Reading a firmware file, and the firmware OPEN command around it.
#include <algorithm>
#include <string>
#include <vector>

#include "FirmwareFiles.h"
#include "LinkFixture.h"

namespace kzp::test {
namespace {

struct ReadResult {
  std::int64_t line;
  bool accepted;
  std::vector<int> shown;
};

ReadResult ReadBytes(FirmwareStore& store, const Bytes& bytes, std::size_t chunk = 0) {
  ReadResult r{};
  FirmwareReader reader(store, [&](int p) { r.shown.push_back(p); });
  if (chunk == 0) chunk = std::max<std::size_t>(bytes.size(), 1);
  for (std::size_t at = 0; at < bytes.size(); at += chunk)
    if (!reader.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at))) break;
  reader.Finish();
  r.line = store.FirmwareLine;
  r.accepted = FirmwareAccepted(store);
  return r;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Repeat(std::size_t n, std::uint8_t b) { return Bytes(n, b); }

TEST(FirmwareReaderTest, LineCountsAndAcceptance) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::int64_t line;
    bool accepted;
  } cases[] = {
      {"empty", {}, -1, false},
      {"no 0xF7 at all", Repeat(40, 'x'), -1, false},
      {"one line", FirmwareBytes(1), 0, false},
      {"two lines", FirmwareBytes(2), 1, true},
      {"two lines without end line", FirmwareBytes(2, false), 1, true},
      {"17,999 lines", FirmwareBytes(17999), 17998, true},
      {"18,000 lines", FirmwareBytes(18000), 17999, false},
      {"end line followed by more", Concat({FirmwareBytes(4), FirmwareBytes(9)}), 3, true},
      {"bytes after the last 0xF7", Concat({FirmwareBytes(3, false), Repeat(20, 'y')}), 2, true},
      {"a 51-byte line fits", Concat({FirmwareBytes(2, false), Repeat(50, 'z'), {0xF7}}), 2, true},
      {"a 52-byte line rejects the file", Concat({FirmwareBytes(2, false), Repeat(51, 'z'), {0xF7}}), -1, false},
      {"51 bytes without 0xF7 at the end", Concat({FirmwareBytes(5, false), Repeat(51, 'z')}), -1, false},
      {"an overlong line after the end line is never read",
       Concat({FirmwareBytes(3), Repeat(80, 'z'), {0xF7}}), 2, true},
      {"a lone 0xF7 is a line", Bytes{0xF7, 0xF7, 0xF7}, 2, true},
      {"more lines than the store holds", FirmwareBytes(25000, false), FirmwareRows - 1, false},
  };
  FirmwareStore store;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult r = ReadBytes(store, c.bytes);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.accepted, c.accepted);
  }
}

TEST(FirmwareReaderTest, StoresLinesAsTheyStand) {
  FirmwareStore store;
  const Bytes bytes = Concat({FirmwareBytes(2, false), Repeat(50, 'q'), {0xF7}, FirmwareLineBytes(3, true)});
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

TEST(FirmwareReaderTest, EndLineNeedsTenBytes) {
  FirmwareStore store;
  // "0" at position 8 and the 0xF7 at 9: too short to be the end line.
  const Bytes shortLine{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', '0', 0xF7};
  EXPECT_EQ(ReadBytes(store, Concat({shortLine, shortLine, FirmwareBytes(2)})).line, 3);
  const Bytes endLine{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', '0', '1', 0xF7};
  EXPECT_EQ(ReadBytes(store, Concat({shortLine, endLine, FirmwareBytes(3)})).line, 1);
}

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

TEST(FirmwareReaderTest, ChunksDoNotMatter) {
  const Bytes bytes = Concat({FirmwareBytes(300, false), Repeat(30, 'r'), {0xF7}, FirmwareBytes(20)});
  FirmwareStore whole;
  const ReadResult w = ReadBytes(whole, bytes);
  for (std::size_t chunk : {1u, 7u, 13u, 4096u}) {
    SCOPED_TRACE(chunk);
    FirmwareStore store;
    const ReadResult r = ReadBytes(store, bytes, chunk);
    EXPECT_EQ(r.line, w.line);
    EXPECT_EQ(r.shown, w.shown);
    EXPECT_TRUE(store.FirmwareBuffer == whole.FirmwareBuffer);
    EXPECT_TRUE(store.FirmwareRow == whole.FirmwareRow);
  }
}

TEST(FirmwareReaderTest, MissingFileLeavesTheStoreAlone) {
  FirmwareStore store;
  ReadBytes(store, FirmwareBytes(30));
  EXPECT_FALSE(ReadFirmwareFile(::testing::TempDir() + "no-such-firmware.qvf", store));
  EXPECT_EQ(store.FirmwareLine, 29);
}

// The firmware OPEN command.
class FirmwareOpenTest : public LinkTest {
 protected:
  TempFolder temp;
  FirmwareOpenTest() {
    sim.mode = sim::Mode::Update;
    Connect();
  }
};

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

TEST_F(FirmwareOpenTest, RejectedFilesAreNamedButLeaveUpdateUnlit) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"one line", FirmwareBytes(1)},
      {"too many lines", FirmwareBytes(18000)},
      {"overlong line", Concat({FirmwareBytes(40, false), Repeat(52, 'z'), {0xF7}, FirmwareBytes(2)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.firmwarePath = WriteTempFile("fw.qvf", FirmwareBytes(10));
    engine.Btn_TransOpenF_Action();
    ASSERT_TRUE(engine.State().EnBtnUpdate);
    host.firmwarePath = WriteTempFile("rejected.qvf", c.bytes);
    host.status.clear();
    engine.Btn_TransOpenF_Action();
    EXPECT_EQ(host.status, "Firmware File : rejected.qvf");
    EXPECT_FALSE(engine.State().EnBtnUpdate);
    EXPECT_FALSE(engine.State().HaveFirmware);
    EXPECT_FALSE(FirmwareAccepted(engine.Firmware()));
  }
}

TEST_F(FirmwareOpenTest, CancelOrMissingFileKeepsThePreviousFile) {
  host.firmwarePath = WriteTempFile("kept.qvf", FirmwareBytes(50));
  engine.Btn_TransOpenF_Action();
  for (std::optional<std::string> path : {std::optional<std::string>{}, std::optional<std::string>{
                                                                            ::testing::TempDir() + "gone.qvf"}}) {
    host.firmwarePath = path;
    host.log.clear();
    engine.Btn_TransOpenF_Action();
    EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "choose", "controlbtn", "wait:2000", "progress:0",
                                                  "percent:", "poll:1"}));
    EXPECT_EQ(engine.Firmware().FirmwareLine, 49);
    EXPECT_TRUE(engine.State().EnBtnUpdate);
  }
}

TEST_F(FirmwareOpenTest, UnlitButtonShowsNoDialog) {
  engine.State().EnBtnOpenF = false;
  engine.Btn_TransOpenF_Action();
  EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "progress:0", "percent:", "poll:1"}));
}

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
