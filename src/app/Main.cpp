#include "app/Main.h"

#include "dialogs/service/WindowSecret.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QStackedWidget>

#include "app/Ctn_Open.h"
#include "device/Ctn_Trn.h"
#include "pages/global/Ctn_Glb.h"
#include "model/Defaults.h"
#include "model/Module1.h"
#include "model/Titles.h"
#include "ui/BevelButton.h"
#include "ui/Canvas.h"
#include "ui/Fonts.h"
#include "ui/Oval.h"
#include "ui/PageKit.h"
#include "ui/Registries.h"
#include "ui/RoundRect.h"
#include "ui/Timer.h"

// The pictures live in the library's resources; a static library has to
// register them itself.
static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);
const QColor kPageBtnBack(0x00, 0x20, 0x40);
const QColor kPageBtnLit(0x00, 0x80, 0xFF);

// Each picture is opened the first time it is wanted and kept for the run.
const QPixmap& picture(const char* name) {
  static QPixmap quorvel;
  static QPixmap unit;
  static bool quorvelRead = false;
  static bool unitRead = false;
  const bool isUnit = qstrcmp(name, "Unit.png") == 0;
  QPixmap& pm = isUnit ? unit : quorvel;
  bool& read = isUnit ? unitRead : quorvelRead;
  if (!read) {
    initAppResources();
    pm.load(QStringLiteral(":/") + QString::fromLatin1(name));
    read = true;
  }
  return pm;
}


void setBlackBackground(QWidget* w) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, kBlack);
  w->setPalette(pal);
}

BevelButton* pageButton(RoundRect* frame, const char* caption, int left, int width, const QColor& back) {
  auto* b = new BevelButton(QString::fromLatin1(caption));
  b->setFont(Fonts::System(15, true));
  b->SetBold(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->SetBackColor(back);
  b->SetTextColor(kWhite);
  frame->PlaceChild(b, left, 25, width, 30);
  return b;
}

// A line of the strip. Its texts are written at run time (a serial number,
// a firmware file name); one wider than the line is drawn smaller so that it
// is seen whole instead of losing its end.
class StripLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    const QRect box = contentsRect();
    const QFont fitted = Kit::FitWidth(font(), {text()}, box.width());
    if (fitted.pixelSize() == font().pixelSize()) {
      QLabel::paintEvent(event);
      return;
    }
    QPainter p(this);
    p.setFont(fitted);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(box, static_cast<int>(alignment()), text());
  }
};

QLabel* statusLabel(QWidget* parent, const char* text, int left, int width, Qt::Alignment align) {
  auto* l = new StripLabel(QString::fromLatin1(text), parent);
  l->setGeometry(left, 20, width, 20);
  l->setFont(Fonts::System(13));
  l->setAlignment(align | Qt::AlignVCenter);
  l->setWordWrap(false);
  l->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
  return l;
}

}  // namespace

