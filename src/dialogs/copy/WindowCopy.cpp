/*
 * Builds the modal copy dialog and runs the copy request that pages and dialog share only through
 * the globals CopyWhat, CopyArea, CopyAdd and CopyDone. CopyToAction sets the request, shows the
 * dialog and starts the page's poll timer. The dialog writes CopyArea while open and CopyAdd and
 * CopyDone as it closes. A later CopyPollTick turns a finished request into one true or false
 * answer and stops the timer. On true the page calls CopyTables to write the tables and then
 * CopyCompleted. The dialog never touches the tables, and CopyTables touches no control.
 */
#include "dialogs/copy/WindowCopy.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <functional>

#include "app/MainApi.h"
#include "model/Codings.h"
#include "model/Module1.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "ui/BevelButton.h"
#include "ui/Fonts.h"
#include "ui/ListBox.h"
#include "ui/PageKit.h"
#include "ui/RoundRect.h"
#include "ui/Timer.h"

// When set, ShowModal shows the dialog without a modal loop and calls this instead of exec.
std::function<void(WindowCopy&)> WindowCopy::Driver;

namespace {


// Period that CopyToAction gives the page's poll timer, in milliseconds.
constexpr int kPollPeriodMs = 50;

// A label that reports a press of any mouse button (the part captions
// choose their radio button).
class PressLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnMouseDown;

 protected:
  // With a handler set, the press is consumed and never reaches QLabel; without one, the label
  // behaves normally.
  void mousePressEvent(QMouseEvent* e) override {
    if (OnMouseDown) {
      OnMouseDown();
      e->accept();
      return;
    }
    QLabel::mousePressEvent(e);
  }
};

// A 75x25 button at (left, top) inside the frame; NoFocus keeps it out of keyboard focus, so it
// acts by mouse only.
BevelButton* MakeButton(RoundRect* frame, const char* caption, int left, int top) {
  auto* b = new BevelButton(QString::fromLatin1(caption));
  b->setFont(Fonts::System(13, true));
  b->SetBold(true);
  b->SetBackColor(Kit::Accent);
  b->SetTextColor(Kit::White);
  b->setFocusPolicy(Qt::NoFocus);
  frame->PlaceChild(b, left, top, 75, 25);
  return b;
}

// Every radio sits at x 258 in the same parent, which Qt's auto-exclusive radio buttons treat as
// one group.
QRadioButton* MakeRadio(RoundRect* frame, int top) {
  auto* rb = new QRadioButton;
  rb->setFocusPolicy(Qt::TabFocus);
  frame->PlaceChild(rb, 258, top, 20, 20);
  return rb;
}

// Caption placed 6 pixels right of its 20-pixel radio (258 + 20 + 6 = 284), one pixel above it.
PressLabel* MakeLabel(RoundRect* frame, const char* text, int top) {
  auto* l = new PressLabel(QString::fromLatin1(text));
  l->setFont(Fonts::System(13));
  l->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  frame->PlaceChild(l, 284, top, 40, 20);
  return l;
}

// Number of selectable rows in the target list of a kind. An unknown kind gives 0, so
// Btn_Copy_Action never accepts a row for it.
int RowCountOf(std::int64_t what) {
  switch (what) {
    case CopyKind::Preset: return PresetRows + 1;  // the presets, GLB, every preset
    case CopyKind::Song: return SongRows;
    case CopyKind::Setlist: return SetlistRows;
    case CopyKind::Switch: return SwitchRows;
    default: return 0;
  }
}

}  // namespace

