// The few HID operations the link needs. Production goes to hidapi; tests
// install a simulated controller through SetHidPort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kzp {

inline constexpr std::uint16_t KzpVendorId = 0x04D8;
inline constexpr std::uint16_t KzpProductId = 0xF234;
inline constexpr std::size_t ReportSize = 65;  // report id 0, then 64 payload bytes

struct HidDeviceInfo {
  std::uint16_t VendorId = 0;
  std::uint16_t ProductId = 0;
  std::string Product;  // UTF-8
  std::string Path;     // what OpenPath takes to open this very device
};

// An open device. Destroying it closes it, so a handle never outlives the
// operation that owns it, whatever path that operation leaves by.
class HidDevice {
 public:
  virtual ~HidDevice() = default;
  virtual void SetNonBlocking(bool on) = 0;
  // Writes one output report (byte 0 the report id). Returns the byte count
  // written, or -1 when the write failed.
  virtual int Write(const std::uint8_t* data, std::size_t length) = 0;
  // Reads one input report of at most `length` bytes within `timeoutMs`.
  // Returns the byte count (0 when nothing came), or -1 on an error.
  virtual int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) = 0;
  virtual void Close() = 0;
};

class HidPort {
 public:
  virtual ~HidPort() = default;
  virtual std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
  // The device an enumeration listed under `path`, or nullptr. Another
  // device with the same ids may come first, so nothing opens by ids alone.
  virtual std::unique_ptr<HidDevice> OpenPath(const std::string& path) = 0;
};

// The port every link operation uses. Defaults to the hidapi port.
HidPort& ActiveHidPort();
// Replaces the port (tests); nullptr restores the hidapi port. The caller
// keeps ownership and must keep the port alive while it is installed.
void SetHidPort(HidPort* port);

// The hidapi port itself.
HidPort& HidApiPort();

}  // namespace kzp
