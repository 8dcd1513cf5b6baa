// A KZP-4 controller played byte for byte behind the HidPort interface:
// identify in normal and update mode, hold, release, reset, record reads and
// writes on an image of its own, firmware lines with acknowledges, and the
// faults a real link shows. It keeps its own clock: an answer arrives when it
// is due (at once unless delayed), a read takes it if it arrives within the
// read's time-out, and a read that finds none costs its whole time-out. Like
// hidraw it gives every open handle a queue of its own, empty at open, that
// gets a copy of every report arriving while it is open, asked for or not,
// holds at most 63 (a ring of 64 slots, one always left free) and drops what
// arrives while it is full. It records every
// report written to it. Other devices with the controller's ids can be listed
// beside it.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/link/HidPort.h"
#include "model/Module1.h"

namespace kzp::sim {

using Report = std::array<std::uint8_t, ReportSize>;

enum class Mode { Normal, Update };
enum class FirmwareFault { None, Silent, Wrong };

struct Read {
  int TimeoutMs = 0;
  int Returned = 0;  // bytes handed back; 0 for a missing answer, -1 for an error
  bool NonBlocking = false;  // the handle was non-blocking when it read
  int AfterWrites = 0;       // reports written before this read
  bool Stray = false;        // what it handed back was a report nobody asked for
};

// Another device with the controller's vendor and product ids (a second
// product of the maker, say). It takes every report and never answers.
struct OtherDevice {
  std::string product;
  bool listedFirst = true;  // enumerated before the controller
};

class SimController final : public HidPort {
 public:
  SimController();
  ~SimController() override;

  // Identity.
  Mode mode = Mode::Normal;
  std::string product = "KZP-4 Controller";
  std::uint8_t serialLetter = 'A';
  std::array<std::uint8_t, 3> serialPairs{12, 3, 45};
  std::uint8_t fwMajor = 3;
  std::uint8_t fwMinor = 1;
  // Replaces the identify answer (its bytes from the first payload byte).
  std::optional<std::vector<std::uint8_t>> identifyAnswer;

  // The controller's own memory.
  MemoryImage image{};

  // Where it is found: its device node, a file alone in a folder of its own,
  // that the editor locks, made with the simulator and taken away with it.
  // The other devices get "sim:other<n>".
  std::string path;
  std::vector<OtherDevice> others;

  // Faults.
  bool attached = true;        // false: nothing enumerates, open fails, I/O fails
  int silentFromWrite = -1;    // writes with this index or later get no answer
  int silentUntilWrite = -1;   // ... up to this index, exclusive (-1: for good)
  int answerDelayMs = 0;       // every answer comes this late
  int lateAnswerAtWrite = -1;  // the answer to this write comes `lateByMs` late
  int lateByMs = 0;
  // Stray reports: after every n-th answer (0: never) one more report,
  // `strayReport`, follows unasked.
  int strayAfterEvery = 0;
  std::vector<std::uint8_t> strayReport{0xF0, 0x55, 0x7E, 0xF7};
  int straysAtOpen = 0;        // strays sent as soon as a handle opens
  bool writeRecordUnanswered = false;  // write-record commands get no answer
  int unplugAtWrite = -1;      // the write with this index fails and unplugs the device
  int wrongAnswerAtWrite = -1; // the answer to this write is garbage
  int shortAnswerAtWrite = -1; // the answer to this write is cut to `shortAnswerLength` bytes
  int shortAnswerLength = 0;
  int firmwareFaultLine = -1;  // the firmware line (counted from 0) that gets the fault
  FirmwareFault firmwareFault = FirmwareFault::None;

