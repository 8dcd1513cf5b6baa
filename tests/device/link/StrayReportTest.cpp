// Reports nobody asked for: whatever is queued before a request that expects
// an answer is dropped, so every answer belongs to its own request.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FirmwareFiles.h"
#include "LinkFixture.h"

namespace kzp::test {
namespace {

class StrayReportTest : public LinkTest {
 protected:
  TempFolder temp;
  // Reads a firmware file of `lines` lines with the controller in update mode.
  void AcceptFirmware(int lines) {
    sim.mode = sim::Mode::Update;
    Connect();
    host.firmwarePath = WriteTempFile("stray.qvf", FirmwareBytes(lines));
    engine.Btn_TransOpenF_Action();
    ASSERT_TRUE(engine.State().EnBtnUpdate);
    sim.Forget();
    host.log.clear();
  }
  // Write indexes before which the queue was drained.
  std::set<int> DrainedBefore() const {
    std::set<int> at;
    for (const sim::Read& r : sim.polls) {
      EXPECT_TRUE(r.NonBlocking);
      at.insert(r.AfterWrites);
    }
    return at;
  }
};

// Reset and recall expect no answer; every other report the link sends does.
bool ExpectsAnswer(const Report& r) {
  return !(r == Reset || r == MakeReport({0xF4, 0x09, 0x02, 0x77, 0x04, 0xF7}));
}

TEST_F(StrayReportTest, TheQueueIsDrainedBeforeEveryRequestThatExpectsAnAnswer) {
  struct Case {
    const char* name;
    std::function<void()> run;
    std::size_t writes;
  } cases[] = {
      {"poll", [this] { engine.Tmr_Connect_Action(); }, 1},
      {"LOAD", [this] { engine.Btn_TransLoad_Action(); }, 2916},
      {"DUMP of the global blocks",
       [this] {
         host.area = {5, -1, -1};
         engine.Btn_TransDump_Action();
       },
       3 + 14 + 27},
      {"hold, release, reset, recall",
       [this] {
         engine.SendHld();
         engine.SendRls();
         engine.SendRst();
         engine.RecallPst(1, 1);
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connect();
    c.run();
    ASSERT_EQ(sim.writes.size(), c.writes);
    const std::set<int> drained = DrainedBefore();
    for (std::size_t i = 0; i < sim.writes.size(); ++i)
      ASSERT_EQ(drained.count(static_cast<int>(i)) == 1, ExpectsAnswer(sim.writes[i])) << "report " << i;
  }
}

TEST_F(StrayReportTest, UpdateDrainsBeforeEveryLineAndEveryProgressReport) {
  AcceptFirmware(6);
  engine.Btn_TransUpdate_Action();
  ASSERT_EQ(sim.writes.size(), 6u + 5u);
  EXPECT_EQ(DrainedBefore().size(), sim.writes.size());
  EXPECT_EQ(host.status, "Firmware Update is complete.");
}

TEST_F(StrayReportTest, LoadWithAStrayAfterEveryHundredthAnswerGetsTheExactImage) {
  sim.FillPattern(23);
  Image = Filled(0xA5);
  Connect();
  sim.strayAfterEvery = 100;
  engine.Btn_TransLoad_Action();
  EXPECT_EQ(sim.strays, 29);
  EXPECT_EQ(sim.straysTaken, 0);
  EXPECT_TRUE(Image == sim.image);
  EXPECT_EQ(host.status, "Data Load is complete.");
  // The wire is that of a healthy load.
  EXPECT_EQ(sim.writes.size(), 2916u);
  EXPECT_EQ(sim.writes.back(), Release);
}

TEST_F(StrayReportTest, DumpWithStraysCompletesWithTheSameWire) {
  sim::SimController pattern;
  pattern.FillPattern(41);
  Image = pattern.image;
  Connect();
  sim.strayAfterEvery = 100;
  host.area = {0, -1, -1};
  engine.Btn_TransDump_Action();
  EXPECT_GT(sim.strays, 40);
  EXPECT_EQ(sim.straysTaken, 0);
  ASSERT_EQ(sim.writes.size(), 4808u);
  EXPECT_EQ(sim.writes.front(), Hold);
  EXPECT_EQ(sim.writes[sim.writes.size() - 2], Release);
  EXPECT_EQ(sim.writes.back(), Reset);
  for (int j = 0; j <= 8; ++j)
    for (int k = 0; k <= BlockTable[j].LastRecord; ++k)
      for (int h = 0; h < BlockTable[j].Halves; ++h)
        ASSERT_EQ(0, std::memcmp(HalfPtr(sim.image, j, k, h), HalfPtr(j, k, h), HalfSize));
  EXPECT_EQ(host.status, "Data Dump is complete.");
  EXPECT_EQ(host.Boxes(), (std::vector<std::string>{"confirm:Dump data to KZP-4.", "inform:Data Dump is complete."}));
}

TEST_F(StrayReportTest, UpdateWithStraysCompletes) {
  AcceptFirmware(300);
  sim.strayAfterEvery = 100;
  engine.Btn_TransUpdate_Action();
  EXPECT_EQ(sim.firmwareLines.size(), 300u);
  EXPECT_EQ(sim.progressReports.size(), 100u);
  EXPECT_EQ(sim.strays, 4);
  EXPECT_EQ(sim.straysTaken, 0);
  EXPECT_EQ(host.status, "Firmware Update is complete.");
}

TEST_F(StrayReportTest, APollTickIsNotFooledByAReportLeftInTheQueue) {
  struct Case {
    const char* name;
    sim::Mode mode;
    std::int64_t state;
  } cases[] = {{"normal mode", sim::Mode::Normal, 2}, {"update mode", sim::Mode::Update, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.mode = c.mode;
    sim.SendStray();
    sim.SendStray();
    engine.Tmr_Connect_Action();
    EXPECT_EQ(engine.State().ConnectDevice, c.state);
    EXPECT_EQ(sim.straysTaken, 0);
    // A stray after every answer: the next tick still gets its own answer.
    sim.strayAfterEvery = 1;
    engine.Tmr_Connect_Action();
    engine.Tmr_Connect_Action();
    EXPECT_EQ(engine.State().ConnectDevice, c.state);
    EXPECT_EQ(sim.straysTaken, 0);
    sim.strayAfterEvery = 0;
  }
}

TEST_F(StrayReportTest, HoldAndReleaseTakeNoStrayForTheirAnswer) {
  Connect();
  sim.silentFromWrite = 0;  // the controller is silent, but a stray is queued
  sim.SendStray();
  engine.SendHld();
  EXPECT_EQ(sim.straysTaken, 0);
  EXPECT_EQ(engine.State().HidError, 1);  // no answer of its own came
}

}  // namespace
}  // namespace kzp::test
