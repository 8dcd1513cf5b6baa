/*
 * Edits the SWITCH page: a row of nine foot-switch ovals with title fields, a page selector with
 * its own title, and the property, IA display and MIDI controls for one half (Normal or Hold) of
 * the selected switch. The selection is held in NrPgOnSw, PressSw and NorHld, and AddSw = NrPgOnSw
 * * SwitchesPerPage + PressSw picks the DataSw row. LoadHalf copies that half's bytes into the
 * TypeSw, DataSwDisp and DataSwMidi caches. The Display and Fill methods rebuild the controls from
 * those caches while SwDisplaying is 1. During that time every popup and list handler returns at
 * once, so refilling a control never writes back. A user change writes into both the cache and the
 * DataSw bytes, then refreshes only the rows it touched; title edits and copies also report the
 * switch number to MainWnd.
 */
#include "pages/switch/Ctn_Sw.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
#include "ui/Registries.h"
#include "ui/RoundRect.h"
#include "ui/Timer.h"
#include "ui/TitleField.h"

namespace {

// Text colour for captions and list rows that are not in use. DisplayInitial gives it to every
// caption before the Display methods turn the used ones white.
const QColor kDim(0x22, 0x22, 0x22);
const QColor kNumberText(0x5F, 0x5F, 0x5F);
const QColor kOvalBorder(0x5A, 0x5A, 0x5A);

// Caption of unused labels, and the single placeholder row that every new popup starts with.
const QString kNull = QString::fromLatin1(NullLabel);

using Kit::Latin;

// The registry member k, or the page's own control while the registries are
// not filled (a page standing alone): the page never reads past a registry.
template <class T, std::size_t N>
T* Pick(const std::vector<T*>& registry, std::int64_t k, const std::array<T*, N>& own) {
  const auto i = static_cast<std::size_t>(k);
  // A negative k fails both tests and yields nullptr, and so does a k past both the registry and
  // the array.
  if (k >= 0 && i < registry.size()) return registry[i];
  // A registry shorter than k+1 falls back to the page's own array. For example, k = 2 with a
  // two-member registry gives own[2]. Most callers dereference the result directly, so k must stay
  // below N.
  return k >= 0 && i < N ? own[i] : nullptr;
}

// opaque decides whether the label fills its black background itself. The font is applied through
// Kit::FitCaption after the label is placed, so the caption is fitted to the given width and
// height.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height, const QFont& font,
                  Qt::Alignment align, const QColor& color, bool opaque) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(align | Qt::AlignVCenter);
  l->setWordWrap(false);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  l->setFocusPolicy(Qt::NoFocus);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, color);
  pal.setColor(QPalette::Window, Kit::Black);
  l->setPalette(pal);
  l->setAutoFillBackground(opaque);
  Kit::Place(l, parent, left, top, width, height);
  Kit::FitCaption(l, font);
  return l;
}

// Each switch oval is 44 by 44 and starts black with a grey border. DisplaySw later turns the
// selected switch's oval to the accent colour and every other one back to black.
Oval* MakeOval(RoundRect* group, int left, int top) {
  auto* o = new Oval(group);
  o->SetFillColor(Kit::Black);
  o->SetBorderColor(kOvalBorder);
  o->SetBorderWidth(1.0);
  o->setFocusPolicy(Qt::NoFocus);
  group->PlaceChild(o, left, top, 44, 44);
  return o;
}

// The field is frameless, white on black, and a child of its rounded frame rather than of the
// switch group.
TitleField* MakeTitleField(RoundRect* frame, int left, int top, int width, int height, const QFont& font) {
  auto* t = new TitleField(frame);
  t->setFont(font);
  t->setFrame(false);
  QPalette pal = t->palette();
  pal.setColor(QPalette::Text, Kit::White);
  pal.setColor(QPalette::Base, Kit::Black);
  t->setPalette(pal);
  frame->PlaceChild(t, left, top, width, height);
  return t;
}

// Every popup is born with one kNull row selected. DisplayInitial deletes that row before filling
// the popups that are in use.
Popup* MakePopup(RoundRect* group, int left, int top, int width) {
  auto* p = new Popup(group);
  p->setFont(Fonts::Consolas(14));
  p->AddRow(kNull);
  p->SetListIndex(0);
  group->PlaceChild(p, left, top, width, 18);
  return p;
}

// The column count follows the widths list, and every list is 73 high.
ListBox* MakeList(RoundRect* group, int left, int top, int width, const QList<int>& widths) {
  auto* l = new ListBox(group);
  l->setFont(Fonts::Consolas(14));
  l->SetColumnCount(static_cast<int>(widths.size()));
  l->SetColumnWidths(widths);
  l->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
  group->PlaceChild(l, left, top, width, 73);
  return l;
}


// Guards every index into DataSw. With AddSw outside 0..SwitchRows-1, the readers skip the row and
// the writers return without storing.
bool ValidRow(std::int64_t row) { return row >= 0 && row < SwitchRows; }

}  // namespace

// The controls must exist before they are named and before handlers attach to them. The two Open
// calls make both lists keep a selection. No data is shown until DisplayInitial runs.
Ctn_Sw::Ctn_Sw(QWidget* parent) : QWidget(parent) {
  Layout();
  CreateControls();
  NameControls();
  AttachHandlers();
  Lbx_SwDisp_Open();
  Lbx_SwMidi_Open();
}

Ctn_Sw::~Ctn_Sw() {
  // Nothing may call back into a page that is going away.
  tmrCopySw_->OnAction = nullptr;
  // The field is unhooked from this page's eventFilter, so a late press cannot reach ActSw.
  for (TitleField* t : txfSwSw_) {
    t->removeEventFilter(this);
    t->OnUserEdited = nullptr;
  }
  txfSwPgTtl_->OnUserEdited = nullptr;
  for (Oval* o : ovlSwSw_) {
    o->OnMouseDown = nullptr;
    o->OnMouseEnter = nullptr;
    o->OnConstructContextualMenu = nullptr;
    o->OnContextualMenuAction = nullptr;
  }
  for (Popup* p : dcbSwProp_) p->OnChange = nullptr;
  for (Popup* p : dcbSwDisp_) p->OnChange = nullptr;
  for (Popup* p : dcbSwMidi_) p->OnChange = nullptr;
  // These lists also hold paint callbacks that read lbxSwDisp_, lbxSwMidi_ and TypeSw.
  for (ListBox* l : {lbxSwDisp_, lbxSwMidi_}) {
    l->OnChange = nullptr;
    l->OnCellBackground = nullptr;
    l->OnCellTextColor = nullptr;
  }
}

// The SWITCH registries: ovals and title fields by switch, then the
// property, IA display and MIDI labels and popups by number.
void Ctn_Sw::AddToRegistries() const {
  // Pick treats registry index k as the member numbered k+1, so each registry is filled in number
  // order 1..n. A registry filled from index 0 this way matches the page's own arrays index for
  // index.
  for (int n = 1; n <= 9; ++n) SelOvl_SwSw.push_back(Ovl_SwSwNr(n));
  for (int n = 1; n <= 9; ++n) SelTxf_SwSw.push_back(Txf_SwSwNr(n));
  for (int n = 1; n <= 6; ++n) SelLbl_SwProp.push_back(Lbl_SwPropNr(n));
  for (int n = 1; n <= 2; ++n) SelLbl_SwDisp.push_back(Lbl_SwDispNr(n));
  for (int n = 1; n <= 5; ++n) SelLbl_SwMidi.push_back(Lbl_SwMidiNr(n));
  for (int n = 1; n <= 6; ++n) SelDcb_SwProp.push_back(Dcb_SwPropNr(n));
  for (int n = 1; n <= 2; ++n) SelDcb_SwDisp.push_back(Dcb_SwDispNr(n));
  for (int n = 1; n <= 5; ++n) SelDcb_SwMidi.push_back(Dcb_SwMidiNr(n));
}

// --- Construction ---------------------------------------------------------------

void Ctn_Sw::Layout() {
  Kit::SetUpPage(this);
}