// CopyWhat must be set before construction, because Event_Open reads it at the end of this
// constructor.
WindowCopy::WindowCopy(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Copy"));
  setFixedSize(350, 240);
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Kit::Black);
  setPalette(pal);

  // Frame covering the whole dialog, with square corners; every other control is placed inside it.
  roundRectangle1_ = new RoundRect(this);
  roundRectangle1_->setGeometry(0, 0, 350, 240);
  roundRectangle1_->SetFillColor(Kit::Black);
  roundRectangle1_->SetBorderColor(Kit::White);
  roundRectangle1_->SetBorderWidth(1);
  roundRectangle1_->SetCornerSize(0, 0);

  lbxCopy_ = new ListBox;
  lbxCopy_->setFont(Fonts::Consolas(14));
  lbxCopy_->SetColumnCount(1);
  lbxCopy_->setFocusPolicy(Qt::NoFocus);
  roundRectangle1_->PlaceChild(lbxCopy_, 25, 26, 200, 189);
  lbxCopy_->OnChange = [this] { Lbx_Copy_Change(); };
  // Selected rows are painted inverted, which is how the chosen target shows.
  lbxCopy_->OnCellBackground = [this](int row, int) { return lbxCopy_->Selected(row) ? Kit::SelectedRow : Kit::Black; };
  lbxCopy_->OnCellTextColor = [this](int row, int) { return lbxCopy_->Selected(row) ? Kit::Black : Kit::White; };

  btnCopy_ = MakeButton(roundRectangle1_, "COPY", 254, 130);
  btnCancel_ = MakeButton(roundRectangle1_, "CANCEL", 254, 181);
  btnCopy_->OnAction = [this] { Btn_Copy_Action(); };
  btnCancel_->OnAction = [this] { Btn_Cancel_Action(); };

  // Black border on black fill, so this box shows only its contents; Event_Open shows it for
  // presets only.
  rrPstOnly_ = new RoundRect;
  rrPstOnly_->SetFillColor(Kit::Black);
  rrPstOnly_->SetBorderColor(Kit::Black);
  rrPstOnly_->SetBorderWidth(1);
  rrPstOnly_->SetCornerSize(16, 16);
  roundRectangle1_->PlaceChild(rrPstOnly_, 237, 20, 100, 99);
  // The radio buttons are one group: their common parent.
  rbAll_ = MakeRadio(rrPstOnly_, 24);
  rbAud_ = MakeRadio(rrPstOnly_, 46);
  rbMidi_ = MakeRadio(rrPstOnly_, 68);
  rbTtl_ = MakeRadio(rrPstOnly_, 90);
  setTabOrder(rbAll_, rbAud_);
  setTabOrder(rbAud_, rbMidi_);
  setTabOrder(rbMidi_, rbTtl_);
  connect(rbAll_, &QRadioButton::clicked, this, [this] { Rb_All_Action(); });
  connect(rbAud_, &QRadioButton::clicked, this, [this] { Rb_Aud_Action(); });
  connect(rbMidi_, &QRadioButton::clicked, this, [this] { Rb_Midi_Action(); });
  connect(rbTtl_, &QRadioButton::clicked, this, [this] { Rb_Ttl_Action(); });
  auto* l1 = MakeLabel(rrPstOnly_, "All", 23);
  auto* l2 = MakeLabel(rrPstOnly_, "IA", 45);
  auto* l3 = MakeLabel(rrPstOnly_, "MIDI", 67);
  auto* l4 = MakeLabel(rrPstOnly_, "Title", 89);
  l1->OnMouseDown = [this] { Label1_MouseDown(); };
  l2->OnMouseDown = [this] { Label2_MouseDown(); };
  l3->OnMouseDown = [this] { Label3_MouseDown(); };
  l4->OnMouseDown = [this] { Label4_MouseDown(); };
  label1_ = l1;
  label2_ = l2;
  label3_ = l3;
  label4_ = l4;

  // Lbx_Copy_Open runs first so the list already requires a selection when Event_Open fills it.
  Lbx_Copy_Open();
  Event_Open();
}

WindowCopy::~WindowCopy() = default;