  // What happened. With keepLog false reports and reads are not kept
  // (benchmarks); the counters are.
  bool keepLog = true;
  std::vector<Report> writes;              // every report written, report id included
  std::vector<Read> reads;                 // every read that waited (time-out above 0), in order
  std::vector<Read> polls;                 // every read with no time-out (a drain), in order
  std::function<void(const Read&)> onRead;  // called as each read of a live handle returns
  int strays = 0;                          // stray reports sent
  int dropped = 0;                         // copies a full handle queue did not take
  int straysTaken = 0;                     // ... handed to a read that waited: taken for an answer
  std::vector<std::vector<std::uint8_t>> firmwareLines;  // firmware lines received
  std::vector<int> progressReports;        // p of every firmware progress report
  int holds = 0, releases = 0, resets = 0;
  bool held = false;
  int opens = 0, closes = 0, enumerations = 0;
  int otherOpens = 0, otherWrites = 0;     // opens of and reports to the other devices
  int OpenHandles() const { return opens - closes; }

  // Fills the image with a recognisable pattern for (block, record, half).
  void FillPattern(std::uint8_t salt = 0);
  // The payload (bytes 1..) of written report i, trimmed to `size`.
  std::vector<std::uint8_t> Payload(std::size_t i, std::size_t size) const;
  // Pulls the plug: handles opened before stay dead even after `Replug`.
  void Unplug();
  void Replug() { attached = true; }
  // Sends one stray report now.
  void SendStray();
  // The simulator's clock.
  std::int64_t NowMs() const { return now_; }
  void AdvanceMs(int ms) {
    now_ += ms;
    Arrive(now_);
  }
  // When the next report on its way arrives, on the simulator's clock.
  std::optional<std::int64_t> NextDueMs() const {
    if (inFlight_.empty()) return std::nullopt;
    return inFlight_.front().due;
  }
  // Forgets what was recorded so far; the fault indexes count from here.
  void Forget();
  int WriteCount() const { return writeIndex_; }

  // HidPort.
  std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
  std::unique_ptr<HidDevice> OpenPath(const std::string& devicePath) override;

  // An input report, on its way or in a handle's queue.
  struct Queued {
    std::int64_t due = 0;
    std::vector<std::uint8_t> bytes;
    bool stray = false;
  };
  // The input queue of one open handle.
  using HandleQueue = std::deque<Queued>;
  static constexpr std::size_t HandleQueueLimit = 63;

  // Used by the handles.
  bool Alive(int generation) const { return attached && generation == generation_; }
  int HandleWrite(const std::uint8_t* data, std::size_t length);
  int HandleRead(HandleQueue& queue, std::uint8_t* data, std::size_t length, int timeoutMs, bool nonBlocking);
  void HandleOpened(HandleQueue& queue);
  void HandleClosed(HandleQueue* queue);
  // A read on one of the other devices: nothing comes, the time-out passes.
  void IdleRead(int timeoutMs) { AdvanceMs(timeoutMs); }

 private:
  void Queue(std::vector<std::uint8_t> bytes, std::int64_t due, bool stray);
  // Hands every report due by `time` to the queues of the open handles.
  void Arrive(std::int64_t time);
  void Answer(std::vector<std::uint8_t> bytes);
  void Acknowledge() { Answer({0xF0, 0x06, 0xF7}); }
  void Process(const Report& r);

  std::string node_;
  pid_t nodeOwner_ = 0;
  std::deque<Queued> inFlight_;        // not arrived yet, in the order they are due
  std::vector<HandleQueue*> queues_;   // of the open controller handles
  std::int64_t now_ = 0;
  int generation_ = 0;
  int writeIndex_ = 0;
  int answerCount_ = 0;
  bool answerThis_ = true;
  int answerDelay_ = 0;
  int currentWrite_ = -1;
  // Record addressed last by a read or write command.
  int block_ = 0, record_ = 0;
  int pendingHalves_ = 0, nextHalf_ = 0;
};

// A new empty folder `<TMPDIR or /tmp>/<prefix>XXXXXX`; throws where none
// can be made.
std::string NewTempFolder(const std::string& prefix);

// Installs a simulator as the active port for a scope.
class ScopedPort {
 public:
  explicit ScopedPort(HidPort& port) { SetHidPort(&port); }
  ~ScopedPort() { SetHidPort(nullptr); }
};

}  // namespace kzp::sim