void Ctn_Sw::CreateControls() {
  const Qt::Alignment left = Qt::AlignLeft;
  const Qt::Alignment right = Qt::AlignRight;
  const QFont numberFont = Fonts::System(13);
  const QFont titleFont = Fonts::Consolas(13);
  const QFont groupLabel = Fonts::System(13);
  const QFont heading = Fonts::System(15, true);
  const QFont note = Fonts::System(14, false, true);

  // Switch places: oval, title frame, title field, number label.
  struct SwitchPlace {
    // Left and top of the oval, title frame, title field and number label of one switch.
    int ovalL, ovalT, frameL, frameT, fieldL, fieldT, noL, noT;
  };
  // Indexed by switch number minus one. Switches 0 to 4 go in the first group, 5 and 6 under XPDL
  // 1, and 7 and 8 under XPDL 2. Switches 0 to 2 sit at oval top 205, while 3 and 4 sit at 95.
  static constexpr SwitchPlace kPlaces[9] = {
      {83, 205, 38, 165, 40, 170, 36, 230},      {323, 205, 278, 165, 280, 170, 276, 230},
      {563, 205, 518, 165, 520, 170, 516, 230},  {83, 95, 38, 55, 40, 60, 36, 120},
      {563, 95, 518, 55, 520, 60, 516, 120},     {794, 205, 749, 165, 751, 170, 747, 230},
      {794, 95, 749, 55, 751, 60, 747, 119},     {1028, 205, 983, 165, 986, 170, 981, 230},
      {1028, 95, 983, 55, 985, 60, 981, 120},
  };
  // Each switch needs oval, titleFrame and number called once with its index. A slot left out
  // stays nullptr and is dereferenced later, in NameControls and AttachHandlers.
  auto oval = [&](RoundRect* group, int s) {
    ovlSwSw_[static_cast<std::size_t>(s)] = MakeOval(group, kPlaces[s].ovalL, kPlaces[s].ovalT);
  };
  auto titleFrame = [&](RoundRect* group, int s) {
    const SwitchPlace& p = kPlaces[s];
    // The frame is 134 by 28 and the field inside it 130 by 22, so each title sits 2 to 3 pixels
    // inside its frame.
    RoundRect* f = Kit::MakeGroup(group, p.frameL, p.frameT, 134, 28, 0.5, 5);
    rrSw_[static_cast<std::size_t>(s)] = f;
    txfSwSw_[static_cast<std::size_t>(s)] = MakeTitleField(f, p.fieldL, p.fieldT, 130, 22, titleFont);
  };
  auto number = [&](RoundRect* group, int s) {
    // Captions run from "# 1" to "# 9", because the index s starts at 0.
    lblSwNo_[static_cast<std::size_t>(s)] =
        MakeLabel(group, QStringLiteral("# %1").arg(s + 1), kPlaces[s].noL, kPlaces[s].noT, 40, 20, numberFont, right,
                  kNumberText, true);
  };
  auto pedalInput = [&](RoundRect* group, const char* text, int l, int t) {
    return MakeLabel(group, QString::fromLatin1(text), l, t, 40, 20, numberFont, left, kNumberText, true);
  };

  // Foot switches 1 to 5, the page selector and the LCD frame.
  rrSwSw1_ = Kit::MakeGroup(this, 10, 35, 670, 235, 0.7, 16);
  for (int s = 0; s < 5; ++s) oval(rrSwSw1_, s);
  rrSwLcd_ = Kit::MakeGroup(rrSwSw1_, 203, 90, 284, 55, 0.5, 16);
  // The page title field is a child of the LCD frame inside the first switch group.
  txfSwPgTtl_ = MakeTitleField(rrSwLcd_, 227, 105, 240, 35, Fonts::Consolas(25, true));
  auto pageButton = [&](const char* caption, int l) {
    auto* b = new BevelButton(QString::fromLatin1(caption), rrSwSw1_);
    b->setFont(Fonts::System(17, true));
    b->SetBold(true);
    b->SetBackColor(Kit::Accent);
    b->SetTextColor(Kit::White);
    b->setFocusPolicy(Qt::NoFocus);
    rrSwSw1_->PlaceChild(b, l, 51, 30, 25);
    return b;
  };
  btnSwPgDw_ = pageButton("-", 256);
  btnSwPgUp_ = pageButton("+", 397);
  // The "PAGE1" caption is only a placeholder: DisplayInitial and ShowPage replace it with "PAGE
  // n" from NrPgOnSw + 1.
  lblSwPgTtl_ = MakeLabel(rrSwSw1_, QStringLiteral("PAGE1"), 300, 53, 84, 20, Fonts::Consolas(20, true),
                          Qt::AlignHCenter, Kit::White, false);
  for (int s = 0; s < 5; ++s) titleFrame(rrSwSw1_, s);
  for (int s = 0; s < 5; ++s) number(rrSwSw1_, s);

  // Switches 8 and 9 under "XPDL 2".
  rrSwSw3_ = Kit::MakeGroup(this, 950, 35, 200, 235, 0.7, 16);
  oval(rrSwSw3_, 8);
  titleFrame(rrSwSw3_, 8);
  oval(rrSwSw3_, 7);
  titleFrame(rrSwSw3_, 7);
  number(rrSwSw3_, 7);
  number(rrSwSw3_, 8);
  lblSwRs2_ = pedalInput(rrSwSw3_, "(RS)", 1081, 119);
  lblSwTs2_ = pedalInput(rrSwSw3_, "(TS)", 1081, 230);

  // The editing areas.
  lblSwBg1_ = MakeLabel(this, QStringLiteral("PAGE TITLE / SWITCH TITLE"), 40, 11, 224, 20, heading, left, Kit::White, true);
  rrSwMain_ = Kit::MakeGroup(this, 10, 305, 478, 156, 0.7, 16);
  struct PairPlace {
    int labelL, popupL, top;
  };
  static constexpr PairPlace kProp[6] = {{30, 113, 330}, {30, 113, 370}, {30, 113, 410},
                                         {254, 340, 330}, {254, 340, 370}, {254, 340, 410}};
  // The popups are created row by row (left, then right), not in number order. Each one still
  // lands at its own index, so kProp[k] and dcbSwProp_[k] stay paired.
  for (int k : {0, 3, 1, 4, 2, 5})
    dcbSwProp_[static_cast<std::size_t>(k)] = MakePopup(rrSwMain_, kProp[k].popupL, kProp[k].top, 100);
  // The property captions change with the type: the font fits the widest.
  const QFont propFont = Kit::FitWidth(
      groupLabel, {"Press", "Type", "LED Color", "Preset#", "SW Action", "Page#", "Pst Change", "Group"}, 70);
  for (int k : {0, 3, 1, 4, 2, 5})
    lblSwProp_[static_cast<std::size_t>(k)] =
        MakeLabel(rrSwMain_, kNull, kProp[k].labelL, kProp[k].top, 70, 20, propFont, right, Kit::White, true);

  rrSwAud_ = Kit::MakeGroup(this, 530, 305, 620, 156, 0.7, 16);
  // Column 0 holds the row name, and columns 1 and 2 hold the Assign and Polarity texts written by
  // FillDispLbx.
  lbxSwDisp_ = MakeList(rrSwAud_, 565, 320, 550, {200, 175, 175});
  dcbSwDisp_[0] = MakePopup(rrSwAud_, 765, 423, 130);
  dcbSwDisp_[1] = MakePopup(rrSwAud_, 940, 423, 130);
  lblSwDisp_[0] = MakeLabel(rrSwAud_, QStringLiteral("Assign"), 768, 399, 60, 20, groupLabel, left, Kit::White, true);
  lblSwDisp_[1] = MakeLabel(rrSwAud_, QStringLiteral("Polarity"), 943, 399, 60, 20, groupLabel, left, Kit::White, true);
  lblSwBg3_ = MakeLabel(this, QStringLiteral("IA  DISPLAY"), 560, 281, 100, 20, heading, left, Kit::White, false);

  rrSwMidi_ = Kit::MakeGroup(this, 10, 495, 1140, 165, 0.7, 16);
  // Column 0 holds the slot label from SwitchSlotLabel, and columns 1 to 5 hold the five texts
  // from SwitchSlotCells.
  lbxSwMidi_ = MakeList(rrSwMidi_, 35, 516, 1090, {138, 168, 250, 178, 178, 178});
  // Popup k sits at left kMidiPopupL[k] and top 620. Its label sits 3 pixels further right at top
  // 595, so the two stay aligned when a left value changes.
  static constexpr int kMidiPopupL[5] = {173, 341, 591, 769, 947};
  static constexpr int kMidiPopupW[5] = {120, 200, 130, 130, 130};
  auto midiPopup = [&](int k) {
    dcbSwMidi_[static_cast<std::size_t>(k)] = MakePopup(rrSwMidi_, kMidiPopupL[k], 620, kMidiPopupW[k]);
  };
  auto midiLabel = [&](int k) {
    QLabel* l = MakeLabel(rrSwMidi_, kNull, kMidiPopupL[k] + 3, 595, 130, 20, groupLabel, left, Kit::White, true);
    // Only the labels over the two value popups (indices 3 and 4) get the tooltip.
    if (k >= 3) l->setToolTip(QStringLiteral("Value"));
    lblSwMidi_[static_cast<std::size_t>(k)] = l;
  };
  for (int k = 0; k < 4; ++k) midiPopup(k);
  for (int k = 0; k < 4; ++k) midiLabel(k);
  midiPopup(4);
  midiLabel(4);
  lblSwIaOnly_ = MakeLabel(this, QStringLiteral("IA Switch Only"), 680, 281, 96, 20, note, right, Kit::White, true);

  // Switches 6 and 7 under "XPDL 1".
  rrSwSw2_ = Kit::MakeGroup(this, 716, 35, 200, 235, 0.7, 16);
  titleFrame(rrSwSw2_, 6);
  titleFrame(rrSwSw2_, 5);
  oval(rrSwSw2_, 5);
  oval(rrSwSw2_, 6);
  number(rrSwSw2_, 5);
  number(rrSwSw2_, 6);
  lblSwRs1_ = pedalInput(rrSwSw2_, "(RS)", 847, 119);
  lblSwTs1_ = pedalInput(rrSwSw2_, "(TS)", 847, 230);

  lblSwBg2_ = MakeLabel(this, QStringLiteral("MAIN  ATTRIBUTION"), 40, 281, 180, 20, heading, left, Kit::White, false);
  lblSwBg4_ = MakeLabel(this, QStringLiteral("MIDI"), 40, 471, 180, 20, heading, left, Kit::White, false);
  // This is the timer handed to CopyToAction; each of its ticks runs Tmr_CopySw_Action.
  tmrCopySw_ = new Timer(this, 50, Timer::Mode::Multiple);

  lblXpdl1_ = MakeLabel(this, QStringLiteral("XPDL 1"), 746, 11, 96, 20, note, left, Kit::White, true);
  lblXpdl2_ = MakeLabel(this, QStringLiteral("XPDL 2"), 980, 11, 96, 20, note, left, Kit::White, true);
}

