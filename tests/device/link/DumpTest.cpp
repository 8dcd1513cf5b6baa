// DUMP: the write order of every dump area, the progress, the ending, and a
// controller that goes away in the middle.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "LinkFixture.h"

namespace kzp::test {
namespace {

using Records = std::vector<std::pair<int, int>>;  // (block, record) in the order sent

Records Span(int block, int first, int last) {
  Records r;
  for (int k = first; k <= last; ++k) r.emplace_back(block, k);
  return r;
}
Records Blocks(int first, int last) {
  Records r;
  for (int j = first; j <= last; ++j) {
    Records b = Span(j, 0, BlockTable[j].LastRecord);
    r.insert(r.end(), b.begin(), b.end());
  }
  return r;
}

// Hold, then per record its write command and its halves from the live
// image, then release and reset.
std::vector<Report> DumpOf(const Records& records) {
  std::vector<Report> out{Hold};
  for (auto [j, k] : records) {
    out.push_back(WriteRecord(j, k));
    for (int h = 0; h < BlockTable[j].Halves; ++h) out.push_back(MakeReport(HalfPtr(j, k, h), HalfSize));
  }
  out.push_back(Release);
  out.push_back(Reset);
  return out;
}

class DumpTest : public LinkTest {
 protected:
  DumpTest() {
    sim::SimController pattern;
    pattern.FillPattern(41);
    Image = pattern.image;
    Connect();
  }
  void Dump(std::int64_t area, std::int64_t from = -1, std::int64_t to = -1) {
    host.area = {area, from, to};
    engine.Btn_TransDump_Action();
  }
  // A dump that failed says so in the status line and a warning box, then
  // ends as every dump ends.
  void ExpectFailedEnding() {
    EXPECT_EQ(engine.State().HidError, 1);
    EXPECT_EQ(host.Boxes(), (std::vector<std::string>{"confirm:Dump data to KZP-4.", "warn:Data Dump failed."}));
    ASSERT_GE(host.log.size(), 8u);
    const std::vector<std::string> tail(host.log.end() - 8, host.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"status:Data Dump failed.", "warn:Data Dump failed.", "displayload",
                                              "percent:", "progress:0", "groups:1", "enbtnrr:1", "poll:1"}));
    EXPECT_EQ(engine.State().ConnectDeviceOld, 0);
  }
};

