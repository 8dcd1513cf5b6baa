/*
 * Builds the transfer page: three visible groups of labelled buttons and pop-ups for file
 * commands, loading from and dumping to the device, and firmware updates, plus a hidden CONNECT
 * group. Its flags are initialised from the engine's state and the file commands' ErrorString. The
 * page sends file commands to fileCommands_ under a busy scope and device commands straight to
 * engine_. As the engine's host it shows status and progress through MainWnd, asks questions in
 * dialogs and waits in nested event loops. DisplayInitial sets the starting flags and fills the
 * area pop-up, and ControlBtn turns the flags into button looks.
 */
#include "device/Ctn_Trn.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <algorithm>

#include "app/MainApi.h"
#include "datafile/FileCommands.h"
#include "device/link/Busy.h"
#include "model/Module1.h"
#include "ui/BevelButton.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/PageKit.h"
#include "ui/Popup.h"
#include "ui/Registries.h"
#include "ui/RoundRect.h"
#include "ui/Timer.h"

namespace {

// Lit and unlit looks; setLook picks one pair per flag.
const QColor kLitText(0xFF, 0xFF, 0xFF);
const QColor kLitBack(0x00, 0x80, 0xFF);
const QColor kUnlitText(0x3F, 0x3F, 0x3F);
const QColor kUnlitBack(0x00, 0x00, 0x00);

// Filter for the firmware open dialog in ChooseFirmwareFile.
const QString kFirmwareFilter = QStringLiteral("Qvf File (*.qvf)");

// Every label is centred vertically; the caller gives only the horizontal alignment, which is
// OR-ed with AlignVCenter.
QLabel* makeLabel(QWidget* parent, const char* text, int left, int top, int width, int height, int size, bool bold,
                  Qt::Alignment align) {
  return Kit::MakeLabel(parent, QString::fromLatin1(text), left, top, width, height, Fonts::System(size, bold),
                        align | Qt::AlignVCenter);
}

// heading, explanation and smallLabel differ only in font size, boldness and horizontal alignment.
QLabel* heading(QWidget* page, const char* text, int left, int top, int width, int height) {
  return makeLabel(page, text, left, top, width, height, 15, true, Qt::AlignLeft);
}
QLabel* explanation(QWidget* group, const char* text, int left, int top, int width, int height) {
  return makeLabel(group, text, left, top, width, height, 14, false, Qt::AlignHCenter);
}
QLabel* smallLabel(QWidget* group, const char* text, int left, int top, int width, int height) {
  return makeLabel(group, text, left, top, width, height, 13, false, Qt::AlignHCenter);
}

// Changes colours only; a button with an unlit look still takes presses as far as this code goes.
void setLook(BevelButton* b, bool lit) {
  // Caption colour first, then background, as the looks are applied.
  b->SetTextColor(lit ? kLitText : kUnlitText);
  b->SetBackColor(lit ? kLitBack : kUnlitBack);
}

// Every button is 80 by 25, bold and takes no keyboard focus.
BevelButton* button(QWidget* group, const char* caption, int left, int top, bool lit) {
  auto* b = new BevelButton(QString::fromLatin1(caption), group);
  b->setFont(Fonts::System(13, true));
  b->SetBold(true);
  b->setFocusPolicy(Qt::NoFocus);
  setLook(b, lit);
  Kit::Place(b, group, left, top, 80, 25);
  return b;
}

RoundRect* group(QWidget* page, int left, int top, int width, int height) {
  return Kit::MakeGroup(page, left, top, width, height, 0.7);
}

Popup* popup(QWidget* group, int left, int top, int width, int height) {
  auto* p = new Popup(group);
  p->setFont(Fonts::Consolas(14));
  p->setFocusPolicy(Qt::NoFocus);
  Kit::Place(p, group, left, top, width, height);
  return p;
}

}  // namespace

// An area's index here is the list index that ControlBtn and Dcb_Dump1_SelectionChanged test: 0
// (All Data), 4 (Switches) and 5 (Global) have no From/To range.
const std::array<const char*, 6> Ctn_Trn::DumpAreas = {"All Data", "Presets", "Songs",
                                                       "Setlist",  "Switches", "Global"};