// Gives each control an object name. Per-switch names are zero-padded to two digits, for example
// "Ovl_SwSw01" and "Rr_Sw09". The switch number labels are not padded ("Lbl_SwNo1"), nor are the
// property, display and MIDI controls.
void Ctn_Sw::NameControls() {
  const std::pair<QObject*, const char*> named[] = {
      {rrSwSw1_, "Rr_SwSw1"},       {rrSwSw2_, "Rr_SwSw2"},         {rrSwSw3_, "Rr_SwSw3"},
      {lblXpdl1_, "Lbl_Xpdl1"},     {lblXpdl2_, "Lbl_Xpdl2"},       {lblSwTs1_, "Lbl_SwTs1"},
      {lblSwRs1_, "Lbl_SwRs1"},     {lblSwTs2_, "Lbl_SwTs2"},       {lblSwRs2_, "Lbl_SwRs2"},
      {btnSwPgDw_, "Btn_SwPgDw"},   {btnSwPgUp_, "Btn_SwPgUp"},     {lblSwPgTtl_, "Lbl_SwPgTtl"},
      {rrSwLcd_, "Rr_SwLcd"},       {txfSwPgTtl_, "TxF_SwPgTtl"},   {lblSwBg1_, "Lbl_SwBg1"},
      {lblSwBg2_, "Lbl_SwBg2"},     {lblSwBg3_, "Lbl_SwBg3"},       {lblSwBg4_, "Lbl_SwBg4"},
      {lblSwIaOnly_, "Lbl_SwIaOnly"}, {rrSwMain_, "Rr_SwMain"},     {rrSwAud_, "Rr_SwAud"},
      {rrSwMidi_, "Rr_SwMidi"},     {lbxSwDisp_, "Lbx_SwDisp"},     {lbxSwMidi_, "Lbx_SwMidi"},
      {tmrCopySw_, "Tmr_CopySw"},
  };
  for (const auto& [o, name] : named) o->setObjectName(QString::fromLatin1(name));
  for (int n = 1; n <= 9; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    // arg(n, 2, 10, '0') pads with a leading zero, so n = 7 gives "07".
    ovlSwSw_[i]->setObjectName(QStringLiteral("Ovl_SwSw%1").arg(n, 2, 10, QLatin1Char('0')));
    rrSw_[i]->setObjectName(QStringLiteral("Rr_Sw%1").arg(n, 2, 10, QLatin1Char('0')));
    txfSwSw_[i]->setObjectName(QStringLiteral("Txf_SwSw%1").arg(n, 2, 10, QLatin1Char('0')));
    lblSwNo_[i]->setObjectName(QStringLiteral("Lbl_SwNo%1").arg(n));
  }
  for (int n = 1; n <= 6; ++n) {
    dcbSwProp_[static_cast<std::size_t>(n - 1)]->setObjectName(QStringLiteral("Dcb_SwProp%1").arg(n));
    lblSwProp_[static_cast<std::size_t>(n - 1)]->setObjectName(QStringLiteral("Lbl_SwProp%1").arg(n));
  }
  for (int n = 1; n <= 2; ++n) {
    dcbSwDisp_[static_cast<std::size_t>(n - 1)]->setObjectName(QStringLiteral("Dcb_SwDisp%1").arg(n));
    lblSwDisp_[static_cast<std::size_t>(n - 1)]->setObjectName(QStringLiteral("Lbl_SwDisp%1").arg(n));
  }
  for (int n = 1; n <= 5; ++n) {
    dcbSwMidi_[static_cast<std::size_t>(n - 1)]->setObjectName(QStringLiteral("Dcb_SwMidi%1").arg(n));
    lblSwMidi_[static_cast<std::size_t>(n - 1)]->setObjectName(QStringLiteral("Lbl_SwMidi%1").arg(n));
  }
}

