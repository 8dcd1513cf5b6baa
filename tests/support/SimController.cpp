/*
 * Simulates the controller inside the test process: writes come in through SimHandle, Process
 * decodes each report and updates the memory image or the update-mode log, and Answer schedules
 * replies on a virtual clock. Replies wait in inFlight_, ordered by due time; Arrive copies those
 * that are due into the queue of each open handle, and a read moves now_ forward only to the next
 * due reply or to its time-out, so no real time passes. Public settings pick which write goes
 * unanswered, is late, wrong or short, or unplugs the device, while counters and logs record what
 * the editor did.
 */
#include "support/SimController.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kzp::sim {

namespace {

// Where tests make their files: TMPDIR, else /tmp.
std::string TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace

std::string NewTempFolder(const std::string& prefix) {
  std::string pattern = TempRoot() + "/" + prefix + "XXXXXX";
  // mkdtemp fills in the six X's in place, so the string's own buffer is passed.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder " + pattern);
  return pattern;
}

namespace {

// The controller's device node: a file alone in a folder of its own, which
// the editor opens and locks as it would the hidraw node, and beside which a
// test sees whatever else the editor makes. Readable and writable by every
// user, as a node is by everyone the system lets reach the controller; its
// folder open to all, as /dev is.
std::string NewNodeFile() {
  const std::string folder = NewTempFolder("kzp4-node-");
  const std::string path = folder + "/hidraw0";
  // O_EXCL in a fresh folder; fchmod follows because the umask may have cleared bits of 0666.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 || ::fchmod(fd, 0666) != 0 || ::chmod(folder.c_str(), 0755) != 0)
    throw std::runtime_error("cannot make a node in " + folder);
  ::close(fd);
  return path;
}

}  // namespace

namespace {

class SimHandle final : public HidDevice {
 public:
  // Registering here means the handle receives only replies that arrive after it was opened;
  // generation_ ties it to the current plug-in, so after Unplug it keeps failing even once the
  // controller is attached again.
  SimHandle(SimController& sim, int generation) : sim_(&sim), generation_(generation) { sim.HandleOpened(queue_); }
  ~SimHandle() override { Close(); }
  void SetNonBlocking(bool on) override { nonBlocking_ = on; }
  int Write(const std::uint8_t* data, std::size_t length) override {
    if (!sim_ || !sim_->Alive(generation_)) return -1;
    return sim_->HandleWrite(data, length);
  }
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override {
    if (!sim_) return -1;
    if (!sim_->Alive(generation_)) {
      (timeoutMs == 0 ? sim_->polls : sim_->reads).push_back({timeoutMs, -1, nonBlocking_, sim_->WriteCount()});
      return -1;
    }
    return sim_->HandleRead(queue_, data, length, timeoutMs, nonBlocking_);
  }
  void Close() override {
    if (sim_) sim_->HandleClosed(&queue_);
    sim_ = nullptr;
  }

 private:
  SimController* sim_;
  int generation_;
  bool nonBlocking_ = false;
  SimController::HandleQueue queue_;
};

// One of the other devices with the controller's ids.
class OtherHandle final : public HidDevice {
 public:
  explicit OtherHandle(SimController& sim) : sim_(&sim) {}
  ~OtherHandle() override { Close(); }
  void SetNonBlocking(bool) override {}
  int Write(const std::uint8_t*, std::size_t length) override {
    if (!sim_) return -1;
    // Writes to other devices are counted and accepted whole; they never reach Process.
    ++sim_->otherWrites;
    return static_cast<int>(length);
  }
  int ReadTimeout(std::uint8_t*, std::size_t, int timeoutMs) override {
    if (!sim_) return -1;
    // Passes the time-out to IdleRead and returns no data.
    sim_->IdleRead(timeoutMs);
    return 0;
  }
  void Close() override {
    if (sim_) sim_->HandleClosed(nullptr);
    sim_ = nullptr;
  }

