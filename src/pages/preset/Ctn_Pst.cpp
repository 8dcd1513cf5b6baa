/*
 * Builds and runs a preset editing page: a preset list, a MIDI slot list with four popups, two
 * expression pedal blocks, a title field, a tempo popup and nine switch ovals with page buttons.
 * Every display starts with ConvPstData, which unpacks the selected byte row of DataPst into the
 * DataPstComb, DataPstXpdl1/2 and DataPstMidi caches. The Fill methods then build the controls
 * from those caches. Change handlers write each edit to both the cache and the byte row.
 * PstDisplaying is the shared guard: it is set while code fills or selects, so change reports
 * raised by that work store nothing.
 */
#include "pages/preset/Ctn_Pst.h"

#include <QCheckBox>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QVector>
#include <algorithm>
#include <cstring>

#include "app/MainApi.h"
#include "dialogs/copy/WindowCopy.h"
#include "model/Bits.h"
#include "model/Codings.h"
#include "model/Module1.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "ui/BevelButton.h"
#include "ui/Fonts.h"
#include "ui/ListBox.h"
#include "ui/Oval.h"
#include "ui/PageKit.h"
#include "ui/Popup.h"
#include "ui/RoundRect.h"
#include "ui/Timer.h"
#include "ui/TitleField.h"

namespace {

// Switch and caption colours: kDim for the captions of disabled fields, kOn for a switch whose bit
// is set, and the two borders for switches that can or cannot be pressed on the current page.
const QColor kDim(0x22, 0x22, 0x22);
const QColor kOn(0xFF, 0x00, 0x00);
const QColor kLiveBorder(0xBB, 0xBB, 0xBB);
const QColor kDeadBorder(0x22, 0x22, 0x22);

// Tick interval of tmrCopyPst_; each tick asks CopyPollTick whether a copy request is ready to
// carry out.
constexpr int kCopyPeriodMs = 50;

// The five value fields of a pedal block, in field order 1..5.
const char* const kPedalCaptions[5] = {"Device", "CC#", "Max. Value", "Min. Value", "Beg. Value"};
// Row source for each pedal field's popup, indexed as field minus one like kPedalCaptions;
// FillXpdl fills the Device field from PedalDeviceItems instead.
const ListId kPedalLists[5] = {ListId::MsgType /* devices */, ListId::ValueNone, ListId::Value, ListId::Value,
                               ListId::ValueNone};

using Kit::Latin;

// Index of a stored value in a popup whose index is the value; -1 (no
// selection) for a value that no item shows.
int ValueIndex(std::int64_t value, const Popup* p) {
  // Example: a stored 3 in a popup of 10 rows selects row 3, while 12 or -1 selects nothing.
  return (value >= 0 && value < p->RowCount()) ? static_cast<int>(value) : -1;
}

// The label's font, from its design size down, until its text fits its
// width: the design sizes were measured for narrower faces than the ones
// found here, and a clipped caption must not be shown.
void FitLabel(QLabel* l) {
  QFont f = l->font();
  const int design = l->property("designPx").toInt();
  // Starting again from the design size lets a label shrunk for a long text grow back when
  // SetLabel gives it a shorter one; a label without the property starts from its current font.
  if (design > 0) f.setPixelSize(design);
  l->setFont(Kit::FitWidth(f, {l->text()}, l->width(), 8));
}

QLabel* MakeLabel(QWidget* parent, const char* text, int left, int top, int width, int height, const QFont& font,
                  Qt::Alignment align, const char* tip = nullptr) {
  // Vertical centring is always added to the alignment the caller asks for.
  auto* l = Kit::MakeLabel(parent, QString::fromLatin1(text), left, top, width, height, font, align | Qt::AlignVCenter);
  if (tip) l->setToolTip(QString::fromLatin1(tip));
  // The design size is kept on the label so that FitLabel can start from it each time the text
  // changes.
  l->setProperty("designPx", font.pixelSize());
  FitLabel(l);
  return l;
}

// Popups are 18 px tall and never take focus, so the keyboard stays with whichever list was
// clicked.
Popup* MakePopup(QWidget* parent, int left, int top, int width) {
  auto* p = new Popup(parent);
  p->setFont(Fonts::Consolas(14));
  p->setFocusPolicy(Qt::NoFocus);
  Kit::Place(p, parent, left, top, width, 18);
  return p;
}

// A 40 by 40 switch indicator: black with a white border until FillComb colours it for the page
// shown.
Oval* MakeOval(QWidget* parent, int left, int top) {
  auto* o = new Oval(parent);
  o->SetFillColor(Kit::Black);
  o->SetBorderColor(Kit::White);
  o->SetBorderWidth(1);
  o->setFocusPolicy(Qt::NoFocus);
  Kit::Place(o, parent, left, top, 40, 40);
  return o;
}

// The page buttons share one row (y 55) and one size, 30 by 25; only the caption and x differ.
BevelButton* MakePageButton(QWidget* parent, const char* caption, int left) {
  auto* b = new BevelButton(QString::fromLatin1(caption), parent);
  b->setFont(Fonts::System(17, true));
  b->SetBold(true);
  b->SetBackColor(Kit::Accent);
  b->SetTextColor(Kit::White);
  b->setFocusPolicy(Qt::NoFocus);
  Kit::Place(b, parent, left, 55, 30, 25);
  return b;
}

// Text, refit and colour together: the enabled and disabled states of a field caption differ in
// all three.
void SetLabel(QLabel* l, const QString& text, const QColor& c) {
  l->setText(text);
  FitLabel(l);
  Kit::SetTextColor(l, c);
}

}  // namespace

// ---------------------------------------------------------------------------

Ctn_Pst::Ctn_Pst(QWidget* parent) : QWidget(parent) {
  // The page's own settings: black, design size, no focus of its own.
  Kit::SetUpPage(this);
  CreateControls();
}

Ctn_Pst::~Ctn_Pst() {
  // No handler may run while the controls are torn down.
  lbxPstPst_->OnChange = nullptr;
  lbxPstPst_->OnDragExit = nullptr;
  lbxPstMidi_->OnChange = nullptr;
  for (Popup* p : dcbPstXpdl_) p->OnChange = nullptr;
  for (Popup* p : dcbPstMidi_) p->OnChange = nullptr;
  dcbPstBpm_->OnChange = nullptr;
}