// Rows are in the index order that CopyAdd uses. Switches are page-major: page p, switch s is
// index p * SwitchesPerPage + s (page 0, switch 0 reads "  PG.1 - SW.1"), which CopyTables decodes
// with / and %. Presets add a GLB row, then "All Preset" as the last row.
std::vector<QString> WindowCopy::TargetRows(std::int64_t what) {
  std::vector<QString> rows;
  switch (what) {
    case CopyKind::Preset:
      for (int r = 0; r < PresetCount; ++r)
        rows.push_back(QStringLiteral("  Preset.") + QString::fromStdString(Digits(r + 1, 3)));
      rows.push_back(QStringLiteral("  Preset.GLB"));
      rows.push_back(QStringLiteral("  All Preset"));
      break;
    case CopyKind::Song:
      for (int r = 0; r < SongRows; ++r)
        rows.push_back(QStringLiteral("  Song.") + QString::fromStdString(Digits(r + 1, 3)));
      break;
    case CopyKind::Setlist:
      for (int r = 0; r < SetlistRows; ++r)
        rows.push_back(QStringLiteral("  Setlist.") + QString::fromStdString(Digits(r + 1, 2)));
      break;
    case CopyKind::Switch:
      for (int p = 0; p < SwitchPages; ++p)
        for (int s = 0; s < SwitchesPerPage; ++s)
          rows.push_back(QStringLiteral("  PG.%1 - SW.%2").arg(p + 1).arg(s + 1));
      break;
    default: break;
  }
  return rows;
}

// CopyDone goes back to Pending for each new dialog. An unknown kind keeps the title "Copy" and
// gets an empty list.
void WindowCopy::Event_Open() {
  CopyDone = CopyState::Pending;
  switch (CopyWhat) {
    case CopyKind::Preset: setWindowTitle(QStringLiteral("Copy to Preset")); break;
    case CopyKind::Song: setWindowTitle(QStringLiteral("Copy to Song")); break;
    case CopyKind::Setlist: setWindowTitle(QStringLiteral("Copy to Setlist")); break;
    case CopyKind::Switch: setWindowTitle(QStringLiteral("Copy to Switch")); break;
    default: break;
  }
  QVector<QStringList> rows;
  for (const QString& t : TargetRows(CopyWhat)) rows.push_back(QStringList{t});
  lbxCopy_->SetRows(rows, 0);
  if (CopyWhat == CopyKind::Preset) {
    rrPstOnly_->show();
    // Request and radio start in agreement on All, whatever part an earlier preset copy chose.
    CopyArea = CopyPart::All;
    rbAll_->setChecked(true);
  } else {
    rrPstOnly_->hide();
  }
}

void WindowCopy::Lbx_Copy_Open() { lbxCopy_->SetRequiresSelection(true); }

void WindowCopy::Lbx_Copy_Change() {
  // The choice is read when COPY is pressed.
}

// setChecked does not emit clicked, so the Rb_*_Action handlers do not run here; CopyArea is
// therefore set directly. A null radio sets only the area.
void WindowCopy::ChoosePart(std::int64_t area, QRadioButton* rb) {
  CopyArea = area;
  if (rb && !rb->isChecked()) rb->setChecked(true);
}

// Reached only from a user click on the radio itself.
void WindowCopy::Rb_All_Action() { CopyArea = CopyPart::All; }
void WindowCopy::Rb_Aud_Action() { CopyArea = CopyPart::IA; }
void WindowCopy::Rb_Midi_Action() { CopyArea = CopyPart::Midi; }
void WindowCopy::Rb_Ttl_Action() { CopyArea = CopyPart::Title; }
void WindowCopy::Label1_MouseDown() { ChoosePart(CopyPart::All, rbAll_); }
void WindowCopy::Label2_MouseDown() { ChoosePart(CopyPart::IA, rbAud_); }
void WindowCopy::Label3_MouseDown() { ChoosePart(CopyPart::Midi, rbMidi_); }
void WindowCopy::Label4_MouseDown() { ChoosePart(CopyPart::Title, rbTtl_); }

// The row is checked against RowCountOf, not the list, so a kind with no rows never accepts. For
// example, list index 4 of a song request gives CopyAdd 4.
void WindowCopy::Btn_Copy_Action() {
  const int row = lbxCopy_->ListIndex();
  // The list always has a row selected; should it ever have none, COPY is
  // not a choice of target, so the press waits for one.
  if (row < 0 || row >= RowCountOf(CopyWhat)) return;
  // CopyDone is set before accept so that done(), which runs inside accept, sees Copy and keeps
  // it.
  CopyDone = CopyState::Copy;
  CopyAdd = row;
  accept();
}