 private:
  SimController* sim_;
};

// Paths are numbered by position in others, the same numbering OpenPath matches against.
std::string OtherPath(std::size_t n) { return "sim:other" + std::to_string(n); }

}  // namespace

// nodeOwner_ records the process that made the node, which the destructor checks.
SimController::SimController() : path(NewNodeFile()), node_(path), nodeOwner_(::getpid()) {}

// Only the process that made the node takes it away: a forked child that
// ends must not pull it from under its parent.
SimController::~SimController() {
  if (::getpid() != nodeOwner_) return;
  ::unlink(node_.c_str());
  ::rmdir(node_.substr(0, node_.rfind('/')).c_str());
}

void SimController::FillPattern(std::uint8_t salt) {
  ForEachHalf([&](int j, int k, int h) {
    Byte* p = HalfPtr(image, j, k, h);
    for (int m = 0; m < HalfSize; ++m)
      p[m] = static_cast<Byte>(j * 53 + k * 7 + (k >> 8) * 11 + h * 29 + m * 3 + salt);
  });
}

std::vector<std::uint8_t> SimController::Payload(std::size_t i, std::size_t size) const {
  const Report& r = writes.at(i);
  // Skips the report id at byte 0; size is capped at ReportSize - 1, the payload length.
  return {r.begin() + 1, r.begin() + 1 + static_cast<std::ptrdiff_t>(std::min(size, ReportSize - 1))};
}

void SimController::Forget() {
  writes.clear();
  reads.clear();
  polls.clear();
  strays = straysTaken = 0;
  answerCount_ = 0;
  firmwareLines.clear();
  progressReports.clear();
  holds = releases = resets = 0;
  // writeIndex_ restarts, so settings such as unplugAtWrite count from the next write.
  writeIndex_ = 0;
}

void SimController::Unplug() {
  attached = false;
  // Bumping the generation makes every handle opened before this fail; replies in flight and
  // already queued are dropped.
  ++generation_;
  inFlight_.clear();
  for (HandleQueue* q : queues_) q->clear();
}

void SimController::SendStray() {
  std::vector<std::uint8_t> bytes = strayReport;
  // Padded to 64 bytes like an answer, and due now, so it arrives ahead of anything due later.
  bytes.resize(64, 0);
  Queue(std::move(bytes), now_, true);
  ++strays;
}

std::vector<HidDeviceInfo> SimController::Enumerate(std::uint16_t vendorId, std::uint16_t productId) {
  ++enumerations;
  std::vector<HidDeviceInfo> list;
  if (vendorId != KzpVendorId || productId != KzpProductId) return list;
  // Two passes: first the others flagged listedFirst, then the controller if attached, then the
  // remaining others; with one other whose listedFirst is false, the controller comes first.
  for (bool first : {true, false}) {
    for (std::size_t n = 0; n < others.size(); ++n)
      if (others[n].listedFirst == first) list.push_back({KzpVendorId, KzpProductId, others[n].product, OtherPath(n)});
    if (first && attached) list.push_back({KzpVendorId, KzpProductId, product, path});
  }
  return list;
}

std::unique_ptr<HidDevice> SimController::OpenPath(const std::string& devicePath) {
  if (attached && devicePath == path) {
    ++opens;
    auto handle = std::make_unique<SimHandle>(*this, generation_);
    // Strays sent here reach the new handle, because its constructor already registered its queue.
    for (int n = 0; n < straysAtOpen; ++n) SendStray();
    return handle;
  }
  for (std::size_t n = 0; n < others.size(); ++n) {
    if (devicePath == OtherPath(n)) {
      ++opens;
      ++otherOpens;
      return std::make_unique<OtherHandle>(*this);
    }
  }
  return nullptr;
}

int SimController::HandleWrite(const std::uint8_t* data, std::size_t length) {
  const int index = writeIndex_++;
  // The write that unplugs is itself refused and not logged.
  if (index == unplugAtWrite) {
    Unplug();
    return -1;
  }
  // hidapi sends the report id and 64 payload bytes; anything else is refused.
  if (length != ReportSize) return -1;
  Report r{};
  std::memcpy(r.data(), data, r.size());
  if (keepLog) writes.push_back(r);
  // Writes numbered from silentFromWrite up to but not including silentUntilWrite get no answer; a
  // negative silentUntilWrite means silent from then on, and a negative silentFromWrite means
  // never silent.
  answerThis_ = !(silentFromWrite >= 0 && index >= silentFromWrite &&
                  (silentUntilWrite < 0 || index < silentUntilWrite));
  // Only the write numbered lateAnswerAtWrite gets lateByMs on top of the usual delay.
  answerDelay_ = answerDelayMs + (index == lateAnswerAtWrite ? lateByMs : 0);
  currentWrite_ = index;
  Process(r);
  return static_cast<int>(length);
}

int SimController::HandleRead(HandleQueue& queue, std::uint8_t* data, std::size_t length, int timeoutMs,
                              bool nonBlocking) {
  // Records the write count at the time of the read, so a test can tell which write the read
  // followed.
  Read r{timeoutMs, 0, nonBlocking, writeIndex_};
  // A read with nothing queued waits for the next report that arrives within
  // its time-out; when none does, the whole time-out passes.
  if (queue.empty() && timeoutMs != 0) {
    const bool forever = timeoutMs < 0;
    const std::int64_t limit = now_ + timeoutMs;
    // Moves the clock to each due reply in turn; every reply is copied to every open queue, so the
    // loop stops once this handle's queue receives one.
    while (queue.empty() && !inFlight_.empty() && (forever || inFlight_.front().due <= limit)) {
      now_ = std::max(now_, inFlight_.front().due);
      Arrive(now_);
    }
    if (queue.empty() && !forever) {
      // If nothing became due in time, the whole time-out passes: now_ 100 and a 300 ms read leave
      // now_ at 400.
      now_ = limit;
      Arrive(now_);
    }
  }
  if (!queue.empty()) {
    Queued q = std::move(queue.front());
    queue.pop_front();
    const std::size_t n = std::min(length, q.bytes.size());
    if (n > 0) std::memcpy(data, q.bytes.data(), n);
    r.Returned = static_cast<int>(n);
    r.Stray = q.stray;
    // Strays picked up by polls (time-out 0) are not counted as taken.
    if (q.stray && timeoutMs != 0) ++straysTaken;
  }
  if (keepLog) (timeoutMs == 0 ? polls : reads).push_back(r);
  if (onRead) onRead(r);
  return r.Returned;
}

void SimController::HandleOpened(HandleQueue& queue) {
  // Only what arrives from now on reaches the new handle.
  Arrive(now_);
  queues_.push_back(&queue);
}

void SimController::HandleClosed(HandleQueue* queue) {
  ++closes;
  if (queue) queues_.erase(std::remove(queues_.begin(), queues_.end(), queue), queues_.end());
}

void SimController::Queue(std::vector<std::uint8_t> bytes, std::int64_t due, bool stray) {
  // Inserted after every entry with the same due time, so entries due together keep the order they
  // were queued in; a stray queued with an answer comes after it.
  auto at = std::find_if(inFlight_.begin(), inFlight_.end(), [due](const Queued& q) { return q.due > due; });
  inFlight_.insert(at, Queued{due, std::move(bytes), stray});
  // Anything due now, such as a reply with zero delay, reaches the queues at once.
  Arrive(now_);
}

void SimController::Arrive(std::int64_t time) {
  while (!inFlight_.empty() && inFlight_.front().due <= time) {
    for (HandleQueue* q : queues_) {
      // Each queue holds at most HandleQueueLimit reports; beyond that, only that handle's copy is
      // dropped and counted.
      if (q->size() < HandleQueueLimit)
        q->push_back(inFlight_.front());
      else
        ++dropped;
    }
    inFlight_.pop_front();
  }
}

void SimController::Answer(std::vector<std::uint8_t> bytes) {
  if (!answerThis_) return;
  bytes.resize(64, 0);
  // The wrong answer replaces the whole report with 0x55 bytes; the short answer then cuts
  // whatever is left to shortAnswerLength.
  if (currentWrite_ == wrongAnswerAtWrite) bytes = std::vector<std::uint8_t>(64, 0x55);
  if (currentWrite_ == shortAnswerAtWrite) bytes.resize(static_cast<std::size_t>(shortAnswerLength));
  const std::int64_t due = now_ + answerDelay_;
  Queue(std::move(bytes), due, false);
  // With strayAfterEvery 3, every third answered write is followed by a stray due at the same
  // time.
  if (strayAfterEvery > 0 && ++answerCount_ % strayAfterEvery == 0) {
    std::vector<std::uint8_t> stray = strayReport;
    stray.resize(64, 0);
    Queue(std::move(stray), due, true);
    ++strays;
  }
}

void SimController::Process(const Report& r) {
  const std::uint8_t* p = r.data() + 1;
  auto is = [&](std::initializer_list<std::uint8_t> cmd) {
    return std::equal(cmd.begin(), cmd.end(), p);
  };
  if (is({0xF1, 0x00, 0xF7})) {
    if (identifyAnswer)
      Answer(*identifyAnswer);
    else if (mode == Mode::Update)
      Answer({0xF0, 0x0C, 0x00, serialLetter, serialPairs[0], serialPairs[1], serialPairs[2], 0xF7});
    else
      Answer({0xF0, 0x0C, 0x01, serialLetter, serialPairs[0], serialPairs[1], serialPairs[2], fwMajor, fwMinor,
              0, 0, 0, 0xF7});
    return;
  }
  if (mode == Mode::Update) {
    // In update mode, identify is still answered above; a progress report is logged by its third
    // byte, and every other report is kept as a firmware line up to and including its first F7,
    // within 64 bytes.
    if (p[0] == 0xF1 && p[1] == 0x0F && p[3] == 0xF7) {
      progressReports.push_back(p[2]);
      Acknowledge();
      return;
    }
    const std::uint8_t* end = std::find(p, p + 64, std::uint8_t{0xF7});
    const int line = static_cast<int>(firmwareLines.size());
    firmwareLines.emplace_back(p, std::min(end + 1, p + 64));
    if (line == firmwareFaultLine && firmwareFault == FirmwareFault::Silent) return;
    if (line == firmwareFaultLine && firmwareFault == FirmwareFault::Wrong) {
      Answer({0xF0, 0x15, 0xF7});
      return;
    }
    Acknowledge();
    return;
  }
  // After a record write, the next Halves reports are taken as raw half-record data, whatever
  // their bytes, before any command is matched.
  if (pendingHalves_ > 0) {
    // When HalfPtr gives null, the data is not stored but is still acknowledged.
    if (Byte* dst = HalfPtr(image, block_, record_, nextHalf_)) std::memcpy(dst, p, HalfSize);
    ++nextHalf_;
    --pendingHalves_;
    Acknowledge();
    return;
  }
  if (is({0xF1, 0x0A, 0xF7})) {
    ++holds;
    held = true;
    Acknowledge();
  } else if (is({0xF1, 0x0B, 0xF7})) {
    ++releases;
    held = false;
    Acknowledge();
  } else if (is({0xF1, 0x7F, 0xF7})) {
    // Reset is counted but never answered.
    ++resets;
  } else if (p[0] == 0xF2 && p[1] == 0x0C && p[5] == 0xF7) {
    block_ = p[2];
    // The record number is big-endian over two bytes: 0x01, 0x2C gives 300.
    record_ = p[3] * 256 + p[4];
    // An address for which HalfPtr gives null gets no answer.
    if (const Byte* src = HalfPtr(static_cast<const MemoryImage&>(image), block_, record_, 0))
      Answer({src, src + HalfSize});
  } else if (is({0xF2, 0x06, 0xF7})) {
    if (const Byte* src = HalfPtr(static_cast<const MemoryImage&>(image), block_, record_, 1))
      Answer({src, src + HalfSize});
  } else if (p[0] == 0xF3 && p[1] == 0x0C && p[5] == 0xF7) {
    block_ = p[2];
    record_ = p[3] * 256 + p[4];
    nextHalf_ = 0;
    // An out-of-range block or record expects no halves, so the reports that follow are matched as
    // commands.
    pendingHalves_ = (block_ < BlockCount && record_ <= BlockTable[block_].LastRecord) ? BlockTable[block_].Halves : 0;
    // writeRecordUnanswered withholds only this acknowledgement; the halves that follow are still
    // acknowledged.
    if (!writeRecordUnanswered) Acknowledge();
  }
}

}  // namespace kzp::sim
