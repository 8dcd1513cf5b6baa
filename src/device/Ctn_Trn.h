// The FILE/TRANSFER page: where the memory image moves between the editor,
// data files and the controller, and where new firmware goes into a
// controller in update mode. The page owns the connection state and the
// button looks. LOAD, DUMP, the connection poll and the firmware commands
// run in the link engine, which reaches the screen through this page (the
// page is its TransferHost); NEW, OPEN and SAVE run in the data-file
// commands.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/link/TransferEngine.h"
#include "device/link/TransferHost.h"

class QEventLoop;
class QLabel;
class BevelButton;
class FileCommands;
class Popup;
class RoundRect;
class Timer;

class Ctn_Trn : public QWidget, public kzp::TransferHost {
  Q_OBJECT

  // Built first: the page's state properties below are views of its state.
  kzp::TransferEngine engine_;
  std::unique_ptr<FileCommands> fileCommands_;

 public:
  explicit Ctn_Trn(QWidget* parent = nullptr);
  ~Ctn_Trn() override;

  // First display, once, from the main window's open handler after the
  // registries are filled.
  void DisplayInitial();
  // Turns the seven look flags into button looks through SelBtn_Tr and sets
  // the enabled state of the dump popups. Never disables a button.
  void ControlBtn() override;

  // Handlers.
  void Btn_TransNew_Action();
  void Btn_TransOpen_Action();
  void Btn_TransLoad_Action();
  void Btn_TransSave_Action();
  void Btn_TransDump_Action();
  void Btn_TransOpenF_Action();
  void Btn_TransUpdate_Action();
  void Btn_TransConnect_Action();
  void Dcb_Dump1_SelectionChanged();
  void Dcb_Dump2_SelectionChanged();
  void Dcb_Dump3_SelectionChanged();
  void Tmr_Connect_Action();
  void Tmr_Wait_Action();

  // One-report control commands. Each opens the controller anew and sends
  // only while ConnectDevice is 2; hold and release also only while
  // HidError is not 1, and wait up to 200 ms for an answer (HidError = 1
  // when none came). The arguments of RecallPst do not enter the report.
  void SendRst();
  void SendHld();
  void SendRls();
  void RecallPst(std::int64_t a, std::int64_t b);

  // Controls, in the order they are built.
  QLabel* Llb_TransBg5() const { return llbTransBg5_; }
  RoundRect* Rr_Trans5() const { return rrTrans5_; }
  QLabel* Llb_TransMd1() const { return llbTransMd1_; }
  BevelButton* Btn_TransConnect() const { return btnTransConnect_; }
  QLabel* Llb_TransBg3() const { return llbTransBg3_; }
  RoundRect* Rr_Trans3() const { return rrTrans3_; }
  BevelButton* Btn_TransOpenF() const { return btnTransOpenF_; }
  BevelButton* Btn_TransUpdate() const { return btnTransUpdate_; }
  QLabel* Llb_TransMd3() const { return llbTransMd3_; }
  QLabel* Llb_TransMd2() const { return llbTransMd2_; }
  RoundRect* Rr_Trans1() const { return rrTrans1_; }
  BevelButton* Btn_TransNew() const { return btnTransNew_; }
  BevelButton* Btn_TransOpen() const { return btnTransOpen_; }
  QLabel* Llb_TransMd4() const { return llbTransMd4_; }
  QLabel* Llb_TransMd5() const { return llbTransMd5_; }
  BevelButton* Btn_TransLoad() const { return btnTransLoad_; }
  QLabel* Llb_TransMd6() const { return llbTransMd6_; }
  RoundRect* Rr_Trans2() const { return rrTrans2_; }
  BevelButton* Btn_TransDump() const { return btnTransDump_; }
  Popup* Dcb_Dump1() const { return dcbDump1_; }
  Popup* Dcb_Dump3() const { return dcbDump3_; }
  Popup* Dcb_Dump2() const { return dcbDump2_; }
  BevelButton* Btn_TransSave() const { return btnTransSave_; }
  QLabel* Llb_TransMd7() const { return llbTransMd7_; }
  QLabel* Llb_TransMd8() const { return llbTransMd8_; }
  QLabel* Llb_TransSm1() const { return llbTransSm1_; }
  QLabel* Llb_TransSm2() const { return llbTransSm2_; }
  QLabel* Llb_TransSm3() const { return llbTransSm3_; }
  QLabel* Llb_TransBg1() const { return llbTransBg1_; }
  QLabel* Llb_TransBg2() const { return llbTransBg2_; }
  Timer* Tmr_Connect() const { return tmrConnect_; }
  Timer* Tmr_Wait() const { return tmrWait_; }

