// Opening a file the user chose, when the open itself is interrupted or
// refused.
// The open below replaces the C library's; a fortified inline open would
// clash with it.
#undef _FORTIFY_SOURCE
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "io/RegularFile.h"

namespace {

// Opens of `failingPath` fail `failuresLeft` more times with `failure`, as
// an open on a slow file system does when a signal arrives (EINTR). Plain
// values: open may run before any constructor does.
const char* failingPath = nullptr;
int failuresLeft = 0;
int failure = 0;
int opensOfPath = 0;

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (failingPath != nullptr && std::strcmp(path, failingPath) == 0) {
    ++opensOfPath;
    if (failuresLeft > 0) {
      --failuresLeft;
      errno = failure;
      return -1;
    }
  }
  return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

namespace kzp {
namespace {

// An interrupted open is tried again; any other error refuses the file
// after one try.
TEST(RegularFileTest, InterruptedOpenIsTriedAgain) {
  const std::string path = ::testing::TempDir() + "kzp-regular-" + std::to_string(::getpid());
  std::ofstream(path, std::ios::binary) << "twelve bytes";
  struct Case {
    const char* name;
    int failure;
    int failures;
    bool opened;
    int opens;
  } cases[] = {
      {"interrupted once", EINTR, 1, true, 2},
      {"interrupted three times", EINTR, 3, true, 4},
      {"permission denied", EACCES, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    failingPath = path.c_str();
    failure = c.failure;
    failuresLeft = c.failures;
    opensOfPath = 0;
    const RegularFile file = OpenRegularFile(path.c_str());
    failingPath = nullptr;
    EXPECT_EQ(opensOfPath, c.opens);
    EXPECT_EQ(static_cast<bool>(file), c.opened) << file.error;
    if (file) {
      EXPECT_EQ(file.size, 12);
      ::close(file.fd);
    } else {
      EXPECT_EQ(file.error, std::strerror(c.failure));
      EXPECT_FALSE(file.missing);
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace kzp
