// A stand-in for libhidapi-hidraw, loaded into the real program with
// LD_PRELOAD: its hid_* functions reach the controller a SimServer serves at
// the socket the environment names, so that the program, as built, talks to
// the simulated controller. It offers the functions the program calls.
#include <hidapi.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "support/SimClientPort.h"
#include "support/SimWire.h"

// The handle hidapi hands out: it owns the device the port opened and keeps the blocking mode that
// hid_set_nonblocking set, which hid_read needs to choose its time-out.
struct hid_device_ {
  std::unique_ptr<kzp::HidDevice> dev;
  bool nonBlocking = false;
};

namespace {

// One connection per process, made at the first call.
kzp::sim::SimClientPort* Port() {
  // Made once, at the first call of any hid_* function, and kept for the life of the process;
  // without the socket variable in the environment there is no port at all.
  static kzp::sim::SimClientPort* port = [] {
    const char* socket = std::getenv(kzp::sim::wire::SocketVariable);
    return socket ? new kzp::sim::SimClientPort(socket) : nullptr;
  }();
  // A port that never connected, or whose server has gone, counts as none, so hid_init returns -1
  // and enumerate and open return null.
  return port && port->Connected() ? port : nullptr;
}

// The product strings are plain ASCII.
wchar_t* Widened(const std::string& text) {
  // calloc zero-fills, so the text always ends in a wide zero; each byte is widened through
  // unsigned char, so 0xE9 becomes 233 and not a negative value.
  auto* out = static_cast<wchar_t*>(std::calloc(text.size() + 1, sizeof(wchar_t)));
  for (std::size_t i = 0; out && i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}

}  // namespace

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void) { return Port() ? 0 : -1; }

int HID_API_EXPORT HID_API_CALL hid_exit(void) { return 0; }

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                   unsigned short product_id) {
  kzp::sim::SimClientPort* port = Port();
  if (!port) return nullptr;
  hid_device_info* head = nullptr;
  // tail points at the next-pointer still to fill, so entries are appended in the port's order
  // without walking the list; calloc leaves the last next null.
  hid_device_info** tail = &head;
  for (const kzp::HidDeviceInfo& d : port->Enumerate(vendor_id, product_id)) {
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    // When an allocation fails, the entries built so far are returned.
    if (!info) break;
    info->path = strdup(d.Path.c_str());
    info->vendor_id = d.VendorId;
    info->product_id = d.ProductId;
    // Serial and manufacturer are empty; only the product name is carried over from the port.
    info->serial_number = Widened("");
    info->manufacturer_string = Widened("");
    info->product_string = Widened(d.Product);
    info->bus_type = HID_API_BUS_USB;
    *tail = info;
    tail = &info->next;
  }
  return head;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs) {
  while (devs) {
    // next is read before the entry is freed.
    hid_device_info* next = devs->next;
    std::free(devs->path);
    std::free(devs->serial_number);
    std::free(devs->manufacturer_string);
    std::free(devs->product_string);
    std::free(devs);
    devs = next;
  }
}

hid_device* HID_API_EXPORT HID_API_CALL hid_open_path(const char* path) {
  kzp::sim::SimClientPort* port = Port();
  if (!port || !path) return nullptr;
  std::unique_ptr<kzp::HidDevice> dev = port->OpenPath(path);
  if (!dev) return nullptr;
  // hid_close deletes this; the unique_ptr then destroys the device.
  return new hid_device_{std::move(dev)};
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device* dev, int nonblock) {
  if (!dev) return -1;
  dev->nonBlocking = nonblock != 0;
  dev->dev->SetNonBlocking(dev->nonBlocking);
  return 0;
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length) {
  return dev ? dev->dev->Write(data, length) : -1;
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data, size_t length,
                                                 int milliseconds) {
  return dev ? dev->dev->ReadTimeout(data, length, milliseconds) : -1;
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length) {
  // Blocking mode waits without end (-1), non-blocking mode returns at once (0).
  return dev ? hid_read_timeout(dev, data, length, dev->nonBlocking ? 0 : -1) : -1;
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev) { delete dev; }

}  // extern "C"