Main::Main(QWidget* parent) : QWidget(parent) {
  // The window's own properties first.
  setWindowTitle(QStringLiteral("KZP-4 Editor v3.01"));
  setFixedSize(1200, 735);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setBlackBackground(this);
  MainWnd = this;

  // The page panel with its six panels.
  pnlMain_ = new QStackedWidget(this);
  pnlMain_->setGeometry(0, 60, 1200, 680);
  QWidget* panels[6];
  for (auto*& p : panels) {
    p = new QWidget;
    setBlackBackground(p);
    pnlMain_->addWidget(p);
  }
  ctnTrn1_ = new Ctn_Trn(panels[PageTrn]);
  ctnTrn1_->setGeometry(20, 0, 1160, 720);
  // The PRESET, SWITCH, GLOBAL and SONG/SETLIST pages take these places.
  ctnPst1_ = new Ctn_Pst(panels[PagePst]);
  ctnPst1_->setGeometry(20, 0, 1160, 740);
  ctnSw1_ = new Ctn_Sw(panels[PageSw]);
  ctnSw1_->setGeometry(20, 0, 1160, 740);
  ctnGlb1_ = new Ctn_Glb(panels[PageGlb]);
  ctnGlb1_->setGeometry(20, 0, 1160, 690);
  ctnSs1_ = new Ctn_Ss(panels[PageSs]);
  ctnSs1_->setGeometry(20, 0, 1160, 740);
  ctnOpen1_ = new Ctn_Open(panels[PageOpen]);
  ctnOpen1_->setGeometry(20, 0, 1160, 740);
  pnlMain_->setCurrentIndex(PageTrn);

  lblStatus_ = statusLabel(this, "Not Connected...", 690, 256, Qt::AlignLeft);
  lblPercent_ = statusLabel(this, "0 %", 950, 46, Qt::AlignRight);

  unitLogo_ = new Canvas(this);
  unitLogo_->setGeometry(1022, 17, 148, 40);
  unitLogo_->setFocusPolicy(Qt::NoFocus);
  unitLogo_->OnDoubleClick = [this] { Unit_Logo_DoubleClick(0, 0); };

  progressBar1_ = new QProgressBar(this);
  progressBar1_->setGeometry(670, 48, 325, 5);
  progressBar1_->setTextVisible(false);
  progressBar1_->setMaximum(100);
  progressBar1_->setValue(50);

  rrConnect_ = new RoundRect(this);
  rrConnect_->setGeometry(670, 25, 12, 12);
  rrConnect_->SetCornerSize(5, 5);
  rrConnect_->SetFillColor(kBlack);
  rrConnect_->SetBorderColor(kWhite);
  rrConnect_->SetBorderWidth(0.5);

  rrBtn_ = new RoundRect(this);
  rrBtn_->setGeometry(27, 20, 618, 41);
  rrBtn_->SetCornerSize(5, 5);
  rrBtn_->SetFillColor(kBlack);
  rrBtn_->SetBorderColor(kWhite);
  rrBtn_->SetBorderWidth(0);
  rrBtn_->hide();
  btnMainPst_ = pageButton(rrBtn_, "PRESET", 30, 105, kPageBtnBack);
  btnMainSs_ = pageButton(rrBtn_, "SONG/SETLIST", 135, 145, kPageBtnBack);
  btnMainSw_ = pageButton(rrBtn_, "SWITCH", 280, 105, kPageBtnBack);
  btnMainGlb_ = pageButton(rrBtn_, "GLOBAL", 385, 105, kPageBtnBack);
  btnMainTrn_ = pageButton(rrBtn_, "FILE/TRANSFER", 490, 150, kPageBtnLit);
  btnMainPst_->OnAction = [this] { Btn_MainPst_Action(); };
  btnMainSs_->OnAction = [this] { Btn_MainSs_Action(); };
  btnMainSw_->OnAction = [this] { Btn_MainSw_Action(); };
  btnMainGlb_->OnAction = [this] { Btn_MainGlb_Action(); };
  btnMainTrn_->OnAction = [this] { Btn_MainTrn_Action(); };

  // Runs from the window's creation; its ticks come from the event loop.
  tmrOpen_ = new Timer(this, 100, Timer::Mode::Multiple);
  tmrOpen_->OnAction = [this] { tmr_Open_Action(); };

  Event_Open();
}

Main::~Main() {
  // The registries refer to this window's controls: none may outlive it.
  ClearRegistries();
  if (MainWnd == this) MainWnd = nullptr;
}

