// UPDATE: firmware lines with acknowledges, progress reports, and the
// endings for success, a bad answer, a lost controller and a closing window.
#include <functional>
#include <string>
#include <vector>

#include "FirmwareFiles.h"
#include "LinkFixture.h"

namespace kzp::test {
namespace {

// Fixture for the firmware update action: it switches the simulated controller to update mode and
// connects, so each test starts with an update-mode controller attached to the `sim`, `host` and
// `engine` it inherits.
class UpdateTest : public LinkTest {
 protected:
  TempFolder temp;
  UpdateTest() {
    // Set before Connect so the connection is made to a controller already in update mode.
    sim.mode = sim::Mode::Update;
    Connect();
  }
  // Opens a firmware file of `lines` lines through the OPEN command.
  void Accept(int lines) {
    host.firmwarePath = WriteTempFile("update.qvf", FirmwareBytes(lines));
    engine.Btn_TransOpenF_Action();
    // An accepted file lights the update button, which the update action needs before it does
    // anything.
    ASSERT_TRUE(engine.State().EnBtnUpdate);
    // Clearing here leaves only the update action's own entries in the log the tests compare.
    host.log.clear();
  }
  // The expected progress report is F1 0F p F7; the cast keeps p, which these tests hold between 0
  // and 100, in one byte.
  static Report Progress(int p) { return MakeReport({0xF1, 0x0F, static_cast<std::uint8_t>(p), 0xF7}); }
  static Report Line(int n, int lines) {
    const Bytes l = FirmwareLineBytes(n, n == lines - 1);
    return MakeReport(l.data(), l.size());
  }
  // The last ten log entries of every failed update: 2000 ms wait, lamp off, failure status,
  // cleared percent and progress, control button, warning box, then groups, buttons and polling
  // back on.
  const std::vector<std::string> failedEnding{"wait:2000",  "lamp:#000000", "status:Firmware Update failed.",
                                              "percent:",   "progress:0",   "controlbtn",
                                              "warn:Firmware Update failed.",
                                              "groups:1",   "enbtnrr:1",    "poll:1"};
};

TEST_F(UpdateTest, TwoLinesThenOneReportOfZero) {
  Accept(2);
  engine.Btn_TransUpdate_Action();
  // With two lines the step is 0, so a single report of 0 follows the last line.
  EXPECT_EQ(sim.writes, (std::vector<Report>{Line(0, 2), Line(1, 2), Progress(0)}));
  // Three reads for three writes, each waiting at most 100 ms without blocking.
  ASSERT_EQ(sim.reads.size(), 3u);
  for (const sim::Read& r : sim.reads) {
    EXPECT_EQ(r.TimeoutMs, 100);
    EXPECT_TRUE(r.NonBlocking);
  }
  // Polling stops and a 500 ms settle wait runs before the confirm box; one "events" entry is
  // logged per line, and a 2000 ms wait comes before the completion box and the reset that turns
  // polling back on.
  EXPECT_EQ(host.log,
            (std::vector<std::string>{"poll:0", "wait:500", "confirm:Start Updating.", "groups:0", "enbtnrr:0",
                                      "status:Updating...", "percent:0 %", "max:100", "events", "events",
                                      "progress:0", "status:Updating...", "percent:0 %", "wait:2000",
                                      "status:Firmware Update is complete.", "inform:Firmware Update is complete.",
                                      "percent:", "progress:0", "groups:1", "enbtnrr:1", "poll:1"}));
  const TransferState& s = engine.State();
  EXPECT_EQ(s.ConnectDevice, 0);
  EXPECT_EQ(s.ConnectDeviceOld, 1);  // the next tick in update mode leaves the text
  EXPECT_TRUE(s.EnBtnOpenF);
  EXPECT_TRUE(s.EnBtnUpdate);
  // Every port handle opened during the update is closed again.
  EXPECT_EQ(sim.closes, sim.opens);
}

TEST_F(UpdateTest, LargestFileReportsOneToHundred) {
  Accept(17999);  // step 179
  engine.Btn_TransUpdate_Action();
  // Each line goes out once plus exactly 100 reports: 17,999 + 100 = 18,099 writes. The steps
  // named in these tests all equal (lines - 1) / 100 rounded down: 17,998 / 100 = 179, 149 / 100 =
  // 1, 299 / 100 = 2, 99 / 100 = 0.
  ASSERT_EQ(sim.writes.size(), 17999u + 100u);
  std::vector<int> percents;
  for (int p = 1; p <= 100; ++p) percents.push_back(p);
  EXPECT_EQ(sim.progressReports, percents);
  ASSERT_EQ(sim.firmwareLines.size(), 17999u);
  // Report p follows line 179 p; lines 17,901..17,998 go without reports.
  EXPECT_EQ(sim.writes[179], Line(179, 17999));
  EXPECT_EQ(sim.writes[180], Progress(1));
  EXPECT_EQ(sim.writes[17900 + 99], Line(17900, 17999));
  EXPECT_EQ(sim.writes[17900 + 100], Progress(100));
  EXPECT_EQ(sim.writes.back(), Line(17998, 17999));
  for (int n = 0; n < 17999; ++n) {
    const std::vector<std::uint8_t>& got = sim.firmwareLines[static_cast<std::size_t>(n)];
    ASSERT_EQ(got, FirmwareLineBytes(n, n == 17998)) << "line " << n;
  }
  EXPECT_EQ(host.status, "Firmware Update is complete.");
}

TEST_F(UpdateTest, SmallFilesReportEveryLine) {
  // 150 lines: step 1, reports 1..100 after lines 1..100, then none.
  Accept(150);
  engine.Btn_TransUpdate_Action();
  std::vector<int> percents;
  for (int p = 1; p <= 100; ++p) percents.push_back(p);
  EXPECT_EQ(sim.progressReports, percents);
  // 150 lines plus 100 reports.
  EXPECT_EQ(sim.writes.size(), 250u);
  EXPECT_EQ(sim.writes[2], Progress(1));
  // 100 lines: step 0, a report of 0 after every line but the first.
  sim::SimController dev;
  dev.mode = sim::Mode::Update;
  // The checks below read dev, so the update's writes reach this second controller while p is in
  // scope.
  sim::ScopedPort p(dev);
  Accept(100);
  // The update above ended with ConnectDevice at 0; the action needs 1 with an attached
  // controller, as the gate test shows.
  engine.State().ConnectDevice = 1;
  engine.Btn_TransUpdate_Action();
  EXPECT_EQ(dev.progressReports, std::vector<int>(99, 0));
  // 100 lines plus 99 reports.
  EXPECT_EQ(dev.writes.size(), 199u);
}

TEST_F(UpdateTest, ABadAnswerStopsTheUpdate) {
  struct Case {
    const char* name;
    void (*setup)(sim::SimController&);
    std::size_t linesSent;
  } cases[] = {
      {"wrong answer to line 3",
       [](sim::SimController& s) {
         s.firmwareFaultLine = 3;
         s.firmwareFault = sim::FirmwareFault::Wrong;
       },
       4},
      {"no answer to line 3",
       [](sim::SimController& s) {
         s.firmwareFaultLine = 3;
         s.firmwareFault = sim::FirmwareFault::Silent;
       },
       4},
      {"no answer to line 0",
       [](sim::SimController& s) {
         s.firmwareFaultLine = 0;
         s.firmwareFault = sim::FirmwareFault::Silent;
       },
       1},
      {"wrong answer to the second progress report", [](sim::SimController& s) { s.wrongAnswerAtWrite = 6; }, 5},
      // F0 06 alone: the F7 of the acknowledge before must not count.
      {"acknowledge cut short",
       [](sim::SimController& s) {
         s.shortAnswerAtWrite = 3;
         s.shortAnswerLength = 2;
       },
       3},
      {"unplugged at line 5", [](sim::SimController& s) { s.unplugAtWrite = 7; }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    dev.mode = sim::Mode::Update;
    sim::ScopedPort p(dev);
    c.setup(dev);
    engine.State().EnBtnOpenF = true;  // as the poll leaves it in update mode
    Accept(300);                       // step 2
    // Set again on each pass because a failed update leaves ConnectDevice at 0.
    engine.State().ConnectDevice = 1;
    engine.Btn_TransUpdate_Action();
    EXPECT_EQ(dev.firmwareLines.size(), c.linesSent);
    // Only the last ten entries are compared, since what comes before them depends on how many
    // lines went out.
    const std::vector<std::string> tail(host.log.end() - 10, host.log.end());
    EXPECT_EQ(tail, failedEnding);
    EXPECT_EQ(host.Boxes(),
              (std::vector<std::string>{"confirm:Start Updating.", "warn:Firmware Update failed."}));
    EXPECT_TRUE(host.With("inform:").empty());
    const TransferState& s = engine.State();
    EXPECT_EQ(s.ConnectDevice, 0);
    EXPECT_FALSE(s.EnBtnOpenF);
    EXPECT_FALSE(s.EnBtnUpdate);
    // A success leaves ConnectDeviceOld at 1; a failure leaves 0.
    EXPECT_EQ(s.ConnectDeviceOld, 0);
    EXPECT_EQ(dev.OpenHandles(), 0);
    EXPECT_EQ(dev.closes, dev.opens);
  }
}

// After a failure the next tick draws what it finds, so the lamp and the
// status line never disagree.
TEST_F(UpdateTest, TheTickAfterAFailureMakesLampAndStatusAgree) {
  struct Case {
    const char* name;
    bool stillAttached;
    std::uint32_t lamp;
    const char* status;
  } cases[] = {
      {"controller still in update mode", true, LampUpdate, "Connected   SN:A120345  Update Mode"},
      {"controller gone", false, LampOff, "Firmware Update failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    dev.mode = sim::Mode::Update;
    sim::ScopedPort p(dev);
    engine.State().ConnectDeviceOld = 3;
    engine.Tmr_Connect_Action();
    Accept(10);
    dev.firmwareFaultLine = 4;
    dev.firmwareFault = sim::FirmwareFault::Wrong;
    engine.Btn_TransUpdate_Action();
    ASSERT_EQ(host.status, "Firmware Update failed.");
    EXPECT_EQ(host.lamp, LampOff);
    if (!c.stillAttached) dev.Unplug();
    // This tick decides: an attached update-mode controller gets the update lamp, its serial
    // status and a lit OPEN button, while a gone one keeps the lamp off and the failure text.
    engine.Tmr_Connect_Action();
    EXPECT_EQ(host.lamp, c.lamp);
    EXPECT_EQ(host.status, c.status);
    EXPECT_EQ(engine.State().EnBtnOpenF, c.stillAttached);
  }
}

TEST_F(UpdateTest, ClosingTheWindowInTheFailureBoxEndsNothingMore) {
  Accept(10);
  sim.firmwareFaultLine = 2;
  sim.firmwareFault = sim::FirmwareFault::Silent;
  host.onBox = [this] {
    // The second box is the warning after the confirm box, so the quit comes while the warning is
    // shown.
    if (host.Boxes().size() == 2) ForceQuit = 1;
  };
  engine.Btn_TransUpdate_Action();
  EXPECT_EQ(host.log.back(), "warn:Firmware Update failed.");
  EXPECT_TRUE(host.With("poll:1").empty());
  // ForceQuit is set from capture-less lambdas, so it is not a fixture member and has to be
  // cleared for later tests.
  ForceQuit = 0;
}

TEST_F(UpdateTest, GateFailureDrawsNotConnected) {
  // No message: nothing was sent. The status line then shows no state, so
  // the next tick that finds a controller draws it.
  Accept(10);
  for (bool unplug : {true, false}) {
    SCOPED_TRACE(unplug);
    sim::SimController dev;
    sim::ScopedPort p(dev);
    // Unplugged with ConnectDevice 1, or attached with ConnectDevice 2: both fail the connection
    // check.
    if (unplug) dev.Unplug();
    // Relit on each pass, because with the button unlit the action does nothing.
    engine.State().EnBtnUpdate = true;
    engine.State().ConnectDevice = unplug ? 1 : 2;
    host.log.clear();
    engine.Btn_TransUpdate_Action();
    EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "wait:500", "lamp:#000000", "status:Not Connected",
                                                  "percent:", "progress:0", "controlbtn", "groups:1", "enbtnrr:1",
                                                  "poll:1"}));
    EXPECT_TRUE(dev.writes.empty());
    EXPECT_EQ(engine.State().ConnectDeviceOld, 0);
  }
}

TEST_F(UpdateTest, CancelSendsNothing) {
  Accept(10);
  host.confirmAnswer = false;
  engine.Btn_TransUpdate_Action();
  EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "wait:500", "confirm:Start Updating.", "poll:1"}));
  EXPECT_TRUE(sim.writes.empty());
}