void Ctn_Sw::AttachHandlers() {
  for (int s = 0; s < 9; ++s) {
    Oval* o = ovlSwSw_[static_cast<std::size_t>(s)];
    // s is captured by value, so each oval reports its own index to ActSw. The position and button
    // of the press are ignored.
    o->OnMouseDown = [this, s](int, int, Qt::MouseButton) { Ovl_SwSw_MouseDown(s); };
    // The oval itself is captured, so the cursor change applies to the one under the mouse.
    o->OnMouseEnter = [this, o] { Ovl_SwSw_MouseEnter(o); };
    o->OnConstructContextualMenu = [this](QMenu& menu, int, int) { Ovl_SwSw_ConstructContextualMenu(menu); };
    o->OnContextualMenuAction = [this](const QString& item) { return Ovl_SwSw_ContextualMenuAction(item); };
    TitleField* t = txfSwSw_[static_cast<std::size_t>(s)];
    // The page filters the field's events. A press on a switch title selects that switch just as a
    // press on its oval does.
    t->installEventFilter(this);
    // Titles are stored on user edits only: a key that changes nothing
    // rewrites nothing.
    t->OnUserEdited = [this, s](const QString&) { InSwTxf(s); };
  }
  // Page title edits take the same user-edit path as switch titles.
  txfSwPgTtl_->OnUserEdited = [this](const QString&) { TxF_SwPgTtl_KeyUp(); };
  btnSwPgDw_->OnAction = [this] { Btn_SwPgDw_Action(); };
  btnSwPgUp_->OnAction = [this] { Btn_SwPgUp_Action(); };

  // The index passed by OnChange is ignored; each handler reads ListIndex and HasSelection itself.
  dcbSwProp_[0]->OnChange = [this](int) { Dcb_SwProp1_SelectionChanged(); };
  dcbSwProp_[1]->OnChange = [this](int) { Dcb_SwProp2_SelectionChanged(); };
  dcbSwProp_[2]->OnChange = [this](int) { Dcb_SwProp3_SelectionChanged(); };
  dcbSwProp_[3]->OnChange = [this](int) { Dcb_SwProp4_SelectionChanged(); };
  dcbSwProp_[4]->OnChange = [this](int) { Dcb_SwProp5_SelectionChanged(); };
  dcbSwProp_[5]->OnChange = [this](int) { Dcb_SwProp6_SelectionChanged(); };

  // Both lists colour their cells through the page, so selection and in-use state decide the
  // colours.
  lbxSwDisp_->OnCellBackground = [this](int r, int c) { return Lbx_SwDisp_CellBackgroundPaint(r, c); };
  lbxSwDisp_->OnCellTextColor = [this](int r, int c) { return Lbx_SwDisp_CellTextPaint(r, c); };
  lbxSwDisp_->OnChange = [this] { Lbx_SwDisp_Change(); };
  dcbSwDisp_[0]->OnChange = [this](int) { Dcb_SwDisp1_SelectionChanged(); };
  dcbSwDisp_[1]->OnChange = [this](int) { Dcb_SwDisp2_SelectionChanged(); };

  lbxSwMidi_->OnCellBackground = [this](int r, int c) { return Lbx_SwMidi_CellBackgroundPaint(r, c); };
  lbxSwMidi_->OnCellTextColor = [this](int r, int c) { return Lbx_SwMidi_CellTextPaint(r, c); };
  lbxSwMidi_->OnChange = [this] { Lbx_SwMidi_Change(); };
  dcbSwMidi_[0]->OnChange = [this](int) { Dcb_SwMidi1_SelectionChanged(); };
  dcbSwMidi_[1]->OnChange = [this](int) { Dcb_SwMidi2_SelectionChanged(); };
  dcbSwMidi_[2]->OnChange = [this](int) { Dcb_SwMidi3_SelectionChanged(); };
  dcbSwMidi_[3]->OnChange = [this](int) { Dcb_SwMidi4_SelectionChanged(); };
  dcbSwMidi_[4]->OnChange = [this](int) { Dcb_SwMidi5_SelectionChanged(); };

  tmrCopySw_->OnAction = [this] { Tmr_CopySw_Action(); };
}

bool Ctn_Sw::eventFilter(QObject* watched, QEvent* event) {
  // Only mouse presses are looked at. Matching the watched object against the nine fields gives
  // the switch index for ActSw.
  if (event->type() == QEvent::MouseButtonPress) {
    for (int s = 0; s < 9; ++s)
      if (watched == txfSwSw_[static_cast<std::size_t>(s)]) {
        Ovl_SwSw_MouseDown(s);
        break;
      }
  }
  // The field goes on with the press itself (the caret is placed).
  return QWidget::eventFilter(watched, event);
}

// --- Page state and selection ----------------------------------------------------

int Ctn_Sw::HalfBase() const { return NorHld != 0 ? SwOfs::Hld : SwOfs::Nor; }

void Ctn_Sw::LoadHalf() {
  // With AddSw outside the table, the caches keep whatever they held before.
  if (!ValidRow(AddSw)) return;
  const Byte* row = DataSw[AddSw];
  const int b = HalfBase();
  TypeSw = row[b + HalfOfs::Type];
  // Each display byte is split by DispAssignOf and DispPolarityOf into an Assign and Polarity
  // pair.
  for (int r = 0; r < HalfOfs::DispRows; ++r) {
    const std::int64_t v = row[b + HalfOfs::Disp + r];
    DataSwDisp[static_cast<std::size_t>(r)] = {DispAssignOf(v), DispPolarityOf(v)};
  }
  for (int m = 0; m < HalfOfs::MidiSlots; ++m) {
    // The slot's first byte is split by NibCapH and NibCapL into the message type (element 0) and
    // device (element 1). The next three bytes become number, On and Off (elements 2 to 4).
    const int s = SwitchSlotOffset(b, m);
    DataSwMidi[static_cast<std::size_t>(m)] = {NibCapH(row[s]), NibCapL(row[s]), row[s + 1], row[s + 2],
                                               row[s + 3]};
  }
}

// Resets the page to page 1, switch 1, Normal half, rows 0. SwDisplaying stays 1 until the end, so
// the list and popup changes made here store nothing.
void Ctn_Sw::DisplayInitial() {
  PressSw = 0;
  NrPgOnSw = 0;
  NorHld = 0;
  RowAud = 0;
  RowMidi = 0;
  SwDisplaying = 1;
  AddSw = 0;
  LoadHalf();
  for (int k = 0; k < 6; ++k) {
    // Each popup loses its kNull placeholder and starts disabled with a dim caption. The Display
    // calls below enable only what the switch type uses.
    Pick(SelDcb_SwProp, k, dcbSwProp_)->DeleteAllRows();
    Kit::SetTextColor(Pick(SelLbl_SwProp, k, lblSwProp_), kDim);
    Pick(SelDcb_SwProp, k, dcbSwProp_)->setEnabled(false);
  }
  for (int k = 0; k < 2; ++k) {
    Pick(SelDcb_SwDisp, k, dcbSwDisp_)->DeleteAllRows();
    Kit::SetTextColor(Pick(SelLbl_SwDisp, k, lblSwDisp_), kDim);
    Pick(SelDcb_SwDisp, k, dcbSwDisp_)->setEnabled(false);
  }
  for (int k = 0; k < 5; ++k) {
    Pick(SelDcb_SwMidi, k, dcbSwMidi_)->DeleteAllRows();
    Kit::SetTextColor(Pick(SelLbl_SwMidi, k, lblSwMidi_), kDim);
    Pick(SelDcb_SwMidi, k, dcbSwMidi_)->setEnabled(false);
  }
  lbxSwDisp_->DeleteAllRows();
  lbxSwMidi_->DeleteAllRows();
  // The list rows are created only here. FillDispLbx and WriteMidiRow only set cells, so they rely
  // on these rows existing.
  for (int r = 0; r < HalfOfs::DispRows; ++r) lbxSwDisp_->AddRow({QStringLiteral("  IA Display.%1").arg(r + 1)});
  for (int m = 0; m < HalfOfs::MidiSlots; ++m) lbxSwMidi_->AddRow({Latin(SwitchSlotLabel(m))});
  lblSwPgTtl_->setText(QStringLiteral("PAGE %1").arg(NrPgOnSw + 1));
  txfSwPgTtl_->SetText(Latin(PgTitleOr(NrPgOnSw)));
  for (int s = 0; s < 9; ++s) Pick(SelTxf_SwSw, s, txfSwSw_)->SetText(Latin(SwTitleOr(NrPgOnSw, s)));
  // The Normal/Hold popup (index 0) is filled only here. DisplayProp clears indices 1 to 5 and
  // only moves the selection of index 0.
  dcbSwProp_[0]->AddRows(Latin(Items(ListId::Press)));
  lblSwProp_[0]->setText(QStringLiteral("Press"));
  lblSwProp_[1]->setText(QStringLiteral("Type"));
  DisplaySw(PressSw);
  DisplayProp(PressSw);
  DisplayDisp(PressSw);
  DisplayMidi(PressSw);
  SwDisplaying = 0;
}

