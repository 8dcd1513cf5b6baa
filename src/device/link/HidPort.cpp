#include "device/link/HidPort.h"

#include <chrono>

namespace kzp {

namespace {
HidPort* installed = nullptr;
}

std::int64_t HidPort::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

HidPort& ActiveHidPort() { return installed ? *installed : HidApiPort(); }

void SetHidPort(HidPort* port) { installed = port; }

}  // namespace kzp
