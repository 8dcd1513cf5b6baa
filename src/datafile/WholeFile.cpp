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

// The folder part of a path with its slash; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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

enum class Link { None, Read, Failed };

// Reads the link at `name` into `text`, where one is there and may be
// followed; a link past the last the system follows fails with ELOOP. The
// folder and the link are opened once each, so that the folder checked is
// the one that holds the link, whatever links lead to it, and the link
// checked is the one read. None: no link is there, or nothing at all, which
// the write that follows reports. Failed: errno says why.
Link ReadLink(const std::string& name, bool oneTooMany, std::string& text) {
  const std::string folder = FolderOf(name);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Link::None;
  const int fd = ::openat(dir, name.c_str() + folder.size(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  struct stat link {}, holder {};
  Link result = Link::Failed;
  int error = 0;
  if (fd < 0 || ::fstat(fd, &link) != 0 || !S_ISLNK(link.st_mode)) {
    result = Link::None;
  } else if (oneTooMany) {
    error = ELOOP;
  } else if (::fstat(dir, &holder) != 0) {
    error = errno;
  } else if (!MayFollow(holder, link)) {
    error = EACCES;
  } else {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(fd, "", buffer, sizeof buffer);
    if (n < 0) {
      error = errno;
    } else if (n == 0 || n == static_cast<ssize_t>(sizeof buffer)) {
      error = n == 0 ? ENOENT : ENAMETOOLONG;
    } else {
      text.assign(buffer, static_cast<std::size_t>(n));
      result = Link::Read;
    }
  }
  if (fd >= 0) ::close(fd);
  ::close(dir);
  errno = error;
  return result;
}

// The name at the end of the chain of links that starts at `path`, which
// need not exist yet; a relative link is read from the folder it is in.
// False, with errno set, for a loop or a chain longer than the kernel
// follows (ELOOP), a link the system would not follow (EACCES) and a link
// that cannot be read.
bool FinalName(const char* path, std::string& name) {
  name = path;
  std::string text;
  for (int followed = 0;; ++followed) {
    switch (ReadLink(name, followed == kMaxLinks, text)) {
      case Link::None:
        return true;
      case Link::Failed:
        return false;
      case Link::Read:
        name = text[0] == '/' ? text : FolderOf(name) + text;
    }
  }
}

// Creates a hidden file of a short name no other file has in `folder`
// (empty: the working folder), whatever the length of the target's name: a
// save cut short leaves nothing a plain listing shows.
int CreateHidden(const std::string& folder, mode_t mode, std::string& name) {
  static unsigned made = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tick = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, ".kzp4-save-%08x",
                  (static_cast<unsigned>(::getpid()) * 2654435761u) ^ tick ^ (++made * 0x9e3779b9u));
    name = folder + leaf;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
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

// Gives the temporary file `fd` the extended attributes of `target` (ACLs
// included) and no others. False, with errno set, when one cannot be read,
// set or taken away.
bool CopyAttributes(const std::string& target, int fd) {
  const char* from = target.c_str();
  std::vector<std::string> wanted, present;
  if (!AttributeNames([&](char* b, std::size_t n) { return ::llistxattr(from, b, n); }, wanted) ||
      !AttributeNames([&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); }, present))
    return false;
  // What the temporary file got from its folder (a default ACL) goes.
  for (const std::string& name : present)
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(fd, name.c_str()) != 0)
      return false;
  std::vector<char> value;
  for (const std::string& name : wanted) {
    const char* key = name.c_str();
    if (!ReadAttribute([&](char* b, std::size_t n) { return ::lgetxattr(from, key, b, n); }, value)) return false;
    if (::fsetxattr(fd, key, value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

// Gives the temporary file `fd` what the file it replaces is: owner, group,
// extended attributes and mode. False, with errno set, where one of them
// cannot be given.
bool TakeOver(int fd, const std::string& target, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  if (!CopyAttributes(target, fd)) return false;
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
int SyncFolderOf(const std::string& target, int fd) {
  const std::string folder = FolderOf(target);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return ::syncfs(fd) == 0 ? 0 : errno;
  const int synced = SyncFolder(dir) == 0 ? 0 : errno;
  ::close(dir);
  return synced;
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
// copy taken before.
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
  WholeFileResult result;
  std::string target;
  if (!FinalName(path, target)) {
    result.error = errno;
    return result;
  }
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
    // Its other names would keep showing the old bytes.
    if (S_ISREG(old.st_mode) && old.st_nlink > 1) return RewriteInPlace(target, data, size, EMLINK);
  }

  // Until it has the old file's permissions, nobody else may read it.
  std::string temp;
  const int fd = CreateHidden(FolderOf(target), exists ? 0600 : 0666, temp);
  if (fd < 0) {
    if (errno == EACCES && exists && S_ISREG(old.st_mode)) return RewriteInPlace(target, data, size, errno);
    result.error = errno;
    return result;
  }
  int refused = 0;  // why the old file cannot be replaced
  if (WriteAt(fd, data, size, 0) != size) {
    result.error = errno;
  } else if (exists && !TakeOver(fd, target, old)) {
    refused = errno;
  } else if (::fsync(fd) != 0) {
    result.error = errno;
  } else if (::rename(temp.c_str(), target.c_str()) != 0) {
    // EBUSY: a file is mounted on it
    if (errno == EBUSY && exists)
      refused = errno;
    else
      result.error = errno;
  } else {
    result.unsynced = SyncFolderOf(target, fd);
  }
  if (result.error != 0 || refused != 0) ::unlink(temp.c_str());
  // fsync has already reported whatever went wrong with the bytes written.
  ::close(fd);
  if (refused != 0) return RewriteInPlace(target, data, size, refused);
  return result;
}

}  // namespace kzp