void Ctn_Sw::DisplaySw(std::int64_t n) {
  for (int s = 0; s < 9; ++s) Pick(SelOvl_SwSw, s, ovlSwSw_)->SetFillColor(Kit::Black);
  // An n outside the nine switches gives nullptr from Pick, so all ovals stay black.
  if (Oval* o = Pick(SelOvl_SwSw, n, ovlSwSw_)) o->SetFillColor(Kit::Accent);
  // AddSw is computed from PressSw, not from n. For example, page index 1 with PressSw 3 gives
  // SwitchesPerPage + 3.
  AddSw = NrPgOnSw * SwitchesPerPage + PressSw;
}

void Ctn_Sw::ActSw(std::int64_t n) {
  // Indices outside 0..SwitchesPerPage-1 are ignored. Any valid press returns to the Normal half
  // and to row 0 of both lists.
  if (n < 0 || n >= SwitchesPerPage) return;
  PressSw = n;
  NorHld = 0;
  RowAud = 0;
  RowMidi = 0;
  AddSw = NrPgOnSw * SwitchesPerPage + n;
  LoadHalf();
  SwDisplaying = 1;
  DisplaySw(PressSw);
  DisplayProp(PressSw);
  DisplayDisp(PressSw);
  DisplayMidi(PressSw);
  // The switch's title field gets focus, so typing right after a press edits that switch's title.
  Pick(SelTxf_SwSw, PressSw, txfSwSw_)->setFocus(Qt::MouseFocusReason);
  SwDisplaying = 0;
}

// After a page change, shows the first switch of the new page in its Normal half. The page
// caption, page title and all nine switch titles are redrawn from that page's title data.
void Ctn_Sw::ShowPage() {
  PressSw = 0;
  NorHld = 0;
  RowAud = 0;
  RowMidi = 0;
  AddSw = NrPgOnSw * SwitchesPerPage;
  LoadHalf();
  lblSwPgTtl_->setText(QStringLiteral("PAGE %1").arg(NrPgOnSw + 1));
  txfSwPgTtl_->SetText(Latin(PgTitleOr(NrPgOnSw)));
  for (int s = 0; s < 9; ++s) Pick(SelTxf_SwSw, s, txfSwSw_)->SetText(Latin(SwTitleOr(NrPgOnSw, s)));
  SwDisplaying = 1;
  DisplaySw(PressSw);
  DisplayProp(PressSw);
  DisplayDisp(PressSw);
  DisplayMidi(PressSw);
  SwDisplaying = 0;
}

void Ctn_Sw::Btn_SwPgDw_Action() {
  // A page down is taken only from page index 1 or higher. At page index 0 the press is ignored.
  if (NrPgOnSw > 0 && NrPgOnSw < SwitchPages) {
    --NrPgOnSw;
    ShowPage();
  }
}

void Ctn_Sw::Btn_SwPgUp_Action() {
  // A page up stops at index SwitchPages - 2, so the highest page reached is SwitchPages - 1.
  if (NrPgOnSw >= 0 && NrPgOnSw <= SwitchPages - 2) {
    ++NrPgOnSw;
    ShowPage();
  }
}

void Ctn_Sw::Ovl_SwSw_MouseDown(std::int64_t n) { ActSw(n); }

void Ctn_Sw::Ovl_SwSw_MouseEnter(Oval* oval) { oval->setCursor(Qt::PointingHandCursor); }

// --- Action properties -------------------------------------------------------------

void Ctn_Sw::DisplayProp(std::int64_t) {
  // Index 0 is left out on purpose: the Normal/Hold popup keeps the rows added by DisplayInitial
  // and only its selection changes.
  for (int k = 1; k < 6; ++k) Pick(SelDcb_SwProp, k, dcbSwProp_)->DeleteAllRows();
  // The type list depends on the half. Normal and Hold offer different sets of codes, so the same
  // stored code can map to different rows.
  const ListId typeList = NorHld == 0 ? ListId::SwTypeNor : ListId::SwTypeHld;
  Popup* half = Pick(SelDcb_SwProp, 0, dcbSwProp_);
  Popup* type = Pick(SelDcb_SwProp, 1, dcbSwProp_);
  type->AddRows(Latin(Items(typeList)));
  half->SetListIndex(NorHld == 0 ? 0 : 1);
  // CodeToIndex turns the stored code into a row of this half's list. A code the list lacks leaves
  // the type popup without a selection, as the note below says.
  const std::int64_t typeIndex = CodeToIndex(typeList, TypeSw);
  type->SetListIndex(static_cast<int>(typeIndex));
  // A type that this half's list does not offer (loaded data: "Preset",
  // "IA" or "Tap Tempo" in the Hold half) shows no selection in the type
  // popup, yet its LED and parameters stay visible and editable as for any
  // half. A code above the last action type has, like "Page+" .. "Pst.BPM-",
  // an LED colour and no parameter.
  const bool beyond = TypeSw > SwType::PstBpmMinus;
  // For example, a code above PstBpmMinus is treated as PagePlus for the captions and the pair
  // count. The parameter lookup further down still uses the raw TypeSw.
  const std::int64_t shownType = beyond ? SwType::PagePlus : TypeSw;
  // The number of property pairs enabled. With 3 or more the LED popup is filled, and with 4 or
  // more the parameter popup can be filled.
  const int inUse = SwPropPairsInUse(shownType);
  const Byte* row = ValidRow(AddSw) ? DataSw[AddSw] : nullptr;
  const int b = HalfBase();
  // With no valid row, the parameter and LED are read as 0.
  const std::int64_t prm = row ? row[b + HalfOfs::Prm] : 0;
  if (inUse >= 3) {
    Popup* led = Pick(SelDcb_SwProp, 2, dcbSwProp_);
    led->AddRows(Latin(Items(ListId::Led)));
    led->SetListIndex(static_cast<int>(CodeToIndex(ListId::Led, row ? row[b + HalfOfs::Led] : 0)));
  }
  // Pairs 3 to 6 (indices 2 to 5) take their captions from SwPropLabel. Pairs 1 and 2 keep "Press"
  // and "Type" from DisplayInitial.
  for (int pair = 3; pair <= 6; ++pair)
    Pick(SelLbl_SwProp, pair - 1, lblSwProp_)->setText(Latin(SwPropLabel(shownType, pair)));
  ListId paramList;
  // When SwParamList finds no list for the type, the parameter popup stays empty even though the
  // pair count may enable it.
  if (inUse >= 4 && SwParamList(TypeSw, paramList)) {
    Popup* param = Pick(SelDcb_SwProp, 3, dcbSwProp_);
    param->AddRows(Latin(Items(paramList)));
    // An IA switch packs three fields into the one parameter byte, decoded here into SW Action,
    // Pst Change and Group. Other types store a single code.
    if (TypeSw == SwType::IA) {
      Popup* pstChange = Pick(SelDcb_SwProp, 4, dcbSwProp_);
      Popup* group = Pick(SelDcb_SwProp, 5, dcbSwProp_);
      pstChange->AddRows(Latin(Items(ListId::PstChange)));
      group->AddRows(Latin(Items(ListId::Group)));
      param->SetListIndex(static_cast<int>(SwActionIndex(prm)));
      pstChange->SetListIndex(static_cast<int>(PstChangeIndex(prm)));
      group->SetListIndex(static_cast<int>(GroupIndex(prm)));
    } else {
      param->SetListIndex(static_cast<int>(CodeToIndex(paramList, prm)));
    }
  }
  // Enable state follows the index alone. Popups at or past inUse stay empty, disabled and
  // dim-captioned.
  for (int k = 0; k < 6; ++k) {
    const bool used = k < inUse;
    Pick(SelDcb_SwProp, k, dcbSwProp_)->setEnabled(used);
    Kit::SetTextColor(Pick(SelLbl_SwProp, k, lblSwProp_), used ? Kit::White : kDim);
  }
}

