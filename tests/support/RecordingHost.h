// A TransferHost that records what the screen would show, in order, and
// answers boxes and dialogs as a test tells it to.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/link/TransferEngine.h"
#include "device/link/TransferHost.h"

namespace kzp::sim {

class RecordingHost : public TransferHost {
 public:
  // Every call as one line: "status:Loading...", "percent:1 %", "progress:1",
  // "max:100", "lamp:#0080FF", "events", "wait:300", "confirm:...", "warn:...",
  // "inform:...", "choose", "groups:0", "poll:1", "controlbtn", "area",
  // "enbtnrr:0", "displayload".
  std::vector<std::string> log;

  bool confirmAnswer = true;
  std::optional<std::string> firmwarePath;
  DumpSelection area;
  // Runs inside RunEventsOnce / WaitMs / a box: the n-th call of each, from 0.
  std::function<void(int)> onEvents;
  std::function<void(int)> onWait;
  std::function<void()> onBox;

  // Shown state.
  std::string status = "Not Connected...";
  std::string percent;
  int progress = 0;
  int progressMax = 100;
  std::uint32_t lamp = 0;
  bool groupsEnabled = true;
  bool pollRunning = true;
  std::int64_t pageButtons = 1;
  int eventsRun = 0;
  int waits = 0;
  int controlBtnCalls = 0;

  // Lines of the log that start with `prefix`, without it.
  std::vector<std::string> With(const std::string& prefix) const;
  std::vector<std::string> Boxes() const;  // confirm/warn/inform lines

  void SetStatus(const std::string& text) override;
  void SetPercent(const std::string& text) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgress(int value) override;
  void SetLamp(std::uint32_t rgb) override;
  void RunEventsOnce() override;
  void WaitMs(int ms) override;
  bool Confirm(const std::string& text) override;
  void Warn(const std::string& text) override;
  void Inform(const std::string& text) override;
  std::optional<std::string> ChooseFirmwareFile() override;
  void EnableGroups(bool enabled) override;
  void SetPollRunning(bool running) override;
  void ControlBtn() override;
  DumpSelection DumpArea() override;
  void EnBtnRr(std::int64_t f) override;
  void DisplayLoad() override;
};

}  // namespace kzp::sim