  // The link engine behind LOAD, DUMP, the poll and the firmware commands.
  kzp::TransferEngine& Engine() { return engine_; }

  // Page state, read and written directly by the link, the data-file
  // commands and the main window's ResetConnect. Most are the engine's own
  // state under the page's names.
  std::int64_t TimeOut = 0;  // 1 once Tmr_Wait fired since the wait began
  std::int64_t& ConnectDevice;     // 0 none, 1 update mode, 2 normal mode
  std::int64_t& ConnectDeviceOld;  // the state the status line shows; 3 = none
  bool& EnBtnOpenF;
  bool& EnBtnUpdate;
  bool EnBtnConnect = false;
  bool& EnBtnOpen;
  bool& EnBtnNew;
  bool& EnBtnSave;
  bool& EnBtnDump;
  bool& EnBtnLoad;
  bool HaveData = false;
  bool& HaveFirmware;
  // The firmware file read last: line n in row n, its closing 0xF7 at
  // column FirmwareRow[n]; UPDATE sends lines 0..FirmwareLine.
  std::vector<std::array<std::uint8_t, kzp::FirmwareColumns>>& FirmwareBuffer;
  std::vector<std::int64_t>& FirmwareRow;
  std::int64_t FirmwareCnt = 0;
  std::int64_t& FirmwareLine;
  std::int64_t& TxCnt;
  std::int64_t& PercentOld;
  std::int64_t& TxTotalCnt;
  std::int64_t& HidError;
  // Why the data file opened last was refused.
  std::string& ErrorString;

  // The six items of the dump area popup, index = area.
  static const std::array<const char*, 6> DumpAreas;

  // TransferHost: the main window's status controls, this page's groups,
  // timers and popups, and the modal boxes.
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
  kzp::DumpSelection DumpArea() override;
  void EnBtnRr(std::int64_t f) override;
  void DisplayLoad() override;

 private:
  // Runs a data-file command unless another long command holds the page.
  template <class F>
  void RunFileCommand(F&& command);

  QLabel* llbTransBg5_ = nullptr;
  RoundRect* rrTrans5_ = nullptr;
  QLabel* llbTransMd1_ = nullptr;
  BevelButton* btnTransConnect_ = nullptr;
  QLabel* llbTransBg3_ = nullptr;
  RoundRect* rrTrans3_ = nullptr;
  BevelButton* btnTransOpenF_ = nullptr;
  BevelButton* btnTransUpdate_ = nullptr;
  QLabel* llbTransMd3_ = nullptr;
  QLabel* llbTransMd2_ = nullptr;
  RoundRect* rrTrans1_ = nullptr;
  BevelButton* btnTransNew_ = nullptr;
  BevelButton* btnTransOpen_ = nullptr;
  QLabel* llbTransMd4_ = nullptr;
  QLabel* llbTransMd5_ = nullptr;
  BevelButton* btnTransLoad_ = nullptr;
  QLabel* llbTransMd6_ = nullptr;
  RoundRect* rrTrans2_ = nullptr;
  BevelButton* btnTransDump_ = nullptr;
  Popup* dcbDump1_ = nullptr;
  Popup* dcbDump3_ = nullptr;
  Popup* dcbDump2_ = nullptr;
  BevelButton* btnTransSave_ = nullptr;
  QLabel* llbTransMd7_ = nullptr;
  QLabel* llbTransMd8_ = nullptr;
  QLabel* llbTransSm1_ = nullptr;
  QLabel* llbTransSm2_ = nullptr;
  QLabel* llbTransSm3_ = nullptr;
  QLabel* llbTransBg1_ = nullptr;
  QLabel* llbTransBg2_ = nullptr;
  Timer* tmrConnect_ = nullptr;
  Timer* tmrWait_ = nullptr;
  // The local loops of the waits under way, innermost last.
  std::vector<QEventLoop*> waits_;
};