void Main::fillRegistries() {
  // Each registry is replaced whole, in the order of the registry table.
  ClearRegistries();
  SelBtn_Mn = {btnMainTrn_, btnMainPst_, btnMainSs_, btnMainSw_, btnMainGlb_};
  SelBtn_Tr = {ctnTrn1_->Btn_TransOpenF(), ctnTrn1_->Btn_TransUpdate(), ctnTrn1_->Btn_TransNew(),
               ctnTrn1_->Btn_TransOpen(),  ctnTrn1_->Btn_TransLoad(),   ctnTrn1_->Btn_TransSave(),
               ctnTrn1_->Btn_TransDump()};
  // The PRESET registries.
  {
    Ctn_Pst& p = *ctnPst1_;
    SelDcb_PstAll = {p.Dcb_PstBpm()};
    for (int n = 1; n <= 12; ++n) SelDcb_PstAll.push_back(p.Dcb_PstXpdl(n));
    for (int n = 1; n <= 4; ++n) SelDcb_PstAll.push_back(p.Dcb_PstMidi(n));
    for (int n = 1; n <= 6; ++n) SelDcb_PstXpdl1.push_back(p.Dcb_PstXpdl(n));
    for (int n = 7; n <= 12; ++n) SelDcb_PstXpdl2.push_back(p.Dcb_PstXpdl(n));
    for (int n = 1; n <= 4; ++n) SelDcb_PstMidi.push_back(p.Dcb_PstMidi(n));
    for (int n = 1; n <= 6; ++n) SelLbl_PstXpdl1.push_back(p.Lbl_PstXpdl(n));
    for (int n = 7; n <= 12; ++n) SelLbl_PstXpdl2.push_back(p.Lbl_PstXpdl(n));
    for (int n = 1; n <= 4; ++n) SelLbl_PstMidi.push_back(p.Lbl_PstMidi(n));
    for (int n = 1; n <= 9; ++n) SelLbl_PstSw.push_back(p.Lbl_PstSw(n));
    for (int n = 1; n <= 9; ++n) SelOvl_PstSw.push_back(p.Ovl_PstSw(n));
    // Entry 0 of the preset and song lists.
    SelLbx_PssList.push_back(p.Lbx_PstPst());
  }
  ctnSw1_->AddToRegistries();
  // The GLOBAL registries: MIDI popups and labels 1..4, device 1..4, other.
  {
    Ctn_Glb& g = *ctnGlb1_;
    SelLbl_GlbAll = {g.Lbl_GlbMidi1(), g.Lbl_GlbMidi2(), g.Lbl_GlbMidi3(), g.Lbl_GlbMidi4(), g.Lbl_GlbDev1(),
                     g.Lbl_GlbDev2(),  g.Lbl_GlbDev3(),  g.Lbl_GlbDev4(),  g.Lbl_GlbOth()};
    SelLbl_GlbMidi = {g.Lbl_GlbMidi1(), g.Lbl_GlbMidi2(), g.Lbl_GlbMidi3(), g.Lbl_GlbMidi4()};
    SelDcb_GlbAll = {g.Dcb_GlbMidi1(), g.Dcb_GlbMidi2(), g.Dcb_GlbMidi3(), g.Dcb_GlbMidi4(), g.Dcb_GlbDev1(),
                     g.Dcb_GlbDev2(),  g.Dcb_GlbDev3(),  g.Dcb_GlbDev4(),  g.Dcb_GlbOth()};
    SelDcb_GlbMidi = {g.Dcb_GlbMidi1(), g.Dcb_GlbMidi2(), g.Dcb_GlbMidi3(), g.Dcb_GlbMidi4()};
  }
  SelWheel.clear();
  for (int n = 1; n <= 12; ++n) SelWheel.push_back(ctnOpen1_->OvalNr(n));
  // The SONG/SETLIST page's six lists follow the preset list.
  for (ListBox* l : {ctnSs1_->Lbx_SsSng(), ctnSs1_->Lbx_SsPstInSng(), ctnSs1_->Lbx_SsAvPst(), ctnSs1_->Lbx_SsSet(),
                     ctnSs1_->Lbx_SsSngInSet(), ctnSs1_->Lbx_SsAvSng()})
    SelLbx_PssList.push_back(l);
}

