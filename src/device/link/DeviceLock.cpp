#include "device/link/DeviceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kzp {

DeviceLock DeviceLock::Open(const std::string& devicePath) {
  DeviceLock lock;
  // Reading is all a lock needs. Non-blocking, so that whatever the path
  // names the open never waits; never the program's controlling terminal;
  // not handed to programs this one starts, which would keep the lock.
  int fd;
  do {
    fd = ::open(devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  lock.fd_ = fd;
  return lock;
}

bool DeviceLock::Take() {
  if (fd_ < 0) return false;
  if (held_) return true;
  int taken;
  do {
    taken = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  held_ = taken == 0;
  return held_;
}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), held_(std::exchange(other.held_, false)) {}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

DeviceLock::~DeviceLock() { Close(); }

// Closing the only descriptor of the open file lets go of its lock.
void DeviceLock::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_ = false;
}

}  // namespace kzp