// Switches between Normal (index 0) and Hold (index 1). The caches are reloaded from the other
// half and all three areas are redrawn. DisplayProp refills the type popup from that half's list.
void Ctn_Sw::Dcb_SwProp1_SelectionChanged() {
  Popup* p = dcbSwProp_[0];
  // This guard opens every handler: no selection, or a refill in progress, means nothing is
  // stored.
  if (!Kit::HasSelection(p) || SwDisplaying != 0) return;
  NorHld = p->ListIndex();
  RowAud = 0;
  RowMidi = 0;
  AddSw = NrPgOnSw * SwitchesPerPage + PressSw;
  LoadHalf();
  SwDisplaying = 1;
  DisplayProp(PressSw);
  DisplayDisp(PressSw);
  DisplayMidi(PressSw);
  SwDisplaying = 0;
}

void Ctn_Sw::Dcb_SwProp2_SelectionChanged() {
  Popup* p = dcbSwProp_[1];
  if (!Kit::HasSelection(p) || SwDisplaying != 0) return;
  RowAud = 0;
  RowMidi = 0;
  AddSw = NrPgOnSw * SwitchesPerPage + PressSw;
  if (!ValidRow(AddSw)) return;
  // The index is mapped through this half's own type list. A negative result means no code, and
  // then nothing is written.
  const std::int64_t t = IndexToCode(NorHld == 0 ? ListId::SwTypeNor : ListId::SwTypeHld, p->ListIndex());
  if (t < 0) return;
  const int b = HalfBase();
  DataSw[AddSw][b + HalfOfs::Type] = static_cast<Byte>(t);
  TypeSw = t;
  // A new action starts from a clean half: parameter, LED, IA display rows
  // and every MIDI slot.
  std::fill(DataSw[AddSw] + b + 1, DataSw[AddSw] + b + SwOfs::HalfSize, Byte{0});
  // The half was just zeroed, so the caches are reloaded to match before anything is redrawn.
  LoadHalf();
  SwDisplaying = 1;
  DisplayProp(PressSw);
  DisplayDisp(PressSw);
  DisplayMidi(PressSw);
  // MainWnd receives the switch's number on the page grid, NrPgOnSw * SwitchesPerPage + PressSw.
  if (MainWnd) MainWnd->ChangeSwTtl(NrPgOnSw * SwitchesPerPage + PressSw);
  SwDisplaying = 0;
}

void Ctn_Sw::Dcb_SwProp3_SelectionChanged() {
  Popup* p = dcbSwProp_[2];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  DataSw[AddSw][HalfBase() + HalfOfs::Led] = static_cast<Byte>(p->ListIndex());
}

void Ctn_Sw::Dcb_SwProp4_SelectionChanged() {
  Popup* p = dcbSwProp_[3];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  Byte& prm = DataSw[AddSw][HalfBase() + HalfOfs::Prm];
  // Preset and GotoPage store the popup index itself. Every other type goes through WithSwAction,
  // which merges the SW Action into the byte and keeps the other packed fields.
  if (TypeSw == SwType::Preset || TypeSw == SwType::GotoPage) {
    prm = static_cast<Byte>(p->ListIndex());
    return;
  }
  // Only this merged case reports the change to MainWnd.
  prm = static_cast<Byte>(WithSwAction(prm, p->ListIndex()) & 0xFF);
  if (MainWnd) MainWnd->ChangeSwTtl(NrPgOnSw * SwitchesPerPage + PressSw);
}

void Ctn_Sw::Dcb_SwProp5_SelectionChanged() {
  Popup* p = dcbSwProp_[4];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  Byte& prm = DataSw[AddSw][HalfBase() + HalfOfs::Prm];
  // The index is capped at 2 before merging, so a row past the third is stored as 2.
  prm = static_cast<Byte>(WithPstChange(prm, std::min(p->ListIndex(), 2)) & 0xFF);
  if (MainWnd) MainWnd->ChangeSwTtl(NrPgOnSw * SwitchesPerPage + PressSw);
}

void Ctn_Sw::Dcb_SwProp6_SelectionChanged() {
  Popup* p = dcbSwProp_[5];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  Byte& prm = DataSw[AddSw][HalfBase() + HalfOfs::Prm];
  // The Group index is capped at 3. For example, row 5 is stored as 3, and the Pst Change bits are
  // kept.
  prm = static_cast<Byte>(WithGroup(prm, std::min(p->ListIndex(), 3)) & 0xFF);
}

// --- IA display rows -------------------------------------------------------------------

namespace {
// The IA display rows are in use only in the Normal half of an IA switch.
bool DispLive(std::int64_t norHld, std::int64_t addSw) {
  // Only the Normal half's type byte is checked. In the Hold half the rows are never live,
  // whatever type Hold holds.
  return norHld == 0 && ValidRow(addSw) && DataSw[addSw][SwOfs::Nor + HalfOfs::Type] == SwType::IA;
}
}  // namespace

void Ctn_Sw::DisplayDisp(std::int64_t) {
  // The list first, then the popups for RowAud. RowAud is not reset here; the callers reset it
  // before calling.
  FillDispLbx();
  FillDispDcb(RowAud);
}

void Ctn_Sw::FillDispLbx() {
  if (DispLive(NorHld, AddSw)) {
    for (int r = 0; r < HalfOfs::DispRows; ++r) {
      const auto& d = DataSwDisp[static_cast<std::size_t>(r)];
      // An Assign no item offers (loaded data) shows an empty cell.
      lbxSwDisp_->SetCell(r, 1, Latin(ItemText(ListId::DispAssign, d[0])));
      lbxSwDisp_->SetCell(r, 2, Latin(ItemText(ListId::DispPolarity, d[1])));
    }
    lbxSwDisp_->setEnabled(true);
    // The selection made here fires Lbx_SwDisp_Change only while SwDisplaying is set, so RowAud
    // keeps its value.
    lbxSwDisp_->SetListIndex(0);
  } else {
    for (int r = 0; r < HalfOfs::DispRows; ++r) {
      lbxSwDisp_->SetCell(r, 1, QString());
      lbxSwDisp_->SetCell(r, 2, QString());
    }
    lbxSwDisp_->setEnabled(false);
    // Without a live IA type the list shows no selection, so its Change handler finds nothing to
    // read.
    lbxSwDisp_->SetListIndex(-1);
  }
}

void Ctn_Sw::FillDispDcb(std::int64_t row) {
  Popup* assign = Pick(SelDcb_SwDisp, 0, dcbSwDisp_);
  Popup* polarity = Pick(SelDcb_SwDisp, 1, dcbSwDisp_);
  // Both popups are emptied every time, so the rows never pile up across refills.
  assign->DeleteAllRows();
  polarity->DeleteAllRows();
  if (DispLive(NorHld, AddSw)) {
    assign->AddRows(Latin(Items(ListId::DispAssign)));
    polarity->AddRows(Latin(Items(ListId::DispPolarity)));
    lblSwDisp_[0]->setText(QStringLiteral("Assign"));
    lblSwDisp_[1]->setText(QStringLiteral("Polarity"));
    for (int i = 0; i < 2; ++i) {
      Pick(SelDcb_SwDisp, i, dcbSwDisp_)->setEnabled(true);
      Kit::SetTextColor(Pick(SelLbl_SwDisp, i, lblSwDisp_), Kit::White);
    }
    // The row is clamped to 0..3 before the cache is read. For example, row 7 shows row 3's
    // values.
    const auto& d = DataSwDisp[static_cast<std::size_t>(std::clamp<std::int64_t>(row, 0, 3))];
    assign->SetListIndex(static_cast<int>(CodeToIndex(ListId::DispAssign, d[0])));
    polarity->SetListIndex(static_cast<int>(CodeToIndex(ListId::DispPolarity, d[1])));
  } else {
    for (int i = 0; i < 2; ++i) {
      Pick(SelDcb_SwDisp, i, dcbSwDisp_)->setEnabled(false);
      QLabel* l = Pick(SelLbl_SwDisp, i, lblSwDisp_);
      l->setText(kNull);
      Kit::SetTextColor(l, kDim);
    }
  }
}

void Ctn_Sw::Lbx_SwDisp_Open() { lbxSwDisp_->SetRequiresSelection(true); }

