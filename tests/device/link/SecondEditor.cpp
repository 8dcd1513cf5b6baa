// A second editor in a process of its own, for the tests of two editors on
// one controller: a transfer engine over the served controller whose poll
// ticks every few milliseconds. Between ticks it takes commands, one a line,
// on standard input: "load" and "dump" press the button and accept the box,
// and the boxes shown are written back on one line; "quit" ends it. It
// writes "polled" once its poll has found the controller.
//
// Usage: SecondEditor <server socket> <lock folder>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "device/link/DeviceLock.h"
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
  if (argc != 3) return 2;
  kzp::sim::SimClientPort port(argv[1]);
  if (!port.Connected()) return 3;
  kzp::SetHidPort(&port);
  kzp::SetDeviceLockFolder(argv[2]);

  kzp::sim::WaitingHost host;
  host.area = {3, 0, 0};  // one setlist: short, should it ever go out
  kzp::TransferEngine engine(host);
  bool polled = false;
  std::string command;
  for (;;) {
    engine.Tmr_Connect_Action();
    if (!polled && engine.State().ConnectDevice != 0) {
      polled = true;
      Say("polled");
    }
    if (!NextCommand(command, 5)) continue;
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
