/*
 * Runs one thread that watches a wake pipe, a listening Unix socket and every client connection
 * with poll, and turns each request datagram into a call on the simulator and one reply datagram.
 * Each connection owns its open handles as HidDevice objects; a read that finds nothing stays
 * pending on its Client and is retried after every poll round until a report is there or its
 * deadline passes. While a read is pending, that client's socket is not polled for new requests.
 * Under the mutex, the simulator's millisecond clock is advanced from the steady clock before
 * requests are served, opens, writes and closes are appended to the event log, and waiters are
 * woken once per round.
 */
#include "support/SimServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

#include "support/SimWire.h"

namespace kzp::sim {

namespace {

// Marks "no deadline": poll then gets -1, and a read with a negative time-out never expires.
constexpr std::int64_t Forever = std::numeric_limits<std::int64_t>::max();

// Steady-clock microseconds; only differences are used, so wall-clock changes do not disturb the
// simulated time.
std::int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Sends only the header and the used part of data, and retries when a signal interrupts;
// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
void SendReply(int fd, const wire::Reply& r) {
  ssize_t n;
  do {
    n = ::send(fd, &r, wire::WireSize(r), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  // A client that is gone is noticed at its next receive.
}

}  // namespace

// At most one per client, because the client's socket is not polled while it is active; length is
// the request size, already capped at MaxData.
struct SimServer::PendingRead {
  bool active = false;
  int handle = 0;
  std::size_t length = 0;
  // Forever when the request's time-out was negative.
  std::int64_t deadlineUs = 0;  // the time-out ends
};

// Handles are keyed by the numbers the server handed out at open; gone is set by Drop, and the
// entry is erased only at the end of a poll round.
struct SimServer::Client {
  int fd = -1;
  int id = 0;
  pid_t pid = 0;
  std::map<int, std::unique_ptr<HidDevice>> handles;
  PendingRead read;
  bool gone = false;
};

// sim_ is declared before devicePath_, so its path is already set when it is copied here.
SimServer::SimServer(int answerDelayMs) : devicePath_(sim_.path) {
  sim_.answerDelayMs = answerDelayMs;
  folder_ = NewTempFolder("kzp4-sim-");
  socketPath_ = folder_ + "/controller";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path must hold the path plus its terminating zero, hence the >= test.
  if (socketPath_.size() >= sizeof addr.sun_path) throw std::runtime_error("socket path too long: " + socketPath_);
  std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
  // Non-blocking, so the accept4 loop in Run ends once no connection is waiting.
  listen_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_ < 0 || ::bind(listen_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot serve at " + socketPath_ + ": " + std::strerror(errno));
  // Started last, so Run only sees descriptors that are fully set up.
  thread_ = std::thread([this] { Run(); });
}

SimServer::~SimServer() {
  const char stop = 1;
  // One byte on the pipe makes poll return with fds[0] readable, and Run leaves its loop; if the
  // write failed, join would hang, so the process aborts instead.
  if (::write(wake_[1], &stop, 1) != 1) std::abort();
  thread_.join();
  ::close(listen_);
  ::close(wake_[0]);
  ::close(wake_[1]);
  ::unlink(socketPath_.c_str());
  ::rmdir(folder_.c_str());
}

std::vector<ServedEvent> SimServer::Events() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return events_;
}

// The predicate runs under the mutex and is rechecked each time Run notifies, which happens once
// per round.
bool SimServer::WaitFor(const std::function<bool(const std::vector<ServedEvent>&)>& done, int timeoutMs) const {
  std::unique_lock<std::mutex> hold(mutex_);
  return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return done(events_); });
}

void SimServer::Run() {
  std::vector<std::unique_ptr<Client>> clients;
  int nextClient = 0;
  // The real time up to which the simulator's clock has been advanced; it moves in whole
  // milliseconds, so a remainder carries over.
  std::int64_t clockUs = NowUs();
  for (;;) {
    // Sleep until a request comes, a waiting read's time-out is over or a
    // report arrives for it.
    std::int64_t now = NowUs();
    std::int64_t due = Forever;
    for (const auto& c : clients)
      if (c->read.active) due = std::min(due, c->read.deadlineUs);
    // Report arrivals only matter while some read waits. The next due time is converted from
    // simulator ms to real us: with the simulator at 100, a report due at 103 and clockUs at X,
    // due becomes X + 3000.
    if (due != Forever) {
      std::lock_guard<std::mutex> hold(mutex_);
      if (const std::optional<std::int64_t> next = sim_.NextDueMs())
        due = std::min(due, clockUs + std::max<std::int64_t>(*next - sim_.NowMs(), 0) * 1000);
    }
    // Rounds up, so poll does not wake just before a due time and spin: 1500 us left gives 2 ms.
    // It is clamped to 0 when already late and to 60000 at most.
    const int timeoutMs =
        due == Forever ? -1 : static_cast<int>(std::clamp<std::int64_t>((due - now + 999) / 1000, 0, 60000));
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
    // A client with a pending read is polled for no events, so its next request waits; hang-ups
    // and errors are still reported.
    for (const auto& c : clients) fds.push_back({c->fd, static_cast<short>(c->read.active ? 0 : POLLIN), 0});
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) std::abort();
    if (fds[0].revents) break;

    std::lock_guard<std::mutex> hold(mutex_);
    // The simulator's clock follows the real one.
    now = NowUs();
    // For example, 2500 us elapsed advances the simulator by 2 ms and clockUs by 2000, leaving 500
    // us for the next round.
    if (const std::int64_t ms = (now - clockUs) / 1000; ms > 0) {
      sim_.AdvanceMs(static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max())));
      clockUs += ms * 1000;
    }
    if (fds[1].revents & POLLIN) {
      for (int fd; (fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        auto c = std::make_unique<Client>();
        c->fd = fd;
        c->id = ++nextClient;
        ucred cred{};
        socklen_t size = sizeof cred;
        // pid stays 0 when the peer credentials cannot be read.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0) c->pid = cred.pid;
        clients.push_back(std::move(c));
      }
    }
    // Clients accepted this round were appended after fds was built, so fds[i] matches clients[i -
    // 2] and new clients wait for the next round.
    for (std::size_t i = 2; i < fds.size(); ++i) {
      Client& c = *clients[i - 2];
      if (fds[i].revents & POLLIN)
        Serve(c);
      else if (fds[i].revents & (POLLHUP | POLLERR))
        Drop(c);
    }
    // Retries every pending read with a fresh time: reports delivered by AdvanceMs or by this
    // round's writes are taken, and expired reads get 0.
    now = NowUs();
    for (const auto& c : clients)
      if (c->read.active && !c->gone) Finish(*c, c->read, now);
    // Erasing only after the loops keeps the index pairing above valid during the round.
    clients.erase(std::remove_if(clients.begin(), clients.end(), [](const auto& c) { return c->gone; }),
                  clients.end());
    changed_.notify_all();
  }
  std::lock_guard<std::mutex> hold(mutex_);
  // Drops every client on stop, so their handles close and Close events are logged.
  for (const auto& c : clients) Drop(*c);
}