// Members are initialised in declaration order, so engine_ and fileCommands_ must be declared
// before every member that is initialised from them here.
Ctn_Trn::Ctn_Trn(QWidget* parent)
    : QWidget(parent),
      engine_(*this),
      fileCommands_(std::make_unique<FileCommands>(this)),
      ConnectDevice(engine_.State().ConnectDevice),
      ConnectDeviceOld(engine_.State().ConnectDeviceOld),
      EnBtnOpenF(engine_.State().EnBtnOpenF),
      EnBtnUpdate(engine_.State().EnBtnUpdate),
      EnBtnOpen(engine_.State().EnBtnOpen),
      EnBtnNew(engine_.State().EnBtnNew),
      EnBtnSave(engine_.State().EnBtnSave),
      EnBtnDump(engine_.State().EnBtnDump),
      EnBtnLoad(engine_.State().EnBtnLoad),
      HaveFirmware(engine_.State().HaveFirmware),
      FirmwareBuffer(engine_.Firmware().FirmwareBuffer),
      FirmwareRow(engine_.Firmware().FirmwareRow),
      FirmwareLine(engine_.Firmware().FirmwareLine),
      TxCnt(engine_.State().TxCnt),
      PercentOld(engine_.State().PercentOld),
      TxTotalCnt(engine_.State().TxTotalCnt),
      HidError(engine_.State().HidError),
      ErrorString(fileCommands_->ErrorString) {
  // Every property starts cleared; the looks the buttons are built with do
  // not follow the flags until the page is first displayed.
  ConnectDevice = 0;
  ConnectDeviceOld = 0;
  EnBtnOpenF = EnBtnUpdate = EnBtnOpen = EnBtnNew = EnBtnSave = EnBtnDump = EnBtnLoad = false;
  HaveFirmware = false;
  FirmwareLine = 0;
  TxCnt = PercentOld = TxTotalCnt = HidError = 0;
  // A transfer holds the tables while it runs: the file commands wait.
  fileCommands_->Busy = [] { return kzp::TransferBusy::LinkActive(); };

  // The page's own layout first.
  Kit::SetUpPage(this);

  // The CONNECT group is built hidden and never shown.
  llbTransBg5_ = heading(this, "CONNECT", 40, 423, 100, 20);
  llbTransBg5_->hide();
  rrTrans5_ = group(this, 10, 448, 550, 110);
  rrTrans5_->hide();
  llbTransMd1_ = explanation(rrTrans5_, "Load all data from KZP-4.", 80, 488, 300, 22);
  llbTransMd1_->hide();
  // Built lit but hidden along with its group.
  btnTransConnect_ = button(rrTrans5_, "CONNECT", 440, 488, true);
  btnTransConnect_->hide();

  llbTransBg3_ = heading(this, "FIRMWARE UPDATE", 40, 251, 200, 20);
  rrTrans3_ = group(this, 10, 275, 550, 130);
  // OPEN and UPDATE start unlit until the flags say otherwise.
  btnTransOpenF_ = button(rrTrans3_, "OPEN", 440, 305, false);
  btnTransUpdate_ = button(rrTrans3_, "UPDATE", 440, 350, false);
  llbTransMd3_ = explanation(rrTrans3_, "Start updating.", 80, 350, 300, 20);
  llbTransMd2_ = explanation(rrTrans3_, "Open the new firmware file.", 80, 305, 300, 20);

  rrTrans1_ = group(this, 10, 35, 550, 156);
  btnTransNew_ = button(rrTrans1_, "NEW", 440, 55, true);
  btnTransOpen_ = button(rrTrans1_, "OPEN", 440, 100, true);
  llbTransMd4_ = explanation(rrTrans1_, "Start a new edit with default setting.", 80, 55, 300, 20);
  llbTransMd5_ = explanation(rrTrans1_, "Open an existing file.", 80, 100, 300, 20);
  btnTransLoad_ = button(rrTrans1_, "LOAD", 440, 145, false);
  llbTransMd6_ = explanation(rrTrans1_, "Load all data from KZP-4.", 80, 145, 300, 22);

  rrTrans2_ = group(this, 600, 35, 550, 155);
  btnTransDump_ = button(rrTrans2_, "DUMP", 1040, 145, false);
  dcbDump1_ = popup(rrTrans2_, 630, 145, 110, 22);
  dcbDump3_ = popup(rrTrans2_, 897, 145, 115, 22);
  dcbDump2_ = popup(rrTrans2_, 761, 145, 115, 22);
  btnTransSave_ = button(rrTrans2_, "SAVE", 1040, 55, false);
  llbTransMd7_ = explanation(rrTrans2_, "Save the current edit to a file.", 675, 55, 300, 20);
  llbTransMd8_ = explanation(rrTrans2_, "Dump data to KZP-4.", 675, 102, 300, 20);
  llbTransSm1_ = smallLabel(rrTrans2_, "Dump Area", 627, 124, 100, 20);
  llbTransSm2_ = smallLabel(rrTrans2_, "From", 762, 124, 100, 20);
  llbTransSm3_ = smallLabel(rrTrans2_, "To", 898, 124, 100, 20);

  llbTransBg1_ = heading(this, "DATA IN", 40, 11, 100, 20);
  llbTransBg2_ = heading(this, "DATA OUT", 630, 11, 100, 20);

  // The poll runs from the page's creation; its first tick comes from the
  // event loop, after the main window has opened.
  tmrConnect_ = new Timer(this, 2000, Timer::Mode::Multiple);
  // Built off; WaitMs arms it as a single shot for each wait.
  tmrWait_ = new Timer(this, 500, Timer::Mode::Off);

  btnTransNew_->OnAction = [this] { Btn_TransNew_Action(); };
  btnTransOpen_->OnAction = [this] { Btn_TransOpen_Action(); };
  btnTransLoad_->OnAction = [this] { Btn_TransLoad_Action(); };
  btnTransSave_->OnAction = [this] { Btn_TransSave_Action(); };
  btnTransDump_->OnAction = [this] { Btn_TransDump_Action(); };
  btnTransOpenF_->OnAction = [this] { Btn_TransOpenF_Action(); };
  btnTransUpdate_->OnAction = [this] { Btn_TransUpdate_Action(); };
  btnTransConnect_->OnAction = [this] { Btn_TransConnect_Action(); };
  dcbDump1_->OnChange = [this](int) { Dcb_Dump1_SelectionChanged(); };
  dcbDump2_->OnChange = [this](int) { Dcb_Dump2_SelectionChanged(); };
  dcbDump3_->OnChange = [this](int) { Dcb_Dump3_SelectionChanged(); };
  tmrConnect_->OnAction = [this] { Tmr_Connect_Action(); };
  tmrWait_->OnAction = [this] {
    Tmr_Wait_Action();
    // A wait ends when the timer fires; a wait started inside another one
    // took the timer over, so the outer wait ends with it.
    for (QEventLoop* loop : waits_) loop->quit();
  };
}

