// The real program twice on one virtual X display, started together, both
// with the hidapi stand-in preloaded, both polling one served controller and
// locking its node. Both find the controller. The first is driven as a user
// drives it: the FILE/TRANSFER page, LOAD, the box accepted with Return. The
// second keeps polling: it sends nothing from the first's first report of
// the load to its last, and asks again afterwards. Then the first is killed
// in the middle of a second load: the system lets go of its lock, and the
// second's poll resumes within a few seconds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/Module1.h"
#include "support/ChildProcess.h"
#include "support/Reports.h"
#include "support/SimServer.h"
#include "support/SimWire.h"

namespace kzp::test {
namespace {

using sim::Report;
using sim::ServedEvent;

// Places in the main window, from its layout: the FILE/TRANSFER page
// button in the strip, and LOAD on that page (page origin 20, 60).
constexpr int PageButtonX = 490 + 75, PageButtonY = 25 + 15;
constexpr int LoadX = 20 + 440 + 40, LoadY = 60 + 145 + 12;

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string candidate = dirs.substr(at, end - at) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

using sim::Hold;
using sim::Identify;
using sim::Release;

bool Is(const ServedEvent& e, pid_t pid, ServedEvent::Kind kind) { return e.pid == pid && e.kind == kind; }

// The index of the first write of `pid` at or after `from` that `match`
// accepts, or nothing.
std::optional<std::size_t> FindWrite(const std::vector<ServedEvent>& events, pid_t pid, std::size_t from,
                                     const std::function<bool(const Report&)>& match = nullptr) {
  for (std::size_t i = from; i < events.size(); ++i)
    if (Is(events[i], pid, ServedEvent::Kind::Write) && (!match || match(events[i].report))) return i;
  return std::nullopt;
}

class TwoProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb = FindProgram("Xvfb");
    xdotool = FindProgram("xdotool");
    if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    server = std::make_unique<sim::SimServer>();
    server->With([](sim::SimController& s, auto&) { s.FillPattern(23); });
    // A display of its own: the server picks a free number and tells it.
    display = std::make_unique<ChildProcess>(
        std::vector<std::string>{xvfb, "-displayfd", "1", "-screen", "0", "2600x800x24", "-nolisten", "tcp"},
        std::map<std::string, std::string>{});
    const std::optional<std::string> number = display->ReadLine(20000);
    ASSERT_TRUE(number && !number->empty()) << "Xvfb did not start";
    displayName = ":" + *number;
  }
  void TearDown() override {
    first.reset();
    second.reset();
    display.reset();
    server.reset();
  }