// Returns the WindowText role of the label's palette, the colour a QLabel draws its text with.
QColor Ctn_Pst::LabelColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

void Ctn_Pst::CreateControls() {
  const Qt::Alignment left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;

  // IA combination view: switches 1..5, page caption, page buttons, page title.
  rrPstSw1_ = Kit::MakeGroup(this, 290, 35, 520, 210, 0.7);
  // The array index is the switch number minus one and its bit in the combination word; the ovals
  // are placed by position, with indices 0, 1 and 2 on the lower row (y 180) and 3 and 4 on the
  // upper row (y 75).
  ovlPstSw_[0] = MakeOval(rrPstSw1_, 350, 180);
  ovlPstSw_[4] = MakeOval(rrPstSw1_, 710, 75);
  ovlPstSw_[3] = MakeOval(rrPstSw1_, 350, 75);
  ovlPstSw_[2] = MakeOval(rrPstSw1_, 710, 180);
  ovlPstSw_[1] = MakeOval(rrPstSw1_, 530, 180);
  rrPst7_ = Kit::MakeGroup(rrPstSw1_, 443, 85, 214, 55, 0.5);
  lblPstPg_ = MakeLabel(rrPstSw1_, "PAGE 1", 512, 57, 76, 20, Fonts::Consolas(18, true), centre);
  btnPstPgDw_ = MakePageButton(rrPstSw1_, "-", 471);
  btnPstPgUp_ = MakePageButton(rrPstSw1_, "+", 598);
  const QFont swFont = Fonts::Consolas(13);
  // Each switch caption shares its oval's index and sits 30 px above it.
  lblPstSw_[0] = MakeLabel(rrPstSw1_, "None", 310, 150, 120, 20, swFont, centre, "Value");
  lblPstSw_[1] = MakeLabel(rrPstSw1_, "None", 490, 150, 120, 20, swFont, centre, "Value");
  lblPstSw_[2] = MakeLabel(rrPstSw1_, "None", 670, 150, 120, 20, swFont, centre, "Value");
  lblPstSw_[3] = MakeLabel(rrPstSw1_, "None", 310, 45, 120, 20, swFont, centre, "Value");
  lblPstSw_[4] = MakeLabel(rrPstSw1_, "None", 670, 45, 120, 20, swFont, centre, "Value");
  lblPstPgTtl_ = MakeLabel(rrPstSw1_, "Page1", 451, 100, 199, 20, Fonts::Consolas(22, true), centre, "Value");

  // Switches 8 and 9 (the second pedal's switch inputs).
  rrPstSw2_ = Kit::MakeGroup(this, 1000, 35, 150, 210, 0.7);
  lblPstSw_[7] = MakeLabel(rrPstSw2_, "None", 1015, 150, 120, 20, swFont, centre, "Value");
  ovlPstSw_[7] = MakeOval(rrPstSw2_, 1055, 180);
  lblPstSw_[8] = MakeLabel(rrPstSw2_, "None", 1015, 45, 120, 20, swFont, centre, "Value");
  ovlPstSw_[8] = MakeOval(rrPstSw2_, 1055, 75);

  // Expression pedal 1.
  const QFont small = Fonts::System(13);
  rrPstXpdl_ = Kit::MakeGroup(this, 10, 524, 550, 136, 0.7);
  // Field positions by field number: Select, Device and CC# in the left column, Max., Min. and
  // Beg. Value in the right; each caption goes 78 px left of its popup.
  const int pedalLeft[6] = {100, 100, 100, 360, 360, 360};
  const int pedalTop[6] = {540, 580, 620, 540, 580, 620};
  // For pedal 1 the array index is the field number; pedal 2 uses 6 plus the field.
  for (int f = 0; f < 6; ++f) dcbPstXpdl_[static_cast<std::size_t>(f)] = MakePopup(rrPstXpdl_, pedalLeft[f], pedalTop[f], 155);
  // Field captions other than Select read "Null" until FillXpdl gives them their names.
  for (int f = 0; f < 6; ++f)
    lblPstXpdl_[static_cast<std::size_t>(f)] =
        MakeLabel(rrPstXpdl_, f == 0 ? "Select" : "Null", pedalLeft[f] - 78, pedalTop[f], 65, 20, small, right);

  // Title and tempo.
  rrBpmVol_ = Kit::MakeGroup(this, 10, 379, 258, 115, 0.7);
  txfPstPstTtl_ = new TitleField(rrBpmVol_);
  txfPstPstTtl_->setFont(Fonts::Consolas(14));
  rrBpmVol_->PlaceChild(txfPstPstTtl_, 30, 413, 217, 22);
  lblPstBpm_ = MakeLabel(rrBpmVol_, "BPM", 38, 450, 60, 20, small, right);
  dcbPstBpm_ = MakePopup(rrBpmVol_, 115, 450, 100);
  lblPstPstTtl_ = MakeLabel(rrBpmVol_, "Preset Title", 36, 390, 123, 20, small, left);

  // MIDI messages.
  rrPstMidi_ = Kit::MakeGroup(this, 290, 279, 860, 215, 0.7);
  lbxPstMidi_ = new ListBox(rrPstMidi_);
  lbxPstMidi_->setFont(Fonts::Consolas(14));
  lbxPstMidi_->SetColumnCount(5);
  // Column 0 holds the slot label; columns 1 to 4 take the cells from MidiRowCells.
  lbxPstMidi_->SetColumnWidths({100, 150, 250, 150, 150});
  // A click takes the keyboard, so Up and Down then move through the 16
  // messages instead of the presets; the list draws no focus ring.
  lbxPstMidi_->setFocusPolicy(Qt::ClickFocus);
  rrPstMidi_->PlaceChild(lbxPstMidi_, 310, 299, 820, 123);
  // Popup 0 is the message type; popups 1 to 3 are the slot's device, number and value fields,
  // with their captions above them at y 428.
  const int midiLeft[4] = {412, 559, 811, 959};
  const int midiWidth[4] = {100, 190, 110, 110};
  for (int k = 0; k < 4; ++k) dcbPstMidi_[static_cast<std::size_t>(k)] = MakePopup(rrPstMidi_, midiLeft[k], 450, midiWidth[k]);
  for (int k = 0; k < 4; ++k)
    lblPstMidi_[static_cast<std::size_t>(k)] = MakeLabel(rrPstMidi_, k == 0 ? "Msg. Type" : "Null", midiLeft[k], 428, 60,
                                                         20, small, left, k == 3 ? "Value" : nullptr);

  // Section captions.
  const QFont caption = Fonts::System(15, true);
  lblPstBg1_ = MakeLabel(this, "PRESET LIST", 40, 11, 180, 20, caption, left);
  lblPstBg3_ = MakeLabel(this, "TITLE / BPM / VOLUME", 40, 355, 180, 20, caption, left);
  lblPstBg5_ = MakeLabel(this, "XPDL.1", 40, 500, 180, 20, caption, left);
  lblPstBg6_ = MakeLabel(this, "IA COMBINATION", 320, 11, 180, 20, caption, left);
  lblPstBg4_ = MakeLabel(this, "MIDI", 320, 255, 180, 20, caption, left);

  // The preset list.
  lbxPstPst_ = new ListBox(this);
  lbxPstPst_->setFont(Fonts::Consolas(14));
  lbxPstPst_->SetColumnCount(2);
  // Column 0 holds the preset number and column 1 the title, which FillPstLbx and the title and
  // copy handlers rewrite.
  lbxPstPst_->SetColumnWidths({70, 0});
  lbxPstPst_->SetDragReorderRows(true);
  lbxPstPst_->setFocusPolicy(Qt::ClickFocus);
  lbxPstPst_->SetFocusRing(true);
  lbxPstPst_->setGeometry(10, 35, 258, 308);

  // When this box is checked, choosing another preset keeps NrPgOnPst, so the same switch page
  // stays on screen.
  cbxPstChk_ = new QCheckBox(this);
  cbxPstChk_->setFont(Fonts::System(13));
  cbxPstChk_->setFocusPolicy(Qt::StrongFocus);
  cbxPstChk_->setGeometry(605, 14, 20, 15);
  // The box is drawn as the platforms draw it: white with a black mark, so
  // it shows on the black page.
  QPalette box = cbxPstChk_->palette();
  box.setColor(QPalette::Base, Kit::White);
  box.setColor(QPalette::Text, Kit::Black);
  cbxPstChk_->setPalette(box);
  // Caption of the checkbox, placed just to its right.
  lblSwIaOnly_ = MakeLabel(this, "Keep the page being edited", 630, 12, 179, 20, Fonts::System(14), left);
  lblSwIaOnly1_ = MakeLabel(this, "IA Switch Only (Latched and Link/Pst)", 900, 12, 242, 20,
                            Fonts::System(14, false, true), right);

  // Expression pedal 2.
  rrPstXpdl1_ = Kit::MakeGroup(this, 600, 524, 550, 136, 0.7);
  // Pedal 2 repeats pedal 1's layout 590 px to the right, in array slots 6 to 11.
  for (int f = 0; f < 6; ++f)
    dcbPstXpdl_[static_cast<std::size_t>(6 + f)] = MakePopup(rrPstXpdl1_, pedalLeft[f] + 590, pedalTop[f], 155);
  for (int f = 0; f < 6; ++f)
    lblPstXpdl_[static_cast<std::size_t>(6 + f)] =
        MakeLabel(rrPstXpdl1_, f == 0 ? "Select" : "Null", pedalLeft[f] + 590 - 78, pedalTop[f], 65, 20, small, right);
  lblPstBg7_ = MakeLabel(this, "XPDL.2", 630, 500, 180, 20, caption, left);

  // Switches 6 and 7 (the first pedal's switch inputs).
  roundRectangle1_ = Kit::MakeGroup(this, 830, 35, 150, 210, 0.7);
  ovlPstSw_[5] = MakeOval(roundRectangle1_, 885, 180);
  lblPstSw_[5] = MakeLabel(roundRectangle1_, "None", 845, 150, 120, 20, swFont, centre, "Value");
  ovlPstSw_[6] = MakeOval(roundRectangle1_, 885, 75);
  lblPstSw_[6] = MakeLabel(roundRectangle1_, "None", 845, 45, 120, 20, swFont, centre, "Value");

  // Created repeating; the main window switches it off when it opens.
  tmrCopyPst_ = new Timer(this, kCopyPeriodMs, Timer::Mode::Multiple);

  // ---- Wiring ----
  for (int i = 0; i < 9; ++i) {
    Oval* o = ovlPstSw_[static_cast<std::size_t>(i)];
    // Each lambda captures its own i by value, so each oval reports its own index.
    o->OnMouseEnter = [this, i] { MouseEnterSw(i); };
    o->OnMouseDown = [this, i](int, int, Qt::MouseButton) { MouseDownSw(i); };
  }
  btnPstPgDw_->OnAction = [this] { Btn_PstPgDw_Action(); };
  btnPstPgUp_->OnAction = [this] { Btn_PstPgUp_Action(); };
  for (int f = 0; f < 12; ++f)
    dcbPstXpdl_[static_cast<std::size_t>(f)]->OnChange = [this, f](int) { Dcb_PstXpdl_SelectionChanged(f / 6 + 1, f % 6); };
  txfPstPstTtl_->OnUserEdited = [this](const QString& text) { Txf_PstPstTtl_TextEdited(text); };
  dcbPstBpm_->OnChange = [this](int) { Dcb_PstBpm_SelectionChanged(); };
  lbxPstMidi_->OnCellBackground = [this](int r, int c) { return Lbx_PstMidi_CellBackgroundPaint(r, c); };
  // The preset list's text rule: black on the selected row, white elsewhere.
  lbxPstMidi_->OnCellTextColor = [this](int r, int) { return lbxPstMidi_->Selected(r) ? Kit::Black : Kit::White; };
  lbxPstMidi_->OnChange = [this] { Lbx_PstMidi_Change(); };
  dcbPstMidi_[0]->OnChange = [this](int) { Dcb_PstMidi1_SelectionChanged(); };
  dcbPstMidi_[1]->OnChange = [this](int) { Dcb_PstMidi2_SelectionChanged(); };
  dcbPstMidi_[2]->OnChange = [this](int) { Dcb_PstMidi3_SelectionChanged(); };
  dcbPstMidi_[3]->OnChange = [this](int) { Dcb_PstMidi4_SelectionChanged(); };
  lbxPstPst_->OnCellBackground = [this](int r, int c) { return Lbx_PstPst_CellBackgroundPaint(r, c); };
  lbxPstPst_->OnCellTextColor = [this](int r, int c) { return Lbx_PstPst_CellTextPaint(r, c); };
  lbxPstPst_->OnChange = [this] { Lbx_PstPst_Change(); };
  lbxPstPst_->OnConstructContextualMenu = [this](QMenu& m, int x, int y) { Lbx_PstPst_ConstructContextualMenu(m, x, y); };
  lbxPstPst_->OnContextualMenuAction = [this](const QString& item) { return Lbx_PstPst_ContextualMenuAction(item); };
  lbxPstPst_->OnDropObjectOnRow = [this](int row) { Lbx_PstPst_DropObjectOnRow(row); };
  lbxPstPst_->OnDragRow = [this](int row) { Lbx_PstPst_DragRow(row); };
  lbxPstPst_->OnDragReorderRows = [this](int row) { Lbx_PstPst_DragReorderRows(row); };
  lbxPstPst_->OnDragExit = [this] { Lbx_PstPst_DragExit(); };
  lbxPstPst_->OnDragEnter = [this] { Lbx_PstPst_DragEnter(); };
  tmrCopyPst_->OnAction = [this] { Tmr_CopyPst_Action(); };

  // The lists' Open handler: both require a selection from now on.
  Lbx_PstPst_Open();
}