Ctn_Trn::~Ctn_Trn() {
  // Nothing may call back into a page that is going away.
  tmrConnect_->OnAction = nullptr;
  tmrWait_->OnAction = nullptr;
}

void Ctn_Trn::DisplayInitial() {
  EnBtnOpenF = false;
  EnBtnUpdate = false;
  EnBtnNew = true;
  EnBtnOpen = true;
  EnBtnLoad = false;
  EnBtnSave = true;
  EnBtnDump = false;
  // Runs before the area pop-up is filled; with EnBtnDump false it disables all three pop-ups.
  ControlBtn();
  for (const char* area : DumpAreas) dcbDump1_->AddRow(QString::fromLatin1(area));
  dcbDump1_->SetListIndex(0);
  dcbDump2_->DeleteAllRows();
  dcbDump3_->DeleteAllRows();
  HaveFirmware = false;
  HaveData = false;
  ConnectDevice = 0;
  ConnectDeviceOld = 0;
}

void Ctn_Trn::ControlBtn() {
  // The order here must match the order of SelBtn_Tr: flag i colours SelBtn_Tr[i], so OpenF,
  // Update, New, Open, Load, Save, Dump.
  const bool flags[7] = {EnBtnOpenF, EnBtnUpdate, EnBtnNew, EnBtnOpen, EnBtnLoad, EnBtnSave, EnBtnDump};
  // The main window fills the registry before anything asks for the looks.
  const std::size_t n = std::min<std::size_t>(SelBtn_Tr.size(), 7);
  for (std::size_t i = 0; i < n; ++i) setLook(SelBtn_Tr[i], flags[i]);
  if (EnBtnDump) {
    dcbDump1_->setEnabled(true);
    const int area = dcbDump1_->ListIndex();
    // Only Presets (1), Songs (2) and Setlist (3) take a From/To range.
    const bool range = !(area == 0 || area == 4 || area == 5);
    dcbDump2_->setEnabled(range);
    dcbDump3_->setEnabled(range);
  } else {
    dcbDump1_->setEnabled(false);
    dcbDump2_->setEnabled(false);
    dcbDump3_->setEnabled(false);
  }
}

