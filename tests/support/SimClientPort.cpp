/*
 * Carries HidPort and HidDevice calls to a SimServer over one SOCK_SEQPACKET connection: each call
 * packs a wire::Request, sends it as one packet and waits for one Reply packet. OpenPath obtains a
 * server handle number, and each ClientDevice stamps that number on its requests, so several
 * devices share the port's socket while its mutex keeps their round trips from interleaving. Once
 * the server is gone, the port closes its socket and every later call fails without blocking.
 */
#include "support/SimClientPort.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kzp::sim {

namespace {

class ClientDevice final : public HidDevice {
 public:
  ClientDevice(SimClientPort& port, int handle) : port_(&port), handle_(handle) {}
  ~ClientDevice() override { Close(); }
  void SetNonBlocking(bool on) override {
    wire::Request q;
    q.op = wire::Op::SetNonBlocking;
    q.arg = on ? 1 : 0;
    Call(q);
  }
  int Write(const std::uint8_t* data, std::size_t length) override {
    wire::Request q;
    q.op = wire::Op::Write;
    // Data beyond wire::MaxData is cut off; the server's result is returned, not length.
    q.size = static_cast<std::uint32_t>(std::min(length, wire::MaxData));
    std::memcpy(q.data, data, q.size);
    return Call(q).result;
  }
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override {
    wire::Request q;
    q.op = wire::Op::Read;
    q.arg = timeoutMs;
    q.size = static_cast<std::uint32_t>(std::min(length, wire::MaxData));
    const wire::Reply& r = Call(q);
    // Copies no more than the caller's buffer holds, whatever the reply claims; a result of 0 or
    // -1 copies nothing.
    if (r.result > 0) std::memcpy(data, r.data, std::min<std::size_t>(static_cast<std::size_t>(r.result), length));
    return r.result;
  }
  void Close() override {
    // After the first Close, port_ is null, so the destructor and every later call send nothing.
    if (!port_) return;
    wire::Request q;
    q.op = wire::Op::Close;
    Call(q);
    port_ = nullptr;
  }

 private:
  const wire::Reply& Call(wire::Request& q) {
    // Preset to failure, so a device whose port is gone reads as -1 with no data.
    reply_.result = -1;
    reply_.size = 0;
    q.handle = handle_;
    if (port_) port_->Call(q, reply_);
    return reply_;
  }

  SimClientPort* port_;
  int handle_;
  wire::Reply reply_;
};

}  // namespace

SimClientPort::SimClientPort(const std::string& socketPath) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof addr.sun_path) return;
  // The size check above leaves room for the terminating zero copied here; a path that is too long
  // leaves the port unconnected.
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

SimClientPort::~SimClientPort() {
  if (fd_ >= 0) ::close(fd_);
}

bool SimClientPort::Call(const wire::Request& request, wire::Reply& reply) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (fd_ < 0) return false;
  ssize_t n;
  do {
    // Retried when a signal interrupts; MSG_NOSIGNAL makes a closed peer an error instead of
    // SIGPIPE.
    n = ::send(fd_, &request, wire::WireSize(request), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  do {
    n = ::recv(fd_, &reply, sizeof reply, 0);
  } while (n < 0 && errno == EINTR);
  // This includes 0 bytes from a peer that shut down.
  if (n < static_cast<ssize_t>(offsetof(wire::Reply, data))) {
    // The server went away: every later call fails at once.
    ::close(fd_);
    fd_ = -1;
    reply.result = -1;
    reply.size = 0;
    return false;
  }
  return true;
}

std::vector<HidDeviceInfo> SimClientPort::Enumerate(std::uint16_t vendorId, std::uint16_t productId) {
  std::vector<HidDeviceInfo> list;
  wire::Request q;
  q.op = wire::Op::Enumerate;
  // Vendor in the high 16 bits, product in the low: 0x1234 and 0x5678 pack as 0x12345678.
  q.arg = static_cast<std::int32_t>((static_cast<std::uint32_t>(vendorId) << 16) | productId);
  auto r = std::make_unique<wire::Reply>();
  if (!Call(q, *r) || r->result < 0) return list;
  const std::uint8_t* p = r->data;
  const std::uint8_t* end = r->data + std::min<std::size_t>(r->size, wire::MaxData);
  auto text = [&](std::string& out) {
    const std::uint8_t* z = std::find(p, end, std::uint8_t{0});
    if (z == end) return false;
    out.assign(p, z);
    p = z + 1;
    return true;
  };
  // Each entry is two big-endian 16-bit ids, then the product name and the path, each ending in a
  // zero byte; a truncated entry ends the list, and the entries before it are kept.
  while (end - p >= 4) {
    HidDeviceInfo d;
    d.VendorId = static_cast<std::uint16_t>(p[0] << 8 | p[1]);
    d.ProductId = static_cast<std::uint16_t>(p[2] << 8 | p[3]);
    p += 4;
    if (!text(d.Product) || !text(d.Path)) break;
    list.push_back(std::move(d));
  }
  return list;
}

std::unique_ptr<HidDevice> SimClientPort::OpenPath(const std::string& path) {
  wire::Request q;
  q.op = wire::Op::Open;
  q.size = static_cast<std::uint32_t>(std::min(path.size(), wire::MaxData));
  std::memcpy(q.data, path.data(), q.size);
  auto r = std::make_unique<wire::Reply>();
  if (!Call(q, *r) || r->result < 0) return nullptr;
  // The server's non-negative result is the handle; the device keeps a pointer to this port, so
  // the port has to outlive it.
  return std::make_unique<ClientDevice>(*this, r->result);
}

}  // namespace kzp::sim
