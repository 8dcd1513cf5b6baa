// A whole LOAD and a whole DUMP against a controller that answers at once,
// so that what is measured is the editor's own work per record half (goal:
// at most 50 us). The simulator keeps no log here; its remaining cost is
// shown apart by SimulatorAlone, so the editor's share is the difference.
#include <benchmark/benchmark.h>

#include <cstring>

#include "device/link/TransferEngine.h"
#include "device/link/TransferHost.h"
#include "model/Module1.h"
#include "support/SimController.h"

namespace {

using namespace kzp;

// A screen that shows nothing and answers every box with OK.
class QuietHost final : public TransferHost {
 public:
  DumpSelection area{0, -1, -1};
  void SetStatus(const std::string&) override {}
  void SetPercent(const std::string&) override {}
  void SetProgressMaximum(int) override {}
  void SetProgress(int) override {}
  void SetLamp(std::uint32_t) override {}
  void RunEventsOnce() override {}
  void WaitMs(int) override {}
  bool Confirm(const std::string&) override { return true; }
  void Warn(const std::string&) override {}
  void Inform(const std::string&) override {}
  std::optional<std::string> ChooseFirmwareFile() override { return std::nullopt; }
  void EnableGroups(bool) override {}
  void SetPollRunning(bool) override {}
  void ControlBtn() override {}
  DumpSelection DumpArea() override { return area; }
  void EnBtnRr(std::int64_t) override {}
  void DisplayLoad() override {}
};

void PerHalf(benchmark::State& state, int halves) {
  state.counters["per_half"] =
      benchmark::Counter(halves, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void WholeLoad(benchmark::State& state) {
  sim::SimController controller;
  controller.keepLog = false;
  controller.FillPattern(7);
  sim::ScopedPort port(controller);
  QuietHost host;
  TransferEngine engine(host);
  engine.State().ConnectDevice = 2;
  for (auto _ : state) {
    engine.Btn_TransLoad_Action();
    benchmark::DoNotOptimize(Image.DataSec[0]);
  }
  if (!(Image == controller.image)) state.SkipWithError("the load did not arrive whole");
  PerHalf(state, TotalHalves);
}
BENCHMARK(WholeLoad)->Unit(benchmark::kMillisecond);

void WholeDump(benchmark::State& state) {
  sim::SimController controller;
  controller.keepLog = false;
  sim::ScopedPort port(controller);
  QuietHost host;
  TransferEngine engine(host);
  engine.State().ConnectDevice = 2;
  std::memset(&Image, 0x3C, sizeof Image);
  for (auto _ : state) engine.Btn_TransDump_Action();
  if (controller.image.DataGlb[63] != 0x3C) state.SkipWithError("the dump did not arrive");
  PerHalf(state, TotalHalves - 1);  // block 9 is never sent
}
BENCHMARK(WholeDump)->Unit(benchmark::kMillisecond);

// The simulator answering the reports of a whole load, with no editor.
void SimulatorAlone(benchmark::State& state) {
  sim::SimController controller;
  controller.keepLog = false;
  std::unique_ptr<HidDevice> dev = controller.OpenPath(controller.path);
  std::uint8_t out[ReportSize] = {};
  std::uint8_t in[ReportSize];
  for (auto _ : state) {
    ForEachHalf([&](int j, int k, int h) {
      out[1] = 0xF2;
      if (h == 0) {
        const std::uint8_t cmd[] = {0xF2, 0x0C, static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(k / 256),
                                    static_cast<std::uint8_t>(k % 256), 0xF7};
        std::memcpy(out + 1, cmd, sizeof cmd);
      } else {
        const std::uint8_t cmd[] = {0xF2, 0x06, 0xF7, 0, 0, 0};
        std::memcpy(out + 1, cmd, sizeof cmd);
      }
      // The empty queue is polled before each request, as the editor does.
      benchmark::DoNotOptimize(dev->ReadTimeout(in, sizeof in, 0));
      dev->Write(out, sizeof out);
      benchmark::DoNotOptimize(dev->ReadTimeout(in, sizeof in, 100));
    });
  }
  PerHalf(state, TotalHalves);
}
BENCHMARK(SimulatorAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
