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
#include "support/SimController.h"

namespace kzp::test {

using sim::Report;

inline Report MakeReport(std::initializer_list<std::uint8_t> payload) {
  Report r{};
  std::size_t i = 1;
  for (std::uint8_t b : payload) r[i++] = b;
  return r;
}

inline Report MakeReport(const std::uint8_t* payload, std::size_t size) {
  Report r{};
  for (std::size_t i = 0; i < size; ++i) r[i + 1] = payload[i];
  return r;
}

// The payload of the read command for half 0 of (block, record).
inline Report ReadRecord(int block, int record) {
  return MakeReport({0xF2, 0x0C, static_cast<std::uint8_t>(block), static_cast<std::uint8_t>(record / 256),
                     static_cast<std::uint8_t>(record % 256), 0xF7});
}
inline Report WriteRecord(int block, int record) {
  return MakeReport({0xF3, 0x0C, static_cast<std::uint8_t>(block), static_cast<std::uint8_t>(record / 256),
                     static_cast<std::uint8_t>(record % 256), 0xF7});
}
inline const Report Hold = MakeReport({0xF1, 0x0A, 0xF7});
inline const Report Release = MakeReport({0xF1, 0x0B, 0xF7});
inline const Report Reset = MakeReport({0xF1, 0x7F, 0xF7});
inline const Report NextHalf = MakeReport({0xF2, 0x06, 0xF7});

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
