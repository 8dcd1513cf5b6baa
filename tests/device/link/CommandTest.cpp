// The single-report commands: reset, hold, release and recall.
#include <functional>
#include <string>
#include <vector>

#include "LinkFixture.h"

namespace kzp::test {
namespace {

// Each test starts connected, since the constructor calls Connect before any command is sent.
class CommandTest : public LinkTest {
 protected:
  CommandTest() { Connect(); }
};

TEST_F(CommandTest, EachSendsItsReport) {
  struct Case {
    const char* name;
    std::function<void(TransferEngine&)> run;
    Report report;
    // Nonzero means the command must make exactly one read with this timeout, in milliseconds.
    int readTimeout;  // 0: nothing read
    bool events;
  } cases[] = {
      {"reset", [](TransferEngine& e) { e.SendRst(); }, Reset, 0, true},
      {"hold", [](TransferEngine& e) { e.SendHld(); }, Hold, 200, true},
      {"release", [](TransferEngine& e) { e.SendRls(); }, Release, 200, true},
      {"recall", [](TransferEngine& e) { e.RecallPst(5, 99); },
       MakeReport({0xF4, 0x09, 0x02, 0x77, 0x04, 0xF7}), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the simulator and the host log per case keeps each case's checks to its own writes,
    // reads and events.
    sim.Forget();
    host.log.clear();
    c.run(engine);
    EXPECT_EQ(sim.writes, std::vector<Report>{c.report});
    if (c.readTimeout) {
      ASSERT_EQ(sim.reads.size(), 1u);
      EXPECT_EQ(sim.reads[0].TimeoutMs, c.readTimeout);
    } else {
      EXPECT_TRUE(sim.reads.empty());
    }
    EXPECT_EQ(host.log, c.events ? std::vector<std::string>{"events"} : std::vector<std::string>{});
    EXPECT_EQ(engine.State().HidError, 0);
  }
}

TEST_F(CommandTest, AMissingAnswerSilencesHoldAndRelease) {
  // The simulator answers nothing from the first write on, so hold's read fails and HidError
  // becomes 1.
  sim.silentFromWrite = 0;
  engine.SendHld();
  EXPECT_EQ(engine.State().HidError, 1);
  sim.Forget();
  engine.SendRls();
  engine.SendHld();
  // Once HidError is set, hold and release send nothing.
  EXPECT_TRUE(sim.writes.empty());
  engine.SendRst();  // reset and recall do not look at the mark
  engine.RecallPst(0, 0);
  EXPECT_EQ(sim.writes.size(), 2u);
}

TEST_F(CommandTest, NothingGoesOutWithoutANormalModeControllerOrDuringATransfer) {
  const std::function<void(TransferEngine&)> all = [](TransferEngine& e) {
    e.SendRst();
    e.SendHld();
    e.SendRls();
    e.RecallPst(1, 2);
  };
  engine.State().ConnectDevice = 1;
  all(engine);
  engine.State().ConnectDevice = 2;
  sim.Unplug();
  all(engine);
  // Replugging first leaves the busy dump scope as the only block on the next round.
  sim.Replug();
  {
    TransferBusy::Scope busy(BusyKind::Dump);
    all(engine);
  }
  ForceQuit = 1;
  all(engine);
  // ForceQuit is cleared here so later tests do not inherit it.
  ForceQuit = 0;
  EXPECT_TRUE(sim.writes.empty());
  EXPECT_EQ(engine.State().HidError, 0);
}

}  // namespace
}  // namespace kzp::test
