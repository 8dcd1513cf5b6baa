// One editor at a time on a controller. Answers carry no request number and
// hidraw gives every open handle a copy of every report, so two programs
// talking to one controller at once take each other's answers, and a request
// of one lands between the other's record command and its data. Every
// exchange therefore holds a BSD lock (flock) on the controller's own device
// node, as programs that share a serial port or a disk lock its node: every
// program that can talk to the controller can take it, whoever runs it; a
// user who cannot open the node can neither talk to the controller nor hold
// the lock; nothing is made anywhere; and the system lets go of the lock when
// the process ends, however it ends.
#pragma once

#include <string>

namespace kzp {

class DeviceLock {
 public:
  DeviceLock() = default;
  DeviceLock(DeviceLock&& other) noexcept;
  DeviceLock& operator=(DeviceLock&& other) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock();

  // Opens the node at `devicePath` (the path the HID layer enumerates) for
  // its lock, without taking it. Not Opened() when the node cannot be
  // opened: then the controller cannot be talked to either.
  static DeviceLock Open(const std::string& devicePath);

  bool Opened() const { return fd_ >= 0; }
  // Takes the lock if nobody holds it; it never waits. False while another
  // program holds it, or when the node is not open.
  bool Take();
  // This editor holds the controller.
  bool Held() const { return held_; }
  // Lets go of the lock and closes the node.
  void Close();

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace kzp
