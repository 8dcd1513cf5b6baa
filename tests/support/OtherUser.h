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

// Runs `act` in a child process that has become user `uid` of group `gid`
// (and `groups` besides). Its exit status: what `act` returned; -1 when the
// child could not become that user or did not exit.
inline int RunAs(uid_t uid, gid_t gid, const std::function<int()>& act, const std::vector<gid_t>& groups = {}) {
  constexpr int NotBecome = 255;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!BecomeUser(uid, gid, groups)) ::_exit(NotBecome);
    ::_exit(act());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == NotBecome)
    return -1;
  return WEXITSTATUS(status);
}

}  // namespace kzp::test
