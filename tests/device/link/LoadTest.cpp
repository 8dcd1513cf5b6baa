// LOAD: the wire sequence, the progress, the ending, and what happens when
// the controller stops answering or the window closes.
#include <functional>
#include <string>
#include <vector>

#include "LinkFixture.h"

namespace kzp::test {
namespace {

class LoadTest : public LinkTest {
 protected:
  LoadTest() {
    sim.FillPattern(17);
    Image = Filled(0xA5);
    Connect();
  }
};

// A healthy LOAD is 2916 reports: the hold, 2914 half requests and the release. In block 0, record
// k, half h sits at index 1 + 2k + h; the songs follow from 1 + 871 * 2, one report each.
TEST_F(LoadTest, ReadsEveryHalfInOrderAndReplacesTheImage) {
  engine.Btn_TransLoad_Action();

  const std::vector<Report> expected = WholeLoad();
  ASSERT_EQ(expected.size(), 2916u);
  ASSERT_EQ(sim.writes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(sim.writes[i], expected[i]) << "report " << i;
  // A few addresses spelled out: the global preset, the last song, the
  // second device-title record, the service record.
  EXPECT_EQ(sim.writes[1 + 870 * 2], MakeReport({0xF2, 0x0C, 0x00, 0x03, 0x66, 0xF7}));
  EXPECT_EQ(sim.writes[1 + 871 * 2 + 869], MakeReport({0xF2, 0x0C, 0x01, 0x03, 0x65, 0xF7}));
  // Index 2914 is the last half request. The release follows at 2915.
  EXPECT_EQ(sim.writes[2914], MakeReport({0xF2, 0x0C, 0x09, 0x00, 0x00, 0xF7}));

  ASSERT_EQ(sim.reads.size(), 2916u);
  // The hold and the release each get 200 ms to answer, and every half request gets 100 ms. Every
  // read is non-blocking.
  EXPECT_EQ(sim.reads.front().TimeoutMs, 200);
  EXPECT_EQ(sim.reads.back().TimeoutMs, 200);
  for (std::size_t i = 1; i + 1 < sim.reads.size(); ++i) ASSERT_EQ(sim.reads[i].TimeoutMs, 100);
  for (const sim::Read& r : sim.reads) ASSERT_TRUE(r.NonBlocking);
  // A load holds and releases the controller exactly once and, unlike a dump, sends no reset.
  EXPECT_EQ(sim.holds, 1);
  EXPECT_EQ(sim.releases, 1);
  EXPECT_FALSE(sim.held);
  EXPECT_EQ(sim.resets, 0);

  // Every byte as the controller holds it, titles included.
  EXPECT_TRUE(Image == sim.image);
  // The host's event loop turns once per half request, 2914 times in all.
  EXPECT_EQ(host.eventsRun, 2914);
}

TEST_F(LoadTest, FrameAndEndingInOrder) {
  // Set to 2 beforehand so that the 0 checked at the end proves the load cleared it.
  engine.State().ConnectDeviceOld = 2;
  engine.Btn_TransLoad_Action();

  // The first ten host calls come in this order: the poll stops, the 300 ms settle wait, the
  // confirmation, the button groups off, the read-write button off, then the progress frame set to
  // 0 before the first event-loop turn.
  const std::vector<std::string> head(host.log.begin(), host.log.begin() + 10);
  EXPECT_EQ(head, (std::vector<std::string>{"poll:0", "wait:300", "confirm:Load all data from KZP-4.", "groups:0",
                                            "enbtnrr:0", "status:Loading...", "percent:0 %", "max:100", "progress:0",
                                            "events"}));
  // The last ten calls run from the 100 % mark to the completion box and the tables shown again,
  // then the frame is cleared and the buttons and the poll come back.
  const std::vector<std::string> tail(host.log.end() - 10, host.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"percent:100 %", "progress:100", "status:Data Load is complete.",
                                            "inform:Data Load is complete.", "displayload", "percent:",
                                            "progress:0", "groups:1", "enbtnrr:1", "poll:1"}));
  EXPECT_EQ(engine.State().ConnectDeviceOld, 0);
  // TxTotalCnt and TxCnt both end at 1893, the number of records, so every record was counted
  // once.
  EXPECT_EQ(engine.State().TxTotalCnt, 1893);
  EXPECT_EQ(engine.State().TxCnt, 1893);
  EXPECT_EQ(engine.State().HidError, 0);
}

TEST_F(LoadTest, ProgressStepsThroughEveryPercentOnce) {
  engine.Btn_TransLoad_Action();

  // Each percent from 0 to 100 appears exactly once, then an empty string when the frame is
  // cleared.
  std::vector<std::string> expected{"0 %"};
  for (int p = 1; p <= 100; ++p) expected.push_back(std::to_string(p) + " %");
  expected.push_back("");
  EXPECT_EQ(host.With("percent:"), expected);

  // 1 % comes with the 19th record (19 * 100 / 1893 = 1), that is after 38
  // halves of block 0; 100 % with the very last record.
  auto eventsBefore = [&](const std::string& line) {
    // Counts the "events" lines logged before the first occurrence of `line`. It returns -1 if
    // `line` never appears.
    int n = 0;
    for (const std::string& l : host.log) {
      if (l == line) return n;
      if (l == "events") ++n;
    }
    return -1;
  };
  EXPECT_EQ(eventsBefore("percent:1 %"), 38);
  // 2914 means 100 % shows only after every half's event turn.
  EXPECT_EQ(eventsBefore("percent:100 %"), 2914);
}

// Without a normal-mode controller nothing is asked, not even the confirmation. The log holds only
// the poll stop, the settle wait and the poll restart, and the image stays Filled(0xA5).
TEST_F(LoadTest, GateFailsSilentlyWithoutNormalModeController) {
  struct Case {
    const char* name;
    void (*setup)(sim::SimController&, TransferState&);
  } cases[] = {
      {"unplugged", [](sim::SimController& s, TransferState&) { s.Unplug(); }},
      {"update mode", [](sim::SimController&, TransferState& t) { t.ConnectDevice = 1; }},
      {"not connected", [](sim::SimController&, TransferState& t) { t.ConnectDevice = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh controller per case keeps writes and open handles counted per case.
    sim::SimController dev;
    dev.FillPattern(3);
    sim::ScopedPort p(dev);
    engine.State().ConnectDevice = 2;
    // The setup runs after ConnectDevice is set to 2. The unplugged case therefore keeps state 2
    // and is stopped by the missing device itself.
    c.setup(dev, engine.State());
    host.log.clear();
    engine.Btn_TransLoad_Action();
    EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "wait:300", "poll:1"}));
    EXPECT_TRUE(dev.writes.empty());
    EXPECT_EQ(dev.OpenHandles(), 0);
    EXPECT_TRUE(Image == Filled(0xA5));
  }
}

