// Files that trap careless readers and writers, for tests of the commands
// that open what the user chose.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kzp::test {

// A FIFO nobody writes to. Opening it for reading, or reading it, waits for a
// writer; after `patience` a watchdog becomes that writer for a moment, so
// that code which waits on it ends (and the test fails on Released())
// instead of hanging.
class StuckFifo {
 public:
  explicit StuckFifo(std::string path, std::chrono::milliseconds patience = std::chrono::seconds(5))
      : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0644) == 0;
    if (made_) watchdog_ = std::thread([this, patience] { Watch(patience); });
  }
  ~StuckFifo() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    if (made_) ::unlink(path_.c_str());
  }
  StuckFifo(const StuckFifo&) = delete;
  StuckFifo& operator=(const StuckFifo&) = delete;

  const std::string& Path() const { return path_; }
  bool Made() const { return made_; }
  // Whether a reader was found waiting and had to be let go.
  bool Released() const { return released_; }

 private:
  void Watch(std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, patience, [this] { return stop_; })) return;
    // From now on every waiting reader is let go at once.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; })) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        released_ = true;
        ::close(fd);
      }
    }
  }

  std::string path_;
  bool made_ = false;
  std::atomic<bool> released_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread watchdog_;
};

// A socket bound at `path`, nobody listening; false where none can be (a
// path too long for a socket's address).
inline bool MakeSocket(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return bound;
}

// Takes capabilities out of effect for the calling thread while the object
// lives; they stay permitted, so it may take them back. Active() is false
// when they could not be taken out; an ordinary user holds none, so for it
// they are out.
class CapabilitiesOutOfEffect {
 public:
  explicit CapabilitiesOutOfEffect(std::initializer_list<int> caps) {
    if (::geteuid() != 0) {
      active_ = true;
      return;
    }
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (int cap : caps) lowered[cap / 32].effective &= ~(1u << (cap % 32));
    dropped_ = active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~CapabilitiesOutOfEffect() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  CapabilitiesOutOfEffect(const CapabilitiesOutOfEffect&) = delete;
  CapabilitiesOutOfEffect& operator=(const CapabilitiesOutOfEffect&) = delete;

  bool Active() const { return active_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
  bool dropped_ = false;
};

// Makes permission bits bind the calling thread although it runs as root:
// takes the capabilities that override them out of effect while the object
// lives. Active() is false when they could not be; the bits then bind only
// an ordinary user.
class PermissionBitsBind : public CapabilitiesOutOfEffect {
 public:
  PermissionBitsBind() : CapabilitiesOutOfEffect({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {}
};

// Mounts seen only by the calling thread: it enters a mount namespace of its
// own, which it leaves again when the object goes, after taking down what
// was mounted. Mount() is false where mounting is refused (no privilege, a
// container that forbids it).
class ThreadMounts {
 public:
  ThreadMounts() {
    home_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (home_ < 0 || ::unshare(CLONE_NEWNS) != 0) return;
    left_ = true;
    // Nothing mounted here may reach the namespace left behind.
    private_ = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
  ~ThreadMounts() {
    for (auto on = mounted_.rbegin(); on != mounted_.rend(); ++on) ::umount2(on->c_str(), MNT_DETACH);
    if (left_) ::setns(home_, CLONE_NEWNS);
    if (home_ >= 0) ::close(home_);
  }
  ThreadMounts(const ThreadMounts&) = delete;
  ThreadMounts& operator=(const ThreadMounts&) = delete;

  bool Mount(const char* source, const std::string& on, const char* type, unsigned long flags,
             const char* options = nullptr) {
    if (!private_ || ::mount(source, on.c_str(), type, flags, options) != 0) return false;
    mounted_.push_back(on);
    return true;
  }

 private:
  int home_ = -1;
  bool left_ = false;
  bool private_ = false;
  std::vector<std::string> mounted_;
};

// A disk of `bytes` (a tmpfs) on the folder `dir`, seen only by the calling
// thread. Mounted() is false where mounting is refused.
class SmallDisk {
 public:
  SmallDisk(const std::string& dir, std::size_t bytes) {
    const std::string size = "size=" + std::to_string(bytes);
    mounted_ = mounts_.Mount("tmpfs", dir, "tmpfs", MS_NOSUID | MS_NODEV, size.c_str());
  }

  bool Mounted() const { return mounted_; }

 private:
  ThreadMounts mounts_;
  bool mounted_ = false;
};

// Takes /proc away from this process, as a chroot or a small container
// has it: the process enters a mount namespace of its own and unmounts /proc
// there or, where the namespace may not unmount what it was given (one of a
// user namespace of its own), covers it with an empty file system. For a
// child process of a test; the test's own process keeps it. False where
// that is refused.
inline bool LoseProc() {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         (::umount2("/proc", MNT_DETACH) == 0 ||
          ::mount("none", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k") == 0);
}

// What putting a file at /proc/self/ns/user came to: Refused where the
// system would not make or mount it; NotShown where it was mounted and /proc
// does not show it.
enum class Shown { Yes, Refused, NotShown };

// Puts the file `open()` opens at /proc/self/ns/user, in a mount namespace
// of this process's own, as whoever rules its mounts can: /proc then names
// no namespace this process is in. It is opened once that namespace is
// entered, so that the mount it is on is one of the namespace's own, as a
// root of a user namespace of its own needs. For a child process of a test.
template <class Open>
Shown PutAtUserNamespaceName(Open open) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Shown::Refused;
  const int file = open();
  if (file < 0) return Shown::Refused;
  // Mounted on the name itself, not on what it leads to.
  const int tree = static_cast<int>(
      ::syscall(SYS_open_tree, file, "", OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC | AT_EMPTY_PATH));
  if (tree < 0 || ::syscall(SYS_move_mount, tree, "", AT_FDCWD, "/proc/self/ns/user", MOVE_MOUNT_F_EMPTY_PATH) != 0)
    return Shown::Refused;
  struct stat wanted {}, shown {};
  return ::fstat(file, &wanted) == 0 && ::stat("/proc/self/ns/user", &shown) == 0 &&
                 shown.st_ino == wanted.st_ino && shown.st_dev == wanted.st_dev
             ? Shown::Yes
             : Shown::NotShown;
}

// Puts another user namespace's file at /proc/self/ns/user: /proc then
// names a namespace this process is not in.
inline Shown ShowAnotherUserNamespace() {
  // A child makes the namespace and holds it until its file is open here.
  int made[2], done[2];
  if (::pipe(made) != 0 || ::pipe(done) != 0) return Shown::Refused;
  const pid_t child = ::fork();
  if (child < 0) return Shown::Refused;
  if (child == 0) {
    // It holds on until the other end of `done` is closed.
    ::close(done[1]);
    char c = ::unshare(CLONE_NEWUSER) == 0 ? 'y' : 'n';
    if (::write(made[1], &c, 1) != 1 || ::read(done[0], &c, 1) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(made[1]);
  ::close(done[0]);
  char c = 'n';
  int other = -1;
  if (::read(made[0], &c, 1) == 1 && c == 'y')
    other = ::open(("/proc/" + std::to_string(child) + "/ns/user").c_str(), O_RDONLY | O_CLOEXEC);
  ::close(made[0]);
  ::close(done[1]);
  ::waitpid(child, nullptr, 0);
  if (other < 0) return Shown::Refused;
  return PutAtUserNamespaceName([&] { return other; });
}

// Puts the plain file `path` at /proc/self/ns/user: /proc then names no
// namespace at all.
inline Shown ShowAPlainFileAsUserNamespace(const std::string& path) {
  return PutAtUserNamespaceName([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
}

}  // namespace kzp::test