void SimServer::Serve(Client& c) {
  auto q = std::make_unique<wire::Request>();
  ssize_t n;
  do {
    n = ::recv(c.fd, q.get(), sizeof *q, 0);
  } while (n < 0 && errno == EINTR);
  // 0 means the peer closed its end; a negative value means an error.
  if (n <= 0) {
    Drop(c);
    return;
  }
  // Capped so the copies below stay inside data.
  q->size = std::min<std::uint32_t>(q->size, wire::MaxData);
  auto r = std::make_unique<wire::Reply>();
  const auto handle = c.handles.find(q->handle);
  // For an unknown handle, dev is null and the reply keeps its default result of -1.
  HidDevice* dev = handle == c.handles.end() ? nullptr : handle->second.get();
  auto event = [&](ServedEvent::Kind kind, int id) {
    ServedEvent& e = Log(c, kind, id);
    // A write's event keeps at most ReportSize bytes of the request data.
    if (kind == ServedEvent::Kind::Write) std::memcpy(e.report.data(), q->data, std::min<std::size_t>(q->size, ReportSize));
  };
  switch (q->op) {
    case wire::Op::Enumerate: {
      // arg packs the vendor id in the high 16 bits and the product id in the low 16.
      const auto ids = static_cast<std::uint32_t>(q->arg);
      std::size_t at = 0;
      for (const HidDeviceInfo& d : sim_.Enumerate(static_cast<std::uint16_t>(ids >> 16), ids & 0xFFFF)) {
        // Four id bytes plus two zero-ended strings; the first entry that would not fit ends the
        // list.
        const std::size_t need = 4 + d.Product.size() + 1 + d.Path.size() + 1;
        if (at + need > wire::MaxData) break;
        std::uint8_t* p = r->data + at;
        *p++ = static_cast<std::uint8_t>(d.VendorId >> 8);
        *p++ = static_cast<std::uint8_t>(d.VendorId);
        *p++ = static_cast<std::uint8_t>(d.ProductId >> 8);
        *p++ = static_cast<std::uint8_t>(d.ProductId);
        std::memcpy(p, d.Product.c_str(), d.Product.size() + 1);
        p += d.Product.size() + 1;
        std::memcpy(p, d.Path.c_str(), d.Path.size() + 1);
        at += need;
      }
      r->size = static_cast<std::uint32_t>(at);
      r->result = 0;
      break;
    }
    case wire::Op::Open: {
      // Function-local and static, so handle numbers are never reused in the process, even across
      // clients or servers. A failed open leaves result at -1.
      static int nextHandle = 0;
      if (std::unique_ptr<HidDevice> opened = sim_.OpenPath(std::string(q->data, q->data + q->size))) {
        r->result = ++nextHandle;
        c.handles[r->result] = std::move(opened);
        event(ServedEvent::Kind::Open, r->result);
      }
      break;
    }
    case wire::Op::SetNonBlocking:
      if (dev) {
        dev->SetNonBlocking(q->arg != 0);
        r->result = 0;
      }
      break;
    case wire::Op::Write:
      if (dev) {
        r->result = dev->Write(q->data, q->size);
        if (r->result >= 0) event(ServedEvent::Kind::Write, q->handle);
      }
      break;
    case wire::Op::Read:
      if (dev) {
        // Answered when a report is there or the time-out is over.
        const int timeoutMs = q->arg;
        // Milliseconds become an absolute deadline. Finish tries at once, and returning skips
        // SendReply, so the reply is withheld while the read waits.
        c.read = {true, q->handle, q->size, timeoutMs < 0 ? Forever : NowUs() + timeoutMs * 1000LL};
        Finish(c, c.read, NowUs());
        return;
      }
      break;
    case wire::Op::Close:
      if (dev) {
        // Erasing destroys the HidDevice, which closes the handle.
        c.handles.erase(handle);
        event(ServedEvent::Kind::Close, q->handle);
        r->result = 0;
      }
      break;
  }
  SendReply(c.fd, *r);
}

