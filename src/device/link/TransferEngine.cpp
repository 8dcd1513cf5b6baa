#include "device/link/TransferEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "device/link/Busy.h"
#include "device/link/DeviceLock.h"
#include "device/link/HidPort.h"
#include "model/Module1.h"

namespace kzp {

namespace {

using Report = std::array<std::uint8_t, ReportSize>;

constexpr int HoldTimeoutMs = 200;
constexpr int AnswerTimeoutMs = 100;
constexpr std::int64_t LoadRecords = 1893;

const char* const TextIncompatible = "KZP-4 firmware is not compatible with the current editor.";
const char* const TextInUse = "The controller is in use by another KZP-4 Editor.";
const char* const ProductName = "KZP-4 Controller";

// How long a command waits for another editor to let go of the controller:
// longer than that editor's poll exchange (open, identify, an answer of at
// most 100 ms and, when none came, 100 ms more for it to come late), too
// short to outlast one of its transfers.
constexpr int LockRetryMs = 50;
constexpr int LockRetries = 6;

// A poll tick that finds the controller held tries once more after a random
// while: two editors whose polls tick in step would otherwise keep finding
// each other's lock, and the later one would never poll. Longer than the
// other's poll exchange, well short of the 2 s between ticks.
constexpr int PollRetryMinMs = 100;
constexpr int PollRetryMaxMs = 700;

int PollRetryMs() {
  static std::mt19937 random{std::random_device{}()};
  return std::uniform_int_distribution<int>(PollRetryMinMs, PollRetryMaxMs)(random);
}

// Sends one output report: report id 0, the payload from byte 1, zeros after.
bool Send(HidDevice& dev, const std::uint8_t* payload, std::size_t size) {
  Report out{};
  std::memcpy(out.data() + 1, payload, std::min(size, ReportSize - 1));
  return dev.Write(out.data(), out.size()) >= 0;
}

bool Send(HidDevice& dev, std::initializer_list<std::uint8_t> payload) {
  return Send(dev, payload.begin(), payload.size());
}

// Reads one answer into a zeroed buffer; returns the count of bytes that
// really came (0 for a missing answer or an error).
int Receive(HidDevice& dev, Report& in, int timeoutMs) {
  in.fill(0);
  dev.SetNonBlocking(true);
  const int n = dev.ReadTimeout(in.data(), in.size(), timeoutMs);
  return n > 0 ? std::min<int>(n, static_cast<int>(in.size())) : 0;
}

// Drops every report already queued. hidraw keeps each input report until
// it is read, so an answer that came after its time-out, another program's
// traffic or anything the controller sends unasked would otherwise be taken
// for the answer to the next request. Returns how many were dropped.
//
// The kernel queues at most 63 reports per handle; the bound only keeps a
// device that never stops sending from holding the link here.
constexpr int DrainLimit = 256;

int Drain(HidDevice& dev) {
  Report junk{};
  dev.SetNonBlocking(true);
  int dropped = 0;
  while (dropped < DrainLimit && dev.ReadTimeout(junk.data(), junk.size(), 0) > 0) ++dropped;
  return dropped;
}

// Whether the controller is still there, judged on anything it sends: an
// answer, or a late report dropped before the next request. DUMP does not
// judge what an answer holds, and a controller that is merely slow must
// still get its dump; one that let a second's worth of requests in a row go
// unanswered is gone. Only the link's own waits count: time the program
// spends elsewhere (a slow turn of the event loop, a loaded machine) says
// nothing about the controller.
class Liveness {
 public:
  static constexpr int LostAfterMs = 1000;

  void Heard() {
    silentMs_ = 0;
    misses_ = 0;
  }
  void Missed(int waitedMs) {
    silentMs_ += waitedMs;
    ++misses_;
  }
  // Requests in a row that went unanswered with nothing heard since.
  int Misses() const { return misses_; }
  bool Lost() const { return silentMs_ >= LostAfterMs; }

