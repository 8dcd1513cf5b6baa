// The device side of the FILE/TRANSFER page: the connection poll, LOAD,
// DUMP, firmware OPEN and UPDATE. The page forwards its timer and button
// events here; the engine reaches the screen only through TransferHost and
// the device only through the active HidPort.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "device/link/DeviceLock.h"
#include "device/link/FirmwareFile.h"
#include "device/link/HidPort.h"
#include "device/link/TransferHost.h"

namespace kzp {

inline constexpr std::uint32_t LampOff = 0x000000;
inline constexpr std::uint32_t LampUpdate = 0xFF0000;
inline constexpr std::uint32_t LampNormal = 0x0080FF;

// The page state the link reads and writes (the page's properties).
struct TransferState {
  std::int64_t ConnectDevice = 0;
  std::int64_t ConnectDeviceOld = 0;
  bool EnBtnOpenF = false;
  bool EnBtnUpdate = false;
  bool EnBtnNew = true;
  bool EnBtnOpen = true;
  bool EnBtnLoad = false;
  bool EnBtnSave = true;
  bool EnBtnDump = false;
  bool HaveFirmware = false;
  std::int64_t TxCnt = 0;
  std::int64_t TxTotalCnt = 0;
  std::int64_t PercentOld = 0;
  std::int64_t HidError = 0;
};

// How one identify exchange ended.
struct IdentifyResult {
  std::int64_t State = 0;  // 0 none, 1 update mode, 2 normal mode with accepted firmware
  bool Incompatible = false;  // normal mode, firmware not accepted
  std::string Serial;         // letter and three pairs, e.g. "A120345"
  std::string Version;        // e.g. "3.01" (normal mode)
};

// Classifies an identify answer of `length` received bytes.
IdentifyResult ClassifyIdentify(const std::uint8_t* answer, int length);

class TransferEngine {
 public:
  explicit TransferEngine(TransferHost& host);

  TransferState& State() { return state_; }
  const TransferState& State() const { return state_; }
  FirmwareStore& Firmware() { return firmware_; }
  const FirmwareStore& Firmware() const { return firmware_; }

  // One tick of the connection poll (Tmr_Connect_Action).
  void Tmr_Connect_Action();
  // LOAD, DUMP, firmware OPEN and UPDATE (the buttons' press handlers).
  void Btn_TransLoad_Action();
  void Btn_TransDump_Action();
  void Btn_TransOpenF_Action();
  void Btn_TransUpdate_Action();

  // The single-report commands: reset, hold, release and recall. Each sends
  // only while the controller is in normal mode (hold and release also only
  // while no answer has gone missing) and never while a long command runs.
  void SendRst();
  void SendHld();
  void SendRls();
  void RecallPst(std::int64_t a, std::int64_t b);

  // The percentage rule of LOAD and DUMP, applied once per record.
  void RecordProgress();

 private:
  bool Closing() const;
  void EndTransfer();
  // Takes the controller's `lock`, waiting a little while another editor
  // holds it; false when it still does or the window is closing.
  bool TakeController(DeviceLock& lock);
  // Asks the question; on OK takes the controller's `lock` and sets up the
  // looks of a running transfer. False when the user declined or another
  // editor holds the controller (the poll runs again) or the window is
  // closing.
  bool ConfirmStart(const char* question, const char* status, DeviceLock& lock);
  // Clears the progress and counters of a LOAD or DUMP of `total` records.
  void StartCount(std::int64_t total);
  // The end of a LOAD or DUMP: progress cleared, poll and page back.
  void EndCountedTransfer();
  // Lamp black, progress cleared, firmware buttons out, state 0, with
  // `status` in the status line.
  void NotConnectedLook(const char* status);
  void SendControl(std::initializer_list<std::uint8_t> payload, bool guarded, bool answered, bool runEvents);

  TransferHost& host_;
  TransferState state_;
  FirmwareStore firmware_;
  bool inTick_ = false;
};

}  // namespace kzp
