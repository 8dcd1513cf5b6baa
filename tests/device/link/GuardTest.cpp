// One long command at a time: a press while LOAD, DUMP, UPDATE, firmware
// OPEN or a data-file command runs does nothing at all.
#include <functional>
#include <string>
#include <vector>

#include "FirmwareFiles.h"
#include "LinkFixture.h"

namespace kzp::test {
namespace {

// One command under test: a name for the trace and a pointer to the engine member that runs it.
struct Press {
  const char* name;
  void (TransferEngine::*action)();
};
// Every nested check presses all four of these in turn.
const Press presses[] = {
    {"LOAD", &TransferEngine::Btn_TransLoad_Action},
    {"DUMP", &TransferEngine::Btn_TransDump_Action},
    {"UPDATE", &TransferEngine::Btn_TransUpdate_Action},
    {"firmware OPEN", &TransferEngine::Btn_TransOpenF_Action},
};

// The constructor writes guard.qvf so that firmware OPEN always has a file to choose.
class GuardTest : public LinkTest {
 protected:
  TempFolder temp;
  GuardTest() {
    host.area = {0, -1, -1};
    host.firmwarePath = WriteTempFile("guard.qvf", FirmwareBytes(20));
  }
  // Counts how many times the nested presses ran, and must end at exactly 1.
  int nested = 0;
};

TEST_F(GuardTest, NoCommandStartsInsideAnother) {
  enum Where { Wait, Box, Events };
  for (const Press& outer : presses) {
    for (Where where : {Wait, Box, Events}) {
      if (outer.action == &TransferEngine::Btn_TransOpenF_Action && where == Events) continue;
      SCOPED_TRACE(std::string(outer.name) + " at " + (where == Wait ? "wait" : where == Box ? "box" : "events"));
      // Each round gets a fresh simulator installed as the port, and the nested presses are
      // counted against it.
      sim::SimController dev;
      dev.FillPattern(1);
      sim::ScopedPort p(dev);
      // UPDATE and firmware OPEN need update mode and a lit OPEN button. UPDATE also needs an
      // accepted file, read with every hook cleared so that read runs undisturbed.
      if (outer.action == &TransferEngine::Btn_TransUpdate_Action ||
          outer.action == &TransferEngine::Btn_TransOpenF_Action) {
        dev.mode = sim::Mode::Update;
        engine.State().EnBtnOpenF = true;
        engine.State().ConnectDevice = 1;
        host.onWait = nullptr;
        host.onBox = nullptr;
        host.onEvents = nullptr;
        if (outer.action == &TransferEngine::Btn_TransUpdate_Action) {
          engine.Btn_TransOpenF_Action();
          ASSERT_TRUE(engine.State().EnBtnUpdate);
        }
      } else {
        engine.State().ConnectDevice = 2;
      }
      host.log.clear();
      nested = 0;
      // The nested presses go to the simulator in use.
      auto inside = [this, &dev] {
        const std::size_t logged = host.log.size();
        const int written = dev.WriteCount();
        const int opened = dev.opens;
        for (const Press& q : presses) (engine.*q.action)();
        engine.Tmr_Connect_Action();
        EXPECT_EQ(host.log.size(), logged);
        EXPECT_EQ(dev.WriteCount(), written);
        EXPECT_EQ(dev.opens, opened);
        ++nested;
      };
      // The nested == 0 test lets only the first call of the chosen hook run the nested presses.
      // Later calls, including any made from inside them, pass through.
      host.onWait = [&](int) {
        if (where == Wait && nested == 0) inside();
      };
      host.onBox = [&] {
        if (where == Box && nested == 0) inside();
      };
      host.onEvents = [&](int) {
        if (where == Events && nested == 0) inside();
      };
      (engine.*outer.action)();
      // The hook fired once, the guard was let go, and the outer command still reached its closing
      // poll.
      EXPECT_EQ(nested, 1);
      EXPECT_FALSE(TransferBusy::Active());
      host.onWait = nullptr;
      host.onBox = nullptr;
      host.onEvents = nullptr;
      // And the command itself ran to its ordinary end.
      EXPECT_EQ(host.log.back(), "poll:1");
      EXPECT_EQ(dev.OpenHandles(), 0);
    }
  }
}

// With a data-file command holding the guard, all four link commands log nothing, write nothing,
// and leave the holder's kind in place.
TEST_F(GuardTest, ADataFileCommandHoldsTheLinkCommandsOff) {
  Connect();
  TransferBusy::Scope dataFile(BusyKind::DataFile);
  ASSERT_TRUE(dataFile.Acquired());
  for (const Press& p : presses) (engine.*p.action)();
  EXPECT_TRUE(host.log.empty());
  EXPECT_TRUE(sim.writes.empty());
  EXPECT_EQ(TransferBusy::Kind(), BusyKind::DataFile);
}

// A second scope taken while one is held does not acquire it and does not change Kind. A data-file
// holder counts as Active but not LinkActive, and a None scope never acquires.
TEST(TransferBusyTest, OnlyOneHolderAtATime) {
  EXPECT_FALSE(TransferBusy::Active());
  {
    TransferBusy::Scope load(BusyKind::Load);
    EXPECT_TRUE(load.Acquired());
    EXPECT_TRUE(TransferBusy::LinkActive());
    TransferBusy::Scope file(BusyKind::DataFile);
    EXPECT_FALSE(file.Acquired());
    EXPECT_EQ(TransferBusy::Kind(), BusyKind::Load);
  }
  EXPECT_FALSE(TransferBusy::Active());
  {
    TransferBusy::Scope file(BusyKind::DataFile);
    EXPECT_TRUE(file.Acquired());
    EXPECT_TRUE(TransferBusy::Active());
    EXPECT_FALSE(TransferBusy::LinkActive());
  }
  TransferBusy::Scope none(BusyKind::None);
  EXPECT_FALSE(none.Acquired());
  EXPECT_FALSE(TransferBusy::Active());
}

}  // namespace
}  // namespace kzp::test
