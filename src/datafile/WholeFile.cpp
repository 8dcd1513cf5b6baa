#include "datafile/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "datafile/FolderSync.h"

namespace kzp {

void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

using OldFile = WholeFileResult::OldFile;

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// Why a save stops when its name comes to hold another file than the one
// it judged there: saving again judges anew.
constexpr int kNameChanged = EAGAIN;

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

// A descriptor, closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  void Close() {
    if (fd_ < 0) return;
    const int saved = errno;  // a reason already found stays the reason
    ::close(fd_);
    errno = saved;
  }
  int fd_ = -1;
};

// The folder part of a path with its slash; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the system would let the saver follow a link of that owner in that
// folder. In a folder anyone may write to but only owners may delete from
// (a shared temporary folder), only the saver's own links and the folder
// owner's are followed: anyone else could plant one there that makes this
// save create or overwrite a file of their choosing. Applied whatever the
// system's own setting for the rule, so that no save depends on it.
bool MayFollow(const struct stat& folder, const struct stat& link) {
  constexpr mode_t shared = S_ISVTX | S_IWOTH;
  return (folder.st_mode & shared) != shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The chain of links a save follows: its next name, read from `base` (none:
// the working folder), and how many links it has followed so far.
struct Chain {
  Fd base;
  std::string name;
  int followed = 0;
};

// Where the chain ends. The folder that holds the last name and the file
// that stood there when it was judged stay open, so that every later step
// is about that folder and that file: another user who may write in the
// folder can change what the name means at any moment.
struct Target {
  Fd dir;  // O_PATH
  std::string leaf;
  Fd file;  // O_PATH, never a link; none when nothing was there
  struct stat old {};

  bool Exists() const { return static_cast<bool>(file); }
};

// Follows the chain to its last name. Each link is judged (MayFollow) from
// the folder that really holds it and read through the descriptor it was
// judged by; a relative link is read from that same folder. False, with
// errno set, for a loop or a chain longer than the kernel follows (ELOOP), a
// link the system would not follow (EACCES), a folder that cannot be
// reached and a link that cannot be read.
bool Resolve(Chain& chain, Target& target) {
  for (;;) {
    const std::string folder = FolderOf(chain.name);
    Fd dir(::openat(chain.base ? chain.base.get() : AT_FDCWD, folder.empty() ? "." : folder.c_str(),
                    O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return false;
    std::string leaf = chain.name.substr(folder.size());
    if (leaf.empty()) {
      errno = chain.name.empty() ? ENOENT : EISDIR;
      return false;
    }
    Fd file(::openat(dir.get(), leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!file && errno != ENOENT) return false;
    if (file && ::fstat(file.get(), &st) != 0) return false;
    if (!file || !S_ISLNK(st.st_mode)) {
      target.dir = std::move(dir);
      target.leaf = std::move(leaf);
      target.file = std::move(file);
      target.old = st;
      return true;
    }
    struct stat holder {};
    if (chain.followed == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    if (::fstat(dir.get(), &holder) != 0) return false;
    if (!MayFollow(holder, st)) {
      errno = EACCES;
      return false;
    }
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(file.get(), "", buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0 || n == static_cast<ssize_t>(sizeof buffer)) {
      errno = n == 0 ? ENOENT : ENAMETOOLONG;
      return false;
    }
    ++chain.followed;
    chain.name.assign(buffer, static_cast<std::size_t>(n));
    chain.base = std::move(dir);
  }
}

// What stands at the target's name now, beside what was judged there.
enum class AtName { Judged, Link, Other, Unknown };

AtName Now(const Target& t) {
  struct stat st {};
  if (::fstatat(t.dir.get(), t.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno != ENOENT ? AtName::Unknown : t.Exists() ? AtName::Other : AtName::Judged;
  if (S_ISLNK(st.st_mode)) return AtName::Link;
  return t.Exists() && SameFile(st, t.old) ? AtName::Judged : AtName::Other;
}

// Creates a hidden file of a short name no other file has in the folder
// `dir`, whatever the length of the target's name: a save cut short leaves
// nothing a plain listing shows.
int CreateHidden(int dir, mode_t mode, std::string& name) {
  static unsigned made = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tick = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, ".kzp4-save-%08x",
                  (static_cast<unsigned>(::getpid()) * 2654435761u) ^ tick ^ (++made * 0x9e3779b9u));
    name = leaf;
    const int fd = ::openat(dir, leaf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Calls `read(buffer, size)`, a getxattr or listxattr call, with a buffer
// that fits what it returns. False, with errno set, when it fails.
template <class Read>
bool ReadAttribute(Read read, std::vector<char>& out) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    const ssize_t n = read(out.data(), out.size());
    if (n >= 0) {
      out.resize(static_cast<std::size_t>(n));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew in between
  }
}

// The names of a file's extended attributes, listed by `list`; none where
// the file system has none.
template <class List>
bool AttributeNames(List list, std::vector<std::string>& names) {
  std::vector<char> all;
  if (!ReadAttribute(list, all)) return errno == ENOTSUP;
  for (std::size_t at = 0; at < all.size();) {
    names.emplace_back(all.data() + at);
    at += names.back().size() + 1;
  }
  return true;
}

// Gives the temporary file `fd` the extended attributes (ACLs included) of
// the file judged, and no others. A descriptor opened only to find a file
// takes no attribute calls, so they go through its entry in /proc, which
// leads to that very file whatever its name holds now. False, with errno
// set, when one cannot be read, set or taken away.
bool CopyAttributes(const Target& t, int fd) {
  const std::string from = "/proc/self/fd/" + std::to_string(t.file.get());
  std::vector<std::string> wanted, present;
  if (!AttributeNames([&](char* b, std::size_t n) { return ::listxattr(from.c_str(), b, n); }, wanted) ||
      !AttributeNames([&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); }, present))
    return false;
  // What the temporary file got from its folder (a default ACL) goes.
  for (const std::string& name : present)
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(fd, name.c_str()) != 0)
      return false;
  std::vector<char> value;
  for (const std::string& name : wanted) {
    const char* key = name.c_str();
    if (!ReadAttribute([&](char* b, std::size_t n) { return ::getxattr(from.c_str(), key, b, n); }, value))
      return false;
    if (::fsetxattr(fd, key, value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

// Gives the temporary file `fd` what the file it replaces is: owner, group,
// extended attributes and mode. False, with errno set, where one of them
// cannot be given.
bool TakeOver(int fd, const Target& t) {
  const struct stat& old = t.old;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  if (!CopyAttributes(t, fd)) return false;
  // Last: a change of owner clears the set-id bits, and so may a write.
  if (::fchmod(fd, old.st_mode & 07777) != 0 || ::fstat(fd, &now) != 0) return false;
  if ((now.st_mode & 07777) != (old.st_mode & 07777)) {
    errno = EPERM;  // a set-group-id bit this user may not give
    return false;
  }
  return true;
}

// Makes the new name survive a power cut: errno of the sync that failed, or
// 0. A folder that may be written but not read cannot be opened; the whole
// file system of the file `fd` is synced then.
int SyncFolderOf(const Target& t, int fd) {
  const Fd dir(::openat(t.dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return ::syncfs(fd) == 0 ? 0 : errno;
  return SyncFolder(dir.get()) == 0 ? 0 : errno;
}

// Gives the temporary file the target's name, as long as the name holds
// what was judged: the file, or nothing. False, with errno set, when it
// cannot; `relink` when a link has taken the name meanwhile, which is left
// for the chain to judge.
bool TakeName(const Target& t, const std::string& temp, bool& relink) {
  const int dir = t.dir.get();
  for (;;) {
    switch (Now(t)) {
      case AtName::Link:
        relink = true;
        return true;
      case AtName::Other:
        errno = kNameChanged;
        return false;
      case AtName::Unknown:
        return false;
      case AtName::Judged:
        break;
    }
    if (t.Exists()) return ::renameat(dir, temp.c_str(), dir, t.leaf.c_str()) == 0;
    // Nothing to replace: whatever comes to the name meanwhile stays.
    if (::renameat2(dir, temp.c_str(), dir, t.leaf.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL) return ::renameat(dir, temp.c_str(), dir, t.leaf.c_str()) == 0;  // not on this file system
    if (errno != EEXIST) return false;
  }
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

// The file cannot be replaced (`refused` says why), so it is written in
// place: never cut short first, its length set only once every new byte is
// written, and on any failure the bytes written over are put back from the
// copy taken before. Only the file judged is written: the name is opened
// without following a link (`relink` when one has taken it), and a file
// other than the judged one found there is left as it is.
WholeFileResult RewriteInPlace(const Target& t, const char* data, std::size_t size, int refused, bool& relink) {
  WholeFileResult result;
  result.old = OldFile::Unchanged;
  if (!S_ISREG(t.old.st_mode)) {
    result.error = refused;
    return result;
  }
  const Fd fd(::openat(t.dir.get(), t.leaf.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd) {
    if (errno == ELOOP)
      relink = true;
    else
      result.error = errno;
    return result;
  }
  struct stat st {};
  std::vector<char> old;
  if (::fstat(fd.get(), &st) != 0) {
    result.error = errno;
  } else if (!SameFile(st, t.old)) {
    result.error = kNameChanged;
  } else if (!ReadAll(fd.get(), static_cast<std::size_t>(st.st_size), old)) {
    result.error = errno;
  } else {
    std::size_t overwritten = WriteAt(fd.get(), data, size, 0);
    if (overwritten != size) result.error = errno;
    if (result.error == 0 && size < old.size()) {
      if (::ftruncate(fd.get(), static_cast<off_t>(size)) == 0)
        overwritten = old.size();
      else
        result.error = errno;
    }
    if (result.error == 0 && ::fsync(fd.get()) != 0) result.error = errno;
    if (result.error != 0 && !PutBack(fd.get(), old, overwritten)) result.old = OldFile::NotRestored;
  }
  // fsync has already reported whatever went wrong with the bytes written.
  return result;
}

// One save to the target judged. `relink`: a link took the name after it
// was judged; nothing has been written, and the chain goes on from there.
WholeFileResult WriteTo(const Target& t, const char* data, std::size_t size, bool& relink) {
  WholeFileResult result;
  if (t.Exists()) {
    if (S_ISDIR(t.old.st_mode)) {
      result.error = EISDIR;
      return result;
    }
    result.old = OldFile::Unchanged;
    if (::faccessat(t.file.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH) != 0) {
      result.error = errno;
      return result;
    }
    // Its other names would keep showing the old bytes.
    if (S_ISREG(t.old.st_mode) && t.old.st_nlink > 1) return RewriteInPlace(t, data, size, EMLINK, relink);
  }

  // Until it has the old file's permissions, nobody else may read it.
  std::string temp;
  const Fd fd(CreateHidden(t.dir.get(), t.Exists() ? 0600 : 0666, temp));
  if (!fd) {
    if (errno == EACCES && t.Exists() && S_ISREG(t.old.st_mode)) return RewriteInPlace(t, data, size, errno, relink);
    result.error = errno;
    return result;
  }
  int refused = 0;  // why the old file cannot be replaced
  if (WriteAt(fd.get(), data, size, 0) != size) {
    result.error = errno;
  } else if (t.Exists() && !TakeOver(fd.get(), t)) {
    refused = errno;
  } else if (::fsync(fd.get()) != 0) {
    result.error = errno;
  } else if (!TakeName(t, temp, relink)) {
    // EBUSY: a file is mounted on it
    if (errno == EBUSY && t.Exists())
      refused = errno;
    else
      result.error = errno;
  } else if (!relink) {
    result.unsynced = SyncFolderOf(t, fd.get());
  }
  if (result.error != 0 || refused != 0 || relink) ::unlinkat(t.dir.get(), temp.c_str(), 0);
  if (refused != 0) return RewriteInPlace(t, data, size, refused, relink);
  return result;
}

}  // namespace

WholeFileResult WriteWholeFile(const char* path, const void* bytes, std::size_t size) {
  IgnoreFileSizeSignal();
  const char* data = static_cast<const char*>(bytes);
  auto failed = [](int error) {
    WholeFileResult result;
    result.error = error;
    return result;
  };
  Chain chain;
  chain.name = path;
  for (int relinked = 0;; ++relinked) {
    Target target;
    if (!Resolve(chain, target)) return failed(errno);
    bool relink = false;
    const WholeFileResult result = WriteTo(target, data, size, relink);
    if (!relink) return result;
    // A link put at the name after it was judged is one more link of the
    // chain, judged like the others; a name that keeps changing is a loop.
    if (relinked == kMaxLinks) return failed(ELOOP);
    chain.base = std::move(target.dir);
    chain.name = target.leaf;
  }
}

}  // namespace kzp
