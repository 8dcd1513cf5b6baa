#include "datafile/WholeFile.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "datafile/FolderSync.h"

// The C library has these calls, but no header that declares them for C++
// (capget's is libcap's; this C library's pidfd.h leaves out extern "C").
extern "C" {
int capget(cap_user_header_t header, cap_user_data_t data);
int pidfd_open(pid_t pid, unsigned int flags);
}

namespace kzp {

void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

using Found = WholeFileResult::Found;
using OldFile = WholeFileResult::OldFile;
using Outcome = WholeFileResult::Outcome;

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// How often a step that found the name or an attribute changed under it is
// tried before the save gives up on it.
constexpr int kMaxTries = 40;

// Whether a look that failed with `error` said something of the file: that
// nothing is at the name, that it has no such attribute or keeps none, that
// the attribute is larger than the buffer, or that the name is a link; or,
// for an ask of the system, that it has no such call or request. Any other
// failure (EIO, ESTALE: a failing disk or a network file system) tells
// nothing.
bool Answers(int error) {
  return error == ENOENT || error == ENODATA || error == ENOTSUP || error == ERANGE || error == ELOOP ||
         error == ENOSYS || error == ENOTTY;
}

// Runs `look()`, a call that reads a file or asks the system something and
// returns a negative number where it fails (fstat, fstatat, fgetxattr,
// flistxattr; capget, pidfd_open, ioctl), once more where it failed without
// answering: a look that fails once tells nothing, so nothing is decided on
// it. Only a failed call costs a second one.
template <class Call>
auto Look(Call look) {
  auto result = look();
  if (result < 0 && !Answers(errno)) result = look();
  return result;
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
  // Hands the descriptor over, no longer closed here.
  int Release() { return std::exchange(fd_, -1); }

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
  // What the name held when a step found it changed.
  mutable Found found = Found::Nothing;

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
    if (file && Look([&] { return ::fstat(file.get(), &st); }) != 0) return false;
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
    if (Look([&] { return ::fstat(dir.get(), &holder); }) != 0) return false;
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

Found KindOf(mode_t mode) { return S_ISREG(mode) ? Found::File : S_ISDIR(mode) ? Found::Folder : Found::Special; }

// What stands at the target's name now, beside what was judged there. A
// name that changed has what it holds noted in the target. Unknown, with
// errno set, when the name cannot be looked at.
enum class AtName { Judged, Link, Changed, Unknown };

AtName Now(const Target& t) {
  struct stat st {};
  if (Look([&] { return ::fstatat(t.dir.get(), t.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW); }) != 0) {
    if (errno != ENOENT) return AtName::Unknown;
    if (!t.Exists()) return AtName::Judged;
    t.found = Found::Nothing;
    return AtName::Changed;
  }
  if (S_ISLNK(st.st_mode)) return AtName::Link;
  if (t.Exists() && SameFile(st, t.old)) return AtName::Judged;
  t.found = KindOf(st.st_mode);
  return AtName::Changed;
}

// Makes something of a short hidden name nothing else has in its folder,
// whatever the length of the target's name, through `make(name)`, which
// returns a descriptor, or -1 with EEXIST where the name is taken: a save
// cut short leaves nothing a plain listing shows.
template <class Make>
int MakeHidden(Make make, std::string& name) {
  static unsigned made = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tick = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, ".kzp4-save-%08x",
                  (static_cast<unsigned>(::getpid()) * 2654435761u) ^ tick ^ (++made * 0x9e3779b9u));
    name = leaf;
    const int fd = make(name);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Creates a hidden file in the folder `dir`.
int CreateHidden(int dir, mode_t mode, std::string& name) {
  return MakeHidden(
      [&](const std::string& leaf) {
        return ::openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
      },
      name);
}

// Makes a hidden folder in the folder `dir` that only the saver may enter,
// and opens it (O_PATH). Whoever may write in `dir` can put another folder
// at its name in the instant between; one that is not the saver's, or that
// others may enter, is left alone and another name tried.
int MakeShelter(int dir, std::string& name) {
  return MakeHidden(
      [&](const std::string& leaf) {
        if (::mkdirat(dir, leaf.c_str(), 0700) != 0) return -1;
        Fd folder(::openat(dir, leaf.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!folder && errno != ENOENT && errno != ENOTDIR && errno != ELOOP) return -1;
        if (folder && Look([&] { return ::fstat(folder.get(), &st); }) != 0) return -1;
        if (!folder || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
          errno = EEXIST;
          return -1;
        }
        return folder.Release();
      },
      name);
}

// Calls `read(buffer, size)`, a getxattr or listxattr call, with a buffer
// that holds all it returns, so that one call reads it whole: never with
// none, which the system takes as a question of its size. Each call is a
// look. False, with errno set, when it fails.
template <class Read>
bool ReadAttribute(Read read, std::vector<char>& out) {
  std::size_t room = 256;
  for (int tries = 0; tries < kMaxTries; ++tries) {
    out.resize(room);
    const ssize_t n = Look([&] { return read(out.data(), out.size()); });
    if (n >= 0) {
      out.resize(static_cast<std::size_t>(n));
      return true;
    }
    if (errno != ERANGE) return false;
    // Larger than the buffer: room for what it is now, and more, as it may
    // grow before it is read again.
    const ssize_t size = Look([&] { return read(nullptr, 0); });
    if (size < 0) return false;
    room = std::max(room * 2, static_cast<std::size_t>(size) + 256);
  }
  errno = ERANGE;  // it keeps growing
  return false;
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

// How a step that works from the name's folder went: on, or the save stops
// there. Failed leaves the reason in errno.
enum class Went {
  On,
  Failed,
  NameChanged,  // the name holds another file, or nothing, or a folder
  Relink,       // a link took the name: the chain goes on from it
  Again,        // the new file is to be made anew where nobody else can reach it
};

// What the name holding what it holds now means for the save: it goes on
// while what was judged (the file, or nothing) stands there.
Went Standing(const Target& t) {
  switch (Now(t)) {
    case AtName::Link:
      return Went::Relink;
    case AtName::Changed:
      return Went::NameChanged;
    case AtName::Unknown:
      return Went::Failed;
    case AtName::Judged:
      break;
  }
  return Went::On;
}

// A step that works from the target's name failed, errno saying why: what
// the name holds now comes first. Standing, with the step's errno kept: On
// while what was judged stands there, Failed where the name cannot be
// looked at.
Went LookAgain(const Target& t) {
  const int error = errno;
  const Went went = Standing(t);
  errno = error;
  return went;
}

// The same for a step that works from the name itself and failed for the
// `tries`th time. While what was judged stands there, the step is tried
// again (On), as what made it fail may have stood there only for a moment;
// once it has been tried often enough, it is a failure with the step's
// reason, unless that reason (`fromName`) can only have come from something
// else at the name, which then keeps changing.
Went Verdict(const Target& t, int tries, bool (*fromName)(int error)) {
  const Went went = LookAgain(t);
  if (went != Went::On || tries + 1 < kMaxTries) return went;
  if (!fromName(errno)) return Went::Failed;
  t.found = Found::Changing;
  return Went::NameChanged;
}

// Whether opening the name failed for something else than the file judged:
// no file there, a link, a folder, a socket.
bool OpenedOther(int error) { return error == ENOENT || error == ELOOP || error == EISDIR || error == ENXIO; }

// Opens the target's name anew, never through a link, as the file judged
// there and no other. `fd` is left closed when the step stops.
Went OpenJudged(const Target& t, int flags, Fd& fd) {
  for (int tries = 0;; ++tries) {
    fd = Fd(::openat(t.dir.get(), t.leaf.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd) break;
    if (const Went went = Verdict(t, tries, OpenedOther); went != Went::On) return went;
  }
  struct stat st {};
  if (Look([&] { return ::fstat(fd.get(), &st); }) != 0) return Went::Failed;
  if (!SameFile(st, t.old)) {
    fd = Fd();
    t.found = KindOf(st.st_mode);
    return Went::NameChanged;
  }
  return Went::On;
}

// What one attempt at the file judged came to.
struct Attempt {
  enum class Came {
    Saved,
    Failed,    // `error` says why
    Refused,   // it cannot be replaced: written in place
    NotAFile,  // a pipe, a socket or a device: neither
    NameChanged,
    Relink,
    Again,  // made anew, sheltered
  };
  Came came = Came::Failed;
  // Saved or Failed: what the save comes to, what it could not keep
  // included.
  WholeFileResult result;

  static Attempt Saved() {
    Attempt saved{Came::Saved, {}};
    saved.result.outcome = Outcome::Saved;
    return saved;
  }
  static Attempt Failed(int error, OldFile old) {
    Attempt failed{Came::Failed, {}};
    failed.result.error = error;
    failed.result.old = old;
    return failed;
  }
  static Attempt Refused() { return {Came::Refused, {}}; }
  static Attempt NotAFile() { return {Came::NotAFile, {}}; }
  // A step that stopped; Failed takes its reason from errno.
  static Attempt Stopped(Went went, OldFile old) {
    switch (went) {
      case Went::NameChanged:
        return {Came::NameChanged, {}};
      case Went::Relink:
        return {Came::Relink, {}};
      case Went::Again:
        return {Came::Again, {}};
      case Went::On:
      case Went::Failed:
        break;
    }
    return Failed(errno, old);
  }
};

// The judged file's extended attributes, read through a descriptor of that
// very file or, where none can be had, through its entry in /proc, which
// leads to it whatever its name holds now.
class OldAttributes {
 public:
  // The file is opened anew by name, for reading or else for writing (a
  // write-only file), and taken only when it is the file judged: a
  // descriptor opened only to find a file takes no attribute calls.
  Went Reach(const Target& t) {
    for (const int access : {O_RDONLY, O_WRONLY}) {
      const Went went = OpenJudged(t, access, fd_);
      if (went != Went::Failed) return went;
      if (errno != EACCES) break;
    }
    proc_ = "/proc/self/fd/" + std::to_string(t.file.get());
    return Went::On;
  }
  ssize_t List(char* buffer, std::size_t size) const {
    return fd_ ? ::flistxattr(fd_.get(), buffer, size) : ::listxattr(proc_.c_str(), buffer, size);
  }
  ssize_t Get(const char* name, char* buffer, std::size_t size) const {
    return fd_ ? ::fgetxattr(fd_.get(), name, buffer, size) : ::getxattr(proc_.c_str(), name, buffer, size);
  }

 private:
  Fd fd_;
  std::string proc_;
};

// A file's extended attributes, by name.
using Attributes = std::vector<std::pair<std::string, std::vector<char>>>;

// Attributes whose value could not be read, by name, and why the first
// could not.
struct Unread {
  std::vector<std::string> names;
  int error = 0;

  bool Has(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
};

// Reads every attribute listed by `list` with `get`; one that goes between
// the list and its read is gone. False, with errno set, when the list
// cannot be read, or a value cannot and there is no `unread` to note it in.
template <class List, class Get>
bool ReadAttributes(List list, Get get, Attributes& out, Unread* unread = nullptr) {
  std::vector<std::string> names;
  if (!AttributeNames(list, names)) return false;
  for (std::string& name : names) {
    std::vector<char> value;
    const char* key = name.c_str();
    if (ReadAttribute([&](char* b, std::size_t n) { return get(key, b, n); }, value)) {
      out.emplace_back(std::move(name), std::move(value));
      continue;
    }
    if (errno == ENODATA) continue;
    if (!unread) return false;
    if (unread->names.empty()) unread->error = errno;
    unread->names.push_back(std::move(name));
  }
  return true;
}

// The value of attribute `name` in `all`; none where it has none.
const std::vector<char>* Find(const Attributes& all, const std::string& name) {
  for (const auto& [key, value] : all)
    if (key == name) return &value;
  return nullptr;
}

// The attributes of the file `fd`.
bool AttributesOf(int fd, Attributes& out, Unread* unread = nullptr) {
  return ReadAttributes([&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); },
                        [&](const char* key, char* b, std::size_t n) { return ::fgetxattr(fd, key, b, n); }, out,
                        unread);
}

// The attributes of the file judged, read through `from`.
bool AttributesOf(const OldAttributes& from, Attributes& out, Unread* unread = nullptr) {
  return ReadAttributes([&](char* b, std::size_t n) { return from.List(b, n); },
                        [&](const char* key, char* b, std::size_t n) { return from.Get(key, b, n); }, out, unread);
}

// Gives the file `fd` attribute `name` with `value`, or takes it away where
// `value` is none.
bool GiveAttribute(int fd, const std::string& name, const std::vector<char>* value) {
  if (value) return ::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) == 0;
  return ::fremovexattr(fd, name.c_str()) == 0 || errno == ENODATA;
}

// How giving a file something went: given, not given, or made but not seen
// to have taken, as the look after it failed; errno says why where not
// given.
enum class Gave { Yes, No, Untold };

// Gives the file `fd` the mode `mode`; No with EPERM where the system kept a
// set-group-id bit this user may not give from it. `seen`, where there is
// one, takes the file as the look after giving found it.
Gave GiveMode(int fd, mode_t mode, struct stat* seen = nullptr) {
  if (::fchmod(fd, mode) != 0) return Gave::No;
  struct stat now {};
  if (Look([&] { return ::fstat(fd, &now); }) != 0) return Gave::Untold;
  if (seen) *seen = now;
  if ((now.st_mode & 07777) == mode) return Gave::Yes;
  errno = EPERM;
  return Gave::No;
}

constexpr const char* kCapability = "security.capability";
constexpr mode_t kSetId = S_ISUID | S_ISGID;

// What the temporary file was given of the file it replaces, each as that
// file had it when it was read.
struct Given {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  Attributes attributes;
};

// Gives the temporary file `fd` what the file it replaces is when each is
// given, as its owner may change it meanwhile: owner, group, extended
// attributes (ACLs and a file capability included, and none the folder gave
// it) and mode, read through `from`. Failed, with errno set, where one of
// them cannot be given. Again where it is to have set-id bits and an owner
// other than the saver, and was not made in a shelter (`sheltered`): that
// owner may have opened it for writing since it was given, and would write
// their own bytes under the bits.
Went TakeOver(int fd, const Target& t, bool sheltered, OldAttributes& from, Given& given) {
  struct stat old {}, now {};
  if (Look([&] { return ::fstat(t.file.get(), &old); }) != 0 || Look([&] { return ::fstat(fd, &now); }) != 0)
    return Went::Failed;
  given.uid = old.st_uid;
  given.gid = old.st_gid;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return Went::Failed;
  if (const Went reached = from.Reach(t); reached != Went::On) return reached;
  Attributes present;
  if (!AttributesOf(from, given.attributes) || !AttributesOf(fd, present)) return Went::Failed;
  for (const auto& [name, value] : present)
    if (!Find(given.attributes, name) && !GiveAttribute(fd, name, nullptr)) return Went::Failed;
  for (const auto& [name, value] : given.attributes)
    if (!GiveAttribute(fd, name, &value)) return Went::Failed;
  // Last: a change of owner clears the set-id bits, and so may a write.
  if (Look([&] { return ::fstat(t.file.get(), &old); }) != 0) return Went::Failed;
  given.mode = old.st_mode & 07777;
  if (!sheltered && (given.mode & kSetId) != 0 && given.uid != ::geteuid()) return Went::Again;
  return GiveMode(fd, given.mode) == Gave::Yes ? Went::On : Went::Failed;
}

// The attributes of the file judged and of the new file, to compare them.
struct BothAttributes {
  Attributes old, now;
  Unread unread;        // on either file
  bool listed = false;  // both lists were read

  // Whether both were read whole; errno says why not.
  bool Read(const OldAttributes& from, int fd) {
    *this = BothAttributes();
    listed = AttributesOf(from, old, &unread) && AttributesOf(fd, now, &unread);
    if (listed && unread.names.empty()) return true;
    if (listed) errno = unread.error;
    return false;
  }
};

// Gives the new file `fd`, which has taken the name, what the owner changed
// on the file it replaced after it was given: made through the name before
// the rename, such a change went to the replaced file. Only what changed
// there is given, and only where the new file still has what it was given
// (a change made through the name since is the newer). A needless change of
// owner would drop a file capability; a needed one clears set-id bits and
// drops it, so the mode and capability are given again after it. Everything
// that can be given is; `saved` says what could not be, what could not be
// read to be compared, and whether the new file could be synced after.
void GiveLaterChanges(int fd, const Target& t, const OldAttributes& from, const Given& given,
                      WholeFileResult& saved) {
  using Part = WholeFileResult::Part;
  struct stat old {}, now {};
  if (Look([&] { return ::fstat(t.file.get(), &old); }) != 0 || Look([&] { return ::fstat(fd, &now); }) != 0) {
    saved.unread.Add(Part::Owner | Part::Mode | Part::Attributes, errno);
    return;
  }
  const bool owner = (old.st_uid != given.uid || old.st_gid != given.gid) && now.st_uid == given.uid &&
                     now.st_gid == given.gid;
  std::optional<mode_t> mode;
  if ((old.st_mode & 07777) != given.mode && (now.st_mode & 07777) == given.mode) mode = old.st_mode & 07777;

  // Each attribute as the new file is to have it, where that is not what it
  // has; one that could not be read on either file is left as it is.
  BothAttributes both;
  if (!both.Read(from, fd)) saved.unread.Add(Part::Attributes, errno);
  auto same = [](const std::vector<char>* a, const std::vector<char>* b) { return a && b ? *a == *b : a == b; };
  std::vector<std::pair<std::string, const std::vector<char>*>> attributes;
  std::vector<std::string> names;
  const Attributes* const all[] = {&both.old, &given.attributes, &both.now};
  // Unless both lists were read, no attribute can be compared.
  for (const Attributes* each : all)
    for (const auto& entry : *each)
      if (both.listed && !both.unread.Has(entry.first) &&
          std::find(names.begin(), names.end(), entry.first) == names.end())
        names.push_back(entry.first);
  for (const std::string& name : names) {
    const std::vector<char>* was = Find(given.attributes, name);
    const std::vector<char>* wanted = Find(both.now, name);
    if (!same(Find(both.old, name), was) && same(wanted, was)) wanted = Find(both.old, name);
    if (!same(wanted, Find(both.now, name)) || (owner && name == kCapability)) attributes.emplace_back(name, wanted);
  }
  if (!owner && !mode && attributes.empty()) return;
  if (owner && !mode) mode = now.st_mode & 07777;

  auto give = [&](unsigned part, bool done) {
    if (!done) saved.notGiven.Add(part, errno);
  };
  if (owner) give(Part::Owner, ::fchown(fd, old.st_uid, old.st_gid) == 0);
  for (const auto& [name, value] : attributes) give(Part::Attributes, GiveAttribute(fd, name, value));
  // A mode given but not seen to have taken may not have: that is told.
  if (mode) {
    if (const Gave gave = GiveMode(fd, *mode); gave == Gave::Untold)
      saved.unread.Add(Part::Mode, errno);
    else
      give(Part::Mode, gave == Gave::Yes);
  }
  // What was given is on the disk with the bytes.
  if (::fsync(fd) != 0) saved.unsynced = errno;
}

// Whether the saver may write the file judged, as the system judges it:
// mode, ACLs, a read-only mount, a running program.
Went MayWrite(const Target& t) {
  if (::faccessat(t.file.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return Went::On;
  // Without faccessat2 the C library answers EINVAL; opening the very file
  // for writing asks the system the same.
  // Asked through the descriptor of the file judged, a refusal is that
  // file's own; what stands at the name now still comes first.
  if (errno != EINVAL && errno != ENOSYS) {
    const Went went = LookAgain(t);
    return went == Went::On ? Went::Failed : went;
  }
  Fd fd;
  return OpenJudged(t, O_WRONLY, fd);
}

// Makes the new name survive a power cut: errno of the sync that failed, or
// 0. A folder that may be written but not read cannot be opened; the whole
// file system of the file `fd` is synced then.
int SyncFolderOf(const Target& t, int fd) {
  const Fd dir(::openat(t.dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return ::syncfs(fd) == 0 ? 0 : errno;
  return SyncFolder(dir.get()) == 0 ? 0 : errno;
}

// Renames the temporary file `temp` in the folder `from` to the target's
// name: over the file judged, or, where nothing was there, without replacing
// what may have come there meanwhile. 0, or -1 with errno set.
int Rename(const Target& t, int from, const std::string& temp) {
  const int dir = t.dir.get();
  if (!t.Exists() && ::renameat2(from, temp.c_str(), dir, t.leaf.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Not on this file system, or not known to this system or its call filter.
  if (!t.Exists() && errno != EINVAL && errno != ENOSYS) return -1;
  return ::renameat(from, temp.c_str(), dir, t.leaf.c_str());
}

// Whether a rename failed for something at the name: a file that came to
// it, a folder.
bool RenamedOntoOther(int error) { return error == EEXIST || error == EISDIR; }

// Gives the temporary file the target's name, as long as the name holds
// what was judged: the file, or nothing.
Went TakeName(const Target& t, int from, const std::string& temp) {
  for (int tries = 0;; ++tries) {
    if (const Went went = Standing(t); went != Went::On) return went;
    if (Rename(t, from, temp) == 0) return Went::On;
    if (const Went went = Verdict(t, tries, RenamedOntoOther); went != Went::On) return went;
  }
}

// Whether a write by this process keeps a file's set-id bits, as the system
// rules: it does where the process holds CAP_FSETID in the system's first
// user namespace, and in no other. Unknown where that cannot be asked.
enum class WritesKeepSetId { Yes, No, Unknown };

// The inode number of the first user namespace's file, which never changes.
constexpr ino_t kFirstUserNamespace = 0xEFFFFFFD;
// Gives the user namespace of the process behind a pidfd (Linux 6.11).
constexpr unsigned long kPidfdGetUserNamespace = _IO(0xFF, 9);

// Whether `fd` is the file of the system's first user namespace: an nsfs
// file of that fixed number. Where it is no namespace file, errno is set.
bool FirstUserNamespace(int fd, bool& first) {
  struct statfs fs {};
  struct stat st {};
  if (Look([&] { return ::fstatfs(fd, &fs); }) != 0 || Look([&] { return ::fstat(fd, &st); }) != 0) return false;
  if (fs.f_type != NSFS_MAGIC) {
    errno = ENOENT;
    return false;
  }
  first = st.st_ino == kFirstUserNamespace;
  return true;
}

// Asks the system whether this process's writes keep set-id bits; `why`
// takes errno where it cannot tell. The user namespace is asked of the
// kernel, through a pidfd of the process. Only where that cannot answer (a
// kernel before 6.11) is /proc asked: whoever rules the process's mounts
// can put another namespace's file at its name. Where neither answers,
// `why` is the pidfd's reason, or capget's where that could not be asked.
WritesKeepSetId AskWritesKeepSetId(int& why) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3]{};
  // Each ask is a look: one that fails once is made again.
  if (Look([&] { return ::capget(&header, caps); }) != 0) {
    why = errno;
    return WritesKeepSetId::Unknown;
  }
  // The capability in effect: one only permitted keeps no bit.
  if ((caps[CAP_TO_INDEX(CAP_FSETID)].effective & CAP_TO_MASK(CAP_FSETID)) == 0) return WritesKeepSetId::No;
  bool first = false;
  const Fd self(Look([] { return ::pidfd_open(::getpid(), 0); }));
  const Fd own(self ? Look([&] { return ::ioctl(self.get(), kPidfdGetUserNamespace, 0); }) : -1);
  if (own && FirstUserNamespace(own.get(), first)) return first ? WritesKeepSetId::Yes : WritesKeepSetId::No;
  why = errno;
  const Fd proc(Look([] { return ::open("/proc/self/ns/user", O_RDONLY | O_CLOEXEC | O_NOCTTY); }));
  if (proc && FirstUserNamespace(proc.get(), first)) return first ? WritesKeepSetId::Yes : WritesKeepSetId::No;
  return WritesKeepSetId::Unknown;
}

// Whether a file has a file capability: it has, it has none, or that
// could not be read (errno says why).
enum class Has { Yes, No, Untold };

// Whether the file `fd` has a file capability, read into `value` where
// there is one to keep.
Has CapabilityOf(int fd, std::vector<char>* value) {
  const bool has = value ? ReadAttribute([&](char* b, std::size_t n) { return ::fgetxattr(fd, kCapability, b, n); },
                                         *value)
                         : Look([&] { return ::fgetxattr(fd, kCapability, nullptr, 0); }) >= 0;
  if (has) return Has::Yes;
  return errno == ENODATA || errno == ENOTSUP ? Has::No : Has::Untold;
}

// What the writes of a rewrite in place take from the file, as the system
// takes it: a write drops a file capability, and which set-id bits it
// clears depends on the kernel, the saver's capabilities and the file's
// group. So the file is looked at just before and right after each call
// that writes it: set-id bits that went in between, while the owner, group
// and the rest of the mode stayed, are what that call took, unless the
// system says this process's writes keep them (then they are the owner's
// doing). A change seen between two writes is the owner's: it stands, and
// only what later writes take is given back. Where a look around a write
// fails (twice, as every look), what that write took cannot be told: it is
// not given back, and it is said as such.
class Taken {
 public:
  // `seen`: the file as it was last looked at before the first write.
  explicit Taken(const struct stat& seen) : keeps_(AskWritesKeepSetId(why_)), seen_(seen.st_mode & 07777) {}

  // Runs `write()`, a call that writes the file `fd`, errno kept from it.
  template <class Write>
  auto Around(int fd, Write write) {
    using Part = WholeFileResult::Part;
    std::vector<char> capability;
    const Has had = CapabilityOf(fd, &capability);
    const int hadError = errno;
    // The look before the write is the last call before it.
    struct stat before {};
    const bool looked = Look([&] { return ::fstat(fd, &before); }) == 0;
    const int beforeError = errno;
    // Changed since the last write: the owner's doing, which stands.
    if (looked && !AsLeft(before)) Reset();
    if (looked) seen_ = before.st_mode & 07777;
    // A capability there now is the owner's. Where that cannot be read, one
    // an earlier write took may have come back by the owner's hand.
    if (had == Has::Yes) capability_.reset();
    if (had == Has::Untold && capability_) {
      untold_.Add(Part::Attributes, hadError);
      capability_.reset();
    }
    const auto result = write();
    const int error = errno;
    struct stat after {};
    const bool lookedAfter = Look([&] { return ::fstat(fd, &after); }) == 0;
    const int afterError = errno;
    if (looked && lookedAfter) {
      // A write clears set-id bits and drops a capability, and nothing else;
      // any other change is the owner's, and what they left stands.
      const mode_t cleared = before.st_mode & ~after.st_mode & kSetId;
      if (after.st_uid == before.st_uid && after.st_gid == before.st_gid &&
          (after.st_mode & 07777) == ((before.st_mode & 07777) & ~cleared)) {
        if (keeps_ != WritesKeepSetId::Yes) bits_ |= cleared;
      } else {
        bits_ = 0;
      }
    } else {
      // What this write, or earlier ones, took of the set-id bits cannot be
      // told: none is given back, and where the file had some, or writes
      // took some, that is said.
      if (keeps_ != WritesKeepSetId::Yes && (bits_ != 0 || (seen_ & kSetId) != 0))
        untold_.Add(Part::Mode, looked ? afterError : beforeError);
      bits_ = 0;
    }
    if (lookedAfter) {
      left_ = {after.st_uid, after.st_gid, after.st_mode & 07777};
      seen_ = after.st_mode & 07777;
    } else {
      left_.reset();
      // Nothing an earlier write took can be given back now.
      if (capability_) untold_.Add(Part::Attributes, afterError);
      capability_.reset();
    }
    // A capability that went across the write is the write's, given back
    // only while the file is as the write left it, which the look after it
    // tells.
    const Has has = CapabilityOf(fd, nullptr);
    const int hasError = errno;
    if (had == Has::Yes && has == Has::No && lookedAfter)
      capability_ = std::move(capability);
    else if (had != Has::No && has != Has::Yes)
      untold_.Add(Part::Attributes, had == Has::Untold ? hadError : has == Has::Untold ? hasError : afterError);
    errno = error;
    return result;
  }

  // Gives back what the writes took, only while the file is as the last
  // write left it, and adds to `result` what could not be: known taken and
  // not given back (`notGivenBack`: a capability only root may set, a mode
  // only the owner may, a set-group-id bit only a member of the file's
  // group), or what may have been taken and could not be told (`unread`: a
  // look around a write or at the give-back that failed, bits that went
  // where the system would not say which writer this is). What an earlier
  // give-back knew lost, or gave and could not see taken, stays in every
  // later result: a failed save whose old bytes go back after the new ones
  // were given back says it too. What it gives is the save's own change, not
  // the owner's, so a write after it (the old bytes put back) still counts
  // from the file as the give-back left it.
  void GiveBack(int fd, WholeFileResult& result) {
    using Part = WholeFileResult::Part;
    result.unread.Add(untold_);
    result.notGivenBack.Add(lost_);
    auto untold = [&](unsigned part, int why) {
      untold_.Add(part, why);
      result.unread.Add(part, why);
    };
    auto lost = [&](unsigned part, int why) {
      lost_.Add(part, why);
      result.notGivenBack.Add(part, why);
    };
    if (!capability_ && bits_ == 0) return;
    // Where nothing could be given now, a later give-back tries again.
    struct stat now {};
    if (Look([&] { return ::fstat(fd, &now); }) != 0) {
      result.unread.Add((capability_ ? Part::Attributes : 0u) | (bits_ != 0 ? Part::Mode : 0u), errno);
      return;
    }
    if (!AsLeft(now)) return;
    if (capability_) {
      const Has has = CapabilityOf(fd, nullptr);
      if (has == Has::Untold) {
        result.unread.Add(Part::Attributes, errno);
      } else {
        if (has == Has::No &&
            ::fsetxattr(fd, kCapability, capability_->data(), capability_->size(), XATTR_CREATE) != 0)
          lost(Part::Attributes, errno);
        capability_.reset();
      }
    }
    // Last, as when replacing.
    if (bits_ == 0) return;
    if (keeps_ == WritesKeepSetId::Unknown) {
      result.unread.Add(Part::Mode, why_);
      return;
    }
    const mode_t mode = (now.st_mode & 07777) | bits_;
    struct stat given = now;  // as it is where the mode could not be given
    const Gave gave = GiveMode(fd, mode, &given);
    bits_ = 0;
    if (gave == Gave::Untold) {
      untold(Part::Mode, errno);
      // It may have the bits now, so a later look that fails says so.
      seen_ = mode;
      left_.reset();
      return;
    }
    if (gave == Gave::No) lost(Part::Mode, errno);
    seen_ = given.st_mode & 07777;
    left_ = {given.st_uid, given.st_gid, seen_};
  }

 private:
  void Reset() {
    bits_ = 0;
    left_.reset();
  }
  // Whether the file's owner, group and mode are as the last write left them.
  bool AsLeft(const struct stat& st) const {
    return left_ && std::tuple(st.st_uid, st.st_gid, st.st_mode & 07777) == *left_;
  }

  int why_ = 0;  // why keeps_ is Unknown
  WritesKeepSetId keeps_;
  mode_t seen_;  // the mode the file had when last looked at
  // Owner, group and mode as the last write left them, where known.
  std::optional<std::tuple<uid_t, gid_t, mode_t>> left_;
  mode_t bits_ = 0;  // the set-id bits writes cleared since the owner last changed the file
  // The capability a write dropped, while the file has none since.
  std::optional<std::vector<char>> capability_;
  // What writes may have taken, where a look around them could not tell,
  // and what a give-back gave and could not see taken.
  WholeFileResult::Loss untold_;
  // What a give-back knew taken and could not give.
  WholeFileResult::Loss lost_;
};

// `write()`, watched by `taken` where there is one.
template <class Write>
auto Watched(Taken* taken, int fd, Write write) {
  return taken ? taken->Around(fd, write) : write();
}

// Writes `size` bytes at `offset` through short writes and interruptions,
// each write watched by `taken` where there is one. Returns how many were
// written; when fewer, errno says why.
std::size_t WriteAt(int fd, const char* data, std::size_t size, off_t offset, Taken* taken = nullptr) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = Watched(taken, fd, [&] {
      return ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    });
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // no progress and no reason: never loop on it
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// Writes the kept bytes back over the first `overwritten` bytes and gives
// the file its old length again, each write watched by `taken`.
bool PutBack(int fd, const std::vector<char>& old, std::size_t overwritten, Taken& taken) {
  const std::size_t n = std::min(overwritten, old.size());
  if (WriteAt(fd, old.data(), n, 0, &taken) != n) return false;
  struct stat st {};
  if (Look([&] { return ::fstat(fd, &st); }) != 0) return false;
  return static_cast<std::size_t>(st.st_size) == old.size() ||
         taken.Around(fd, [&] { return ::ftruncate(fd, static_cast<off_t>(old.size())); }) == 0;
}

// The file cannot be replaced, so it is written in place: never cut short
// first, its length set only once every new byte is written, and on any
// failure the bytes written over are put back from the copy taken before.
// Either way it is given back what the writes took. Only the file judged is
// written: the name is opened without following a link, and a file other
// than the judged one found there is left as it is.
Attempt RewriteInPlace(const Target& t, const char* data, std::size_t size) {
  Fd fd;
  if (const Went opened = OpenJudged(t, O_RDWR, fd); opened != Went::On)
    return Attempt::Stopped(opened, OldFile::Unchanged);
  struct stat st {};
  std::vector<char> old;
  if (Look([&] { return ::fstat(fd.get(), &st); }) != 0 ||
      !ReadAll(fd.get(), static_cast<std::size_t>(st.st_size), old))
    return Attempt::Failed(errno, OldFile::Unchanged);

  Taken taken(st);
  int error = 0;
  std::size_t overwritten = WriteAt(fd.get(), data, size, 0, &taken);
  if (overwritten != size) error = errno;
  if (error == 0 && size < old.size()) {
    if (taken.Around(fd.get(), [&] { return ::ftruncate(fd.get(), static_cast<off_t>(size)); }) == 0)
      overwritten = old.size();
    else
      error = errno;
  }
  if (error == 0) {
    Attempt saved = Attempt::Saved();
    saved.result.inPlace = true;
    taken.GiveBack(fd.get(), saved.result);
    // fsync reports whatever went wrong with the bytes written.
    if (::fsync(fd.get()) == 0) return saved;
    error = errno;
  }
  const bool restored = PutBack(fd.get(), old, overwritten, taken);
  Attempt failed = Attempt::Failed(error, OldFile::NotRestored);
  failed.result.inPlace = true;
  taken.GiveBack(fd.get(), failed.result);
  if (restored && ::fsync(fd.get()) == 0) failed.result.old = OldFile::Unchanged;
  return failed;
}

// Writes the temporary file `fd`, named `temp` in the folder `folder` (the
// target's, or a shelter in it where `sheltered`), and gives it the name.
Attempt Replace(const Target& t, int folder, bool sheltered, int fd, const std::string& temp, const char* data,
                std::size_t size) {
  const OldFile old = t.Exists() ? OldFile::Unchanged : OldFile::None;
  if (WriteAt(fd, data, size, 0) != size) return Attempt::Failed(errno, old);
  OldAttributes from;
  Given given;
  if (t.Exists()) {
    const Went took = TakeOver(fd, t, sheltered, from, given);
    if (took == Went::Failed) return Attempt::Refused();
    if (took != Went::On) return Attempt::Stopped(took, old);
  }
  if (::fsync(fd) != 0) return Attempt::Failed(errno, old);
  const Went named = TakeName(t, folder, temp);
  if (named == Went::On) {
    Attempt saved = Attempt::Saved();
    if (t.Exists()) GiveLaterChanges(fd, t, from, given, saved.result);
    if (const int unsynced = SyncFolderOf(t, fd); saved.result.unsynced == 0) saved.result.unsynced = unsynced;
    return saved;
  }
  // EBUSY: a file is mounted on it
  if (named == Went::Failed && errno == EBUSY && t.Exists()) return Attempt::Refused();
  return Attempt::Stopped(named, old);
}

// Makes the new file in the target's folder or, where `shelter`, in a
// shelter there, and gives it the name; what it leaves behind is taken
// away. Where the folder refuses a new file, or it cannot replace the old
// one, the old file is written in place.
Attempt MakeNew(const Target& t, bool shelter, const char* data, std::size_t size) {
  std::string shelterName, temp;
  const Fd sheltered(shelter ? MakeShelter(t.dir.get(), shelterName) : -1);
  const int folder = shelter ? sheltered.get() : t.dir.get();
  // Until it has the old file's permissions, nobody else may read it.
  const Fd fd(folder >= 0 ? CreateHidden(folder, t.Exists() ? 0600 : 0666, temp) : -1);
  const Attempt made = fd ? Replace(t, folder, shelter, fd.get(), temp, data, size)
                          : Attempt::Failed(errno, t.Exists() ? OldFile::Unchanged : OldFile::None);
  if (fd && made.came != Attempt::Came::Saved) ::unlinkat(folder, temp.c_str(), 0);
  if (sheltered) ::unlinkat(t.dir.get(), shelterName.c_str(), AT_REMOVEDIR);
  if ((!fd && made.result.error == EACCES && t.Exists()) || made.came == Attempt::Came::Refused)
    return RewriteInPlace(t, data, size);
  return made;
}

// One save to the target judged.
Attempt WriteTo(const Target& t, const char* data, std::size_t size) {
  if (t.Exists()) {
    if (S_ISDIR(t.old.st_mode)) return Attempt::Failed(EISDIR, OldFile::None);
    if (!S_ISREG(t.old.st_mode)) return Attempt::NotAFile();
    if (const Went may = MayWrite(t); may != Went::On) return Attempt::Stopped(may, OldFile::Unchanged);
    // Its other names would keep showing the old bytes.
    if (t.old.st_nlink > 1) return RewriteInPlace(t, data, size);
  }
  // A new file given to another owner is theirs to open for writing until it
  // has its mode: one that is to have set-id bits is made in a shelter, so
  // that nobody but the saver can write it before it has them. A file found
  // to need that only once given is made anew there.
  bool shelter = t.Exists() && (t.old.st_mode & kSetId) != 0 && t.old.st_uid != ::geteuid();
  for (;;) {
    const Attempt made = MakeNew(t, shelter, data, size);
    if (made.came != Attempt::Came::Again) return made;
    shelter = true;  // never Again then
  }
}

WholeFileResult Failure(int error) {
  WholeFileResult result;
  result.error = error;
  return result;
}

}  // namespace

WholeFileResult WriteWholeFile(const char* path, const void* bytes, std::size_t size) {
  IgnoreFileSizeSignal();
  const char* data = static_cast<const char*>(bytes);
  for (int relinked = 0;; ++relinked) {
    Chain chain;
    chain.name = path;
    Target target;
    if (!Resolve(chain, target)) return Failure(errno);
    const Attempt attempt = WriteTo(target, data, size);
    WholeFileResult result;
    switch (attempt.came) {
      case Attempt::Came::Saved:
      case Attempt::Came::Failed:
      case Attempt::Came::Refused:  // never left unanswered by WriteTo
      case Attempt::Came::Again:
        return attempt.result;
      case Attempt::Came::Relink:
        // A link took the name after it was judged, before anything was
        // written: the path is followed again, every link of the chain judged
        // as it stands now, so that only a chain that is really too long is a
        // loop. A name that keeps turning into a link keeps changing.
        if (relinked + 1 < kMaxLinks) continue;
        target.found = Found::Changing;
        [[fallthrough]];
      case Attempt::Came::NameChanged:
        result.outcome = Outcome::NameChanged;
        result.found = target.found;
        // Nothing was written to it: it is only under another name now.
        result.old = target.Exists() ? OldFile::Unchanged : OldFile::None;
        return result;
      case Attempt::Came::NotAFile:
        result.outcome = Outcome::NotAFile;
        result.old = OldFile::Unchanged;
        return result;
    }
  }
}

}  // namespace kzp