TEST_F(UpdateTest, UnlitOrWithoutAcceptedFileDoesNothing) {
  engine.Btn_TransUpdate_Action();  // no file read yet
  Accept(10);
  engine.State().EnBtnUpdate = false;
  // Accept cleared the log, so the log check covers this second call; the write check covers both
  // calls.
  engine.Btn_TransUpdate_Action();
  EXPECT_TRUE(host.log.empty());
  EXPECT_TRUE(sim.writes.empty());
}

// Each case sets the global ForceQuit at a different point. It checks how many lines went out, the
// last log entry, that polling never comes back and that no handle stays open.
TEST_F(UpdateTest, ClosingTheWindowStopsEverything) {
  struct Case {
    const char* name;
    std::function<void(sim::RecordingHost&)> arm;
    std::size_t lines;
    std::string last;
  } cases[] = {
      {"during the settle wait", [](sim::RecordingHost& h) { h.onWait = [](int) { ForceQuit = 1; }; }, 0,
       "wait:500"},
      {"in the confirmation box", [](sim::RecordingHost& h) { h.onBox = [] { ForceQuit = 1; }; }, 0,
       "confirm:Start Updating."},
      {"before line 7", [](sim::RecordingHost& h) {
         h.onEvents = [](int n) {
           if (n == 7) ForceQuit = 1;
         };
       }, 7, "events"},
      {"in the last wait", [](sim::RecordingHost& h) {
         h.onWait = [](int n) {
           if (n == 1) ForceQuit = 1;
         };
       }, 300, "wait:2000"},
      {"in the completion box", [](sim::RecordingHost& h) {
         // h is captured by reference; it lives in the loop body, longer than the action that
         // calls this hook. Two boxes means the completion box after the confirm box.
         h.onBox = [&h] {
           if (h.Boxes().size() == 2) ForceQuit = 1;
         };
       }, 300, "inform:Firmware Update is complete."},
  };
  // The file is read once by the fixture engine; each case copies it into its own engine with its
  // own host, so the hooks of one case never reach another.
  Accept(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    dev.mode = sim::Mode::Update;
    sim::ScopedPort p(dev);
    sim::RecordingHost h;
    c.arm(h);
    TransferEngine e(h);
    e.Firmware() = engine.Firmware();
    e.State().EnBtnUpdate = true;
    e.State().ConnectDevice = 1;
    // An earlier case left ForceQuit at 1.
    ForceQuit = 0;
    e.Btn_TransUpdate_Action();
    EXPECT_EQ(dev.firmwareLines.size(), c.lines);
    EXPECT_EQ(h.log.back(), c.last);
    EXPECT_TRUE(h.With("poll:1").empty());
    EXPECT_EQ(dev.OpenHandles(), 0);
  }
  ForceQuit = 0;
}

}  // namespace
}  // namespace kzp::test
