// A HidPort that reaches a controller served by a SimServer in another
// process, over the server's socket. Each port is one connection; the
// server tells its users apart by it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/link/HidPort.h"
#include "support/SimWire.h"

namespace kzp::sim {

class SimClientPort final : public HidPort {
 public:
  explicit SimClientPort(const std::string& socketPath);
  ~SimClientPort() override;
  SimClientPort(const SimClientPort&) = delete;
  SimClientPort& operator=(const SimClientPort&) = delete;

  bool Connected() const { return fd_ >= 0; }

  std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
  std::unique_ptr<HidDevice> OpenPath(const std::string& path) override;

  // One request and its reply; false when the server is gone.
  bool Call(const wire::Request& request, wire::Reply& reply);

 private:
  int fd_ = -1;
  std::mutex mutex_;
};

}  // namespace kzp::sim