  std::unique_ptr<ChildProcess> StartEditor() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{EDITOR_PROGRAM},
        std::map<std::string, std::string>{
            {"DISPLAY", displayName},
            {"QT_QPA_PLATFORM", "xcb"},
            {"LD_PRELOAD", HID_STANDIN},
            {sim::wire::SocketVariable, server->SocketPath()},
            // The stand-in is loaded ahead of the sanitizer's run-time.
            {"ASAN_OPTIONS", std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0"},
        },
        false);
  }

  // Runs xdotool; its output lines.
  std::vector<std::string> XDo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{xdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess run(argv, {{"DISPLAY", displayName}});
    run.CloseInput();
    std::vector<std::string> lines;
    while (std::optional<std::string> line = run.ReadLine(10000)) lines.push_back(*line);
    run.Wait(10000);
    return lines;
  }
  std::vector<std::string> Windows(pid_t pid) { return XDo({"search", "--onlyvisible", "--pid", std::to_string(pid)}); }
  // A window `pid` shows beside `main` (a box), or "".
  std::string Box(pid_t pid, const std::string& main) {
    for (const std::string& w : Windows(pid))
      if (w != main) return w;
    return {};
  }
  // Waits up to `timeoutMs` for a box of `pid`.
  std::string WaitForBox(pid_t pid, const std::string& main, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (std::string box = Box(pid, main); !box.empty()) return box;
      if (std::chrono::steady_clock::now() >= end) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  void Click(const std::string& window, int x, int y) {
    XDo({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
  }
  // Accepts the box `box` of `pid` with Return, until it is gone.
  void PressReturn(pid_t pid, const std::string& main, const std::string& box) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      XDo({"windowfocus", box});
      XDo({"key", "Return"});
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (Box(pid, main) == box) {
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (Box(pid, main) != box) return;
    }
    FAIL() << "Return did not close the box";
  }
  // The main window of `pid`, once it is shown.
  std::string MainWindow(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      const std::vector<std::string> w = Windows(pid);
      if (!w.empty()) return w.front();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }
  // Presses LOAD on the FILE/TRANSFER page and accepts the box with Return;
  // the load begins, whatever the other program's poll was doing.
  void StartLoad(pid_t pid, const std::string& main) {
    const std::size_t from = server->Events().size();
    Click(main, PageButtonX, PageButtonY);
    Click(main, LoadX, LoadY);
    const std::string box = WaitForBox(pid, main, 5000);
    ASSERT_FALSE(box.empty()) << "LOAD showed no box";
    ASSERT_NO_FATAL_FAILURE(PressReturn(pid, main, box));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (FindWrite(server->Events(), pid, from, [](const Report& r) { return r == Hold; })) return;
      ASSERT_TRUE(Box(pid, main).empty()) << "LOAD was refused";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FAIL() << "the load did not begin";
  }
  bool WaitFor(const std::function<bool(const std::vector<ServedEvent>&)>& done, int timeoutMs) {
    return server->WaitFor(done, timeoutMs);
  }

  std::string xvfb, xdotool, displayName;
  std::unique_ptr<sim::SimServer> server;
  std::unique_ptr<ChildProcess> display, first, second;
};

TEST_F(TwoProgramsTest, TheSecondProgramWaitsOutTheFirstsLoadAndItsDeath) {
  auto identifies = [](const std::vector<ServedEvent>& e, pid_t pid) {
    int n = 0;
    for (const ServedEvent& x : e) n += Is(x, pid, ServedEvent::Kind::Write) && x.report == Identify;
    return n;
  };
  first = StartEditor();
  second = StartEditor();
  const pid_t a = first->Pid(), b = second->Pid();
  // Two polls each: both found the controller, and the first window's
  // opening show (2.4 s) is over.
  ASSERT_TRUE(WaitFor([&](const auto& e) { return identifies(e, a) >= 2 && identifies(e, b) >= 2; }, 30000))
      << "the programs did not poll the controller";
  const std::string mainA = MainWindow(a), mainB = MainWindow(b);
  ASSERT_FALSE(mainA.empty());
  ASSERT_FALSE(mainB.empty());
  // Side by side, so that the clicks reach the first one.
  XDo({"windowmove", mainB, "1300", "0"});
  XDo({"windowmove", mainA, "0", "0"});

  std::size_t from = server->Events().size();
  ASSERT_NO_FATAL_FAILURE(StartLoad(a, mainA));
  ASSERT_TRUE(WaitFor([&](const auto& e) { return FindWrite(e, a, from, [](const Report& r) { return r == Release; }).has_value(); },
                      120000))
      << "the load did not end";
  std::vector<ServedEvent> events = server->Events();
  const std::size_t hold = *FindWrite(events, a, from, [](const Report& r) { return r == Hold; });
  const std::size_t release = *FindWrite(events, a, hold, [](const Report& r) { return r == Release; });

  // The first's load went out whole and in order.
  const std::vector<Report> expected = sim::WholeLoad();
  std::vector<Report> wrote;
  int secondWrites = 0, secondOpens = 0;
  for (std::size_t i = hold; i <= release; ++i) {
    if (Is(events[i], a, ServedEvent::Kind::Write)) wrote.push_back(events[i].report);
    secondWrites += Is(events[i], b, ServedEvent::Kind::Write);
    secondOpens += Is(events[i], b, ServedEvent::Kind::Open);
  }
  EXPECT_EQ(secondWrites, 0) << "the second program wrote during the first's load";
  EXPECT_GE(secondOpens, 1) << "the second program did not poll during the load";
  ASSERT_EQ(wrote.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(wrote[i], expected[i]) << "report " << i;

  // The second polls again; the first tells the load is complete.
  EXPECT_TRUE(WaitFor([&](const auto& e) { return FindWrite(e, b, release).has_value(); }, 10000))
      << "the second program did not poll after the load";
  const std::string done = WaitForBox(a, mainA, 10000);
  ASSERT_FALSE(done.empty()) << "the load's ending box did not come";
  PressReturn(a, mainA, done);

  // A second load, cut off by the first program's death.
  from = server->Events().size();
  ASSERT_NO_FATAL_FAILURE(StartLoad(a, mainA));
  ASSERT_TRUE(WaitFor(
      [&](const auto& e) {
        int n = 0;
        for (std::size_t i = from; i < e.size(); ++i) n += Is(e[i], a, ServedEvent::Kind::Write);
        return n >= 200;
      },
      60000))
      << "the second load did not start";
  first->Kill(SIGKILL);
  ASSERT_TRUE(first->Wait(10000));
  const std::size_t killed = server->Events().size();
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitFor([&](const auto& e) { return FindWrite(e, b, killed).has_value(); }, 8000))
      << "the second program's poll did not resume after the first was killed";
  std::printf("second program polled %lld ms after the kill\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count()));
}

}  // namespace
}  // namespace kzp::test
