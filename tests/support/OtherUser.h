// Another user played by a forked child: only root can become one.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace kzp::test {

// Makes this process user `uid` of group `gid` (and `groups` besides), for
// good; false when it cannot.
inline bool BecomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups = {}) {
  return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
         ::setresuid(uid, uid, uid) == 0;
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
