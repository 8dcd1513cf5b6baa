// One simulated controller served to other processes over a Unix socket, as
// hidraw serves one controller to every program on the machine. A thread of
// the test process answers the requests; every call on the simulator is made
// under one mutex, and the test reads the simulator and the log under it too.
//
// Time passes for real, as on a real controller: the simulator's clock follows
// the real one, an answer arrives `answerDelayMs` after its request (so a
// report that arrives meanwhile, a late answer to someone else, comes
// before it), and a read returns the first report queued for its handle, or
// waits until one arrives or its time-out is over.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/SimController.h"

namespace kzp::sim {

// What a client did with the controller, in one order for all clients.
struct ServedEvent {
  enum class Kind { Open, Write, Close };
  Kind kind = Kind::Write;
  int client = 0;  // the connection, counted from 1 in the order they came
  pid_t pid = 0;   // the process at its other end
  int handle = 0;
  Report report{};  // for a write
};

class SimServer {
 public:
  // Serves a controller whose device node is a file of its own: the editors
  // in every process lock that file.
  explicit SimServer(int answerDelayMs = 2);
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  const std::string& SocketPath() const { return socketPath_; }
  const std::string& DevicePath() const { return devicePath_; }

  // Runs `f` on the controller and the log with the server held still.
  template <class F>
  auto With(F&& f) {
    std::lock_guard<std::mutex> hold(mutex_);
    return f(sim_, const_cast<const std::vector<ServedEvent>&>(events_));
  }
  std::vector<ServedEvent> Events() const;
  // Waits until `done` holds for the log (checked at every new event) or
  // `timeoutMs` has passed; says whether it holds.
  bool WaitFor(const std::function<bool(const std::vector<ServedEvent>&)>& done, int timeoutMs) const;

 private:
  struct Client;
  struct PendingRead;
  void Run();
  void Serve(Client& c);
  void Finish(Client& c, PendingRead& r, std::int64_t nowUs);
  void Drop(Client& c);
  // Adds what client `c` did with `handle` to the log.
  ServedEvent& Log(const Client& c, ServedEvent::Kind kind, int handle);

  SimController sim_;
  std::vector<ServedEvent> events_;
  std::string folder_, socketPath_, devicePath_;
  int listen_ = -1;
  int wake_[2] = {-1, -1};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace kzp::sim
