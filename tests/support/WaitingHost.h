// A recording host whose waits take real time, as the page's do: a transfer
// that finds the controller held by another editor gives it the whole grace
// period before it says the controller is in use.
#pragma once

#include <chrono>
#include <thread>

#include "support/RecordingHost.h"

namespace kzp::sim {

class WaitingHost final : public RecordingHost {
 public:
  void WaitMs(int ms) override {
    RecordingHost::WaitMs(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

}  // namespace kzp::sim