TEST_F(LoadTest, CancelSendsNothing) {
  // Declining the box leaves the controller unasked and the image untouched.
  host.confirmAnswer = false;
  engine.Btn_TransLoad_Action();
  EXPECT_EQ(host.log,
            (std::vector<std::string>{"poll:0", "wait:300", "confirm:Load all data from KZP-4.", "poll:1"}));
  EXPECT_TRUE(sim.writes.empty());
  EXPECT_TRUE(Image == Filled(0xA5));
}

// At the first missing answer the load stops, lets go of the controller and
// keeps the tables as they were.
TEST_F(LoadTest, AMissingAnswerStopsTheLoadAndKeepsTheTables) {
  // `requests` counts the reports written before the release. For example, silentFromWrite 12 is 1
  // + 2 * 5 + 1, preset 5's second half, giving 13 requests. `releaseGoesOut` is false only where
  // the controller was unplugged, so no release can be written.
  struct Case {
    const char* name;
    void (*setup)(sim::SimController&);
    std::size_t requests;  // reports written before the release
    bool releaseGoesOut;
  } cases[] = {
      {"silent from the start", [](sim::SimController& s) { s.silentFromWrite = 0; }, 1, true},
      // An answer after its time-out cannot be told from the next one's.
      {"hold answered at 250 ms", [](sim::SimController& s) {
         s.lateAnswerAtWrite = 0;
         s.lateByMs = 250;
       }, 1, true},
      {"hold at 205 ms, every answer 5 ms late", [](sim::SimController& s) {
         // 5 ms on every answer plus 200 ms more on the hold makes 205 ms, past the hold's 200 ms
         // time-out.
         s.answerDelayMs = 5;
         s.lateAnswerAtWrite = 0;
         s.lateByMs = 200;
       }, 1, true},
      {"first record", [](sim::SimController& s) { s.silentFromWrite = 1; }, 2, true},
      {"second half of preset 5", [](sim::SimController& s) { s.silentFromWrite = 12; }, 13, true},
      {"first song", [](sim::SimController& s) { s.silentFromWrite = 1 + 871 * 2; }, 2 + 871 * 2, true},
      {"service record, the last half", [](sim::SimController& s) { s.silentFromWrite = 2914; }, 2915, true},
      {"short answer", [](sim::SimController& s) {
         // A 63-byte answer to write 40, which is 1 + 2 * 19 + 1 (the second half of record 19 of
         // block 0), stops the load after 41 requests.
         s.shortAnswerAtWrite = 40;
         s.shortAnswerLength = 63;
       }, 41, true},
      {"unplugged at the hold", [](sim::SimController& s) { s.unplugAtWrite = 0; }, 0, false},
      {"unplugged in block 0", [](sim::SimController& s) { s.unplugAtWrite = 300; }, 300, false},
      {"unplugged in block 3", [](sim::SimController& s) { s.unplugAtWrite = 2000; }, 2000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    dev.FillPattern(9);
    sim::ScopedPort p(dev);
    c.setup(dev);
    Image = Filled(0xA5);
    engine.State().ConnectDevice = 2;
    host.log.clear();

    engine.Btn_TransLoad_Action();

    const std::vector<Report> whole = WholeLoad();
    const std::size_t sent = dev.writes.size();
    // In the service-record case this is 2915 requests plus the release, the same count as a
    // healthy load, yet the load still fails.
    ASSERT_EQ(sent, c.requests + (c.releaseGoesOut ? 1 : 0));
    for (std::size_t i = 0; i < c.requests; ++i) ASSERT_EQ(dev.writes[i], whole[i]) << "report " << i;
    if (c.releaseGoesOut) {
      EXPECT_EQ(dev.writes.back(), Release);
      EXPECT_FALSE(dev.held);
    }
    // The image is kept even when only the very last half went unanswered, so the tables are taken
    // over only once every answer has come.
    EXPECT_TRUE(Image == Filled(0xA5));
    EXPECT_EQ(engine.State().HidError, 1);
    EXPECT_EQ(host.status, "Data Load failed.");
    EXPECT_EQ(host.Boxes(),
              (std::vector<std::string>{"confirm:Load all data from KZP-4.", "warn:Data Load failed."}));
    // These are the last seven host calls of any failed load.
    const std::vector<std::string> tail(host.log.end() - 7, host.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"status:Data Load failed.", "warn:Data Load failed.", "percent:",
                                              "progress:0", "groups:1", "enbtnrr:1", "poll:1"}));
    EXPECT_TRUE(host.With("displayload").empty());
    EXPECT_TRUE(host.With("status:Data Load is complete.").empty());
    // ConnectDeviceOld is cleared on failure as well as on success.
    EXPECT_EQ(engine.State().ConnectDeviceOld, 0);
    EXPECT_EQ(dev.OpenHandles(), 0);
  }
}

