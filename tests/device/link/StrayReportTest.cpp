// Reports nobody asked for: whatever is queued before a request that expects
// an answer is dropped, so every answer belongs to its own request.
#include <functional>
#include <memory>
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
  ReadyForUpdate(6);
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
  ReadyForUpdate(300);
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
    // Two reports the controller sends unasked as the tick opens it.
    sim.Forget();
    sim.straysAtOpen = 2;
    engine.Tmr_Connect_Action();
    EXPECT_EQ(engine.State().ConnectDevice, c.state);
    EXPECT_EQ(sim.straysTaken, 0);
    EXPECT_EQ(sim.strays, 2);
    sim.straysAtOpen = 0;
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
  sim.straysAtOpen = 1;
  engine.SendHld();
  EXPECT_EQ(sim.strays, 1);
  EXPECT_EQ(sim.straysTaken, 0);
  EXPECT_EQ(engine.State().HidError, 1);  // no answer of its own came
}

// Each open handle has a queue of its own, as hidraw gives it: a report
// reaches every handle open when it arrives, and draining one handle leaves
// the other's copy in place.
TEST_F(StrayReportTest, EveryOpenHandleDrainsItsOwnCopy) {
  Connect();
  sim.FillPattern(7);
  Image = Filled(0xA5);
  // The poll's handle, still open while a LOAD opens its own.
  std::unique_ptr<HidDevice> poll = sim.OpenPath(sim.path);
  ASSERT_TRUE(poll);
  host.onEvents = [this](int n) {
    if (n == 0) sim.SendStray();
  };
  engine.Btn_TransLoad_Action();
  EXPECT_EQ(sim.strays, 1);
  EXPECT_EQ(sim.straysTaken, 0);  // the LOAD drained its copy
  EXPECT_TRUE(Image == sim.image);
  EXPECT_EQ(host.status, "Data Load is complete.");

  // The poll's handle got the hold's answer, then the stray, then answers up
  // to the 63 it holds; what came while it was full is lost to it alone.
  Report in{};
  std::vector<std::vector<std::uint8_t>> queued;
  while (poll->ReadTimeout(in.data(), in.size(), 0) > 0) queued.emplace_back(in.begin(), in.begin() + 4);
  ASSERT_EQ(queued.size(), 63u);
  EXPECT_EQ(queued[0], (std::vector<std::uint8_t>{0xF0, 0x06, 0xF7, 0x00}));
  EXPECT_EQ(queued[1], (std::vector<std::uint8_t>{0xF0, 0x55, 0x7E, 0xF7}));
  EXPECT_EQ(sim.dropped, 2916 + 1 - 63);
  poll.reset();

  // A handle opened now starts empty.
  std::unique_ptr<HidDevice> late = sim.OpenPath(sim.path);
  EXPECT_EQ(late->ReadTimeout(in.data(), in.size(), 0), 0);
}

}  // namespace
}  // namespace kzp::test
