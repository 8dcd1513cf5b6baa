#include "support/SimController.h"

#include <algorithm>
#include <cstring>

namespace kzp::sim {

namespace {

class SimHandle final : public HidDevice {
 public:
  SimHandle(SimController& sim, int generation) : sim_(&sim), generation_(generation) {}
  ~SimHandle() override { Close(); }
  void SetNonBlocking(bool on) override { nonBlocking_ = on; }
  int Write(const std::uint8_t* data, std::size_t length) override {
    if (!sim_ || !sim_->Alive(generation_)) return -1;
    return sim_->HandleWrite(data, length);
  }
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override {
    if (!sim_) return -1;
    if (!sim_->Alive(generation_)) {
      sim_->reads.push_back({timeoutMs, -1, nonBlocking_});
      return -1;
    }
    return sim_->HandleRead(data, length, timeoutMs, nonBlocking_);
  }
  void Close() override {
    if (sim_) sim_->HandleClosed();
    sim_ = nullptr;
  }

 private:
  SimController* sim_;
  int generation_;
  bool nonBlocking_ = false;
};

}  // namespace

SimController::SimController() = default;
SimController::~SimController() = default;

void SimController::FillPattern(std::uint8_t salt) {
  ForEachHalf([&](int j, int k, int h) {
    Byte* p = HalfPtr(image, j, k, h);
    for (int m = 0; m < HalfSize; ++m)
      p[m] = static_cast<Byte>(j * 53 + k * 7 + (k >> 8) * 11 + h * 29 + m * 3 + salt);
  });
}

std::vector<std::uint8_t> SimController::Payload(std::size_t i, std::size_t size) const {
  const Report& r = writes.at(i);
  return {r.begin() + 1, r.begin() + 1 + static_cast<std::ptrdiff_t>(std::min(size, ReportSize - 1))};
}

void SimController::Forget() {
  writes.clear();
  reads.clear();
  firmwareLines.clear();
  progressReports.clear();
  holds = releases = resets = 0;
  writeIndex_ = 0;
}

void SimController::Unplug() {
  attached = false;
  ++generation_;
  answers_.clear();
}

std::vector<HidDeviceInfo> SimController::Enumerate(std::uint16_t vendorId, std::uint16_t productId) {
  ++enumerations;
  if (!attached || vendorId != KzpVendorId || productId != KzpProductId) return {};
  return {{KzpVendorId, KzpProductId, product}};
}

std::unique_ptr<HidDevice> SimController::Open(std::uint16_t vendorId, std::uint16_t productId) {
  if (!attached || vendorId != KzpVendorId || productId != KzpProductId) return nullptr;
  ++opens;
  return std::make_unique<SimHandle>(*this, generation_);
}

int SimController::HandleWrite(const std::uint8_t* data, std::size_t length) {
  const int index = writeIndex_++;
  if (index == unplugAtWrite) {
    Unplug();
    return -1;
  }
  // hidapi sends the report id and 64 payload bytes; anything else is refused.
  if (length != ReportSize) return -1;
  Report r{};
  std::memcpy(r.data(), data, r.size());
  if (keepLog) writes.push_back(r);
  answerThis_ = !(silentFromWrite >= 0 && index >= silentFromWrite);
  const std::size_t before = answers_.size();
  Process(r);
  if (answers_.size() > before) {
    if (index == wrongAnswerAtWrite) answers_.back() = std::vector<std::uint8_t>(64, 0x55);
    if (index == shortAnswerAtWrite) answers_.back().resize(static_cast<std::size_t>(shortAnswerLength));
  }
  return static_cast<int>(length);
}

int SimController::HandleRead(std::uint8_t* data, std::size_t length, int timeoutMs, bool nonBlocking) {
  if (answers_.empty()) {
    if (keepLog) reads.push_back({timeoutMs, 0, nonBlocking});
    return 0;
  }
  std::vector<std::uint8_t> a = std::move(answers_.front());
  answers_.pop_front();
  const std::size_t n = std::min(length, a.size());
  if (n > 0) std::memcpy(data, a.data(), n);
  if (keepLog) reads.push_back({timeoutMs, static_cast<int>(n), nonBlocking});
  return static_cast<int>(n);
}

void SimController::Answer(std::vector<std::uint8_t> bytes) {
  if (!answerThis_) return;
  bytes.resize(64, 0);
  answers_.push_back(std::move(bytes));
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
  if (pendingHalves_ > 0) {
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
    ++resets;
  } else if (p[0] == 0xF2 && p[1] == 0x0C && p[5] == 0xF7) {
    block_ = p[2];
    record_ = p[3] * 256 + p[4];
    if (const Byte* src = HalfPtr(static_cast<const MemoryImage&>(image), block_, record_, 0))
      Answer({src, src + HalfSize});
  } else if (is({0xF2, 0x06, 0xF7})) {
    if (const Byte* src = HalfPtr(static_cast<const MemoryImage&>(image), block_, record_, 1))
      Answer({src, src + HalfSize});
  } else if (p[0] == 0xF3 && p[1] == 0x0C && p[5] == 0xF7) {
    block_ = p[2];
    record_ = p[3] * 256 + p[4];
    nextHalf_ = 0;
    pendingHalves_ = (block_ < BlockCount && record_ <= BlockTable[block_].LastRecord) ? BlockTable[block_].Halves : 0;
    Acknowledge();
  }
}

}  // namespace kzp::sim