// ---- Display --------------------------------------------------------------

void Ctn_Pst::DisplayInitial(std::int64_t p) {
  // An out-of-range row is clamped, so -1 shows the first preset and a large value the last row.
  p = std::clamp<std::int64_t>(p, 0, PresetRows - 1);
  // The guard is held until the end, so the SetRows and SetListIndex calls below cannot reach the
  // change handlers' stores.
  PstDisplaying = 1;
  RowPst = p;
  RowMidi = 0;
  // The caches must be filled before FillShown reads them.
  ConvPstData(p);

  // Every row and item is rebuilt; each list is refilled in one reset.
  QVector<QStringList> midiRows;
  // One row per MIDI slot, with only the label cell; FillMidiLbx writes the other four.
  for (int m = 0; m < PstOfs::MidiSlots; ++m) midiRows.push_back({Latin(PresetSlotLabel(m))});
  lbxPstMidi_->SetRows(midiRows);
  dcbPstBpm_->DeleteAllRows();
  for (Popup* d : dcbPstXpdl_) d->DeleteAllRows();
  for (Popup* d : dcbPstMidi_) d->DeleteAllRows();
  // Only popups with fixed rows get them here: message type, tempo and the two pedal Select
  // popups; FillXpdl and FillMidiDcb fill the rest to match the data.
  dcbPstMidi_[0]->AddRows(Latin(Items(ListId::MsgType)));
  QVector<QStringList> pstRows;
  pstRows.reserve(PresetRows);
  // One numbered row per preset, followed by one global row, for PresetRows rows in all.
  for (int r = 0; r < PresetCount; ++r) pstRows.push_back({QStringLiteral(" P.") + Latin(Digits(r + 1, 3))});
  pstRows.push_back({QStringLiteral(" P.GLB")});
  lbxPstPst_->SetRows(pstRows);
  dcbPstBpm_->AddRows(Latin(Items(ListId::Tempo)));
  dcbPstXpdl_[0]->AddRows(Latin(Items(ListId::PedalSelect)));
  dcbPstXpdl_[6]->AddRows(Latin(Items(ListId::PedalSelect)));

  FillPstLbx(p);
  FillShown();
  PstDisplaying = 0;
}

