// Another user played by a forked child: only root can become one.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace kzp::test {

// Makes this process user `uid` of group `gid` (and `groups` besides), for
// good; false when it cannot.
inline bool BecomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups = {}) {
  return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
         ::setresuid(uid, uid, uid) == 0;
}

// Makes this process root of a user namespace of its own in which only its
// user and group are mapped, as a rootless container has it: it holds every
// capability there and none in the system's own namespace. False where
// user namespaces are refused.
inline bool BecomeRootOfOwnNamespace() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  // Its /proc files stay its own after it changed user, so that it may map itself.
  if (::prctl(PR_SET_DUMPABLE, 1) != 0 || ::unshare(CLONE_NEWUSER) != 0) return false;
  auto put = [](const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    return written;
  };
  return put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") && ::geteuid() == 0;
}

// Runs `act` in a forked child process. Its exit status: what `act`
// returned; -1 when the child did not exit.
inline int InChild(const std::function<int()>& act) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(act());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs `act` in a child process that has become user `uid` of group `gid`
// (and `groups` besides). Its exit status: what `act` returned; -1 when the
// child could not become that user or did not exit.
inline int RunAs(uid_t uid, gid_t gid, const std::function<int()>& act, const std::vector<gid_t>& groups = {}) {
  constexpr int NotBecome = 255;
  const int status = InChild([&] { return BecomeUser(uid, gid, groups) ? act() : NotBecome; });
  return status == NotBecome ? -1 : status;
}

}  // namespace kzp::test
