// The program itself, started under a file-size limit with its messages
// going to a file: the limit cuts the messages short, but must not end the
// program (SIGXFSZ), however early the first write comes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

TEST(ProgramStart, AFileSizeLimitDoesNotEndTheProgram) {
  constexpr off_t kLimit = 64;
  std::string log = ::testing::TempDir();
  if (log.empty() || log.back() != '/') log += '/';
  log += "kzp-start-XXXXXX";
  const int fd = ::mkstemp(log.data());
  ASSERT_GE(fd, 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Qt reports its plugin loading on stderr from the first moments of
    // start-up: a write past the limit comes long before any SAVE.
    struct rlimit small {};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = kLimit;
    if (::dup2(fd, STDERR_FILENO) < 0 || ::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(126);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_DEBUG_PLUGINS", "1", 1);
    ::execl(KZP_PROGRAM, KZP_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fd);
  ASSERT_GT(pid, 0);

  // Running on for a while after its messages reached the limit.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  std::optional<Clock::time_point> full;
  int status = 0;
  bool ended = false;
  while (Clock::now() < deadline && !(full && Clock::now() - *full > std::chrono::seconds(2))) {
    struct stat st {};
    if (!full && ::stat(log.c_str(), &st) == 0 && st.st_size >= kLimit) full = Clock::now();
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::unlink(log.c_str());
  EXPECT_TRUE(full) << "the program wrote nothing that reached the limit: nothing was tested";
  EXPECT_FALSE(ended) << "the program ended: "
                      << (WIFSIGNALED(status) ? std::string("signal ") + ::strsignal(WTERMSIG(status))
                                              : "exit status " + std::to_string(WEXITSTATUS(status)));
}

}  // namespace
