// A simulated controller installed as the HID port, a recording host and an
// engine over both; the shared tables and flags start clean for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "FirmwareFiles.h"
#include "device/link/Busy.h"
#include "device/link/TransferEngine.h"
#include "model/Module1.h"
#include "support/RecordingHost.h"
#include "support/Reports.h"
#include "support/SimController.h"

namespace kzp::test {

using sim::Report;

using sim::Hold;
using sim::MakeReport;
using sim::NextHalf;
using sim::ReadRecord;
using sim::Release;
using sim::Reset;
using sim::WholeLoad;
using sim::WriteRecord;

// An image whose every byte differs from the simulator's pattern.
inline MemoryImage Filled(std::uint8_t value) {
  MemoryImage m;
  std::memset(&m, value, sizeof m);
  return m;
}

class LinkTest : public ::testing::Test {
 protected:
  LinkTest() : port(sim), engine(host) {
    ForceQuit = 0;
    OutOfFw = 0;
    Image = MemoryImage{};
  }
  ~LinkTest() override {
    // Whatever path an operation took, it let go of the device and the guard.
    EXPECT_EQ(sim.OpenHandles(), 0);
    EXPECT_FALSE(TransferBusy::Active());
    ForceQuit = 0;
  }

  // One poll tick that finds the controller in its current mode; the
  // simulator and the host then forget it.
  void Connect() {
    engine.Tmr_Connect_Action();
    sim.Forget();
    host.log.clear();
  }
  // A controller in update mode and an accepted firmware file of `lines`
  // lines, so that UPDATE may start; the simulator and the host then forget
  // it. The file goes to the test's folder: the test keeps a TempFolder.
  void ReadyForUpdate(int lines) {
    sim.mode = sim::Mode::Update;
    Connect();
    host.firmwarePath = WriteTempFile("update.qvf", FirmwareBytes(lines));
    engine.Btn_TransOpenF_Action();
    ASSERT_TRUE(engine.State().EnBtnUpdate);
    sim.Forget();
    host.log.clear();
  }
  // The log lines from index `from` on.
  std::vector<std::string> LogFrom(std::size_t from) const {
    return {host.log.begin() + static_cast<std::ptrdiff_t>(from), host.log.end()};
  }
  // The reports written from index `from` on.
  std::vector<Report> WritesFrom(std::size_t from) const {
    return {sim.writes.begin() + static_cast<std::ptrdiff_t>(from), sim.writes.end()};
  }

  sim::SimController sim;
  sim::ScopedPort port;
  sim::RecordingHost host;
  TransferEngine engine;
};

}  // namespace kzp::test
