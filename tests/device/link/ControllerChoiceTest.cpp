// Another device with the controller's ids: the poll and every transfer talk
// to the one whose product string is "KZP-4 Controller", wherever it is
// listed, and never to the other.
#include <functional>
#include <string>
#include <vector>

#include "FirmwareFiles.h"
#include "LinkFixture.h"

namespace kzp::test {
namespace {

// Each test leaves another device beside the controller and checks that none of the engine's
// traffic ever reaches it.
class ControllerChoiceTest : public LinkTest {
 protected:
  TempFolder temp;
  // Accepts a 20-byte firmware file through the open button; UPDATE is pressed only once the
  // update button is enabled.
  void AcceptFirmware() {
    host.firmwarePath = WriteTempFile("choice.qvf", FirmwareBytes(20));
    engine.Btn_TransOpenF_Action();
    ASSERT_TRUE(engine.State().EnBtnUpdate);
  }
};

TEST_F(ControllerChoiceTest, EveryOperationReachesTheControllerAndNotTheOtherDevice) {
  struct Case {
    const char* name;
    sim::Mode mode;
    std::function<void()> run;
    std::string status;  // shown at the end
  } cases[] = {
      {"poll", sim::Mode::Normal, [this] { engine.Tmr_Connect_Action(); },
       "Connected   SN:A120345  FW: 3.01"},
      {"LOAD", sim::Mode::Normal, [this] { engine.Btn_TransLoad_Action(); },
       "Data Load is complete."},
      {"DUMP", sim::Mode::Normal,
       [this] {
         host.area = {4, -1, -1};
         engine.Btn_TransDump_Action();
       },
       "Data Dump is complete."},
      {"UPDATE", sim::Mode::Update,
       [this] {
         AcceptFirmware();
         engine.Btn_TransUpdate_Action();
       },
       "Firmware Update is complete."},
  };
  // Each case runs with the other devices listed both before and after the controller, so picking
  // by list position would fail one of the passes.
  for (bool otherFirst : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (otherFirst ? ", other device listed first" : ", listed last"));
      sim::SimController dev;
      dev.FillPattern(11);
      dev.mode = c.mode;
      dev.others = {{"KZP-4 Expander", otherFirst}, {"", otherFirst}};
      sim::ScopedPort p(dev);
      // The poll must find the controller first: 2 in normal mode, 1 in update mode.
      engine.State().ConnectDeviceOld = 3;
      engine.Tmr_Connect_Action();
      ASSERT_EQ(engine.State().ConnectDevice, c.mode == sim::Mode::Normal ? 2 : 1);
      // Clears what the poll sent, so the checks below count only the case's own operation.
      dev.Forget();
      c.run();
      EXPECT_EQ(host.status, c.status);
      EXPECT_FALSE(dev.writes.empty());
      // The other devices were never opened or written, and the controller's handle was closed
      // again.
      EXPECT_EQ(dev.otherOpens, 0);
      EXPECT_EQ(dev.otherWrites, 0);
      EXPECT_EQ(dev.OpenHandles(), 0);
    }
  }
}

TEST_F(ControllerChoiceTest, ControlCommandsGoToTheController) {
  sim.others = {{"KZP-4 Expander", true}};
  Connect();
  engine.SendHld();
  engine.SendRls();
  engine.SendRst();
  engine.RecallPst(0, 0);
  // One report per command, each answered, since HidError stays 0.
  EXPECT_EQ(sim.writes.size(), 4u);
  EXPECT_EQ(engine.State().HidError, 0);
  EXPECT_EQ(sim.otherWrites, 0);
  EXPECT_EQ(sim.otherOpens, 0);
}

TEST_F(ControllerChoiceTest, OnlyOtherDevicesMeansNoController) {
  sim.Unplug();
  sim.others = {{"KZP-4 Expander", true}};
  engine.State().ConnectDeviceOld = 2;
  engine.Tmr_Connect_Action();
  EXPECT_EQ(engine.State().ConnectDevice, 0);
  EXPECT_EQ(host.status, "Not Connected");
  EXPECT_EQ(sim.otherOpens, 0);
  // A transfer pressed now finds nothing to open either.
  engine.State().ConnectDevice = 2;
  host.log.clear();
  engine.Btn_TransLoad_Action();
  // Only the settle wait between the poll being stopped and restarted: no confirmation box and
  // nothing sent.
  EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "wait:300", "poll:1"}));
  EXPECT_EQ(sim.otherOpens, 0);
}

}  // namespace
}  // namespace kzp::test
