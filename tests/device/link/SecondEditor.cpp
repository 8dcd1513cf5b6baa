// A second editor in a process of its own, for the tests of two editors on
// one controller: a transfer engine over the served controller whose poll
// ticks as a test tells it.
//
// SecondEditor <server socket> <period ms>
//   ticks every period; between ticks it takes commands, one a line, on
//   standard input: "load" and "dump" press the button and accept the box,
//   and the boxes shown are written back on one line; "quit" ends it. It
//   writes "polled" once its poll has found the controller.
// SecondEditor <server socket> <period ms> <first tick> <ticks>
//   ticks `ticks` times, the first at <first tick> (nanoseconds of the
//   system's monotonic clock, the same in every process), then every period,
//   and writes on a line of its own what each tick found (ConnectDevice) and
//   how often it waited to ask again.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "device/link/TransferEngine.h"
#include "support/SimClientPort.h"
#include "support/WaitingHost.h"

namespace {

// A line from standard input, if one comes within `timeoutMs`; "quit" at
// its end.
bool NextCommand(std::string& line, int timeoutMs) {
  pollfd p{0, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  line.clear();
  for (char c; ;) {
    if (::read(0, &c, 1) != 1) {
      line = "quit";
      break;
    }
    if (c == '\n') break;
    line += c;
  }
  return true;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) return 2;
  kzp::sim::SimClientPort port(argv[1]);
  if (!port.Connected()) return 3;
  kzp::SetHidPort(&port);
  const int periodMs = std::atoi(argv[2]);

  kzp::sim::WaitingHost host;
  host.area = {3, 0, 0};  // one setlist: short, should it ever go out
  kzp::TransferEngine engine(host);

  if (argc == 5) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point first{std::chrono::nanoseconds(std::strtoll(argv[3], nullptr, 10))};
    const int ticks = std::atoi(argv[4]);
    for (int n = 0; n < ticks; ++n) {
      std::this_thread::sleep_until(first + n * std::chrono::milliseconds(periodMs));
      host.log.clear();
      engine.Tmr_Connect_Action();
      Say(std::to_string(engine.State().ConnectDevice) + " " + std::to_string(host.With("wait:").size()));
    }
    kzp::SetHidPort(nullptr);
    return 0;
  }

  bool polled = false;
  std::string command;
  for (;;) {
    engine.Tmr_Connect_Action();
    if (!polled && engine.State().ConnectDevice != 0) {
      polled = true;
      Say("polled");
    }
    if (!NextCommand(command, periodMs)) continue;
    if (command == "quit") break;
    host.log.clear();
    if (command == "load")
      engine.Btn_TransLoad_Action();
    else if (command == "dump")
      engine.Btn_TransDump_Action();
    std::string boxes;
    for (const std::string& b : host.Boxes()) boxes += (boxes.empty() ? "" : "|") + b;
    Say(boxes);
  }
  kzp::SetHidPort(nullptr);
  return 0;
}