// Callers hold PstDisplaying around this call. FillMidiLbx selects row 0, which matches the
// RowMidi of 0 the callers have just set.
void Ctn_Pst::FillShown() {
  FillBpmVol();
  FillXpdl1();
  FillXpdl2();
  FillMidiLbx();
  FillMidiDcb();
  FillComb();
}

void Ctn_Pst::ConvPstData(std::int64_t p) {
  // An out-of-range row leaves every cache as it was.
  if (p < 0 || p >= PresetRows) return;
  const Byte* row = DataPst[p];
  // Eight combination words, one for each switch page; FillComb and MouseDownSw index them by
  // page.
  for (int w = 0; w < 8; ++w) DataPstComb[static_cast<std::size_t>(w)] = CombWord(row, w);
  for (int j = 0; j < PedalOfs::Size; ++j) {
    // Pedal bytes are copied one for one, so a cache index equals the byte offset within the
    // block.
    DataPstXpdl1[static_cast<std::size_t>(j)] = row[PstOfs::Xpdl1 + j];
    DataPstXpdl2[static_cast<std::size_t>(j)] = row[PstOfs::Xpdl2 + j];
  }
  for (int m = 0; m < PstOfs::MidiSlots; ++m) {
    const Byte* slot = row + PresetSlotOffset(m);
    auto& u = DataPstMidi[static_cast<std::size_t>(m)];
    // The type and device share one byte; NibCapH and NibCapL split it here, and NibSum joins it
    // again on every write.
    u[0] = NibCapH(slot[SlotOfs::TypeDev]);
    u[1] = NibCapL(slot[SlotOfs::TypeDev]);
    u[2] = slot[SlotOfs::Num];
    u[3] = slot[SlotOfs::Val];
  }
}

void Ctn_Pst::FillPstLbx(std::int64_t p) {
  // All titles are written from TtlPst before the selection moves, so the list never shows a stale
  // title next to the new selection.
  for (int r = 0; r < PresetRows; ++r) lbxPstPst_->SetCell(r, 1, Latin(TtlPst[static_cast<std::size_t>(r)]));
  lbxPstPst_->SetListIndex(static_cast<int>(p));
  txfPstPstTtl_->SetText(Latin(PstTitleOr(p)));
}

