// What the link engine asks of the user interface. The FILE/TRANSFER page
// implements it over the main window's status controls, its own groups and
// timers; tests implement it with a recorder. All texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kzp {

// The dump area as the DATA OUT popups give it: the selected indexes of
// Dcb_Dump1 (area), Dcb_Dump2 (From) and Dcb_Dump3 (To); -1 for no selection.
struct DumpSelection {
  std::int64_t Area = 0;
  std::int64_t From = -1;
  std::int64_t To = -1;
};

class TransferHost {
 public:
  virtual ~TransferHost() = default;

  virtual void SetStatus(const std::string& text) = 0;   // Lbl_Status
  virtual void SetPercent(const std::string& text) = 0;  // Lbl_Percent
  virtual void SetProgressMaximum(int maximum) = 0;      // ProgressBar1 range 0..maximum
  virtual void SetProgress(int value) = 0;               // ProgressBar1 value
  virtual void SetLamp(std::uint32_t rgb) = 0;           // Rr_Connect fill, 0xRRGGBB

  // Lets the event loop run once (processEvents).
  virtual void RunEventsOnce() = 0;
  // Lets the event loop run for `ms` milliseconds (Tmr_Wait single shot).
  virtual void WaitMs(int ms) = 0;

  // Modal boxes: OK/Cancel with the warning icon (true for OK), OK with the
  // warning icon, OK with the information icon.
  virtual bool Confirm(const std::string& text) = 0;
  virtual void Warn(const std::string& text) = 0;
  virtual void Inform(const std::string& text) = 0;
  // The firmware open dialog ("Qvf File (*.qvf)"); nothing when cancelled.
  virtual std::optional<std::string> ChooseFirmwareFile() = 0;

  // Rr_Trans1, Rr_Trans2, Rr_Trans3 enabled (true) or disabled, in that order.
  virtual void EnableGroups(bool enabled) = 0;
  // Tmr_Connect repeating (true) or off.
  virtual void SetPollRunning(bool running) = 0;
  // The page redraws its seven button looks from the engine's flags.
  virtual void ControlBtn() = 0;
  // The dump area in force now.
  virtual DumpSelection DumpArea() = 0;

  // Main window.
  virtual void EnBtnRr(std::int64_t f) = 0;
  virtual void DisplayLoad() = 0;
};

}  // namespace kzp