TEST_F(DumpTest, EachAreaWritesItsRecordsInOrder) {
  struct Case {
    const char* name;
    DumpSelection area;
    Records records;
    std::size_t dataReports;
  } cases[] = {
      {"All Data", {0, -1, -1}, Blocks(0, 8), 2913},
      {"Presets 10..12", {1, 9, 11}, Span(0, 9, 11), 6},
      {"Global Pst alone", {1, 870, 870}, Span(0, 870, 870), 2},
      {"every preset", {1, 0, 870}, Span(0, 0, 870), 1742},
      {"Songs 1..3", {2, 0, 2}, Span(1, 0, 2), 3},
      {"last song", {2, 869, 869}, Span(1, 869, 869), 1},
      {"Setlist 64", {3, 63, 63}, Span(2, 63, 63), 2},
      {"Switches", {4, -1, -1}, Blocks(3, 4), 146},
      {"Global", {5, 5, 7}, Blocks(5, 8), 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    sim::ScopedPort p(dev);
    host.area = c.area;
    engine.State().ConnectDevice = 2;
    engine.Btn_TransDump_Action();

    const std::vector<Report> expected = DumpOf(c.records);
    ASSERT_EQ(dev.writes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(dev.writes[i], expected[i]) << "report " << i;
    EXPECT_EQ(expected.size(), 3 + c.records.size() + c.dataReports);
    EXPECT_EQ(engine.State().TxTotalCnt, static_cast<std::int64_t>(c.records.size()));
    // Every report is answered but the reset; the hold and release within 200 ms.
    ASSERT_EQ(dev.reads.size(), expected.size() - 1);
    EXPECT_EQ(dev.reads.front().TimeoutMs, 200);
    EXPECT_EQ(dev.reads.back().TimeoutMs, 200);
    EXPECT_EQ(dev.resets, 1);
    EXPECT_FALSE(dev.held);
    // The controller now holds exactly the records sent; block 9 never goes.
    for (auto [j, k] : c.records)
      for (int h = 0; h < BlockTable[j].Halves; ++h)
        ASSERT_EQ(0, std::memcmp(HalfPtr(dev.image, j, k, h), HalfPtr(j, k, h), HalfSize));
    EXPECT_EQ(host.status, "Data Dump is complete.");
  }
}

TEST_F(DumpTest, AllDataAddressesSpelledOut) {
  Dump(0);
  auto indexOf = [&](const Report& r) {
    for (std::size_t i = 0; i < sim.writes.size(); ++i)
      if (sim.writes[i] == r) return static_cast<int>(i);
    return -1;
  };
  const int globalPreset = indexOf(MakeReport({0xF3, 0x0C, 0x00, 0x03, 0x66, 0xF7}));
  const int lastSong = indexOf(MakeReport({0xF3, 0x0C, 0x01, 0x03, 0x65, 0xF7}));
  const int lastSwitch = indexOf(MakeReport({0xF3, 0x0C, 0x03, 0x00, 0x47, 0xF7}));
  const int pageTitles = indexOf(MakeReport({0xF3, 0x0C, 0x04, 0x00, 0x00, 0xF7}));
  const int devTitles9 = indexOf(MakeReport({0xF3, 0x0C, 0x06, 0x00, 0x01, 0xF7}));
  const int global = indexOf(MakeReport({0xF3, 0x0C, 0x08, 0x00, 0x00, 0xF7}));
  EXPECT_EQ(globalPreset, 1 + 870 * 3);
  EXPECT_GT(lastSong, globalPreset);
  EXPECT_GT(lastSwitch, lastSong);
  EXPECT_EQ(pageTitles, lastSwitch + 3);
  EXPECT_GT(devTitles9, pageTitles);
  // The global record goes with a single data report, then release and reset.
  ASSERT_EQ(global, static_cast<int>(sim.writes.size()) - 4);
  EXPECT_EQ(sim.writes[static_cast<std::size_t>(global) + 1], MakeReport(DataGlb, 64));
  EXPECT_EQ(indexOf(MakeReport({0xF3, 0x0C, 0x09, 0x00, 0x00, 0xF7})), -1);
  EXPECT_EQ(engine.State().TxTotalCnt, 1892);
  EXPECT_EQ(host.With("percent:").back(), "");
  EXPECT_EQ(host.With("percent:")[host.With("percent:").size() - 2], "100 %");
}

TEST_F(DumpTest, FrameAndEndingInOrder) {
  const MemoryImage before = Image;
  Dump(5);
  const std::vector<std::string> expected{
      "poll:0", "wait:300", "area", "confirm:Dump data to KZP-4.", "groups:0", "enbtnrr:0", "status:Dumping...",
      "percent:0 %", "max:100", "progress:0",
      "events", "percent:7 %", "progress:7", "events", "percent:14 %", "progress:14",
      "events", "percent:21 %", "progress:21", "events", "percent:28 %", "progress:28",
      "events", "percent:35 %", "progress:35", "events", "percent:42 %", "progress:42",
      "events", "percent:50 %", "progress:50", "events", "percent:57 %", "progress:57",
      "events", "percent:64 %", "progress:64", "events", "percent:71 %", "progress:71",
      "events", "percent:78 %", "progress:78", "events", "percent:85 %", "progress:85",
      "events", "percent:92 %", "progress:92", "events", "percent:100 %", "progress:100",
      "status:Data Dump is complete.", "inform:Data Dump is complete.", "displayload", "percent:", "progress:0",
      "groups:1", "enbtnrr:1", "poll:1"};
  EXPECT_EQ(host.log, expected);
  EXPECT_EQ(engine.State().ConnectDeviceOld, 0);
  EXPECT_TRUE(Image == before);  // DUMP only reads the tables
}

TEST_F(DumpTest, ProgressFigures) {
  // 73 switch-block records: every record moves the percentage.
  Dump(4);
  std::vector<std::string> shown = host.With("percent:");
  ASSERT_EQ(shown.size(), 1 + 73 + 1u);
  EXPECT_EQ((std::vector<std::string>(shown.begin(), shown.begin() + 5)),
            (std::vector<std::string>{"0 %", "1 %", "2 %", "4 %", "5 %"}));
  EXPECT_EQ(shown[73], "100 %");

  // 200 presets: the first record leaves "0 %", the second shows 1 %.
  host.log.clear();
  Dump(1, 100, 299);
  shown = host.With("percent:");
  EXPECT_EQ(shown[0], "0 %");
  EXPECT_EQ(shown[1], "1 %");
  int events = 0;
  for (const std::string& l : host.log) {
    if (l == "events") ++events;
    if (l == "percent:1 %") break;
  }
  EXPECT_EQ(events, 2);
  EXPECT_EQ(shown.size(), 1 + 100 + 1u);

  // One record jumps straight to 100.
  host.log.clear();
  Dump(1, 870, 870);
  EXPECT_EQ(host.With("percent:"), (std::vector<std::string>{"0 %", "100 %", ""}));
}

// What an answer holds is not judged, nor is a single answer that stays
// away: only a controller that has gone quiet ends a dump.
TEST_F(DumpTest, AnswersAreNotJudged) {
  struct Case {
    const char* name;
    void (*setup)(sim::SimController&);
  } cases[] = {
      {"one answer missing", [](sim::SimController& s) {
         s.silentFromWrite = 5;
         s.silentUntilWrite = 6;
       }},
      {"nine answers missing in a row", [](sim::SimController& s) {
         s.silentFromWrite = 3;
         s.silentUntilWrite = 12;
       }},
      {"every answer 150 ms late", [](sim::SimController& s) { s.answerDelayMs = 150; }},
      {"every answer 900 ms late", [](sim::SimController& s) { s.answerDelayMs = 900; }},
      {"only the release unanswered", [](sim::SimController& s) { s.silentFromWrite = 21; }},
      {"garbage", [](sim::SimController& s) { s.wrongAnswerAtWrite = 3; }},
      {"short", [](sim::SimController& s) {
         s.shortAnswerAtWrite = 1;
         s.shortAnswerLength = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    sim::ScopedPort p(dev);
    c.setup(dev);
    host.area = {2, 0, 9};
    host.log.clear();
    engine.State().ConnectDevice = 2;
    engine.Btn_TransDump_Action();
    EXPECT_EQ(dev.writes, DumpOf(Span(1, 0, 9)));
    EXPECT_EQ(host.status, "Data Dump is complete.");
    EXPECT_EQ(engine.State().HidError, 0);
  }
}

// A controller that falls silent: once a second's worth of requests in a row
// (ten waits of 100 ms, the hold's counting twice) went unanswered, or when
// the release goes unanswered after a silence that began too late to last a
// second, the dump ends as a failed write ends it, with the release and the
// reset still sent. It never gives up inside a record: the record whose
// write-record command went out gets all its halves first.
TEST_F(DumpTest, ASilentControllerEndsTheDump) {
  struct Case {
    const char* name;
    DumpSelection area;
    void (*setup)(sim::SimController&);
    Records whole;           // what a healthy dump of the area sends
    std::size_t sentBefore;  // reports sent before the release
  } cases[] = {
      // The hold waits 200 ms, then eight reports of 100 ms each; the third
      // record is finished.
      {"silent from the hold", {0, -1, -1}, [](sim::SimController& s) { s.silentFromWrite = 0; }, Blocks(0, 8), 10},
      // Ten reports of 100 ms after the last answer, the record finished.
      {"silent in the middle of All Data", {0, -1, -1}, [](sim::SimController& s) { s.silentFromWrite = 500; },
       Blocks(0, 8), 511},
      {"unplugged without a failed write", {0, -1, -1}, [](sim::SimController& s) {
         s.silentFromWrite = 1200;
         s.lateAnswerAtWrite = 1199;  // its answer never comes in time either
         s.lateByMs = 100000;
       }, Blocks(0, 8), 1210},
      // One-half records: the tenth miss is a data report, so the write-record
      // command after it is not sent.
      {"ten misses in a row", {2, 0, 9}, [](sim::SimController& s) {
         s.silentFromWrite = 3;
         s.silentUntilWrite = 13;
       }, Span(1, 0, 9), 13},
      // The last three data reports and the release: 500 ms in all.
      {"silent for the last reports", {2, 0, 9}, [](sim::SimController& s) { s.silentFromWrite = 18; }, Span(1, 0, 9),
       21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    sim::ScopedPort p(dev);
    c.setup(dev);
    host.area = c.area;
    host.log.clear();
    engine.State().ConnectDevice = 2;
    engine.State().HidError = 0;
    engine.Btn_TransDump_Action();

    const std::vector<Report> whole = DumpOf(c.whole);
    ASSERT_EQ(dev.writes.size(), c.sentBefore + 2);
    for (std::size_t i = 0; i < c.sentBefore; ++i) ASSERT_EQ(dev.writes[i], whole[i]) << "report " << i;
    EXPECT_EQ(dev.writes[c.sentBefore], Release);
    EXPECT_EQ(dev.writes[c.sentBefore + 1], Reset);
    ExpectFailedEnding();
  }
}

// However the dump ends, the controller stores record bytes only: the
// release and the reset reach it as commands.
TEST_F(DumpTest, AGivenUpDumpLeavesNoRecordHalfAnnounced) {
  struct Case {
    const char* name;
    void (*setup)(sim::SimController&);
  } cases[] = {
      {"silent from the first device-title record", [](sim::SimController& s) { s.silentFromWrite = 31; }},
      {"silent from a second half", [](sim::SimController& s) { s.silentFromWrite = 3; }},
      {"silent from a first half", [](sim::SimController& s) { s.silentFromWrite = 5; }},
      {"every answer 1,100 ms late", [](sim::SimController& s) { s.answerDelayMs = 1100; }},
      {"every answer 2 s late", [](sim::SimController& s) { s.answerDelayMs = 2000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    sim::ScopedPort p(dev);
    const MemoryImage before = dev.image;
    c.setup(dev);
    host.area = {5, -1, -1};
    engine.State().ConnectDevice = 2;
    engine.Btn_TransDump_Action();

    EXPECT_EQ(dev.releases, 1);
    EXPECT_EQ(dev.resets, 1);
    EXPECT_FALSE(dev.held);
    // Every half the controller holds is either its own or the editor's.
    ForEachHalf([&](int j, int k, int h) {
      const Byte* mine = HalfPtr(dev.image, j, k, h);
      EXPECT_TRUE(std::memcmp(mine, HalfPtr(before, j, k, h), HalfSize) == 0 ||
                  std::memcmp(mine, HalfPtr(j, k, h), HalfSize) == 0)
          << "block " << j << " record " << k << " half " << h;
    });
  }
}

// Time the program spends away from the link says nothing of the controller.
TEST_F(DumpTest, AStalledProgramIsNotASilentController) {
  sim.writeRecordUnanswered = true;  // answers are not needed
  host.onEvents = [this](int n) {
    if (n == 5) sim.AdvanceMs(1500);
  };
  Dump(5);
  EXPECT_EQ(sim.writes, DumpOf(Blocks(5, 8)));
  EXPECT_EQ(host.status, "Data Dump is complete.");
  EXPECT_EQ(engine.State().HidError, 0);
}

// Late reports drained before a request are signs of life as good as answers.
TEST_F(DumpTest, LateReportsKeepASlowControllerAlive) {
  // Every answer misses its read, and the event loop takes its time
  // between records (a window being dragged, say).
  sim.answerDelayMs = 250;
  host.onEvents = [this](int) { sim.AdvanceMs(950); };
  host.area = {4, -1, -1};
  engine.Btn_TransDump_Action();
  EXPECT_EQ(sim.writes, DumpOf(Blocks(3, 4)));
  const auto drained = std::count_if(sim.polls.begin(), sim.polls.end(), [](const sim::Read& r) { return r.Returned > 0; });
  EXPECT_GE(drained, 73);
  EXPECT_EQ(host.status, "Data Dump is complete.");
}

TEST_F(DumpTest, AFailedWriteStopsTheDump) {
  for (int at : {0, 1, 2, 50, 2 + 3 * 870}) {
    SCOPED_TRACE(at);
    sim::SimController dev;
    sim::ScopedPort p(dev);
    dev.unplugAtWrite = at;
    host.area = {1, 0, 870};
    host.log.clear();
    engine.State().ConnectDevice = 2;
    engine.Btn_TransDump_Action();

    const std::vector<Report> whole = DumpOf(Span(0, 0, 870));
    ASSERT_EQ(dev.writes.size(), static_cast<std::size_t>(at));  // nothing after the failed write
    for (std::size_t i = 0; i < dev.writes.size(); ++i) ASSERT_EQ(dev.writes[i], whole[i]);
    ExpectFailedEnding();
    EXPECT_EQ(dev.OpenHandles(), 0);
  }
}

TEST_F(DumpTest, NothingIsSentWithoutAControllerOrAUsableRange) {
  struct Case {
    const char* name;
    DumpSelection area;
    std::int64_t state;
    bool unplugged;
  } cases[] = {
      {"unplugged", {0, -1, -1}, 2, true},
      {"update mode", {0, -1, -1}, 1, false},
      {"not connected", {4, -1, -1}, 0, false},
      {"no From", {1, -1, 5}, 2, false},
      {"no To", {2, 3, -1}, 2, false},
      {"To before From", {3, 9, 3}, 2, false},
      {"past the last song", {2, 0, 870}, 2, false},
      {"past the last setlist", {3, 0, 64}, 2, false},
      {"no area", {-1, -1, -1}, 2, false},
      {"unknown area", {6, -1, -1}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    sim::ScopedPort p(dev);
    if (c.unplugged) dev.Unplug();
    host.area = c.area;
    host.log.clear();
    engine.State().ConnectDevice = c.state;
    engine.Btn_TransDump_Action();
    EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "wait:300", "area", "poll:1"}));
    EXPECT_TRUE(dev.writes.empty());
    EXPECT_EQ(dev.OpenHandles(), 0);
  }
}

TEST_F(DumpTest, TheAreaIsTakenAfterTheSettleWait) {
  host.area = {0, -1, -1};
  host.onWait = [&](int) { host.area = {2, 5, 5}; };
  engine.Btn_TransDump_Action();
  EXPECT_EQ(sim.writes, DumpOf(Span(1, 5, 5)));
}

TEST_F(DumpTest, CancelSendsNothing) {
  host.confirmAnswer = false;
  Dump(0);
  EXPECT_EQ(host.log,
            (std::vector<std::string>{"poll:0", "wait:300", "area", "confirm:Dump data to KZP-4.", "poll:1"}));
  EXPECT_TRUE(sim.writes.empty());
}

TEST_F(DumpTest, ClosingTheWindowStopsBeforeTheNextRecord) {
  host.onEvents = [](int n) {
    if (n == 3) ForceQuit = 1;
  };
  Dump(4);
  // Hold and three whole switch records; no release, no reset.
  std::vector<Report> expected = DumpOf(Span(3, 0, 2));
  expected.resize(expected.size() - 2);
  EXPECT_EQ(sim.writes, expected);
  EXPECT_EQ(sim.releases, 0);
  EXPECT_EQ(sim.resets, 0);
  EXPECT_EQ(host.log.back(), "events");
  EXPECT_TRUE(host.With("poll:1").empty());
  ForceQuit = 0;
}

}  // namespace
}  // namespace kzp::test