ServedEvent& SimServer::Log(const Client& c, ServedEvent::Kind kind, int handle) {
  ServedEvent& e = events_.emplace_back();
  e.kind = kind;
  e.client = c.id;
  e.pid = c.pid;
  e.handle = handle;
  return e;
}

void SimServer::Finish(Client& c, PendingRead& read, std::int64_t nowUs) {
  const auto handle = c.handles.find(read.handle);
  auto r = std::make_unique<wire::Reply>();
  // Polls with a zero time-out; a handle that is no longer open yields -1, and that reply goes out
  // at once.
  r->result = handle == c.handles.end() ? -1 : handle->second->ReadTimeout(r->data, read.length, 0);
  // Nothing yet and time left: the read stays active and the reply is withheld.
  if (r->result == 0 && nowUs < read.deadlineUs) return;  // waits on
  // Only a positive count carries data; a time-out (0) or an error (-1) sends none.
  r->size = r->result > 0 ? static_cast<std::uint32_t>(r->result) : 0;
  read.active = false;
  SendReply(c.fd, *r);
}

// A client that closed its end, or whose process ended: its handles close
// as the system would close them.
void SimServer::Drop(Client& c) {
  // Drop can be reached from Serve, from a hang-up in Run and at shutdown, so a second call does
  // nothing.
  if (c.gone) return;
  for (auto& [id, dev] : c.handles) {
    // The device is destroyed before its Close event is logged.
    dev.reset();
    Log(c, ServedEvent::Kind::Close, id);
  }
  c.handles.clear();
  c.read.active = false;
  ::close(c.fd);
  c.gone = true;
}

}  // namespace kzp::sim