void Ctn_Pst::FillBpmVol() {
  // The row stores a tempo code, not a popup index; CodeToIndex maps it here and IndexToCode maps
  // it back in Dcb_PstBpm_SelectionChanged.
  dcbPstBpm_->SetListIndex(static_cast<int>(CodeToIndex(ListId::Tempo, DataPst[RowPst][PstOfs::Bpm])));
}

namespace {

// The Device rows of a pedal block: the cached device titles, device 0 first.
QStringList PedalDeviceItems() {
  // One item per cached device title, in TtlDev order, so the item index is the device number
  // stored in the block.
  QStringList devices;
  for (const auto& t : TtlDev) devices << Latin(t);
  return devices;
}

}  // namespace

void Ctn_Pst::FillXpdl1() { FillXpdl(1); }
void Ctn_Pst::FillXpdl2() { FillXpdl(2); }

// When field 0 (Select) is 0, the block has no pedal: fields 1 to 5 are emptied, disabled and
// captioned NullLabel in dim grey, and only the Select popup shows its value. The Select popup's
// rows come from DisplayInitial and are never cleared here.
void Ctn_Pst::FillXpdl(int pedal) {
  const auto& v = pedal == 1 ? DataPstXpdl1 : DataPstXpdl2;
  Popup* const* P = &dcbPstXpdl_[pedal == 1 ? 0 : 6];
  QLabel* const* L = &lblPstXpdl_[pedal == 1 ? 0 : 6];
  // The value rows are rebuilt each time, so a block switched off shows empty popups.
  for (int f = 1; f <= 5; ++f) P[f]->DeleteAllRows();
  if (v[0] != 0) {
    P[1]->AddRows(PedalDeviceItems());
    for (int f = 2; f <= 5; ++f) P[f]->AddRows(Latin(Items(kPedalLists[f - 1])));
    for (int f = 1; f <= 5; ++f) {
      SetLabel(L[f], QString::fromLatin1(kPedalCaptions[f - 1]), Kit::White);
      P[f]->setEnabled(true);
    }
    // A stored byte that no row shows selects nothing and stays as it is.
    for (int f = 0; f <= 5; ++f) P[f]->SetListIndex(ValueIndex(v[static_cast<std::size_t>(f)], P[f]));
  } else {
    for (int f = 1; f <= 5; ++f) {
      SetLabel(L[f], QString::fromLatin1(NullLabel), kDim);
      P[f]->setEnabled(false);
    }
    P[0]->SetListIndex(ValueIndex(v[0], P[0]));
  }
}

void Ctn_Pst::RetitleXpdlDevices() {
  // Empty in the "Global" layout; there is nothing to retitle then.
  const QStringList devices = PedalDeviceItems();
  // first + PedalOfs::Dev picks each pedal's Device popup out of its six-popup block.
  for (std::size_t first : {std::size_t{0}, std::size_t{6}}) dcbPstXpdl_[first + PedalOfs::Dev]->SetRowTexts(devices);
}

// Rebuilds the slot's three stored bytes from the cache, packing type and device with NibSum, and
// has PresetSlotCells format them; an out-of-range slot gives an empty list.
QStringList Ctn_Pst::MidiRowCells(std::int64_t n) const {
  if (n < 0 || n >= PstOfs::MidiSlots) return {};
  const auto& u = DataPstMidi[static_cast<std::size_t>(n)];
  const Byte slot[3] = {static_cast<Byte>(NibSum(u[0], u[1]) & 0xFF), static_cast<Byte>(u[2] & 0xFF),
                        static_cast<Byte>(u[3] & 0xFF)};
  QStringList cells;
  for (const auto& c : PresetSlotCells(slot)) cells << Latin(c);
  return cells;
}

void Ctn_Pst::FillMidiLbx() {
  for (int k = 0; k < PstOfs::MidiSlots; ++k) {
    const QStringList cells = MidiRowCells(k);
    for (int c = 0; c < 4; ++c) lbxPstMidi_->SetCell(k, c + 1, cells[c]);
  }
  lbxPstMidi_->SetListIndex(0);
}

void Ctn_Pst::PartMidiLbx(std::int64_t) {
  // Every caller passes RowMidi; the row written is always the edited slot.
  const QStringList cells = MidiRowCells(RowMidi);
  if (cells.isEmpty()) return;
  for (int c = 0; c < 4; ++c) lbxPstMidi_->SetCell(static_cast<int>(RowMidi), c + 1, cells[c]);
}

void Ctn_Pst::FillMidiDcb() {
  // The value popups are emptied first, so an out-of-range RowMidi leaves them empty. Popup 0
  // keeps its rows from DisplayInitial.
  for (int k = 1; k <= 3; ++k) dcbPstMidi_[static_cast<std::size_t>(k)]->DeleteAllRows();
  if (RowMidi < 0 || RowMidi >= PstOfs::MidiSlots) return;
  const auto& u = DataPstMidi[static_cast<std::size_t>(RowMidi)];
  const std::int64_t t = u[0];
  dcbPstMidi_[0]->setEnabled(true);
  SetLabel(lblPstMidi_[0], QStringLiteral("Msg. Type"), Kit::White);
  dcbPstMidi_[0]->SetListIndex(ValueIndex(t, dcbPstMidi_[0]));
  const auto captions = PresetSlotLabels(t);
  for (int k = 1; k <= 3; ++k) {
    Popup* p = dcbPstMidi_[static_cast<std::size_t>(k)];
    QLabel* l = lblPstMidi_[static_cast<std::size_t>(k)];
    // The program list is numbered for the slot's device as stored now.
    const SlotList list = PresetSlotList(t, k, u[1]);
    if (!list.used) {
      p->setEnabled(false);
      SetLabel(l, QString::fromLatin1(NullLabel), kDim);
      continue;
    }
    p->AddRows(list.deviceList ? Latin(DeviceItems()) : Latin(Items(list.list)));
    p->setEnabled(true);
    SetLabel(l, Latin(captions[static_cast<std::size_t>(k)]), Kit::White);
    // A stored byte beyond the list's rows selects nothing; the byte itself is not changed.
    p->SetListIndex(ValueIndex(u[static_cast<std::size_t>(k)], p));
  }
}

