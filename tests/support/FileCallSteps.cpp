// The wrappers behind FileCallSteps.h: each calls the real function after
// the step. The list of wrapped calls is in this folder's CMakeLists.txt.
#include "support/FileCallSteps.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>
#include <utility>

namespace kzp::test {
namespace {

FileCallSteps* active = nullptr;

}  // namespace

FileCallSteps::FileCallSteps(Before before)
    : before_(std::move(before)), previous_(active) {
  active = this;
}

FileCallSteps::~FileCallSteps() { active = previous_; }

void FileCallSteps::Refuse(int error) {
  if (active && active->inside_) active->refused_ = error;
}

int FileCallSteps::Step(const char* call, const char* name) {
  FileCallSteps* steps = active;
  if (!steps || steps->inside_) return 0;
  steps->inside_ = true;
  steps->refused_ = 0;
  steps->steps_.push_back(name ? std::string(call) + ' ' + name : std::string(call));
  if (steps->before_) steps->before_(steps->steps_.size() - 1, steps->steps_.back());
  steps->inside_ = false;
  return std::exchange(steps->refused_, 0);
}

}  // namespace kzp::test

namespace {

// The mode argument of an open call, there only when it creates a file.
mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// Whether an open call opens for writing: its step is named "open(w)".
bool Writing(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

// Runs the step of a wrapped call: false, with errno set, where the test
// refuses the call, which is then not made.
bool Proceed(const char* step, const char* name) {
  const int refused = kzp::test::FileCallSteps::Step(step, name);
  if (refused != 0) errno = refused;
  return refused == 0;
}

}  // namespace

// A call that is given a name: the step shows it.
#define KZP_WRAP_NAMED(ret, call, params, args, name) \
  extern "C" ret __real_##call params;                \
  extern "C" ret __wrap_##call params {               \
    if (!Proceed(#call, name)) return static_cast<ret>(-1); \
    return __real_##call args;                        \
  }
#define KZP_WRAP(ret, call, params, args) KZP_WRAP_NAMED(ret, call, params, args, nullptr)

// An open, with or without a folder: its step is "open", or "open(w)" when it
// opens for writing, with the name opened.
#define KZP_WRAP_OPEN(call, params, args)                                 \
  extern "C" int __real_##call params;                                    \
  extern "C" int __wrap_##call params {                                   \
    va_list more;                                                         \
    va_start(more, flags);                                                \
    const mode_t mode = ModeOf(flags, more);                              \
    va_end(more);                                                         \
    if (!Proceed(Writing(flags) ? #call "(w)" : #call, path)) return -1; \
    return __real_##call args;                                            \
  }
KZP_WRAP_OPEN(open, (const char* path, int flags, ...), (path, flags, mode))
KZP_WRAP_OPEN(open64, (const char* path, int flags, ...), (path, flags, mode))
KZP_WRAP_OPEN(openat, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))
KZP_WRAP_OPEN(openat64, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))

// What a fortified build calls for an open whose flags are not known when it
// is compiled: the step is named after the open it stands for.
#define KZP_WRAP_OPEN_2(call, as, params, args)                         \
  extern "C" int __real_##call params;                                  \
  extern "C" int __wrap_##call params {                                 \
    if (!Proceed(Writing(flags) ? #as "(w)" : #as, path)) return -1;   \
    return __real_##call args;                                          \
  }
KZP_WRAP_OPEN_2(__open_2, open, (const char* path, int flags), (path, flags))
KZP_WRAP_OPEN_2(__open64_2, open64, (const char* path, int flags), (path, flags))
KZP_WRAP_OPEN_2(__openat_2, openat, (int dir, const char* path, int flags), (dir, path, flags))
KZP_WRAP_OPEN_2(__openat64_2, openat64, (int dir, const char* path, int flags), (dir, path, flags))
KZP_WRAP_NAMED(int, stat, (const char* path, struct stat* st), (path, st), path)
KZP_WRAP_NAMED(int, stat64, (const char* path, struct stat64* st), (path, st), path)
KZP_WRAP_NAMED(int, lstat, (const char* path, struct stat* st), (path, st), path)
KZP_WRAP_NAMED(int, lstat64, (const char* path, struct stat64* st), (path, st), path)
KZP_WRAP(int, fstat, (int fd, struct stat* st), (fd, st))
KZP_WRAP(int, fstat64, (int fd, struct stat64* st), (fd, st))
KZP_WRAP_NAMED(int, fstatat, (int dir, const char* path, struct stat* st, int flags), (dir, path, st, flags), path)
KZP_WRAP_NAMED(int, fstatat64, (int dir, const char* path, struct stat64* st, int flags), (dir, path, st, flags),
               path)
KZP_WRAP_NAMED(int, access, (const char* path, int mode), (path, mode), path)
KZP_WRAP_NAMED(int, faccessat, (int dir, const char* path, int mode, int flags), (dir, path, mode, flags), path)
KZP_WRAP_NAMED(int, rename, (const char* from, const char* to), (from, to), to)
KZP_WRAP_NAMED(int, renameat, (int fromDir, const char* from, int toDir, const char* to), (fromDir, from, toDir, to),
               to)
KZP_WRAP_NAMED(int, renameat2, (int fromDir, const char* from, int toDir, const char* to, unsigned flags),
               (fromDir, from, toDir, to, flags), to)
KZP_WRAP_NAMED(int, unlink, (const char* path), (path), path)
KZP_WRAP_NAMED(int, unlinkat, (int dir, const char* path, int flags), (dir, path, flags), path)
KZP_WRAP_NAMED(ssize_t, readlink, (const char* path, char* buffer, size_t size), (path, buffer, size), path)
KZP_WRAP_NAMED(ssize_t, readlinkat, (int dir, const char* path, char* buffer, size_t size), (dir, path, buffer, size),
               path)
KZP_WRAP_NAMED(ssize_t, listxattr, (const char* path, char* list, size_t size), (path, list, size), path)
KZP_WRAP_NAMED(ssize_t, llistxattr, (const char* path, char* list, size_t size), (path, list, size), path)
KZP_WRAP(ssize_t, flistxattr, (int fd, char* list, size_t size), (fd, list, size))
KZP_WRAP_NAMED(ssize_t, getxattr, (const char* path, const char* key, void* value, size_t size),
               (path, key, value, size), path)
KZP_WRAP_NAMED(ssize_t, lgetxattr, (const char* path, const char* key, void* value, size_t size),
               (path, key, value, size), path)
KZP_WRAP(ssize_t, fgetxattr, (int fd, const char* key, void* value, size_t size), (fd, key, value, size))
KZP_WRAP(int, fsetxattr, (int fd, const char* key, const void* value, size_t size, int flags),
         (fd, key, value, size, flags))
KZP_WRAP(int, fremovexattr, (int fd, const char* key), (fd, key))
KZP_WRAP_NAMED(int, chown, (const char* path, uid_t uid, gid_t gid), (path, uid, gid), path)
KZP_WRAP_NAMED(int, lchown, (const char* path, uid_t uid, gid_t gid), (path, uid, gid), path)
KZP_WRAP(int, fchown, (int fd, uid_t uid, gid_t gid), (fd, uid, gid))
KZP_WRAP_NAMED(int, chmod, (const char* path, mode_t mode), (path, mode), path)
KZP_WRAP(int, fchmod, (int fd, mode_t mode), (fd, mode))
KZP_WRAP(ssize_t, pread, (int fd, void* buffer, size_t size, off_t at), (fd, buffer, size, at))
KZP_WRAP(ssize_t, pread64, (int fd, void* buffer, size_t size, off64_t at), (fd, buffer, size, at))
KZP_WRAP(ssize_t, pwrite, (int fd, const void* buffer, size_t size, off_t at), (fd, buffer, size, at))
KZP_WRAP(ssize_t, pwrite64, (int fd, const void* buffer, size_t size, off64_t at), (fd, buffer, size, at))
KZP_WRAP_NAMED(int, truncate, (const char* path, off_t size), (path, size), path)
KZP_WRAP(int, ftruncate, (int fd, off_t size), (fd, size))
KZP_WRAP(int, ftruncate64, (int fd, off64_t size), (fd, size))
KZP_WRAP(int, fsync, (int fd), (fd))
KZP_WRAP(int, syncfs, (int fd), (fd))
// The asks a save makes of the system about its own process: its
// capabilities, a pidfd of it, and a request on that pidfd.
KZP_WRAP(int, capget, (cap_user_header_t header, cap_user_data_t data), (header, data))
KZP_WRAP(int, pidfd_open, (pid_t pid, unsigned flags), (pid, flags))
// Every request the product makes takes one argument or none; the C library
// reads it as a pointer either way.
extern "C" int __real_ioctl(int fd, unsigned long request, ...);
extern "C" int __wrap_ioctl(int fd, unsigned long request, ...) {
  va_list more;
  va_start(more, request);
  void* argument = va_arg(more, void*);
  va_end(more);
  if (!Proceed("ioctl", nullptr)) return -1;
  return __real_ioctl(fd, request, argument);
}