void Ctn_Sw::Lbx_SwDisp_Change() {
  // A disabled list (no live IA rows) ignores selection changes.
  if (!lbxSwDisp_->isEnabled()) return;
  if (!Kit::HasSelection(lbxSwDisp_) || SwDisplaying != 0) return;
  RowAud = lbxSwDisp_->ListIndex();
  // No guard: each popup that moves stores the row's byte again from the
  // row's own values, which leaves it as it was.
  const auto d = DataSwDisp[static_cast<std::size_t>(RowAud)];
  dcbSwDisp_[0]->SetListIndex(static_cast<int>(CodeToIndex(ListId::DispAssign, d[0])));
  dcbSwDisp_[1]->SetListIndex(static_cast<int>(CodeToIndex(ListId::DispPolarity, d[1])));
}

// Stores the Assign index in the row cache. The display byte is then rebuilt from both cached
// values and written to the Normal half, the only half whose rows are live.
void Ctn_Sw::Dcb_SwDisp1_SelectionChanged() {
  Popup* p = dcbSwDisp_[0];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  if (RowAud < 0 || RowAud >= HalfOfs::DispRows) return;
  auto& d = DataSwDisp[static_cast<std::size_t>(RowAud)];
  d[0] = p->ListIndex();
  // The cell shows the popup's own row text, so the list matches the popup without a redraw.
  lbxSwDisp_->SetCell(static_cast<int>(RowAud), 1, p->RowText(p->ListIndex()));
  // The Polarity comes from the row itself, so a Polarity popup without a
  // selection never turns into a bit.
  DataSw[AddSw][SwOfs::Nor + HalfOfs::Disp + RowAud] = static_cast<Byte>(DispByte(d[0], d[1]));
}

void Ctn_Sw::Dcb_SwDisp2_SelectionChanged() {
  Popup* p = dcbSwDisp_[1];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  if (RowAud < 0 || RowAud >= HalfOfs::DispRows) return;
  auto& d = DataSwDisp[static_cast<std::size_t>(RowAud)];
  d[1] = p->ListIndex();
  // The Polarity cell follows the popup, just as the Assign cell does in the handler above.
  lbxSwDisp_->SetCell(static_cast<int>(RowAud), 2, p->RowText(p->ListIndex()));
  // The Assign comes from the row itself: a loaded Assign that no item
  // offers keeps its value when only the Polarity is chosen.
  DataSw[AddSw][SwOfs::Nor + HalfOfs::Disp + RowAud] = static_cast<Byte>(DispByte(d[0], d[1]));
}

QColor Ctn_Sw::Lbx_SwDisp_CellBackgroundPaint(int row, int) const {
  // The selected row gets the selection colour and black text, and every other row is black.
  return lbxSwDisp_->Selected(row) ? Kit::SelectedRow : Kit::Black;
}

QColor Ctn_Sw::Lbx_SwDisp_CellTextPaint(int row, int) const {
  if (lbxSwDisp_->Selected(row)) return Kit::Black;
  // The rows read white only for an IA type. Every other type dims them.
  return TypeSw == SwType::IA ? Kit::White : kDim;
}

// --- MIDI message slots ----------------------------------------------------------------

void Ctn_Sw::DisplayMidi(std::int64_t) {
  FillMidiLbx();
  FillMidiDcb();
}

// Rebuilds one row from the cache. NibSum joins type and device back into the first byte, and
// SwitchSlotCells renders the four bytes as five texts. HalfUsesOff(TypeSw) decides whether the
// Off column applies.
void Ctn_Sw::WriteMidiRow(int m) {
  const auto& v = DataSwMidi[static_cast<std::size_t>(m)];
  const Byte slot[4] = {static_cast<Byte>(NibSum(v[0], v[1]) & 0xFF), static_cast<Byte>(v[2] & 0xFF),
                        static_cast<Byte>(v[3] & 0xFF), static_cast<Byte>(v[4] & 0xFF)};
  const std::array<std::string, 5> cells = SwitchSlotCells(slot, HalfUsesOff(TypeSw));
  for (int c = 0; c < 5; ++c) lbxSwMidi_->SetCell(m, c + 1, Latin(cells[static_cast<std::size_t>(c)]));
}

void Ctn_Sw::FillMidiLbx() {
  // Type 0 has no MIDI: every cell is blanked, and the list is disabled with no selection.
  if (TypeSw == 0) {
    for (int m = 0; m < HalfOfs::MidiSlots; ++m)
      for (int c = 1; c <= 5; ++c) lbxSwMidi_->SetCell(m, c, QString());
    lbxSwMidi_->setEnabled(false);
    lbxSwMidi_->SetListIndex(-1);
    return;
  }
  for (int m = 0; m < HalfOfs::MidiSlots; ++m) WriteMidiRow(m);
  lbxSwMidi_->setEnabled(true);
  lbxSwMidi_->SetListIndex(0);
}

// Refreshes a single row after one field changes. Rows outside the slot range are ignored.
void Ctn_Sw::PartMidiLbx(std::int64_t row) {
  if (row < 0 || row >= HalfOfs::MidiSlots) return;
  WriteMidiRow(static_cast<int>(row));
}

void Ctn_Sw::FillMidiDcb() {
  // All five popups are cleared first. Each one is then either filled for the selected slot or
  // disabled by off.
  for (int k = 0; k < 5; ++k) Pick(SelDcb_SwMidi, k, dcbSwMidi_)->DeleteAllRows();
  auto off = [&](int k) {
    Pick(SelDcb_SwMidi, k, dcbSwMidi_)->setEnabled(false);
    QLabel* l = Pick(SelLbl_SwMidi, k, lblSwMidi_);
    l->setText(kNull);
    Kit::SetTextColor(l, kDim);
  };
  if (TypeSw == 0) {
    for (int k = 0; k < 5; ++k) off(k);
    return;
  }
  // RowMidi is clamped to 0..11 before the cache is read. For example, -1 reads slot 0.
  const auto& slot = DataSwMidi[static_cast<std::size_t>(std::clamp<std::int64_t>(RowMidi, 0, 11))];
  const std::int64_t t = slot[0];
  const bool withOff = HalfUsesOff(TypeSw);
  const std::array<std::string, 5> labels = SwitchSlotLabels(t, withOff);
  for (int k = 0; k < 5; ++k) {
    // SwitchSlotList decides, for message type t, field k and the slot's device, whether the field
    // is used. It also decides whether the field takes the device list or a plain item list.
    const SlotList list = SwitchSlotList(t, k, slot[1], withOff);
    if (!list.used) {
      off(k);
      continue;
    }
    Popup* p = Pick(SelDcb_SwMidi, k, dcbSwMidi_);
    const std::int64_t value = slot[static_cast<std::size_t>(k)];
    if (list.deviceList) {
      p->AddRows(Latin(DeviceItems()));
      // A device number outside 0..DeviceCount-1 leaves the device popup with no selection.
      p->SetListIndex(value >= 0 && value < DeviceCount ? static_cast<int>(value) : -1);
    } else {
      // A stored value no item offers (loaded data) selects nothing.
      p->AddRows(Latin(Items(list.list)));
      p->SetListIndex(static_cast<int>(CodeToIndex(list.list, value)));
    }
    p->setEnabled(true);
    QLabel* l = Pick(SelLbl_SwMidi, k, lblSwMidi_);
    l->setText(Latin(labels[static_cast<std::size_t>(k)]));
    Kit::SetTextColor(l, Kit::White);
  }
}

void Ctn_Sw::Lbx_SwMidi_Open() { lbxSwMidi_->SetRequiresSelection(true); }

void Ctn_Sw::Lbx_SwMidi_Change() {
  if (!lbxSwMidi_->isEnabled()) return;
  if (!Kit::HasSelection(lbxSwMidi_) || SwDisplaying != 0) return;
  // The new row's fields are shown under the guard, so filling the popups writes nothing back.
  RowMidi = lbxSwMidi_->ListIndex();
  SwDisplaying = 1;
  FillMidiDcb();
  SwDisplaying = 0;
}