void Ctn_Pst::FillComb() {
  // The page used for display is clamped. NrPgOnPst itself stays unchanged; the page buttons keep
  // it in 0 to 7, the eight cached words. Example: NrPgOnPst 2 shows "PAGE 3" and reads
  // DataPstComb[2].
  const std::int64_t n = std::clamp<std::int64_t>(NrPgOnPst, 0, SwitchPages - 1);
  lblPstPg_->setText(QStringLiteral("PAGE %1").arg(n + 1));
  lblPstPgTtl_->setText(Latin(PgTitleOr(n)));
  FitLabel(lblPstPgTtl_);
  for (int i = 0; i < 9; ++i) {
    lblPstSw_[static_cast<std::size_t>(i)]->setText(Latin(SwTitleOr(n, i)));
    FitLabel(lblPstSw_[static_cast<std::size_t>(i)]);
  }
  // PressCanSw records, per switch, whether its bit may be edited on this page; MouseEnterSw and
  // MouseDownSw read it.
  for (int j = 0; j < 9; ++j) PressCanSw[static_cast<std::size_t>(j)] = CombBitEditable(static_cast<int>(n), j) ? 1 : 0;
  for (int k = 0; k < 9; ++k) {
    Oval* o = ovlPstSw_[static_cast<std::size_t>(k)];
    if (PressCanSw[static_cast<std::size_t>(k)] != 0) {
      o->SetBorderColor(kLiveBorder);
      // Only editable switches show their stored bit: red when set, black when clear.
      o->SetFillColor(BitTest(DataPstComb[static_cast<std::size_t>(n)], k) ? kOn : Kit::Black);
    } else {
      o->SetBorderColor(kDeadBorder);
      o->SetFillColor(Kit::Black);
    }
    // The cursor is left alone: MouseEnterSw sets it on the next enter.
  }
}

void Ctn_Pst::MouseEnterSw(std::int64_t i) {
  if (i < 0 || i > 8) return;
  // A pointing hand marks a switch that can be pressed; any other switch keeps the arrow.
  ovlPstSw_[static_cast<std::size_t>(i)]->setCursor(PressCanSw[static_cast<std::size_t>(i)] == 1 ? Qt::PointingHandCursor
                                                                                                 : Qt::ArrowCursor);
}

void Ctn_Pst::MouseDownSw(std::int64_t i) {
  // Presses on a switch that cannot be edited on this page are ignored.
  if (i < 0 || i > 8 || PressCanSw[static_cast<std::size_t>(i)] != 1) return;
  const std::int64_t n = std::clamp<std::int64_t>(NrPgOnPst, 0, SwitchPages - 1);
  const auto ns = static_cast<std::size_t>(n);
  // Switch 8 lives in bit 0 of the word's high byte.
  Byte& b = DataPst[RowPst][PstOfs::Comb + 2 * n + (i <= 7 ? 0 : 1)];
  const std::int64_t bit = i <= 7 ? i : 0;
  // The old state is read from the cached word. The word and the byte flip together, so they stay
  // in step.
  const bool on = BitTest(DataPstComb[ns], i);
  DataPstComb[ns] = on ? BitClear(DataPstComb[ns], i) : BitSet(DataPstComb[ns], i);
  b = static_cast<Byte>(on ? BitClear(b, bit) : BitSet(b, bit));
  ovlPstSw_[static_cast<std::size_t>(i)]->SetFillColor(on ? Kit::Black : kOn);
}

// ---- Preset list ----------------------------------------------------------

void Ctn_Pst::Lbx_PstPst_Change() {
  // Loads the chosen row unless a fill is running. The MIDI selection goes back to slot 0 and,
  // unless the checkbox is checked, the switch page goes back to 0.
  const int i = lbxPstPst_->ListIndex();
  if (i < 0 || i > lbxPstPst_->RowCount() - 1 || PstDisplaying != 0) return;
  PstDisplaying = 1;
  RowPst = i;
  RowMidi = 0;
  ConvPstData(RowPst);
  txfPstPstTtl_->SetText(Latin(PstTitleOr(RowPst)));
  if (!cbxPstChk_->isChecked()) NrPgOnPst = 0;
  FillShown();
  PstDisplaying = 0;
}

// While a drag runs, every unselected row takes the drag colour.
QColor Ctn_Pst::Lbx_PstPst_CellBackgroundPaint(int row, int) const {
  if (lbxPstPst_->Selected(row)) return Kit::SelectedRow;
  return DragPstIng != 0 ? Kit::DraggedRows : Kit::Black;
}

QColor Ctn_Pst::Lbx_PstPst_CellTextPaint(int row, int) const {
  return lbxPstPst_->Selected(row) ? Kit::Black : Kit::White;
}

// Called once at the end of CreateControls. From then on neither list can be left without a
// selected row.
void Ctn_Pst::Lbx_PstPst_Open() {
  lbxPstPst_->SetRequiresSelection(true);
  lbxPstMidi_->SetRequiresSelection(true);
}

// Moves the highlight back to RowPst without loading anything. The caller's guard value is
// restored rather than cleared, so this works inside and outside guarded sections.
void Ctn_Pst::ReselectShown() {
  const std::int64_t guard = PstDisplaying;
  PstDisplaying = 1;
  lbxPstPst_->SetListIndex(static_cast<int>(RowPst));
  PstDisplaying = guard;
}

// dragShownRow_ and dragShownMidi_ are the preset and MIDI row shown when the drag began. RowPst
// differs from them only if a drag that left and came back loaded the rows it passed; in that case
// the starting preset is loaded again.
void Ctn_Pst::EndDragWithoutMove() {
  DragPstIng = 0;
  const std::int64_t shown = dragShownRow_;
  if (RowPst == shown || shown < 0 || shown >= lbxPstPst_->RowCount()) {
    // Only the highlight moved: put it back without a new choice.
    ReselectShown();
  } else {
    // The drag came back into the list and showed the rows it passed.
    PstDisplaying = 1;
    // Selecting under the guard and then calling Lbx_PstPst_Change with the guard off loads the
    // preset exactly once.
    lbxPstPst_->SetListIndex(static_cast<int>(shown));
    PstDisplaying = 0;
    Lbx_PstPst_Change();
    // Lbx_PstPst_Change leaves MIDI row 0 selected, so only a nonzero remembered row needs
    // selecting. With the guard off, a change report from this selection reaches
    // Lbx_PstMidi_Change and refills the popups.
    if (dragShownMidi_ > 0 && dragShownMidi_ < lbxPstMidi_->RowCount())
      lbxPstMidi_->SetListIndex(static_cast<int>(dragShownMidi_));
  }
  PstDisplaying = 0;
  lbxPstPst_->viewport()->update();
}