void Main::Event_Open() {
  fillRegistries();
  ActMainBtn(PageOpen);
  // No copy request is open at start.
  ctnPst1_->Tmr_CopyPst()->SetMode(Timer::Mode::Off);
  ctnSs1_->Tmr_CopySng()->SetMode(Timer::Mode::Off);
  ctnSs1_->Tmr_CopySet()->SetMode(Timer::Mode::Off);
  ctnSw1_->Tmr_CopySw()->SetMode(Timer::Mode::Off);
  ctnOpen1_->Quorvel_Logo()->SetBackdrop(picture("Quorvel.png"));
  rrBtn_->hide();
  rrConnect_->hide();
  progressBar1_->hide();
  lblStatus_->hide();
  progressBar1_->setMaximum(100);
  progressBar1_->setValue(0);
  lblPercent_->setText(QString());
  ForceQuit = 0;
  OutOfFw = 0;
  StartColor = 0;
  StartCnt = 0;
  // NrPgOnPst of the PRESET page and NrPgOnSw of the SWITCH page are set
  // to 0 here.
  ctnPst1_->NrPgOnPst = 0;
  ctnSw1_->NrPgOnSw = 0;
  DataDefault();
  ReadTtl();
  ctnTrn1_->DisplayInitial();
  // Then the PRESET page's DisplayInitial(0), the SONG/SETLIST, SWITCH and
  // GLOBAL pages' DisplayInitial, in that order.
  ctnPst1_->DisplayInitial(0);
  ctnSs1_->DisplayInitial();
  ctnSw1_->DisplayInitial();
  // The GLOBAL page displays last of the five.
  ctnGlb1_->DisplayInitial();
}

void Main::ActMainBtn(std::int64_t a) {
  // Page numbers are 0..5; any other asks for no page.
  if (a < 0 || a > 5) return;
  for (BevelButton* b : SelBtn_Mn) {
    b->SetBackColor(kPageBtnBack);
    b->SetTextColor(kWhite);
  }
  if (a <= 4 && static_cast<std::size_t>(a) < SelBtn_Mn.size()) SelBtn_Mn[static_cast<std::size_t>(a)]->SetBackColor(kPageBtnLit);
  pnlMain_->setCurrentIndex(static_cast<int>(a));
}

void Main::tmr_Open_Action() {
  std::int64_t b = StartColor;
  for (std::int64_t n = 11; n >= 0; --n) {
    const int level = Grey(static_cast<int>(b));
    const QColor c(level, level, level);
    if (static_cast<std::size_t>(n) < SelWheel.size()) {
      Oval* o = SelWheel[static_cast<std::size_t>(n)];
      o->SetBorderColor(c);
      o->SetFillColor(c);
    }
    b = b + 1 > 11 ? 0 : b + 1;
  }
  StartColor = StartColor + 1 > 11 ? 0 : StartColor + 1;
  StartCnt = StartCnt + 1;
  if (StartCnt == 24) {
    tmrOpen_->SetMode(Timer::Mode::Off);
    StartCnt = 0;
    DisplayInitial();
  }
}

void Main::DisplayInitial() {
  rrBtn_->show();
  rrConnect_->show();
  progressBar1_->show();
  lblStatus_->show();
  unitLogo_->SetBackdrop(picture("Unit.png"));
  ActMainBtn(PagePst);
}

void Main::Unit_Logo_DoubleClick(std::int64_t, std::int64_t) {
  WindowSecret::OpenOrRaise();
}

void Main::Event_Close() {
  ForceQuit = 1;
  WindowSecret::CloseIfOpen();
}

void Main::closeEvent(QCloseEvent* event) {
  Event_Close();
  // The window is only hidden, never deleted here: a LOAD, DUMP or UPDATE
  // that is running inside one of its handlers still uses it, sees
  // ForceQuit at its next record and returns; the program ends once the
  // outermost handler is back in the event loop. The timers go with the
  // window, so no poll opens the controller after the close.
  tmrOpen_->SetMode(Timer::Mode::Off);
  ctnTrn1_->Tmr_Connect()->SetMode(Timer::Mode::Off);
  event->accept();
}

