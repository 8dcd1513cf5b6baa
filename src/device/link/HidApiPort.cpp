// hidapi behind the HidPort interface.
#include <hidapi.h>

#include <cwchar>

#include "device/link/HidPort.h"

namespace kzp {

namespace {

// Encodes each wchar_t as one code point in UTF-8 of one to four bytes; for example 0xE9 becomes
// 0xC3 0xA9 (0xC0|3, then 0x80|0x29). A null string gives an empty one.
std::string ToUtf8(const wchar_t* text) {
  std::string out;
  if (!text) return out;
  for (; *text; ++text) {
    auto c = static_cast<std::uint32_t>(*text);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

class ApiDevice final : public HidDevice {
 public:
  explicit ApiDevice(hid_device* dev) : dev_(dev) {}
  ~ApiDevice() override { Close(); }
  void SetNonBlocking(bool on) override {
    if (dev_) hid_set_nonblocking(dev_, on ? 1 : 0);
  }
  int Write(const std::uint8_t* data, std::size_t length) override {
    return dev_ ? hid_write(dev_, data, length) : -1;
  }
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override {
    return dev_ ? hid_read_timeout(dev_, data, length, timeoutMs) : -1;
  }
  // Nulling the handle lets the destructor follow an explicit Close without closing twice, and
  // makes Write and ReadTimeout return -1 afterwards.
  void Close() override {
    if (dev_) hid_close(dev_);
    dev_ = nullptr;
  }

 private:
  hid_device* dev_;
};

class ApiPort final : public HidPort {
 public:
  // hid_init runs once per port; if it fails, Enumerate returns nothing and OpenPath returns null.
  ApiPort() { ok_ = hid_init() == 0; }
  std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override {
    std::vector<HidDeviceInfo> list;
    if (!ok_) return list;
    hid_device_info* head = hid_enumerate(vendorId, productId);
    // Each entry is copied before the list is freed below; a null path becomes empty, which
    // OpenPath refuses.
    for (hid_device_info* d = head; d; d = d->next)
      list.push_back({d->vendor_id, d->product_id, ToUtf8(d->product_string), d->path ? d->path : ""});
    hid_free_enumeration(head);
    return list;
  }
  std::unique_ptr<HidDevice> OpenPath(const std::string& path) override {
    if (!ok_ || path.empty()) return nullptr;
    hid_device* dev = hid_open_path(path.c_str());
    if (!dev) return nullptr;
    return std::make_unique<ApiDevice>(dev);
  }

 private:
  bool ok_ = false;
};

}  // namespace

HidPort& HidApiPort() {
  // Built on first use, so only one ApiPort exists and hid_init runs once.
  static ApiPort port;
  return port;
}

}  // namespace kzp