void Ctn_Pst::Lbx_PstPst_DragRow(int row) {
  DragPstIng = 1;
  // The guard keeps the highlight that follows the drag from loading each row it passes.
  PstDisplaying = 1;
  DragPstRow = row;
  // Until the list proposes a row, the drop lands where the drag began.
  DropPstRow = row;
  // These are remembered so that a drag ending without a move can show the starting preset again.
  dragShownRow_ = RowPst;
  dragShownMidi_ = RowMidi;
  lbxPstPst_->viewport()->update();
}

void Ctn_Pst::Lbx_PstPst_DragEnter() {
  // The guard stays as it is: set by the drag's start, or released when the
  // drag left the list, so that the rows a returning drag passes are shown.
  DragPstIng = 1;
  lbxPstPst_->viewport()->update();
}

void Ctn_Pst::Lbx_PstPst_DragReorderRows(int row) {
  // A proposed row outside the list is clamped: -1 becomes 0, and past the end becomes the last
  // row.
  DropPstRow = std::clamp<std::int64_t>(row, 0, PresetRows - 1);
  lbxPstPst_->SetListIndex(static_cast<int>(DropPstRow));
}

void Ctn_Pst::Lbx_PstPst_DragExit() {
  // Left the list, Escape, or dropped elsewhere: nothing moves.
  EndDragWithoutMove();
}

void Ctn_Pst::Lbx_PstPst_DropObjectOnRow(int) {
  const std::int64_t s = DragPstRow;
  const std::int64_t d = std::clamp<std::int64_t>(DropPstRow, 0, PresetRows - 1);
  // Dropping on its own row, or a source outside the rows, moves nothing.
  if (s == d || s < 0 || s >= PresetRows) {
    EndDragWithoutMove();
    return;
  }
  Byte saved[128];
  std::memcpy(saved, DataPst[s], sizeof saved);
  // The rows between the two places shift one step toward the source. Example: s = 2, d = 5 copies
  // rows 3 to 5 into 2 to 4 and the saved row into 5; s = 5, d = 2 copies rows 4 down to 2 into 5
  // down to 3 and the saved row into 2.
  if (s < d)
    for (std::int64_t m = s + 1; m <= d; ++m) std::memcpy(DataPst[m - 1], DataPst[m], sizeof saved);
  else
    for (std::int64_t j = s - 1; j >= d; --j) std::memcpy(DataPst[j + 1], DataPst[j], sizeof saved);
  std::memcpy(DataPst[d], saved, sizeof saved);
  // Every row may have moved, so each cached title is read again from its bytes.
  for (int r = 0; r < PresetRows; ++r) TtlPst[static_cast<std::size_t>(r)] = TitleRead(&DataPst[r][PstOfs::Ttl]);
  // Shows the moved preset at its new place. DisplayInitial ends with the guard cleared, so it is
  // set again while the main window is told.
  DisplayInitial(d);
  PstDisplaying = 1;
  if (MainWnd)
    for (int r = 0; r < PresetCount; ++r) MainWnd->ChangePstTtl(r);
  DragPstIng = 0;
  PstDisplaying = 0;
  lbxPstPst_->viewport()->update();
}

void Ctn_Pst::Lbx_PstPst_ConstructContextualMenu(QMenu& base, int, int) { AddCopyToItem(base); }

bool Ctn_Pst::Lbx_PstPst_ContextualMenuAction(const QString& item) {
  // The menu item, the copy timer and the window go to CopyToAction, and its answer is returned to
  // the list as this handler's result.
  return CopyToAction(item, CopyKind::Preset, *tmrCopyPst_, window());
}

void Ctn_Pst::Tmr_CopyPst_Action() {
  // Most ticks return here, while CopyPollTick finds no request ready.
  if (!CopyPollTick(*tmrCopyPst_)) return;
  // The source is the preset shown: the row the user asked to copy.
  const std::vector<int> targets = CopyTables(CopyKind::Preset, CopyArea, RowPst, CopyAdd);
  // A request that names no row copied nothing and is not reported as done.
  if (targets.empty()) return;
  if (CopyChangesTitles(CopyKind::Preset, CopyArea)) {
    for (int t : targets) {
      lbxPstPst_->SetCell(t, 1, Latin(TtlPst[static_cast<std::size_t>(t)]));
      // The list cells take the copied titles. Only rows other than GlobalPresetRow are reported
      // to the main window.
      if (t != GlobalPresetRow && MainWnd) MainWnd->ChangePstTtl(t);
    }
  }
  CopyCompleted();
}

// ---- MIDI -----------------------------------------------------------------

QColor Ctn_Pst::Lbx_PstMidi_CellBackgroundPaint(int row, int) const {
  return lbxPstMidi_->Selected(row) ? Kit::SelectedRow : Kit::Black;
}

// Shows the chosen slot's fields, unless a fill made the selection.
void Ctn_Pst::Lbx_PstMidi_Change() {
  const int i = lbxPstMidi_->ListIndex();
  if (i < 0 || i > lbxPstMidi_->RowCount() - 1 || PstDisplaying != 0) return;
  PstDisplaying = 1;
  RowMidi = i;
  FillMidiDcb();
  PstDisplaying = 0;
}

