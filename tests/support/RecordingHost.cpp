/*
 * Every TransferHost call appends one line to log, prefixed by its kind, and most also keep the
 * shown value in a field, so a test can check either the order of calls or the final state. Event
 * runs, waits and boxes call the test's hooks before they return, which lets a test act in the
 * middle of a transfer, for instance on the third wait.
 */
#include "support/RecordingHost.h"

#include <cstdio>

namespace kzp::sim {

std::vector<std::string> RecordingHost::With(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  return out;
}

std::vector<std::string> RecordingHost::Boxes() const {
  std::vector<std::string> out;
  for (const std::string& line : log)
    if (line.rfind("confirm:", 0) == 0 || line.rfind("warn:", 0) == 0 || line.rfind("inform:", 0) == 0)
      out.push_back(line);
  return out;
}

void RecordingHost::SetStatus(const std::string& text) {
  status = text;
  log.push_back("status:" + text);
}
void RecordingHost::SetPercent(const std::string& text) {
  percent = text;
  log.push_back("percent:" + text);
}
void RecordingHost::SetProgressMaximum(int maximum) {
  progressMax = maximum;
  log.push_back("max:" + std::to_string(maximum));
}
void RecordingHost::SetProgress(int value) {
  progress = value;
  log.push_back("progress:" + std::to_string(value));
}
void RecordingHost::SetLamp(std::uint32_t rgb) {
  lamp = rgb;
  char text[16];
  // Six upper-case hex digits after '#': 0x0080FF logs as "lamp:#0080FF".
  std::snprintf(text, sizeof text, "#%06X", rgb);
  log.push_back(std::string("lamp:") + text);
}
void RecordingHost::RunEventsOnce() {
  log.push_back("events");
  // The hook gets the count before this call, so the first run passes 0.
  const int n = eventsRun++;
  if (onEvents) onEvents(n);
}
void RecordingHost::WaitMs(int ms) {
  log.push_back("wait:" + std::to_string(ms));
  const int n = waits++;
  if (onWait) onWait(n);
}
bool RecordingHost::Confirm(const std::string& text) {
  log.push_back("confirm:" + text);
  // confirmAnswer is read after the hook runs, so the hook can still change the answer.
  if (onBox) onBox();
  return confirmAnswer;
}
void RecordingHost::Warn(const std::string& text) {
  log.push_back("warn:" + text);
  if (onBox) onBox();
}
void RecordingHost::Inform(const std::string& text) {
  log.push_back("inform:" + text);
  if (onBox) onBox();
}
std::optional<std::string> RecordingHost::ChooseFirmwareFile() {
  log.push_back("choose");
  if (onBox) onBox();
  return firmwarePath;
}
void RecordingHost::EnableGroups(bool enabled) {
  groupsEnabled = enabled;
  log.push_back(std::string("groups:") + (enabled ? "1" : "0"));
}
void RecordingHost::SetPollRunning(bool running) {
  pollRunning = running;
  log.push_back(std::string("poll:") + (running ? "1" : "0"));
}
void RecordingHost::ControlBtn() {
  ++controlBtnCalls;
  log.push_back("controlbtn");
}
DumpSelection RecordingHost::DumpArea() {
  log.push_back("area");
  return area;
}
void RecordingHost::EnBtnRr(std::int64_t f) {
  pageButtons = f;
  log.push_back("enbtnrr:" + std::to_string(f));
}
void RecordingHost::DisplayLoad() { log.push_back("displayload"); }

}  // namespace kzp::sim