 private:
  int silentMs_ = 0;
  int misses_ = 0;
};

// One request that expects an answer: the queue drained, the report sent,
// the answer read.
struct Exchanged {
  bool sent = false;
  int received = 0;  // bytes of the answer; 0 when none came
};

Exchanged Exchange(HidDevice& dev, const std::uint8_t* payload, std::size_t size, Report& in, int timeoutMs,
                   Liveness* live = nullptr) {
  Exchanged x;
  const int dropped = Drain(dev);
  if (live && dropped > 0) live->Heard();
  x.sent = Send(dev, payload, size);
  if (!x.sent) {
    in.fill(0);
    return x;
  }
  x.received = Receive(dev, in, timeoutMs);
  if (live) {
    if (x.received > 0)
      live->Heard();
    else
      live->Missed(timeoutMs);
  }
  return x;
}

Exchanged Exchange(HidDevice& dev, std::initializer_list<std::uint8_t> payload, Report& in, int timeoutMs,
                   Liveness* live = nullptr) {
  return Exchange(dev, payload.begin(), payload.size(), in, timeoutMs, live);
}

bool IsAcknowledge(const Report& in, int n) {
  return n >= 3 && in[0] == 0xF0 && in[1] == 0x06 && in[2] == 0xF7;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string Latin1ToUtf8(std::uint8_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string TwoDigits(int v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

std::string PercentText(std::int64_t p) { return std::to_string(p) + " %"; }

// The release command, sent at the end of LOAD and DUMP whatever happened.
Exchanged Release(HidDevice& dev, Report& in, Liveness* live = nullptr) {
  return Exchange(dev, {0xF1, 0x0B, 0xF7}, in, HoldTimeoutMs, live);
}

// The controller's handle, watching for answers that did not come: the
// controller may still send one after its time-out, and no other editor may
// take it for an answer of its own.
class WatchedDevice final : public HidDevice {
 public:
  explicit WatchedDevice(std::unique_ptr<HidDevice> dev) : dev_(std::move(dev)) {}
  void SetNonBlocking(bool on) override { dev_->SetNonBlocking(on); }
  int Write(const std::uint8_t* data, std::size_t length) override { return dev_->Write(data, length); }
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override {
    const int n = dev_->ReadTimeout(data, length, timeoutMs);
    if (n <= 0 && timeoutMs > 0) owedMs_ = std::max(owedMs_, timeoutMs);
    return n;
  }
  void Close() override { dev_->Close(); }
  // The longest wait that ended without an answer; 0 when every one came.
  int OwedMs() const { return owedMs_; }

 private:
  std::unique_ptr<HidDevice> dev_;
  int owedMs_ = 0;
};

// Drops whatever arrives within `ms`: an answer up to that much later than
// the wait that gave up on it is read here, not by the next holder.
void DrainFor(HidDevice& dev, int ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  Report junk{};
  int waitMs = ms;
  for (int n = 0; n < DrainLimit && waitMs > 0; ++n) {
    if (dev.ReadTimeout(junk.data(), junk.size(), waitMs) <= 0) return;
    waitMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count());
  }
}

// The controller itself: among the devices with its ids, the first whose
// product string names it, opened by its path, with its device node open
// for the lock. Another device with the same ids may be listed before it, so
// opening by the ids alone could reach that one instead. No device when none
// is attached or none opens.
class Controller {
 public:
  Controller() = default;
  Controller(Controller&&) = default;
  Controller& operator=(Controller&& other) noexcept {
    if (this != &other) {
      LetGo();
      dev = std::move(other.dev);
      lock = std::move(other.lock);
    }
    return *this;
  }
  ~Controller() { LetGo(); }

  // Lets go of the lock, once an answer still owed has had its time to
  // come and go.
  void LetGo() {
    if (lock.Held() && dev && dev->OwedMs() > 0) DrainFor(*dev, dev->OwedMs());
    lock.Close();
  }

  std::unique_ptr<WatchedDevice> dev;
  DeviceLock lock;
};

Controller OpenController() {
  HidPort& port = ActiveHidPort();
  for (const HidDeviceInfo& d : port.Enumerate(KzpVendorId, KzpProductId)) {
    if (!SameIgnoringCase(d.Product, ProductName)) continue;
    // A node this user cannot open is a controller it cannot talk to.
    DeviceLock lock = DeviceLock::Open(d.Path);
    if (!lock.Opened()) continue;
    if (std::unique_ptr<HidDevice> dev = port.OpenPath(d.Path)) {
      Controller c;
      c.dev = std::make_unique<WatchedDevice>(std::move(dev));
      c.lock = std::move(lock);
      return c;
    }
  }
  return {};
}

}  // namespace

IdentifyResult ClassifyIdentify(const std::uint8_t* a, int n) {
  IdentifyResult r;
  if (n <= 0) return r;
  auto serial = [&] {
    return Latin1ToUtf8(a[3]) + TwoDigits(a[4]) + TwoDigits(a[5]) + TwoDigits(a[6]);
  };
  if (n >= 8 && a[0] == 0xF0 && a[1] == 0x0C && a[2] == 0x00 && a[7] == 0xF7) {
    r.State = 1;
    r.Serial = serial();
  } else if (n >= 13 && a[0] == 0xF0 && a[1] == 0x0C && a[2] == 0x01 && a[12] == 0xF7) {
    if (a[7] == 3 && a[8] <= 9) {
      r.State = 2;
      r.Serial = serial();
      r.Version = std::to_string(a[7]) + "." + TwoDigits(a[8]);
    } else {
      r.Incompatible = true;
    }
  }
  return r;
}

TransferEngine::TransferEngine(TransferHost& host) : host_(host) {}

bool TransferEngine::Closing() const { return ForceQuit != 0; }

void TransferEngine::EndTransfer() {
  host_.EnableGroups(true);
  host_.EnBtnRr(1);
  host_.SetPollRunning(true);
}

bool TransferEngine::TakeController(DeviceLock& lock) {
  for (int i = 0; !lock.Take(); ++i) {
    if (i == LockRetries) return false;
    host_.WaitMs(LockRetryMs);
    if (Closing()) return false;
  }
  return true;
}

bool TransferEngine::ConfirmStart(const char* question, const char* status, DeviceLock& lock) {
  const bool confirmed = host_.Confirm(question);
  if (Closing()) return false;
  if (!confirmed) {
    host_.SetPollRunning(true);
    return false;
  }
  // Taken only now: an editor whose box stays open holds nobody up.
  const bool taken = TakeController(lock);
  if (Closing()) return false;
  if (!taken) {
    host_.Warn(TextInUse);
    if (Closing()) return false;
    host_.SetPollRunning(true);
    return false;
  }
  host_.EnableGroups(false);
  host_.EnBtnRr(0);
  host_.SetStatus(status);
  host_.SetPercent("0 %");
  host_.SetProgressMaximum(100);
  return true;
}

void TransferEngine::StartCount(std::int64_t total) {
  host_.SetProgress(0);
  state_.TxCnt = 0;
  state_.PercentOld = 0;
  state_.HidError = 0;
  state_.TxTotalCnt = total;
}

void TransferEngine::EndCountedTransfer() {
  host_.SetPercent("");
  host_.SetProgress(0);
  state_.ConnectDeviceOld = 0;
  EndTransfer();
}

void TransferEngine::NotConnectedLook(const char* status) {
  host_.SetLamp(LampOff);
  host_.SetStatus(status);
  host_.SetPercent("");
  host_.SetProgress(0);
  state_.EnBtnOpenF = false;
  state_.EnBtnUpdate = false;
  state_.ConnectDevice = 0;
  // The status line no longer shows the state the poll drew last, so the
  // next tick that finds a controller draws it again and lamp and text agree.
  state_.ConnectDeviceOld = 0;
  host_.ControlBtn();
}

void TransferEngine::RecordProgress() {
  ++state_.TxCnt;
  if (state_.TxTotalCnt <= 0) return;
  const std::int64_t p = std::min<std::int64_t>(state_.TxCnt * 100 / state_.TxTotalCnt, 100);
  if (p != state_.PercentOld) {
    host_.SetPercent(PercentText(p));
    host_.SetProgress(static_cast<int>(p));
    state_.PercentOld = p;
  }
}

void TransferEngine::SendControl(std::initializer_list<std::uint8_t> payload, bool guarded, bool answered,
                                 bool runEvents) {
  if (TransferBusy::LinkActive() || Closing()) return;
  Controller c = OpenController();
  if (!c.dev || state_.ConnectDevice != 2 || (guarded && state_.HidError == 1)) return;
  if (runEvents) {
    host_.RunEventsOnce();
    // The events may have started a long command or closed the window.
    if (TransferBusy::LinkActive() || Closing()) return;
  }
  // A command that may not run the event loop does not wait for the lock.
  const bool taken = runEvents ? TakeController(c.lock) : c.lock.Take();
  if (!taken || TransferBusy::LinkActive() || Closing()) return;
  HidDevice* dev = c.dev.get();
  Report in{};
  if (!answered) {
    Send(*dev, payload.begin(), payload.size());
    return;
  }
  const Exchanged x = Exchange(*dev, payload.begin(), payload.size(), in, HoldTimeoutMs);
  if (!x.sent || x.received == 0) state_.HidError = 1;
}

void TransferEngine::SendRst() { SendControl({0xF1, 0x7F, 0xF7}, false, false, true); }
void TransferEngine::SendHld() { SendControl({0xF1, 0x0A, 0xF7}, true, true, true); }
void TransferEngine::SendRls() { SendControl({0xF1, 0x0B, 0xF7}, true, true, true); }
// The two numbers do not enter the report: the controller recalls on the
// fixed command alone.
void TransferEngine::RecallPst(std::int64_t, std::int64_t) {
  SendControl({0xF4, 0x09, 0x02, 0x77, 0x04, 0xF7}, false, false, false);
}

void TransferEngine::Tmr_Connect_Action() {
  // A transfer owns the device; a tick held open by its warning box must not
  // be overtaken by another one.
  if (inTick_ || TransferBusy::LinkActive() || Closing()) return;
  inTick_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inTick_};

  IdentifyResult id;
  bool warn = false;
  {
    Controller c = OpenController();
    if (c.dev && !c.lock.Take()) {
      // Another editor talks to the controller. Its ticks may fall in step
      // with this one's: ask again out of step.
      c = Controller();
      host_.WaitMs(PollRetryMs());
      if (TransferBusy::LinkActive() || Closing()) return;
      c = OpenController();
      // Still held: this tick neither asks nor changes what the page shows.
      if (c.dev && !c.lock.Take()) return;
    }
    state_.ConnectDevice = 0;
    if (c.dev) {
      HidDevice* dev = c.dev.get();
      Report in{};
      const int n = Exchange(*dev, {0xF1, 0x00, 0xF7}, in, AnswerTimeoutMs).received;
      id = ClassifyIdentify(in.data(), n);
      state_.ConnectDevice = id.State;
      if (id.State != 0) OutOfFw = 0;
      if (id.Incompatible && OutOfFw == 0) {
        OutOfFw = 1;
        warn = true;
      }
    }
    // The handle and the lock are released here, before any box can hold
    // the tick open.
  }
  if (warn) {
    if (Closing()) return;
    host_.Warn(TextIncompatible);
    if (Closing()) return;
  }

  const std::int64_t s = state_.ConnectDevice;
  host_.SetLamp(s == 1 ? LampUpdate : s == 2 ? LampNormal : LampOff);
  if (state_.ConnectDevice != state_.ConnectDeviceOld) {
    if (s == 1)
      host_.SetStatus("Connected   SN:" + id.Serial + "  Update Mode");
    else if (s == 2)
      host_.SetStatus("Connected   SN:" + id.Serial + "  FW: " + id.Version);
    else
      host_.SetStatus("Not Connected");
  }
  state_.EnBtnOpenF = s == 1;
  if (s != 1) state_.EnBtnUpdate = false;
  state_.EnBtnNew = state_.EnBtnOpen = state_.EnBtnSave = s != 1;
  state_.EnBtnLoad = state_.EnBtnDump = s == 2;
  host_.ControlBtn();
  state_.ConnectDeviceOld = state_.ConnectDevice;
}

void TransferEngine::Btn_TransLoad_Action() {
  TransferBusy::Scope busy(BusyKind::Load);
  if (!busy.Acquired()) return;

  Controller c = OpenController();
  HidDevice* dev = c.dev.get();
  host_.SetPollRunning(false);
  host_.WaitMs(300);
  if (Closing()) return;
  if (!dev || state_.ConnectDevice != 2) {
    host_.SetPollRunning(true);
    return;
  }
  if (!ConfirmStart("Load all data from KZP-4.", "Loading...", c.lock)) return;
  StartCount(LoadRecords);

  // Everything is read into a copy; the tables change only when the whole
  // image has arrived.
  auto staging = std::make_unique<MemoryImage>(Image);
  Report in{};
  // Answers carry no request number: a hold answered after its time-out
  // would be taken for the first record's bytes, and every half after it
  // would be one answer behind. A hold left unanswered ends the load, as
  // any other unanswered request does.
  const Exchanged held = Exchange(*dev, {0xF1, 0x0A, 0xF7}, in, HoldTimeoutMs);
  bool ok = held.sent && held.received > 0;

  for (int j = 0; ok && j < BlockCount; ++j) {
    for (int k = 0; ok && k <= BlockTable[j].LastRecord; ++k) {
      if (Closing()) return;
      for (int h = 0; h < BlockTable[j].Halves; ++h) {
        host_.RunEventsOnce();
        if (Closing()) return;
        const Exchanged x =
            h == 0 ? Exchange(*dev,
                              {0xF2, 0x0C, static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(k / 256),
                               static_cast<std::uint8_t>(k % 256), 0xF7},
                              in, AnswerTimeoutMs)
                   : Exchange(*dev, {0xF2, 0x06, 0xF7}, in, AnswerTimeoutMs);
        // A short report is as good as none: only whole halves are kept.
        const int n = x.received;
        if (n < HalfSize) {
          ok = false;
          break;
        }
        std::memcpy(HalfPtr(*staging, j, k, h), in.data(), HalfSize);
      }
      if (ok) RecordProgress();
    }
  }

  if (!ok) state_.HidError = 1;
  Release(*dev, in);
  // The boxes below may stay open for long: the controller is free again.
  c.LetGo();

  if (ok) {
    Image = *staging;
    host_.SetStatus("Data Load is complete.");
    if (Closing()) return;
    host_.Inform("Data Load is complete.");
    if (Closing()) return;
    host_.DisplayLoad();
  } else {
    host_.SetStatus("Data Load failed.");
    if (Closing()) return;
    host_.Warn("Data Load failed.");
    if (Closing()) return;
  }
  EndCountedTransfer();
}

void TransferEngine::Btn_TransDump_Action() {
  TransferBusy::Scope busy(BusyKind::Dump);
  if (!busy.Acquired()) return;

  Controller c = OpenController();
  HidDevice* dev = c.dev.get();
  host_.SetPollRunning(false);
  host_.WaitMs(300);
  if (Closing()) return;

  // The plan is taken from the popups as they stand after the wait.
  struct Span {
    bool selected = false;
    int first = 0;
    int last = -1;
  } plan[BlockCount];
  auto all = [&](int j) { plan[j] = {true, 0, BlockTable[j].LastRecord}; };
  const DumpSelection sel = host_.DumpArea();
  bool planned = true;
  switch (sel.Area) {
    case 0:
      for (int j = 0; j <= 8; ++j) all(j);
      break;
    case 1:
    case 2:
    case 3: {
      const int j = static_cast<int>(sel.Area) - 1;
      if (sel.From < 0 || sel.To < sel.From || sel.To > BlockTable[j].LastRecord)
        planned = false;
      else
        plan[j] = {true, static_cast<int>(sel.From), static_cast<int>(sel.To)};
      break;
    }
    case 4:
      all(3);
      all(4);
      break;
    case 5:
      for (int j = 5; j <= 8; ++j) all(j);
      break;
    default:
      planned = false;
  }
  std::int64_t total = 0;
  for (const Span& s : plan)
    if (s.selected) total += s.last - s.first + 1;

  if (!dev || state_.ConnectDevice != 2 || !planned) {
    host_.SetPollRunning(true);
    return;
  }
  if (!ConfirmStart("Dump data to KZP-4.", "Dumping...", c.lock)) return;
  StartCount(total);

  Report in{};
  // A failed write or a second's worth of unanswered requests ends the dump.
  // The controller takes the reports after a write-record command as that
  // record's data, so the dump gives up only between records: once a record
  // is announced, all of its halves follow, or the release and reset sent
  // next would be stored as record bytes.
  Liveness live;
  bool ok = Exchange(*dev, {0xF1, 0x0A, 0xF7}, in, HoldTimeoutMs, &live).sent;
  for (int j = 0; ok && j <= 8; ++j) {
    if (!plan[j].selected) continue;
    for (int i = plan[j].first; ok && i <= plan[j].last; ++i) {
      if (Closing()) return;
      host_.RunEventsOnce();
      if (Closing()) return;
      if (live.Lost()) {
        ok = false;
        break;
      }
      ok = Exchange(*dev,
                    {0xF3, 0x0C, static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(i / 256),
                     static_cast<std::uint8_t>(i % 256), 0xF7},
                    in, AnswerTimeoutMs, &live)
               .sent;
      // A report that could not be written means the link itself is gone.
      for (int h = 0; ok && h < BlockTable[j].Halves; ++h)
        ok = Exchange(*dev, HalfPtr(Image, j, i, h), HalfSize, in, AnswerTimeoutMs, &live).sent;
      if (ok) RecordProgress();
    }
  }
  // Silence through the last records is judged here, as it was not before
  // a next record.
  if (ok && live.Lost()) ok = false;

  const Exchanged released = Release(*dev, in, &live);
  // A silence that began too close to the end to last a second is still a
  // lost controller when the release goes unanswered as well.
  if (released.sent && released.received == 0 && live.Misses() >= 2) ok = false;
  if (!ok) state_.HidError = 1;
  Send(*dev, {0xF1, 0x7F, 0xF7});
  c.LetGo();

  const char* text = ok ? "Data Dump is complete." : "Data Dump failed.";
  host_.SetStatus(text);
  if (Closing()) return;
  if (ok)
    host_.Inform(text);
  else
    host_.Warn(text);
  if (Closing()) return;
  host_.DisplayLoad();
  EndCountedTransfer();
}

void TransferEngine::Btn_TransOpenF_Action() {
  TransferBusy::Scope busy(BusyKind::FirmwareOpen);
  if (!busy.Acquired()) return;

  host_.SetPollRunning(false);
  if (!state_.EnBtnOpenF) {
    host_.SetProgress(0);
    host_.SetPercent("");
    host_.SetPollRunning(true);
    return;
  }
  const std::optional<std::string> path = host_.ChooseFirmwareFile();
  if (Closing()) return;
  FirmwareVerdict verdict = FirmwareVerdict::Missing;
  std::error_code ec;
  if (path && std::filesystem::exists(*path, ec)) {
    host_.SetProgress(0);
    verdict = ReadFirmwareFile(*path, firmware_, [this](int p) {
      host_.SetProgress(p);
      host_.SetPercent(PercentText(p));
    });
    // A file that was read is named, accepted or not; one that could not be
    // opened left the previous file in place.
    if (verdict != FirmwareVerdict::Missing && verdict != FirmwareVerdict::Unreadable)
      host_.SetStatus("Firmware File : " + std::filesystem::path(*path).filename().string());
  }
  state_.HaveFirmware = state_.EnBtnUpdate = FirmwareAccepted(firmware_);
  host_.ControlBtn();
  host_.WaitMs(2000);
  if (Closing()) return;
  if (const std::string why = FirmwareRejectionText(verdict); !why.empty()) {
    host_.Warn(why);
    if (Closing()) return;
  }
  host_.SetProgress(0);
  host_.SetPercent("");
  host_.SetPollRunning(true);
}

void TransferEngine::Btn_TransUpdate_Action() {
  if (!state_.EnBtnUpdate || !FirmwareAccepted(firmware_)) return;
  TransferBusy::Scope busy(BusyKind::Update);
  if (!busy.Acquired()) return;

  Controller c = OpenController();
  HidDevice* dev = c.dev.get();
  host_.SetPollRunning(false);
  host_.WaitMs(500);
  if (Closing()) return;
  const std::int64_t last = firmware_.FirmwareLine;
  const std::int64_t step = last / 100;
  if (!dev || state_.ConnectDevice != 1) {
    NotConnectedLook("Not Connected");
    EndTransfer();
    return;
  }
  if (!ConfirmStart("Start Updating.", "Updating...", c.lock)) return;

  Report in{};
  bool error = false;
  for (std::int64_t i = 0; i <= last; ++i) {
    if (Closing()) return;
    host_.RunEventsOnce();
    if (Closing()) return;
    const auto row = static_cast<std::size_t>(i);
    const auto length = static_cast<std::size_t>(firmware_.FirmwareRow[row]) + 1;
    const Exchanged line = Exchange(*dev, firmware_.FirmwareBuffer[row].data(), length, in, AnswerTimeoutMs);
    error = !line.sent || !IsAcknowledge(in, line.received);
    if (error) break;
    if (i >= 1 && (step == 0 || i % step == 0)) {
      const std::int64_t p = step == 0 ? 0 : i / step;
      if (p <= 100) {
        // Sent before the screen shows it; its answer is read after.
        Drain(*dev);
        error = !Send(*dev, {0xF1, 0x0F, static_cast<std::uint8_t>(p), 0xF7});
        host_.SetProgress(static_cast<int>(p));
        host_.SetStatus("Updating...");
        host_.SetPercent(PercentText(p));
        if (!error) error = !IsAcknowledge(in, Receive(*dev, in, AnswerTimeoutMs));
        if (error) break;
      }
    }
  }

  // The controller may still be finishing its firmware: nobody else talks
  // to it until the wait is over.
  host_.WaitMs(2000);
  if (Closing()) return;
  c.LetGo();
  if (error) {
    // Lines already sent stay with the controller; the user must know that
    // its firmware did not go in whole.
    NotConnectedLook("Firmware Update failed.");
    host_.Warn("Firmware Update failed.");
    if (Closing()) return;
  } else {
    host_.SetStatus("Firmware Update is complete.");
    host_.Inform("Firmware Update is complete.");
    if (Closing()) return;
    host_.SetPercent("");
    host_.SetProgress(0);
    state_.ConnectDevice = 0;
    dev->Close();
  }
  EndTransfer();
}

}  // namespace kzp