// The scope object lives through the whole call of command, so a second command pressed meanwhile
// finds it taken and returns.
template <class F>
void Ctn_Trn::RunFileCommand(F&& command) {
  // One long command at a time: a file command pressed while a transfer
  // (or another file command) runs does nothing.
  kzp::TransferBusy::Scope busy(kzp::BusyKind::DataFile);
  if (!busy.Acquired()) return;
  command();
}

void Ctn_Trn::Btn_TransNew_Action() {
  RunFileCommand([this] { fileCommands_->Btn_TransNew_Action(); });
}
void Ctn_Trn::Btn_TransOpen_Action() {
  RunFileCommand([this] { fileCommands_->Btn_TransOpen_Action(); });
}
void Ctn_Trn::Btn_TransSave_Action() {
  RunFileCommand([this] { fileCommands_->Btn_TransSave_Action(); });
}
// Device commands go to the engine without this page's busy scope.
void Ctn_Trn::Btn_TransLoad_Action() { engine_.Btn_TransLoad_Action(); }
void Ctn_Trn::Btn_TransDump_Action() { engine_.Btn_TransDump_Action(); }
void Ctn_Trn::Btn_TransOpenF_Action() { engine_.Btn_TransOpenF_Action(); }
void Ctn_Trn::Btn_TransUpdate_Action() { engine_.Btn_TransUpdate_Action(); }
// The CONNECT group is never shown; its button does nothing.
void Ctn_Trn::Btn_TransConnect_Action() {}
void Ctn_Trn::Tmr_Connect_Action() { engine_.Tmr_Connect_Action(); }
// Marks the current wait as over; WaitMs tests it before it enters its loop.
void Ctn_Trn::Tmr_Wait_Action() { TimeOut = 1; }

// Rebuilds both range pop-ups for the chosen area: area 1 gives Preset 001 to Preset 870 plus
// Global Pst, 871 rows; area 2 gives Song 001 to Song 870; area 3 gives Setlist 01 to Setlist 64.
void Ctn_Trn::Dcb_Dump1_SelectionChanged() {
  if (!Kit::HasSelection(dcbDump1_)) return;
  const int area = dcbDump1_->ListIndex();
  dcbDump2_->DeleteAllRows();
  dcbDump3_->DeleteAllRows();
  if (area == 0 || area == 4 || area == 5) {
    dcbDump2_->setEnabled(false);
    dcbDump3_->setEnabled(false);
    return;
  }
  const int last = (area == 1 || area == 2) ? 870 : 64;
  const QString word = area == 1   ? QStringLiteral("Preset ")
                       : area == 2 ? QStringLiteral("Song ")
                                   : QStringLiteral("Setlist ");
  const int digits = area == 3 ? 2 : 3;
  QStringList items;
  // last + 1 leaves room for the extra Global Pst row of area 1.
  items.reserve(last + 1);
  // Zero-padded to the width in digits: n = 7 with three digits gives "007".
  for (int n = 1; n <= last; ++n) items << word + QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
  if (area == 1) items << QStringLiteral("Global Pst");
  dcbDump2_->AddRows(items);
  dcbDump3_->AddRows(items);
  dcbDump2_->SetListIndex(0);
  dcbDump3_->SetListIndex(0);
  dcbDump2_->setEnabled(true);
  dcbDump3_->setEnabled(true);
}

// Keeps From at or below To: moving From past To moves To with it, so From 10 over To 5 sets To to
// 10.
void Ctn_Trn::Dcb_Dump2_SelectionChanged() {
  if (!Kit::HasSelection(dcbDump2_)) return;
  if (dcbDump3_->ListIndex() < dcbDump2_->ListIndex()) dcbDump3_->SetListIndex(dcbDump2_->ListIndex());
}

// Moving To below From moves From down with it.
void Ctn_Trn::Dcb_Dump3_SelectionChanged() {
  if (!Kit::HasSelection(dcbDump3_)) return;
  if (dcbDump3_->ListIndex() < dcbDump2_->ListIndex()) dcbDump2_->SetListIndex(dcbDump3_->ListIndex());
}

// ---- Control commands ----

// The link engine sends them, so that they find the controller and treat
// its queued reports the same way as every other exchange.
void Ctn_Trn::SendRst() { engine_.SendRst(); }
void Ctn_Trn::SendHld() { engine_.SendHld(); }
void Ctn_Trn::SendRls() { engine_.SendRls(); }
void Ctn_Trn::RecallPst(std::int64_t a, std::int64_t b) { engine_.RecallPst(a, b); }