void Ctn_Pst::Dcb_PstMidi1_SelectionChanged() {
  Popup* p = dcbPstMidi_[0];
  if (!Kit::HasSelection(p) || PstDisplaying != 0) return;
  const std::int64_t i = p->ListIndex();
  auto& u = DataPstMidi[static_cast<std::size_t>(RowMidi)];
  // A new message type starts the slot afresh: device, number and value all become 0. Example:
  // type index 3 stores NibSum(3, 0) and two zero bytes.
  u = {i, 0, 0, 0};
  Byte* slot = &DataPst[RowPst][PresetSlotOffset(static_cast<int>(RowMidi))];
  slot[SlotOfs::TypeDev] = static_cast<Byte>(NibSum(u[0], u[1]) & 0xFF);
  slot[SlotOfs::Num] = static_cast<Byte>(u[2] & 0xFF);
  slot[SlotOfs::Val] = static_cast<Byte>(u[3] & 0xFF);
  PstDisplaying = 1;
  PartMidiLbx(RowMidi);
  // The value popups are rebuilt because the new type may use other fields and lists.
  FillMidiDcb();
  PstDisplaying = 0;
}

void Ctn_Pst::Dcb_PstMidi2_SelectionChanged() {
  Popup* p = dcbPstMidi_[1];
  if (!Kit::HasSelection(p) || PstDisplaying != 0) return;
  auto& u = DataPstMidi[static_cast<std::size_t>(RowMidi)];
  u[1] = p->ListIndex();
  // Only the shared type and device byte changes; the number and value bytes stay.
  DataPst[RowPst][PresetSlotOffset(static_cast<int>(RowMidi)) + SlotOfs::TypeDev] =
      static_cast<Byte>(NibSum(u[0], u[1]) & 0xFF);
  PstDisplaying = 1;
  PartMidiLbx(RowMidi);
  // A program popup numbers its items by the new device's PC# offset, as the
  // row now does; the selected item and the stored program stay.
  if (u[0] == MsgType::PC) dcbPstMidi_[2]->SetRowTexts(Latin(Items(PresetSlotList(u[0], 2, u[1]).list)));
  PstDisplaying = 0;
}

// Popup 2 stores the slot's number byte and popup 3 its value byte.
void Ctn_Pst::Dcb_PstMidi3_SelectionChanged() { StoreMidiByte(2, SlotOfs::Num); }

void Ctn_Pst::Dcb_PstMidi4_SelectionChanged() { StoreMidiByte(3, SlotOfs::Val); }

void Ctn_Pst::StoreMidiByte(int popup, int offset) {
  Popup* p = dcbPstMidi_[static_cast<std::size_t>(popup)];
  if (!Kit::HasSelection(p) || PstDisplaying != 0) return;
  auto& u = DataPstMidi[static_cast<std::size_t>(RowMidi)];
  u[static_cast<std::size_t>(popup)] = p->ListIndex();
  // The popup index is stored as its low byte; index 130 stores 130, and 300 would store 44.
  DataPst[RowPst][PresetSlotOffset(static_cast<int>(RowMidi)) + offset] =
      static_cast<Byte>(u[static_cast<std::size_t>(popup)] & 0xFF);
  // PartMidiLbx runs under the guard, like every other refresh made by a store.
  PstDisplaying = 1;
  PartMidiLbx(RowMidi);
  PstDisplaying = 0;
}

// ---- Title and tempo ------------------------------------------------------

void Ctn_Pst::Txf_PstPstTtl_TextEdited(const QString& text) {
  // With no title storage for this row, the edit is not stored.
  Byte* title = PstTtlPtr(RowPst);
  if (!title) return;
  const std::string stored = TitleEntry(title, text.toStdU32String());
  // The list cell and the cache take the string TitleEntry returns, not the typed text, so they
  // show what was written to the row.
  lbxPstPst_->SetCell(static_cast<int>(RowPst), 1, Latin(stored));
  TtlPst[static_cast<std::size_t>(RowPst)] = stored;
  if (MainWnd) MainWnd->ChangePstTtl(RowPst);
}

void Ctn_Pst::Dcb_PstBpm_SelectionChanged() {
  if (!Kit::HasSelection(dcbPstBpm_) || PstDisplaying != 0) return;
  // Stores the tempo code for the chosen index, the reverse of FillBpmVol.
  DataPst[RowPst][PstOfs::Bpm] = static_cast<Byte>(IndexToCode(ListId::Tempo, dcbPstBpm_->ListIndex()));
}

// ---- Pedals ---------------------------------------------------------------

void Ctn_Pst::Dcb_PstXpdl_SelectionChanged(int pedal, int field) {
  // Ignores anything other than pedals 1 and 2 and fields 0 to 5.
  if (pedal < 1 || pedal > 2 || field < 0 || field > 5) return;
  Popup* p = dcbPstXpdl_[static_cast<std::size_t>((pedal - 1) * 6 + field)];
  if (!Kit::HasSelection(p) || PstDisplaying != 0) return;
  const std::int64_t s = p->ListIndex();
  auto& v = pedal == 1 ? DataPstXpdl1 : DataPstXpdl2;
  Byte* block = &DataPst[RowPst][pedal == 1 ? PstOfs::Xpdl1 : PstOfs::Xpdl2];
  // A Select change rewrites the whole block with the reset values and rebuilds both the popups
  // and the captions, because it can switch the block on or off.
  if (field == PedalOfs::Select) {
    // Either choice starts the block afresh.
    v = {s, PedalResetDev, PedalResetCc, PedalResetMax, PedalResetMin, PedalResetBeg};
    for (int f = 0; f < PedalOfs::Size; ++f) block[f] = static_cast<Byte>(v[static_cast<std::size_t>(f)] & 0xFF);
    PstDisplaying = 1;
    FillXpdl(pedal);
    PstDisplaying = 0;
    return;
  }
  // The field number is also the byte offset within the pedal block, as ConvPstData copies it.
  block[field] = static_cast<Byte>(s & 0xFF);
  v[static_cast<std::size_t>(field)] = s;
}

// ---- Page buttons -----------------------------------------------------------

void Ctn_Pst::Btn_PstPgDw_Action() {
  // Page down stops at page index 0.
  if (NrPgOnPst < 1) return;
  NrPgOnPst -= 1;
  PstDisplaying = 1;
  FillComb();
  PstDisplaying = 0;
}

void Ctn_Pst::Btn_PstPgUp_Action() {
  // Page up stops at page index 7, the last of the eight combination words.
  if (NrPgOnPst > 6) return;
  NrPgOnPst += 1;
  PstDisplaying = 1;
  FillComb();
  PstDisplaying = 0;
}
