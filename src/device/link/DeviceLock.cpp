#include "device/link/DeviceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace kzp {

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

std::string LockFolder() { return Folder().empty() ? std::string(SystemLockFolder) : Folder(); }

// A folder entry can hold at most 255 bytes; a longer path is named by a hash.
constexpr std::size_t LongestEscapedPath = 200;

// The path as a folder entry: letters, digits, '.', '_' and '-' as they are,
// every other byte as %XX, so that two paths never share a name.
std::string Escaped(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
        c == '-') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  if (out.size() <= LongestEscapedPath) return out;
  std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
  for (unsigned char c : path) h = (h ^ c) * 0x100000001b3ULL;
  char hashed[24];
  std::snprintf(hashed, sizeof hashed, "%016llx", static_cast<unsigned long long>(h));
  return hashed;
}

void SayUnavailableOnce(const std::string& file, int error) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr,
               "kzp4-editor: cannot lock the controller (%s: %s); another editor could talk to it at the same "
               "time\n",
               file.c_str(), std::strerror(error));
}

// Opens the lock file, making it where it is missing. Only reading is asked
// for: a lock needs no more, and a file another user made is readable by all.
// An existing file is never opened with O_CREAT, which the system refuses for
// another user's file in a shared sticky folder. A link or anything but a
// regular file is not followed or used (a FIFO would block the open).
int OpenLockFile(const std::string& file) {
  constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(file.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(file.c_str(), flags | O_CREAT | O_EXCL, 0644);
      if (fd < 0 && errno == EEXIST) continue;  // made by another editor meanwhile
      // Readable by every user whatever this one's umask.
      if (fd >= 0) ::fchmod(fd, 0644);
    }
    if (fd < 0) return -1;
    struct stat st {};
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (error != 0) {
      ::close(fd);
      errno = error;
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void SetDeviceLockFolder(std::string folder) { Folder() = std::move(folder); }

std::string DeviceLockFile(const std::string& devicePath) {
  return LockFolder() + "/kzp4-editor-" + Escaped(devicePath) + ".lock";
}

DeviceLock DeviceLock::Try(const std::string& devicePath) {
  DeviceLock lock;
  const std::string file = DeviceLockFile(devicePath);
  const int fd = OpenLockFile(file);
  if (fd < 0) {
    SayUnavailableOnce(file, errno);
    return lock;
  }
  int taken;
  do {
    taken = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  if (taken == 0) {
    lock.fd_ = fd;
    lock.state_ = State::Held;
    return lock;
  }
  const int error = errno;
  ::close(fd);
  if (error == EWOULDBLOCK) {
    lock.state_ = State::Busy;
  } else {
    SayUnavailableOnce(file, error);
  }
  return lock;
}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::Unavailable)) {}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::Unavailable);
  }
  return *this;
}

DeviceLock::~DeviceLock() { Release(); }

// Closing the only descriptor of the open file lets go of its lock.
void DeviceLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace kzp