// A new message type resets device, number, On and Off to 0 in the cache. SlotSetType then
// rewrites the slot bytes in DataSw. The popups are rebuilt because the new type may use other
// fields and lists.
void Ctn_Sw::Dcb_SwMidi1_SelectionChanged() {
  Popup* p = dcbSwMidi_[0];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  if (RowMidi < 0 || RowMidi >= HalfOfs::MidiSlots) return;
  const std::int64_t i = p->ListIndex();
  DataSwMidi[static_cast<std::size_t>(RowMidi)] = {i, 0, 0, 0, 0};
  SlotSetType(DataSw[AddSw] + SwitchSlotOffset(HalfBase(), static_cast<int>(RowMidi)), HalfOfs::MidiSlotSize, i);
  SwDisplaying = 1;
  PartMidiLbx(RowMidi);
  FillMidiDcb();
  SwDisplaying = 0;
}

void Ctn_Sw::Dcb_SwMidi2_SelectionChanged() {
  Popup* p = dcbSwMidi_[1];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  if (RowMidi < 0 || RowMidi >= HalfOfs::MidiSlots) return;
  const std::int64_t i = p->ListIndex();
  auto& slot = DataSwMidi[static_cast<std::size_t>(RowMidi)];
  slot[1] = i;
  // Only the device part of the slot is rewritten; number, On and Off stay as stored.
  SlotSetDevice(DataSw[AddSw] + SwitchSlotOffset(HalfBase(), static_cast<int>(RowMidi)), i);
  PartMidiLbx(RowMidi);
  // The On and Off program popups number their items by the new device's
  // PC# offset, as the row now does; selections and stored programs stay.
  if (slot[0] != MsgType::PC) return;
  for (int k = 3; k <= 4; ++k) {
    const SlotList list = SwitchSlotList(slot[0], k, i, HalfUsesOff(TypeSw));
    // SetRowTexts replaces the texts in place, so the current selections survive the relabelling.
    if (list.used) dcbSwMidi_[static_cast<std::size_t>(k)]->SetRowTexts(Latin(Items(list.list)));
  }
}

void Ctn_Sw::Dcb_SwMidi3_SelectionChanged() {
  Popup* p = dcbSwMidi_[2];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  if (RowMidi < 0 || RowMidi >= HalfOfs::MidiSlots) return;
  DataSwMidi[static_cast<std::size_t>(RowMidi)][2] = p->ListIndex();
  // The number is stored as the popup index at SlotOfs::Num within the slot. The cache and the
  // byte are written from the same index.
  DataSw[AddSw][SwitchSlotOffset(HalfBase(), static_cast<int>(RowMidi)) + SlotOfs::Num] =
      static_cast<Byte>(p->ListIndex());
  PartMidiLbx(RowMidi);
}

void Ctn_Sw::Dcb_SwMidi4_SelectionChanged() {
  Popup* p = dcbSwMidi_[3];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  if (RowMidi < 0 || RowMidi >= HalfOfs::MidiSlots) return;
  DataSwMidi[static_cast<std::size_t>(RowMidi)][3] = p->ListIndex();
  // The On value goes to SlotOfs::On in the same way, and the row is redrawn to show it.
  DataSw[AddSw][SwitchSlotOffset(HalfBase(), static_cast<int>(RowMidi)) + SlotOfs::On] =
      static_cast<Byte>(p->ListIndex());
  PartMidiLbx(RowMidi);
}

void Ctn_Sw::Dcb_SwMidi5_SelectionChanged() {
  Popup* p = dcbSwMidi_[4];
  if (!Kit::HasSelection(p) || SwDisplaying != 0 || !ValidRow(AddSw)) return;
  if (RowMidi < 0 || RowMidi >= HalfOfs::MidiSlots) return;
  DataSwMidi[static_cast<std::size_t>(RowMidi)][4] = p->ListIndex();
  // The Off value goes to SlotOfs::Off. WriteMidiRow shows it only when HalfUsesOff holds for the
  // type.
  DataSw[AddSw][SwitchSlotOffset(HalfBase(), static_cast<int>(RowMidi)) + SlotOfs::Off] =
      static_cast<Byte>(p->ListIndex());
  PartMidiLbx(RowMidi);
}

QColor Ctn_Sw::Lbx_SwMidi_CellBackgroundPaint(int row, int) const {
  return lbxSwMidi_->Selected(row) ? Kit::SelectedRow : Kit::Black;
}

QColor Ctn_Sw::Lbx_SwMidi_CellTextPaint(int row, int) const {
  if (lbxSwMidi_->Selected(row)) return Kit::Black;
  // The slot rows read white for any type but 0.
  return TypeSw != 0 ? Kit::White : kDim;
}

// --- Titles --------------------------------------------------------------------------------

void Ctn_Sw::InSwTxf(std::int64_t n) {
  // Nothing is stored for a switch or page outside the grid. For example, page index 1, switch 2
  // stores title number SwitchesPerPage + 2.
  if (n < 0 || n >= SwitchesPerPage || NrPgOnSw < 0 || NrPgOnSw >= SwitchPages) return;
  const std::int64_t p = NrPgOnSw;
  Byte* title = SwTtlPtr(p * SwitchesPerPage + n);
  // When SwTtlPtr finds no title bytes for the number, the edit is not stored.
  if (!title) return;
  const QString text = Pick(SelTxf_SwSw, n, txfSwSw_)->text();
  // TitleEntry writes the field's text into the title bytes, and its result is kept in TtlSw under
  // page and switch.
  TtlSw[static_cast<std::size_t>(p)][static_cast<std::size_t>(n)] = TitleEntry(title, text.toStdU32String());
  if (MainWnd) MainWnd->ChangeSwTtl(p * SwitchesPerPage + n);
}

void Ctn_Sw::TxF_SwPgTtl_KeyUp() {
  if (NrPgOnSw < 0 || NrPgOnSw >= SwitchPages) return;
  const std::int64_t p = NrPgOnSw;
  Byte* title = PgTtlPtr(p);
  if (!title) return;
  // The page title follows the same path into TtlPg, indexed by the page alone.
  TtlPg[static_cast<std::size_t>(p)] = TitleEntry(title, txfSwPgTtl_->text().toStdU32String());
  // MainWnd is told about the pressed switch of the page whose title changed.
  if (MainWnd) MainWnd->ChangeSwTtl(p * SwitchesPerPage + PressSw);
}

// --- Switch copy ------------------------------------------------------------------------------

void Ctn_Sw::Ovl_SwSw_ConstructContextualMenu(QMenu& base) { AddCopyToItem(base); }

bool Ctn_Sw::Ovl_SwSw_ContextualMenuAction(const QString& item) {
  // The right press that opened the menu has selected the switch: it is the
  // source, read when the copy is carried out.
  CopyToAction(item, CopyKind::Switch, *tmrCopySw_, this);
  // Returning true marks the menu item as handled.
  return true;
}

void Ctn_Sw::Tmr_CopySw_Action() {
  // CopyPollTick returns false on ticks where no copy is to be carried out, and then the tick does
  // nothing.
  if (!CopyPollTick(*tmrCopySw_)) return;
  const std::int64_t p = NrPgOnSw, s = PressSw;
  // The source is the pressed switch of the shown page, and all of it is copied with
  // CopyPart::All.
  const std::vector<int> targets =
      CopyTables(CopyKind::Switch, CopyPart::All, p * SwitchesPerPage + s, CopyAdd);
  if (targets.empty()) return;
  // Only the first target is followed up. Its page is t / SwitchesPerPage and its field t %
  // SwitchesPerPage.
  const int t = targets.front();
  // Only a target on the shown page has a title field to follow.
  if (t / SwitchesPerPage == p)
    Pick(SelTxf_SwSw, t % SwitchesPerPage, txfSwSw_)->SetText(Pick(SelTxf_SwSw, s, txfSwSw_)->text());
  // Only the first target's number reaches ChangeSwTtl, even when several were copied.
  if (MainWnd) MainWnd->ChangeSwTtl(t);
  // CopyCompleted runs only after a copy that returned at least one target.
  CopyCompleted();
}
