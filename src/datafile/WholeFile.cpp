#include "datafile/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace kzp {
namespace {

using OldFile = WholeFileResult::OldFile;

void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
  // A handler installed on purpose stays.
  if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
}

// Writes `size` bytes at `offset` through short writes and interruptions.
// Returns how many were written; when fewer, errno says why.
std::size_t WriteAt(int fd, const char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // no progress and no reason: never loop on it
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// Reads the file from its start to its end; false, with errno set, when it
// cannot be read whole.
bool ReadAll(int fd, std::size_t size, std::vector<char>& out) {
  try {
    out.resize(size);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return true;
}

// The file a link names, so that the link itself stays; the path as given
// where nothing is there yet.
std::string Resolved(const char* path) {
  char* real = ::realpath(path, nullptr);
  if (!real) return path;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

// Creates a file of a name no other file has, beside `target`.
int CreateBeside(const std::string& target, mode_t mode, std::string& name) {
  static unsigned made = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tick = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%x%x", static_cast<unsigned>(::getpid()) ^ tick, ++made);
    name = target + suffix;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes the kept bytes back over the first `overwritten` bytes and gives
// the file its old length again.
bool PutBack(int fd, const std::vector<char>& old, std::size_t overwritten) {
  const std::size_t n = std::min(overwritten, old.size());
  if (WriteAt(fd, old.data(), n, 0) != n) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (static_cast<std::size_t>(st.st_size) != old.size() && ::ftruncate(fd, static_cast<off_t>(old.size())) != 0)
    return false;
  return ::fsync(fd) == 0;
}

// The folder refused the temporary file (`refused`), so the file is written
// in place: never cut short first, its length set only once every new byte
// is written, and on any failure the bytes written over are put back from
// the copy taken before.
WholeFileResult RewriteInPlace(const std::string& target, const char* data, std::size_t size, int refused) {
  WholeFileResult result;
  result.old = OldFile::Unchanged;
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  struct stat st {};
  std::vector<char> old;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result.error = refused;
  } else if (!ReadAll(fd, static_cast<std::size_t>(st.st_size), old)) {
    result.error = errno;
  } else {
    std::size_t overwritten = WriteAt(fd, data, size, 0);
    if (overwritten != size) result.error = errno;
    if (result.error == 0 && size < old.size()) {
      if (::ftruncate(fd, static_cast<off_t>(size)) == 0)
        overwritten = old.size();
      else
        result.error = errno;
    }
    if (result.error == 0 && ::fsync(fd) != 0) result.error = errno;
    if (result.error != 0 && !PutBack(fd, old, overwritten)) result.old = OldFile::NotRestored;
  }
  // fsync has already reported whatever went wrong with the bytes written.
  ::close(fd);
  return result;
}

}  // namespace

WholeFileResult WriteWholeFile(const char* path, const void* bytes, std::size_t size) {
  IgnoreFileSizeSignal();
  const char* data = static_cast<const char*>(bytes);
  const std::string target = Resolved(path);
  WholeFileResult result;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) {
      result.error = EISDIR;
      return result;
    }
    result.old = OldFile::Unchanged;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      result.error = errno;
      return result;
    }
  }

  // Until it has the old file's permissions, nobody else may read it.
  std::string temp;
  const int fd = CreateBeside(target, exists ? 0600 : 0666, temp);
  if (fd < 0) {
    if (errno == EACCES && exists && S_ISREG(old.st_mode)) return RewriteInPlace(target, data, size, errno);
    result.error = errno;
    return result;
  }
  if (exists) ::fchmod(fd, old.st_mode & 07777);  // failing, it leaves the file private, not unsaved
  if (WriteAt(fd, data, size, 0) != size || ::fsync(fd) != 0) result.error = errno;
  ::close(fd);
  if (result.error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) result.error = errno;
  if (result.error != 0) ::unlink(temp.c_str());
  return result;
}

}  // namespace kzp