// ---- TransferHost ----

void Ctn_Trn::SetStatus(const std::string& text) {
  // Each host call that reaches the main window does nothing while MainWnd is null.
  if (MainWnd) MainWnd->Lbl_Status()->setText(QString::fromStdString(text));
}

void Ctn_Trn::SetPercent(const std::string& text) {
  if (MainWnd) MainWnd->Lbl_Percent()->setText(QString::fromStdString(text));
}

void Ctn_Trn::SetProgressMaximum(int maximum) {
  if (MainWnd) MainWnd->ProgressBar1()->setMaximum(maximum);
}

void Ctn_Trn::SetProgress(int value) {
  if (MainWnd) MainWnd->ProgressBar1()->setValue(value);
}

void Ctn_Trn::SetLamp(std::uint32_t rgb) {
  // The mask keeps only the low 24 colour bits, so 0x120080FF comes out 0x0080FF; QColor::fromRgb
  // gives the colour full opacity.
  if (MainWnd) MainWnd->Rr_Connect()->SetFillColor(QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFFu)));
}

// Handles the events already pending once and returns without waiting for more.
void Ctn_Trn::RunEventsOnce() { QCoreApplication::processEvents(); }

void Ctn_Trn::WaitMs(int ms) {
  // Tmr_Wait fires once after `ms`; the local loop lets timers, input and
  // repaints through meanwhile, and ends early when the program quits.
  TimeOut = 0;
  tmrWait_->SetPeriod(ms);
  tmrWait_->SetMode(Timer::Mode::Single);
  QEventLoop loop;
  waits_.push_back(&loop);
  // The loop runs only while TimeOut is still 0, so a wait whose timer has already fired does not
  // block.
  if (TimeOut == 0) loop.exec();
  // Removes only this wait's loop; waits_ holds the loops of all nested waits, and the timer's
  // action quits every one of them.
  waits_.erase(std::find(waits_.begin(), waits_.end(), &loop));
}

// True only for Ok; any other answer is taken as a refusal.
bool Ctn_Trn::Confirm(const std::string& text) {
  return Dialogs::Message(QString::fromStdString(text), Dialogs::Buttons::OkCancel, Dialogs::Icon::Warning,
                          window()) == Dialogs::Answer::Ok;
}

void Ctn_Trn::Warn(const std::string& text) {
  Dialogs::Message(QString::fromStdString(text), Dialogs::Buttons::Ok, Dialogs::Icon::Warning, window());
}

void Ctn_Trn::Inform(const std::string& text) {
  Dialogs::Message(QString::fromStdString(text), Dialogs::Buttons::Ok, Dialogs::Icon::Information, window());
}

std::optional<std::string> Ctn_Trn::ChooseFirmwareFile() {
  const QString path = Dialogs::GetOpenFile(kFirmwareFilter, window());
  // An empty path means the dialog was left without a file.
  if (path.isEmpty()) return std::nullopt;
  // The engine opens files through std::filesystem: hand it the local
  // 8-bit encoding of the name.
  return std::string(QFile::encodeName(path).constData());
}

// Only the three visible groups are switched; the hidden CONNECT group is left as it is.
void Ctn_Trn::EnableGroups(bool enabled) {
  rrTrans1_->setEnabled(enabled);
  rrTrans2_->setEnabled(enabled);
  rrTrans3_->setEnabled(enabled);
}

// Turning the poll back on restarts it as a repeating timer with the period it was built with.
void Ctn_Trn::SetPollRunning(bool running) { tmrConnect_->SetMode(running ? Timer::Mode::Multiple : Timer::Mode::Off); }

// From and To are zero-based row indexes, so Preset 001 is 0 and, for Presets, 870 is the Global
// Pst row.
kzp::DumpSelection Ctn_Trn::DumpArea() {
  kzp::DumpSelection s;
  s.Area = dcbDump1_->ListIndex();
  s.From = dcbDump2_->ListIndex();
  s.To = dcbDump3_->ListIndex();
  return s;
}

// Passed on to the main window, and ignored without one.
void Ctn_Trn::EnBtnRr(std::int64_t f) {
  if (MainWnd) MainWnd->EnBtnRr(f);
}

void Ctn_Trn::DisplayLoad() {
  if (MainWnd) MainWnd->DisplayLoad();
}