void WindowCopy::Btn_Cancel_Action() {
  CopyDone = CopyState::Cancelled;
  reject();
}

// Always returns false, so done() never vetoes a close; the flag is unused.
bool WindowCopy::Event_CancelClose(bool) {
  if (CopyDone != CopyState::Copy) CopyDone = CopyState::Cancelled;
  return false;
}

// Leaves Copy alone and turns anything else into Cancelled; running it twice changes nothing.
void WindowCopy::Event_Close() {
  if (CopyDone != CopyState::Copy) CopyDone = CopyState::Cancelled;
}

void WindowCopy::done(int result) {
  // COPY has set 2 already; CANCEL, Escape and the close box all leave a
  // cancel, never a pending request.
  if (Event_CancelClose(false)) return;
  Event_Close();
  QDialog::done(result);
}

// The QPointer becomes null if the parent deletes the dialog during exec or Driver.
void WindowCopy::ShowModal(QWidget* parent) {
  QPointer<WindowCopy> dialog = new WindowCopy(parent);
  // The dialog must outlive its close so this function can delete it itself.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  if (Driver) {
    dialog->show();
    Driver(*dialog);
    // close() reaches done() through the dialog's close handling, so a dialog that Driver left
    // open ends as a cancel.
    if (dialog && dialog->isVisible()) dialog->close();
  } else {
    dialog->exec();
  }
  // The dialog may be gone already when its parent went away meanwhile.
  if (dialog) {
    // Whatever happened, a closed dialog never leaves a pending request.
    if (CopyDone == CopyState::Pending) CopyDone = CopyState::Cancelled;
    delete dialog.data();
  } else if (CopyDone == CopyState::Pending) {
    CopyDone = CopyState::Cancelled;
  }
}

// ---- Protocol ---------------------------------------------------------------

void AddCopyToItem(QMenu& menu) { menu.addAction(QString::fromLatin1(CopyToItem)); }

// The dialog's constructor sets Pending again. After ShowModal returns, CopyDone holds Cancelled
// or Copy, and the timer starts either way so its first tick reports the outcome. True tells the
// menu the item was handled.
bool CopyToAction(const QString& item, std::int64_t what, Timer& pollTimer, QWidget* parent) {
  if (item != QLatin1String(CopyToItem)) return false;
  CopyWhat = what;
  CopyDone = CopyState::Pending;
  CopyArea = CopyPart::All;
  WindowCopy::ShowModal(parent);
  pollTimer.SetPeriod(kPollPeriodMs);
  pollTimer.SetMode(Timer::Mode::Multiple);
  return true;
}

// Each finished request is answered once: CopyDone returns to Pending and the timer stops.
// Pending, or any unknown value, keeps the timer polling.
bool CopyPollTick(Timer& pollTimer) {
  switch (CopyDone) {
    case CopyState::Cancelled:
      CopyDone = CopyState::Pending;
      pollTimer.SetMode(Timer::Mode::Off);
      return false;
    case CopyState::Copy:
      CopyDone = CopyState::Pending;
      pollTimer.SetMode(Timer::Mode::Off);
      return true;
    default: return false;
  }
}

// A missing status label skips only the text; ResetConnect is still called.
void CopyCompleted() {
  if (!MainWnd) return;
  if (QLabel* status = MainWnd->Lbl_Status()) status->setText(QStringLiteral("Copy completed"));
  MainWnd->ResetConnect();
}

// ---- Tables -----------------------------------------------------------------