// A hold answered within its 200 ms is a healthy load, however slow.
TEST_F(LoadTest, AHoldAnsweredInTimeGivesTheExactImage) {
  // holdLateMs is added on top of allLateMs. Both 150 and 99 + 100 = 199 stay under the hold's 200
  // ms.
  struct Case {
    const char* name;
    int allLateMs;
    int holdLateMs;  // on top of allLateMs
  } cases[] = {{"hold at 150 ms", 0, 150}, {"hold at 199 ms, every answer 99 ms late", 99, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    dev.FillPattern(9);
    sim::ScopedPort p(dev);
    dev.answerDelayMs = c.allLateMs;
    dev.lateAnswerAtWrite = 0;
    dev.lateByMs = c.holdLateMs;
    Image = Filled(0xA5);
    engine.State().ConnectDevice = 2;
    engine.Btn_TransLoad_Action();
    EXPECT_EQ(dev.writes, WholeLoad());
    EXPECT_TRUE(Image == dev.image);
    EXPECT_EQ(host.status, "Data Load is complete.");
    EXPECT_EQ(engine.State().HidError, 0);
  }
}

TEST_F(LoadTest, GarbageAnswersAreStoredAsReceived) {
  // Record answers are bytes, not judged: a controller's odd title bytes
  // arrive unchanged.
  sim.image.DataPst[4][0] = 0x01;
  sim.image.DataPst[4][15] = 0xFF;
  sim.image.DataDevTtl[200] = 0x7F;
  engine.Btn_TransLoad_Action();
  EXPECT_EQ(DataPst[4][0], 0x01);
  EXPECT_EQ(DataPst[4][15], 0xFF);
  EXPECT_EQ(DataDevTtl[200], 0x7F);
  EXPECT_EQ(host.status, "Data Load is complete.");
}

// ForceQuit is raised at five points. `writes` is the number of reports sent by then, and
// `tablesReplaced` says whether the image was taken over.
TEST_F(LoadTest, ClosingTheWindowStopsEverything) {
  struct Case {
    const char* name;
    std::function<void(sim::RecordingHost&)> arm;
    std::size_t writes;
    bool tablesReplaced;
  } cases[] = {
      {"during the settle wait", [](sim::RecordingHost& h) { h.onWait = [](int) { ForceQuit = 1; }; }, 0, false},
      {"in the confirmation box", [](sim::RecordingHost& h) { h.onBox = [] { ForceQuit = 1; }; }, 0, false},
      {"before the 101st half", [](sim::RecordingHost& h) {
         // The event turn numbered n comes before half n. Raising ForceQuit at turn 100 lets out
         // the hold and 100 halves, 101 writes, and stops before the 101st half.
         h.onEvents = [](int n) {
           if (n == 100) ForceQuit = 1;
         };
       }, 101, false},
      {"before a second half", [](sim::RecordingHost& h) {
         h.onEvents = [](int n) {
           if (n == 1) ForceQuit = 1;
         };
       }, 2, false},
      {"in the completion box", [](sim::RecordingHost& h) {
         // The second box is the completion box, after the confirmation. By then the release has
         // gone out and the tables were replaced.
         h.onBox = [&h] {
           if (h.Boxes().size() == 2) ForceQuit = 1;
         };
       }, 2916, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    dev.FillPattern(5);
    sim::ScopedPort p(dev);
    sim::RecordingHost h;
    c.arm(h);
    TransferEngine e(h);
    e.State().ConnectDevice = 2;
    ForceQuit = 0;
    Image = Filled(0xA5);

    e.Btn_TransLoad_Action();

    EXPECT_EQ(dev.writes.size(), c.writes);
    // Only the completion-box case released the controller. An earlier close sends no release.
    EXPECT_EQ(dev.releases, c.tablesReplaced ? 1 : 0);
    EXPECT_EQ(Image == dev.image, c.tablesReplaced);
    if (!c.tablesReplaced) {
      EXPECT_TRUE(Image == Filled(0xA5));
    }
    // Once closing, nothing more is shown: the last line is what closed it.
    const std::string last = h.log.back();
    // rfind(prefix, 0) == 0 is a prefix test.
    EXPECT_TRUE(last == "wait:300" || last == "events" || last.rfind("confirm:", 0) == 0 ||
                last.rfind("inform:", 0) == 0)
        << last;
    EXPECT_TRUE(h.With("displayload").empty());
    EXPECT_TRUE(h.With("poll:1").empty());
    EXPECT_EQ(dev.OpenHandles(), 0);
    // The busy mark is gone whichever way the load ended.
    EXPECT_FALSE(TransferBusy::Active());
  }
  // ForceQuit is reset so later tests do not start out closing.
  ForceQuit = 0;
}

}  // namespace
}  // namespace kzp::test