// The SONG/SETLIST page's lists show preset titles.
void Main::ChangePstTtl(std::int64_t a) { ctnSs1_->ChangePstTtl(a); }
// The GLOBAL page's operation-mode row shows setlist titles.
void Main::ChangeSetTtl(std::int64_t a) { ctnGlb1_->SetTtlChanged(a); }
// The PRESET page's IA combination view shows the switches of one page.
void Main::ChangeSwTtl(std::int64_t a) {
  if (a >= 0 && a / 9 == ctnPst1_->NrPgOnPst) ctnPst1_->FillComb();
}
// The PRESET and SWITCH pages' MIDI lists name devices and number programs
// by the devices' PC# offsets; the lists go back to their first slot. The
// PRESET page's pedal blocks name devices too.
void Main::ChangeDev(std::int64_t) {
  Ctn_Pst& p = *ctnPst1_;
  p.PstDisplaying = 1;
  p.RowMidi = 0;
  p.FillMidiLbx();
  p.FillMidiDcb();
  p.RetitleXpdlDevices();
  p.PstDisplaying = 0;
  // The SWITCH page lists messages only while the shown half has an action.
  Ctn_Sw& w = *ctnSw1_;
  w.SwDisplaying = 1;
  if (w.TypeSw != 0) {
    w.RowMidi = 0;
    w.FillMidiLbx();
    w.FillMidiDcb();
  }
  w.SwDisplaying = 0;
}
// The SONG/SETLIST page lists a song's preset slots.
void Main::ChangeSngPis(std::int64_t n) { ctnSs1_->DisplayPis(n); }

// The PRESET page shows preset 1, switch page 1 and MIDI slot 1 after NEW,
// OPEN, LOAD and DUMP.
void Main::resetPstRows() {
  ctnPst1_->NrPgOnPst = 0;
  ctnPst1_->RowPst = 0;
  ctnPst1_->RowMidi = 0;
}

// The SONG/SETLIST page shows its first song, slot, setlist and position
// after NEW, OPEN, LOAD and DUMP.
void Main::resetSsRows() {
  ctnSs1_->RowSng = 0;
  ctnSs1_->RowSet = 0;
  ctnSs1_->RowPstInSng = 0;
  ctnSs1_->RowSngInSet = 0;
  ctnSs1_->RowAvPst = 0;
  ctnSs1_->RowAvSng = 0;
}

// The SWITCH page shows page 1 with its first IA display row and MIDI slot
// after NEW, OPEN, LOAD and DUMP.
void Main::resetSwRows() {
  ctnSw1_->NrPgOnSw = 0;
  ctnSw1_->RowMidi = 0;
  ctnSw1_->RowAud = 0;
}

void Main::DisplayNew() {
  // The editor pages start again from their first rows.
  resetPstRows();
  resetSsRows();
  resetSwRows();
  ctnGlb1_->RowAud = ctnGlb1_->RowDev = ctnGlb1_->RowMidi = ctnGlb1_->RowOth = 0;
  DataDefault();
  ReadTtl();
  // The editor pages redisplay here: PRESET DisplayInitial(0), then
  // SONG/SETLIST, SWITCH and GLOBAL DisplayInitial.
  ctnPst1_->DisplayInitial(0);
  ctnSs1_->DisplayInitial();
  ctnSw1_->DisplayInitial();
  ctnGlb1_->DisplayInitial();
}

void Main::DisplayLoad() {
  // As DisplayNew without the defaults: the tables were just filled.
  resetPstRows();
  resetSsRows();
  resetSwRows();
  ctnGlb1_->RowAud = ctnGlb1_->RowDev = ctnGlb1_->RowMidi = ctnGlb1_->RowOth = 0;
  ctnGlb1_->RowSys = 0;
  ReadTtl();
  ctnPst1_->DisplayInitial(0);
  ctnSs1_->DisplayInitial();
  ctnSw1_->DisplayInitial();
  ctnGlb1_->DisplayInitial();
}

void Main::EnBtnRr(std::int64_t a) { rrBtn_->setEnabled(a != 0); }

void Main::ResetConnect() {
  ctnTrn1_->ConnectDeviceOld = 3;
  // Setting the mode again would restart the count of a running poll.
  if (ctnTrn1_->Tmr_Connect()->GetMode() != Timer::Mode::Multiple) ctnTrn1_->Tmr_Connect()->SetMode(Timer::Mode::Multiple);
}