bool PresetCopyRange(std::int64_t area, int& first, int& last) {
  // Ranges are inclusive on both ends. For example, All copies bytes 0..CopyAllLast and leaves the
  // rest of the row untouched.
  switch (area) {
    case CopyPart::All: first = 0; last = PstOfs::CopyAllLast; return true;
    case CopyPart::IA: first = PstOfs::IaFirst; last = PstOfs::IaLast; return true;
    case CopyPart::Midi: first = PstOfs::MidiFirst; last = PstOfs::MidiLast; return true;
    case CopyPart::Title: first = PstOfs::TtlFirst; last = PstOfs::TtlLast; return true;
    default: return false;
  }
}

// A preset request whose add is CopyAddAllPresets targets every table row from 0 to PresetRows -
// 1, in ascending order.
std::vector<int> CopyTargets(std::int64_t what, std::int64_t add) {
  std::vector<int> t;
  if (what == CopyKind::Preset && add == CopyAddAllPresets) {
    for (int r = 0; r < PresetRows; ++r) t.push_back(r);
    return t;
  }
  // A single preset target is checked against the table's PresetRows, not RowCountOf, whose extra
  // "All Preset" row is no table row.
  const int rows = what == CopyKind::Preset ? PresetRows : RowCountOf(what);
  if (add >= 0 && add < rows) t.push_back(static_cast<int>(add));
  return t;
}

// For presets, only All and Title carry the title; the other kinds always copy theirs. An unknown
// kind gives false.
bool CopyChangesTitles(std::int64_t what, std::int64_t area) {
  if (what == CopyKind::Preset) return area == CopyPart::All || area == CopyPart::Title;
  return what == CopyKind::Song || what == CopyKind::Setlist || what == CopyKind::Switch;
}

std::vector<int> CopyTables(std::int64_t what, std::int64_t area, std::int64_t source, std::int64_t add) {
  std::vector<int> targets = CopyTargets(what, add);
  const int sourceRows = what == CopyKind::Preset ? PresetRows : RowCountOf(what);
  // The source must be a real table row of the same kind. An unknown add or source writes nothing
  // and returns empty.
  if (targets.empty() || source < 0 || source >= sourceRows) return {};
  const auto s = static_cast<std::size_t>(source);
  switch (what) {
    case CopyKind::Preset: {
      int first = 0, last = 0;
      if (!PresetCopyRange(area, first, last)) return {};
      // A copy of the source onto itself writes the same bytes back: the
      // source is kept aside so that "every preset" reads it unchanged.
      Byte src[128];
      std::memcpy(src, DataPst[s], sizeof src);
      const std::string title = TtlPst[s];
      const bool titles = CopyChangesTitles(what, area);
      for (int t : targets) {
        // Each target receives last - first + 1 bytes of the part, read from the saved copy, so a
        // target that is the source is harmless.
        std::memcpy(&DataPst[t][first], &src[first], static_cast<std::size_t>(last - first + 1));
        if (titles) TtlPst[static_cast<std::size_t>(t)] = title;
      }
      break;
    }
    case CopyKind::Song: {
      const int t = targets.front();
      // memmove, because the target may be the source row itself. Only bytes 0..SngOfs::CopyLast
      // are copied.
      std::memmove(DataSng[t], DataSng[s], SngOfs::CopyLast + 1);
      TtlSng[static_cast<std::size_t>(t)] = TtlSng[s];
      break;
    }
    case CopyKind::Setlist: {
      const int t = targets.front();
      std::memmove(DataSet[t], DataSet[s], sizeof DataSet[0]);
      TtlSet[static_cast<std::size_t>(t)] = TtlSet[s];
      break;
    }
    case CopyKind::Switch: {
      const int t = targets.front();
      std::memmove(DataSw[t], DataSw[s], sizeof DataSw[0]);
      // Titles are stored per page and switch. Row t is page t / SwitchesPerPage, switch t %
      // SwitchesPerPage; with nine per page, row 10 is page 1, switch 1.
      TtlSw[static_cast<std::size_t>(t / SwitchesPerPage)][static_cast<std::size_t>(t % SwitchesPerPage)] =
          TtlSw[s / SwitchesPerPage][s % SwitchesPerPage];
      break;
    }
    // Unreached for the unknown kinds, since their targets were already empty.
    default: return {};
  }
  return targets;
}
