// Opening a file the user chose, for reading, without ever blocking. A FIFO
// waits at open (and at every read) for a writer that may never come, and a
// device may never end; only a regular file has a length a check can trust.
// Plain POSIX, no Qt: the data-file OPEN and the firmware reader share it,
// and the firmware reader builds without Qt.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace kzp {

inline constexpr const char* NotRegularFileText = "Not a regular file";

struct RegularFile {
  int fd = -1;             // open for reading in blocking mode; -1 when refused
  std::int64_t size = 0;   // the length when it was opened
  std::string error;       // why it was refused
  bool missing = false;    // refused because nothing is there

  explicit operator bool() const { return fd >= 0; }
};

// Refuses anything but a regular file before a byte is read. The type is
// looked at before opening, so that opening has no side effect on a device,
// and again on the opened descriptor, in case the name was swapped between.
inline RegularFile OpenRegularFile(const char* path) {
  RegularFile f;
  struct stat st {};
  if (::stat(path, &st) != 0) {
    f.missing = errno == ENOENT || errno == ENOTDIR;
    f.error = std::strerror(errno);
    return f;
  }
  if (!S_ISREG(st.st_mode)) {
    f.error = NotRegularFileText;
    return f;
  }
  // A signal that lands while a slow file system opens the file is no reason
  // to refuse it.
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    f.missing = errno == ENOENT;
    f.error = std::strerror(errno);
    return f;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    f.error = NotRegularFileText;
    ::close(fd);
    return f;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  f.fd = fd;
  f.size = static_cast<std::int64_t>(st.st_size);
  return f;
}

}  // namespace kzp
