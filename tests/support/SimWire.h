// The messages between a served simulated controller and the programs that
// use it: one request and one reply per datagram of a SOCK_SEQPACKET socket,
// so that a message always arrives whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kzp::sim::wire {

// The environment variable that names the server's socket for the hidapi
// stand-in.
inline constexpr const char* SocketVariable = "KZP_SIM_SOCKET";

enum class Op : std::int32_t { Enumerate = 1, Open, SetNonBlocking, Write, Read, Close };

inline constexpr std::size_t MaxData = 4096;

struct Request {
  Op op = Op::Enumerate;
  std::int32_t handle = -1;
  std::int32_t arg = 0;  // ids for Enumerate (vendor << 16 | product), the flag, the read's time-out
  std::uint32_t size = 0;
  std::uint8_t data[MaxData] = {};
};

struct Reply {
  std::int32_t result = -1;  // byte count, handle, or -1
  std::uint32_t size = 0;
  std::uint8_t data[MaxData] = {};
};

// The part of a message that goes over the socket.
template <class Message>
std::size_t WireSize(const Message& m) {
  return offsetof(Message, data) + (m.size < MaxData ? m.size : MaxData);
}

// An enumeration goes as a list of entries: vendor and product id (two bytes
// each, high byte first), then the product string and the path, each ended
// by a zero byte.

}  // namespace kzp::sim::wire
