/*
 * Edits songs and setlists in place in DataSng and DataSet through two groups of three lists each:
 * the records, the slots or positions of the chosen record, and the presets or songs that can be
 * put in them. Display methods rebuild lists under the SsDisplaying guard, which makes every
 * change handler return at once; they end by setting RowSng, RowPstInSng, RowSet and RowSngInSet,
 * which the editing handlers act on. NrPstInSng and NrSngInSet cache the references the slot and
 * position rows show, so that title changes can be copied into the rows that name them. Dragging a
 * row moves raw bytes with moveUnit and then redisplays, and "Copy To" starts a timer that polls
 * the copy dialog.
 */
#include "pages/songs/Ctn_Ss.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/MainApi.h"
#include "dialogs/copy/WindowCopy.h"
#include "model/Codings.h"
#include "model/Module1.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "ui/Fonts.h"
#include "ui/ListBox.h"
#include "ui/Popup.h"
#include "ui/PageKit.h"
#include "ui/RoundRect.h"
#include "ui/Timer.h"
#include "ui/TitleField.h"

namespace {

using Kit::Latin;
// The number is formatted by Digits to `digits` places; the row texts use 3 places for songs and
// presets and 2 for setlists and positions.
QString Num(std::int64_t v, int digits) { return QString::fromStdString(Digits(v, digits)); }

// Two-column list: column 0 is `col0` wide and column 1 holds the title. `drag` turns on row
// reordering, and it is false only for the two available lists.
ListBox* list(RoundRect* group, int left, int top, int width, int height, int col0, bool drag) {
  auto* l = new ListBox(group);
  l->setFont(Fonts::Consolas(14));
  l->SetColumnCount(2);
  l->SetColumnWidths({col0, 0});
  l->SetDragReorderRows(drag);
  l->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
  Kit::Place(l, group, left, top, width, height);
  return l;
}

// Title field of fixed size 184 by 22 inside its group.
TitleField* titleField(RoundRect* group, int left, int top) {
  auto* t = new TitleField(group);
  t->setFont(Fonts::Consolas(14));
  Kit::Place(t, group, left, top, 184, 22);
  return t;
}

// Row n of a list of `count` rows, or no row (-1) for a number that names
// none: a loaded reference past the table selects nothing.
int rowOrNone(std::int64_t n, int count) { return n >= 0 && n < count ? static_cast<int>(n) : -1; }

// Moves the unit at d to p among the units of `size` bytes from base; the
// units between shift one place toward d.
void moveUnit(Byte* base, int size, std::int64_t d, std::int64_t p) {
  // The moved unit is saved first because the shift below overwrites it; memmove is used because
  // source and target overlap. Example with size 64, d = 1, p = 3: units 2..3 (128 bytes) shift
  // down to 1..2, then the saved unit lands at 3.
  std::vector<Byte> buffer(base + d * size, base + (d + 1) * size);
  if (d < p)
    std::memmove(base + d * size, base + (d + 1) * size, static_cast<std::size_t>((p - d) * size));
  else
    std::memmove(base + (p + 1) * size, base + p * size, static_cast<std::size_t>((d - p) * size));
  std::copy(buffer.begin(), buffer.end(), base + p * size);
}

}  // namespace

// The page is set up before its controls are created in it.
Ctn_Ss::Ctn_Ss(QWidget* parent) : QWidget(parent) {
  Layout();
  CreateControls();
}

Ctn_Ss::~Ctn_Ss() {
  // Nothing may call back into a page that is going away.
  tmrCopySng_->OnAction = nullptr;
  tmrCopySet_->OnAction = nullptr;
  // Only these four callbacks are cleared on the six lists; the timers' actions and the tempo
  // popup's change are cleared around them.
  for (ListBox* l : {lbxSsSng_, lbxSsPstInSng_, lbxSsAvPst_, lbxSsSet_, lbxSsSngInSet_, lbxSsAvSng_}) {
    l->OnChange = nullptr;
    l->OnDragExit = nullptr;
    l->OnCellBackground = nullptr;
    l->OnCellTextColor = nullptr;
  }
  dcbSngBpm_->OnChange = nullptr;
}

void Ctn_Ss::Layout() {
  Kit::SetUpPage(this);
}

void Ctn_Ss::CreateControls() {
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  const QFont heading = Fonts::System(15, true);
  const QFont caption = Fonts::System(15);
  const QFont hint = Fonts::System(14, false, true);

  llbSsBg1_ = Kit::MakeLabel(this, QStringLiteral("SONG"), 40, 11, 100, 20, heading, left);
  llbSsBg2_ = Kit::MakeLabel(this, QStringLiteral("SETLIST"), 40, 346, 100, 20, heading, left);

  rrComm1_ = Kit::MakeGroup(this, 10, 35, 1140, 290);
  llbSsMd1_ = Kit::MakeLabel(rrComm1_, QStringLiteral("Song List"), 70, 45, 100, 20, caption, left);
  llbSsMd2_ = Kit::MakeLabel(rrComm1_, QStringLiteral("Presets In Song"), 440, 45, 141, 20, caption, left);
  // The caption carries a line break of its own; top-aligned so that its one
  // visible line sits where the other captions' lines do.
  llbSsMd3_ = Kit::MakeLabel(rrComm1_, QStringLiteral("Avaiable Presets\r\n"), 810, 45, 149, 20, caption,
                    Qt::AlignLeft | Qt::AlignTop);
  llbSsSm1_ = Kit::MakeLabel(rrComm1_, QStringLiteral("Preset BPM In Song"), 446, 180, 130, 20, caption, left);
  llbSsSm2_ = Kit::MakeLabel(rrComm1_, QStringLiteral("Song Title"), 428, 271, 80, 20, caption, right);
  lbxSsSng_ = list(rrComm1_, 40, 70, 340, 225, 100, true);
  lbxSsPstInSng_ = list(rrComm1_, 410, 70, 340, 86, 60, true);
  lbxSsAvPst_ = list(rrComm1_, 780, 70, 340, 225, 100, false);
  // The tempo popup takes no focus, so it is changed only by mouse.
  dcbSngBpm_ = new Popup(rrComm1_);
  dcbSngBpm_->setFont(Fonts::Consolas(14));
  dcbSngBpm_->setFocusPolicy(Qt::NoFocus);
  rrComm1_->PlaceChild(dcbSngBpm_, 607, 180, 100, 18);
  // Selected before any handler is attached: the item stands for no tempo
  // and must not be stored.
  dcbSngBpm_->AddRow(QStringLiteral("  Preset"));
  dcbSngBpm_->SetListIndex(0);
  label1_ = Kit::MakeLabel(rrComm1_, QStringLiteral("Double-click"), 1004, 46, 100, 20, hint, right);
  txfSsSngTtl_ = titleField(rrComm1_, 527, 271);

  rrComm2_ = Kit::MakeGroup(this, 10, 370, 1140, 290);
  llbSsMd4_ = Kit::MakeLabel(rrComm2_, QStringLiteral("Setlists"), 70, 380, 100, 20, caption, left);
  llbSsMd5_ = Kit::MakeLabel(rrComm2_, QStringLiteral("Songs In Setlist"), 440, 380, 154, 20, caption, left);
  llbSsMd6_ = Kit::MakeLabel(rrComm2_, QStringLiteral("Available Songs"), 810, 380, 148, 20, caption, left);
  llbSsSm3_ = Kit::MakeLabel(rrComm2_, QStringLiteral("Setlist Title"), 428, 606, 80, 20, caption, right);
  lbxSsSet_ = list(rrComm2_, 40, 405, 340, 225, 100, true);
  lbxSsSngInSet_ = list(rrComm2_, 410, 405, 340, 174, 75, true);
  lbxSsAvSng_ = list(rrComm2_, 780, 405, 340, 225, 100, false);
  label2_ = Kit::MakeLabel(rrComm2_, QStringLiteral("Double-click"), 1004, 380, 100, 20, hint, right);
  txfSsSetTtl_ = titleField(rrComm2_, 527, 606);

  // Created running; the main window switches them off when it opens.
  tmrCopySng_ = new Timer(this, 50, Timer::Mode::Multiple);
  tmrCopySet_ = new Timer(this, 50, Timer::Mode::Multiple);

  // The four reorderable lists keep a selected row once they have one; the
  // two available lists can be left without one.
  for (ListBox* l : {lbxSsSng_, lbxSsPstInSng_, lbxSsSet_, lbxSsSngInSet_}) l->SetRequiresSelection(true);

  // Handlers are attached last, so nothing that CreateControls selects or adds reaches them.
  AttachHandlers();
}

void Ctn_Ss::AttachHandlers() {
  lbxSsSng_->OnChange = [this] { Lbx_SsSng_Change(); };
  lbxSsPstInSng_->OnChange = [this] { Lbx_SsPstInSng_Change(); };
  lbxSsSet_->OnChange = [this] { Lbx_SsSet_Change(); };
  lbxSsSngInSet_->OnChange = [this] { Lbx_SsSngInSet_Change(); };
  lbxSsAvPst_->OnDoubleClick = [this] { Lbx_SsAvPst_DoubleClick(); };
  lbxSsAvSng_->OnDoubleClick = [this] { Lbx_SsAvSng_DoubleClick(); };
  dcbSngBpm_->OnChange = [this](int) { Dcb_SngBpm_SelectionChanged(); };
  // Titles are stored on the user's edits, not on key releases: a key that
  // changes nothing rewrites nothing.
  txfSsSngTtl_->OnUserEdited = [this](const QString&) { Txf_SsSngTtl_KeyUp(); };
  txfSsSetTtl_->OnUserEdited = [this](const QString&) { Txf_SsSetTtl_KeyUp(); };

  // Each lambda passes the address of the list's drag flag, not its value, so every paint reads
  // the flag as it is at that moment. The available lists pass nullptr and never take the dragged
  // colour.
  lbxSsSng_->OnCellBackground = [this](int row, int) { return Background(lbxSsSng_, row, &DragSngIng); };
  lbxSsPstInSng_->OnCellBackground = [this](int row, int) { return Background(lbxSsPstInSng_, row, &DragPisIng); };
  lbxSsAvPst_->OnCellBackground = [this](int row, int) { return Background(lbxSsAvPst_, row, nullptr); };
  lbxSsSet_->OnCellBackground = [this](int row, int) { return Background(lbxSsSet_, row, &DragSetIng); };
  lbxSsSngInSet_->OnCellBackground = [this](int row, int) { return Background(lbxSsSngInSet_, row, &DragSisIng); };
  lbxSsAvSng_->OnCellBackground = [this](int row, int) { return Background(lbxSsAvSng_, row, nullptr); };
  // Each lambda captures its own list pointer, so TextColor asks the list it paints.
  for (ListBox* l : {lbxSsSng_, lbxSsPstInSng_, lbxSsAvPst_, lbxSsSet_, lbxSsSngInSet_, lbxSsAvSng_})
    l->OnCellTextColor = [l](int row, int) { return TextColor(l, row); };

  const std::pair<ListBox*, DragList> dragLists[] = {
      {lbxSsSng_, DragList::Sng}, {lbxSsPstInSng_, DragList::Pis}, {lbxSsSet_, DragList::Set},
      {lbxSsSngInSet_, DragList::Sis}};
  for (const auto& [l, which] : dragLists) {
    // The binding is copied into w because a C++17 lambda cannot capture a structured binding.
    const DragList w = which;
    l->OnDragRow = [this, w](int row) { DragRow(w, row); };
    l->OnDragEnter = [this, w] { DragEnter(w); };
    l->OnDragReorderRows = [this, w](int row) { DragReorderRows(w, row); };
    l->OnDragExit = [this, w] { DragExit(w); };
    // The row the drop names is ignored; the row used is the one DragReorderRows last stored in
    // the drop field.
    l->OnDropObjectOnRow = [this, w](int) { DropObjectOnRow(w); };
  }

  // "Copy To" on the song and setlist lists only.
  for (ListBox* l : {lbxSsSng_, lbxSsSet_}) l->OnConstructContextualMenu = [](QMenu& menu, int, int) { AddCopyToItem(menu); };
  // The bool result is passed through to the list, which uses it to decide whether the menu item
  // was handled.
  lbxSsSng_->OnContextualMenuAction = [this](const QString& item) { return Lbx_SsSng_ContextualMenuAction(item); };
  lbxSsSet_->OnContextualMenuAction = [this](const QString& item) { return Lbx_SsSet_ContextualMenuAction(item); };
  tmrCopySng_->OnAction = [this] { Tmr_CopySng_Action(); };
  tmrCopySet_->OnAction = [this] { Tmr_CopySet_Action(); };
}

// --- Painting -------------------------------------------------------------------

QColor Ctn_Ss::Background(const ListBox* l, int row, const std::int64_t* dragFlag) {
  // A selected row wins over the drag colour; while a list's drag flag is set, every other row of
  // that list is painted as dragged.
  if (l->Selected(row)) return Kit::SelectedRow;
  return dragFlag && *dragFlag != 0 ? Kit::DraggedRows : Kit::Black;
}

QColor Ctn_Ss::TextColor(const ListBox* l, int row) { return l->Selected(row) ? Kit::Black : Kit::White; }

// --- Row texts -----------------------------------------------------------------

int Ctn_Ss::SlotsShown() { return std::clamp<int>(DataGlb[GlbOfs::PstPerSng], 3, SngOfs::Slots); }

// A reference outside 0..PresetCount-1 gives an empty cell, so a slot naming no preset shows
// blank. For p = 4 the text is " = (P." followed by Num(5, 3), ")  " and the title.
QString Ctn_Ss::PresetRef(std::int64_t p, const QString& title) {
  if (p < 0 || p >= PresetCount) return {};
  return QStringLiteral(" = (P.") + Num(p + 1, 3) + QStringLiteral(")  ") + title;
}

// Same rule as PresetRef, with songs checked against SongRows.
QString Ctn_Ss::SongRef(std::int64_t s, const QString& title) {
  if (s < 0 || s >= SongRows) return {};
  return QStringLiteral(" = (S.") + Num(s + 1, 3) + QStringLiteral(")  ") + title;
}

QStringList Ctn_Ss::SongRow(std::int64_t s) {
  return {QStringLiteral(" S.") + Num(s + 1, 3), Latin(SngTitleOr(s))};
}

QStringList Ctn_Ss::PresetRow(std::int64_t p) {
  return {QStringLiteral(" P.") + Num(p + 1, 3), Latin(PstTitleOr(p))};
}

// The slot number is not padded, for example " P.1" for k = 0. The title is looked up only for a
// preset number in range.
QStringList Ctn_Ss::SlotRow(std::int64_t k, std::int64_t p) {
  const QString title = p >= 0 && p < PresetCount ? Latin(PstTitleOr(p)) : QString();
  return {QStringLiteral(" P.") + QString::number(k + 1), PresetRef(p, title)};
}

QStringList Ctn_Ss::SetlistRow(std::int64_t t) {
  return {QStringLiteral(" S.") + Num(t + 1, 2), Latin(SetTitleOr(t))};
}

QStringList Ctn_Ss::PositionRow(std::int64_t j, std::int64_t s) {
  return {QStringLiteral(" S.") + Num(j + 1, 2), SongRef(s, Latin(SngTitleOr(s)))};
}

// --- Fills ------------------------------------------------------------------------

void Ctn_Ss::FillSlots(std::int64_t s) {
  // A song outside the table leaves the slot list empty. Only the first n cache entries are
  // refreshed; entries past n keep what they held.
  QVector<QStringList> rows;
  if (s >= 0 && s < SongRows) {
    // The count shown comes from the global setting, kept between 3 and SngOfs::Slots.
    const int n = SlotsShown();
    for (int k = 0; k < n; ++k) {
      const std::int64_t p = SongSlotPreset(DataSng[s], k);
      NrPstInSng[static_cast<std::size_t>(k)] = p;
      rows.push_back(SlotRow(k, p));
    }
  }
  lbxSsPstInSng_->SetRows(rows, -1);
}

// Every position of setlist t is cached and shown; a setlist outside the table gives an empty
// list.
void Ctn_Ss::FillPositions(std::int64_t t) {
  QVector<QStringList> rows;
  if (t >= 0 && t < SetlistRows) {
    for (int j = 0; j < SetOfs::Positions; ++j) {
      const std::int64_t s = SetlistSong(DataSet[t], j);
      NrSngInSet[static_cast<std::size_t>(j)] = s;
      rows.push_back(PositionRow(j, s));
    }
  }
  lbxSsSngInSet_->SetRows(rows, -1);
}

// Items are appended, so callers empty the popup first.
void Ctn_Ss::FillTempo() {
  QStringList items;
  for (const std::string& t : Items(ListId::Tempo)) items << Latin(t);
  dcbSngBpm_->AddRows(items);
}

void Ctn_Ss::SelectTempo(std::int64_t code) {
  // A code no item shows leaves the popup without a selection; the stored
  // byte stays until the user picks a tempo.
  dcbSngBpm_->SetListIndex(static_cast<int>(CodeToIndex(ListId::Tempo, code)));
}

// --- Display methods ----------------------------------------------------------------

void Ctn_Ss::DisplayInitial() {
  // The guard stays set until the end, so none of the selections below runs a change handler.
  SsDisplaying = 1;
  dcbSngBpm_->DeleteAllRows();
  for (ListBox* l : {lbxSsSng_, lbxSsPstInSng_, lbxSsAvPst_, lbxSsSet_, lbxSsSngInSet_, lbxSsAvSng_})
    l->DeleteAllRows();
  QVector<QStringList> songs;
  for (int s = 0; s < SongRows; ++s) songs.push_back(SongRow(s));
  lbxSsSng_->SetRows(songs, -1);
  lbxSsAvSng_->SetRows(songs, -1);
  QVector<QStringList> presets;
  for (int p = 0; p < PresetCount; ++p) presets.push_back(PresetRow(p));
  lbxSsAvPst_->SetRows(presets, -1);
  // The slot list shows song 0 and the position list shows setlist 0, matching the rows selected
  // below.
  FillSlots(0);
  QVector<QStringList> setlists;
  for (int t = 0; t < SetlistRows; ++t) setlists.push_back(SetlistRow(t));
  lbxSsSet_->SetRows(setlists, -1);
  FillPositions(0);
  FillTempo();
  // The tempo popup shows slot 0 of song 0, the slot selected below.
  SelectTempo(SongSlotTempo(DataSng[0], 0));
  txfSsSngTtl_->SetText(lbxSsSng_->Cell(0, 1));
  txfSsSetTtl_->SetText(lbxSsSet_->Cell(0, 1));
  lbxSsSng_->SetListIndex(0);
  lbxSsPstInSng_->SetListIndex(0);
  lbxSsSet_->SetListIndex(0);
  lbxSsSngInSet_->SetListIndex(0);
  // A stored reference past the table leaves the available list without a selection.
  lbxSsAvPst_->SetListIndex(rowOrNone(NrPstInSng[0], PresetCount));
  lbxSsAvSng_->SetListIndex(rowOrNone(NrSngInSet[0], SongRows));
  // The rows just selected are the ones the editing handlers act on,
  // whatever a caller left in the properties.
  RowSng = 0;
  RowPstInSng = 0;
  RowSet = 0;
  RowSngInSet = 0;
  SsDisplaying = 0;
}

// Rebuilds the song side after a song move or reorder; i outside the table is clamped to the
// nearest song.
void Ctn_Ss::DisplaySng(std::int64_t i) {
  SsDisplaying = 1;
  i = std::clamp<std::int64_t>(i, 0, SongRows - 1);
  dcbSngBpm_->DeleteAllRows();
  lbxSsSng_->DeleteAllRows();
  lbxSsPstInSng_->DeleteAllRows();
  lbxSsAvSng_->DeleteAllRows();
  QVector<QStringList> songs;
  for (int s = 0; s < SongRows; ++s) songs.push_back(SongRow(s));
  lbxSsSng_->SetRows(songs, -1);
  lbxSsAvSng_->SetRows(songs, -1);
  FillSlots(i);
  FillTempo();
  SelectTempo(SongSlotTempo(DataSng[i], 0));
  txfSsSngTtl_->SetText(lbxSsSng_->Cell(static_cast<int>(i), 1));
  // The setlist lists are not rebuilt, but the songs they name may have moved, so the selected
  // position's cache is reread from DataSet.
  const int t = lbxSsSet_->ListIndex();
  const int j = lbxSsSngInSet_->ListIndex();
  if (t >= 0 && t < SetlistRows && j >= 0 && j < SetOfs::Positions)
    NrSngInSet[static_cast<std::size_t>(j)] = SetlistSong(DataSet[t], j);
  // Every position row is retitled from the cache, so it shows the current title of the song
  // number it holds.
  const int positions = std::min(lbxSsSngInSet_->RowCount(), SetOfs::Positions);
  for (int r = 0; r < positions; ++r) {
    const std::int64_t s = NrSngInSet[static_cast<std::size_t>(r)];
    lbxSsSngInSet_->SetCell(r, 1, SongRef(s, Latin(SngTitleOr(s))));
  }
  lbxSsSng_->SetListIndex(static_cast<int>(i));
  lbxSsPstInSng_->SetListIndex(0);
  lbxSsAvPst_->SetListIndex(rowOrNone(NrPstInSng[0], PresetCount));
  // The available-song selection follows the selected position, and is left alone when no position
  // is selected.
  if (j >= 0 && j < SetOfs::Positions)
    lbxSsAvSng_->SetListIndex(rowOrNone(NrSngInSet[static_cast<std::size_t>(j)], SongRows));
  RowSng = i;
  RowPstInSng = 0;
  SsDisplaying = 0;
}

// Refills the slots of the song selected in the song list and selects slot i, clamped to the rows
// shown. With no song selected there are no rows, so nothing is selected and RowPstInSng keeps its
// value.
void Ctn_Ss::DisplayPis(std::int64_t i) {
  SsDisplaying = 1;
  dcbSngBpm_->DeleteAllRows();
  lbxSsPstInSng_->DeleteAllRows();
  const int s = lbxSsSng_->ListIndex();
  FillSlots(s);
  FillTempo();
  const int n = lbxSsPstInSng_->RowCount();
  if (n > 0) {
    i = std::clamp<std::int64_t>(i, 0, n - 1);
    // The tempo popup follows the selected slot.
    SelectTempo(SongSlotTempo(DataSng[s], static_cast<int>(i)));
    lbxSsPstInSng_->SetListIndex(static_cast<int>(i));
    lbxSsAvPst_->SetListIndex(
        rowOrNone(NrPstInSng[static_cast<std::size_t>(i)], PresetCount));
    RowPstInSng = i;
  }
  SsDisplaying = 0;
}

// Rebuilds the setlist side and shows setlist i, clamped; the song side is left as it is.
void Ctn_Ss::DisplaySet(std::int64_t i) {
  SsDisplaying = 1;
  i = std::clamp<std::int64_t>(i, 0, SetlistRows - 1);
  lbxSsSet_->DeleteAllRows();
  lbxSsSngInSet_->DeleteAllRows();
  QVector<QStringList> setlists;
  for (int t = 0; t < SetlistRows; ++t) setlists.push_back(SetlistRow(t));
  lbxSsSet_->SetRows(setlists, -1);
  FillPositions(i);
  txfSsSetTtl_->SetText(lbxSsSet_->Cell(static_cast<int>(i), 1));
  lbxSsSet_->SetListIndex(static_cast<int>(i));
  lbxSsSngInSet_->SetListIndex(0);
  lbxSsAvSng_->SetListIndex(rowOrNone(NrSngInSet[0], SongRows));
  RowSet = i;
  RowSngInSet = 0;
  SsDisplaying = 0;
}

// Refills the positions of the selected setlist and selects position i, clamped to the rows shown.
void Ctn_Ss::DisplaySis(std::int64_t i) {
  SsDisplaying = 1;
  lbxSsSngInSet_->DeleteAllRows();
  FillPositions(lbxSsSet_->ListIndex());
  const int n = lbxSsSngInSet_->RowCount();
  if (n > 0) {
    i = std::clamp<std::int64_t>(i, 0, n - 1);
    lbxSsSngInSet_->SetListIndex(static_cast<int>(i));
    lbxSsAvSng_->SetListIndex(
        rowOrNone(NrSngInSet[static_cast<std::size_t>(i)], SongRows));
    RowSngInSet = i;
  }
  SsDisplaying = 0;
}

// Retitles preset a from TtlPst in the available list and in every shown slot that refers to it.
// An a outside the table changes nothing.
void Ctn_Ss::ChangePstTtl(std::int64_t a) {
  if (a < 0 || a >= PresetCount) return;
  const QString title = Latin(TtlPst[static_cast<std::size_t>(a)]);
  lbxSsAvPst_->SetCell(static_cast<int>(a), 1, title);
  // The rows the slot list shows are the slots NrPstInSng describes.
  const int n = std::min(lbxSsPstInSng_->RowCount(), SngOfs::Slots);
  for (int i = 0; i < n; ++i)
    if (NrPstInSng[static_cast<std::size_t>(i)] == a) lbxSsPstInSng_->SetCell(i, 1, PresetRef(a, title));
}

// --- Song editing ------------------------------------------------------------------

void Ctn_Ss::Lbx_SsSng_Change() {
  // The guard check keeps display code and drags that are being shown from being taken for a
  // choice.
  if (!Kit::HasSelection(lbxSsSng_) || SsDisplaying != 0) return;
  RowSng = lbxSsSng_->ListIndex();
  lbxSsPstInSng_->DeleteAllRows();
  FillSlots(RowSng);
  // With the guard clear this is a choice of slot 0: the slot handler shows
  // its preset and tempo.
  lbxSsPstInSng_->SetListIndex(0);
  lbxSsAvPst_->SetListIndex(rowOrNone(NrPstInSng[0], PresetCount));
  // The tempo shown is slot 0's, the slot selected above.
  SelectTempo(SongSlotTempo(DataSng[RowSng], 0));
  txfSsSngTtl_->SetText(lbxSsSng_->Cell(static_cast<int>(RowSng), 1));
}

void Ctn_Ss::Lbx_SsPstInSng_Change() {
  if (!Kit::HasSelection(lbxSsPstInSng_) || SsDisplaying != 0) return;
  const int k = lbxSsPstInSng_->ListIndex();
  // A row past the stored slots, or no valid song, leaves everything as it was.
  if (k >= SngOfs::Slots || RowSng < 0 || RowSng >= SongRows) return;
  RowPstInSng = k;
  lbxSsAvPst_->SetListIndex(rowOrNone(NrPstInSng[static_cast<std::size_t>(k)], PresetCount));
  SelectTempo(SongSlotTempo(DataSng[RowSng], k));
}

void Ctn_Ss::Lbx_SsAvPst_DoubleClick() {
  // A double-click below the last row leaves the list without a selection:
  // it stands for the last preset.
  if (lbxSsAvPst_->ListIndex() < 0) lbxSsAvPst_->SetListIndex(lbxSsAvPst_->RowCount() - 1);
  // This check runs after the selection has been forced above, so a double-click never fails for
  // lack of a selection.
  if (!Kit::HasSelection(lbxSsAvPst_) || SsDisplaying != 0) return;
  // Both the song and the slot being edited must be valid before anything is written.
  if (RowSng < 0 || RowSng >= SongRows || RowPstInSng < 0 || RowPstInSng >= SngOfs::Slots) return;
  const int p = lbxSsAvPst_->ListIndex();
  RowAvPst = p;
  // The reference is written into the song record first; the cache and the slot row then show it.
  SetSongSlotPreset(DataSng[RowSng], static_cast<int>(RowPstInSng), p);
  NrPstInSng[static_cast<std::size_t>(RowPstInSng)] = p;
  // The title is read from the preset record itself, not from the TtlPst cache.
  lbxSsPstInSng_->SetCell(static_cast<int>(RowPstInSng), 1,
                          PresetRef(p, Latin(TitleRead(DataPst[p] + PstOfs::Ttl))));
}

void Ctn_Ss::Dcb_SngBpm_SelectionChanged() {
  const int i = dcbSngBpm_->ListIndex();
  // An index outside the items, or a change made by display code, stores nothing.
  if (i < 0 || i > dcbSngBpm_->RowCount() - 1 || SsDisplaying != 0) return;
  if (RowSng < 0 || RowSng >= SongRows || RowPstInSng < 0 || RowPstInSng >= SngOfs::Slots) return;
  const std::int64_t code = IndexToCode(ListId::Tempo, i);
  // An item with no tempo code (negative) leaves the stored byte as it is.
  if (code < 0) return;
  // The tempo byte of slot k sits at Slot + SlotSize × k + SlotBpm in the song record.
  DataSng[RowSng][SngOfs::Slot + SngOfs::SlotSize * RowPstInSng + SngOfs::SlotBpm] = static_cast<Byte>(code);
}

void Ctn_Ss::Txf_SsSngTtl_KeyUp() {
  if (RowSng < 0 || RowSng >= SongRows) return;
  // TitleEntry writes the entered text into the song record and returns the form it stored; the
  // lists show that form, not the raw text.
  const std::string stored = TitleEntry(SngTtlPtr(RowSng), txfSsSngTtl_->text().toStdU32String());
  const QString t = Latin(stored);
  const int row = static_cast<int>(RowSng);
  lbxSsSng_->SetCell(row, 1, t);
  lbxSsAvSng_->SetCell(row, 1, t);
  const int positions = std::min(lbxSsSngInSet_->RowCount(), SetOfs::Positions);
  // Each position that names this song is retitled, so the setlist side matches at once.
  for (int j = 0; j < positions; ++j)
    if (NrSngInSet[static_cast<std::size_t>(j)] == RowSng) lbxSsSngInSet_->SetCell(j, 1, SongRef(RowSng, t));
  TtlSng[static_cast<std::size_t>(RowSng)] = stored;
}

// --- Setlist editing ---------------------------------------------------------------

void Ctn_Ss::Lbx_SsSet_Change() {
  // The position rows are retitled in place rather than rebuilt, but all positions are cached,
  // including those past the rows shown.
  if (!Kit::HasSelection(lbxSsSet_) || SsDisplaying != 0) return;
  RowSet = lbxSsSet_->ListIndex();
  const int positions = std::min(lbxSsSngInSet_->RowCount(), SetOfs::Positions);
  for (int j = 0; j < SetOfs::Positions; ++j) {
    const std::int64_t s = SetlistSong(DataSet[RowSet], j);
    NrSngInSet[static_cast<std::size_t>(j)] = s;
    if (j < positions) {
      const QString title = s < SongRows ? Latin(TitleRead(DataSng[s] + SngOfs::Ttl)) : QString();
      lbxSsSngInSet_->SetCell(j, 1, SongRef(s, title));
    }
  }
  // With the guard clear, selecting position 0 runs the position handler, which also moves the
  // available-song selection.
  lbxSsSngInSet_->SetListIndex(0);
  lbxSsAvSng_->SetListIndex(rowOrNone(NrSngInSet[0], SongRows));
  txfSsSetTtl_->SetText(lbxSsSet_->Cell(static_cast<int>(RowSet), 1));
}

void Ctn_Ss::Lbx_SsSngInSet_Change() {
  if (!Kit::HasSelection(lbxSsSngInSet_) || SsDisplaying != 0) return;
  const int j = lbxSsSngInSet_->ListIndex();
  // A row past the stored positions leaves everything as it was.
  if (j >= SetOfs::Positions) return;
  RowSngInSet = j;
  lbxSsAvSng_->SetListIndex(rowOrNone(NrSngInSet[static_cast<std::size_t>(j)], SongRows));
}

void Ctn_Ss::Lbx_SsAvSng_DoubleClick() {
  if (lbxSsAvSng_->ListIndex() < 0) lbxSsAvSng_->SetListIndex(lbxSsAvSng_->RowCount() - 1);
  if (!Kit::HasSelection(lbxSsAvSng_) || SsDisplaying != 0) return;
  // The setlist and the position being edited must be valid before anything is written.
  if (RowSet < 0 || RowSet >= SetlistRows || RowSngInSet < 0 || RowSngInSet >= SetOfs::Positions) return;
  const int s = lbxSsAvSng_->ListIndex();
  RowAvSng = s;
  // The song number is written into the setlist record; the cache and the position row follow.
  SetSetlistSong(DataSet[RowSet], static_cast<int>(RowSngInSet), s);
  NrSngInSet[static_cast<std::size_t>(RowSngInSet)] = s;
  lbxSsSngInSet_->SetCell(static_cast<int>(RowSngInSet), 1, SongRef(s, Latin(TitleRead(DataSng[s] + SngOfs::Ttl))));
}

void Ctn_Ss::Txf_SsSetTtl_KeyUp() {
  if (RowSet < 0 || RowSet >= SetlistRows) return;
  const std::string stored = TitleEntry(SetTtlPtr(RowSet), txfSsSetTtl_->text().toStdU32String());
  lbxSsSet_->SetCell(static_cast<int>(RowSet), 1, Latin(stored));
  TtlSet[static_cast<std::size_t>(RowSet)] = stored;
  // The GLOBAL page names setlists too, so it is told of the new title.
  if (MainWnd) MainWnd->ChangeSetTtl(RowSet);
}

// --- Row moves -----------------------------------------------------------------------

ListBox* Ctn_Ss::ListOf(DragList l) const {
  // Each enumerator is handled inside the switch; the return after it only satisfies the compiler.
  switch (l) {
    case DragList::Sng: return lbxSsSng_;
    case DragList::Pis: return lbxSsPstInSng_;
    case DragList::Set: return lbxSsSet_;
    case DragList::Sis: return lbxSsSngInSet_;
  }
  return lbxSsSng_;
}

// Returns pointers to the three drag fields of list l, so the drag methods share one code path
// across the four lists.
Ctn_Ss::DragState Ctn_Ss::StateOf(DragList l) {
  switch (l) {
    case DragList::Sng: return {&DragSngIng, &DragSngRow, &DropSngRow};
    case DragList::Pis: return {&DragPisIng, &DragPisRow, &DropPisRow};
    case DragList::Set: return {&DragSetIng, &DragSetRow, &DropSetRow};
    case DragList::Sis: return {&DragSisIng, &DragSisRow, &DropSisRow};
  }
  return {&DragSngIng, &DragSngRow, &DropSngRow};
}

std::int64_t Ctn_Ss::ShownRowOf(DragList l) const {
  switch (l) {
    case DragList::Sng: return RowSng;
    case DragList::Pis: return RowPstInSng;
    case DragList::Set: return RowSet;
    case DragList::Sis: return RowSngInSet;
  }
  return 0;
}

// Starts the drag and sets the guard, so the selection moving under the drag does not change what
// is edited.
void Ctn_Ss::DragRow(DragList l, std::int64_t row) {
  DragState st = StateOf(l);
  *st.ing = 1;
  SsDisplaying = 1;
  *st.row = row;
  // Until the list proposes a place, the row stays where it is: a drop
  // without a proposal moves nothing.
  *st.drop = row;
  // For the song and setlist lists the selected slot or position is remembered too, so it can be
  // selected again if nothing moves.
  DragStart& start = dragStart_[static_cast<std::size_t>(l)];
  start.shown = ShownRowOf(l);
  start.sub = l == DragList::Sng ? RowPstInSng : l == DragList::Set ? RowSngInSet : 0;
  // Repaints the list so the dragged colour shows at once.
  ListOf(l)->viewport()->update();
}

void Ctn_Ss::DragEnter(DragList l) {
  // The guard stays as it is: set by the drag's start, or released when the
  // drag left the list, so that a returning drag shows the rows it passes.
  *StateOf(l).ing = 1;
  ListOf(l)->viewport()->update();
}

// The proposed row is clamped to the rows shown and selected; while the guard is released after a
// DragExit, this selection shows that row's record.
void Ctn_Ss::DragReorderRows(DragList l, std::int64_t row) {
  ListBox* lb = ListOf(l);
  const int n = lb->RowCount();
  if (n <= 0) return;
  // Example: with 20 rows, a proposal of 25 becomes 19.
  const std::int64_t p = std::clamp<std::int64_t>(row, 0, n - 1);
  *StateOf(l).drop = p;
  lb->SetListIndex(static_cast<int>(p));
}

void Ctn_Ss::ShowDragStartAgain(DragList l) {
  ListBox* lb = ListOf(l);
  const DragStart start = dragStart_[static_cast<std::size_t>(l)];
  std::int64_t row = start.shown;
  // A start row that the list no longer shows falls back to the row being edited; if that is not
  // shown either, nothing changes.
  if (row < 0 || row >= lb->RowCount()) row = ShownRowOf(l);
  if (row < 0 || row >= lb->RowCount()) return;
  const bool showOther = ShownRowOf(l) != row;
  // The highlight is moved under the guard, and the handler is then called directly only when
  // another record was being shown.
  SsDisplaying = 1;
  lb->SetListIndex(static_cast<int>(row));
  SsDisplaying = 0;
  if (!showOther) return;  // only the highlight moved
  // A drag that came back into the list showed the rows it passed: show the
  // record of the drag's start again, with its slot or position.
  ListBox* sub = nullptr;
  switch (l) {
    case DragList::Sng: Lbx_SsSng_Change(); sub = lbxSsPstInSng_; break;
    case DragList::Pis: Lbx_SsPstInSng_Change(); break;
    case DragList::Set: Lbx_SsSet_Change(); sub = lbxSsSngInSet_; break;
    case DragList::Sis: Lbx_SsSngInSet_Change(); break;
  }
  // The handler has already selected row 0, so only a slot or position above 0 needs to be
  // selected again.
  if (sub && start.sub > 0 && start.sub < sub->RowCount()) sub->SetListIndex(static_cast<int>(start.sub));
}

// Clears the flag and releases the guard, so a drag that comes back into the list shows the rows
// it passes.
void Ctn_Ss::DragExit(DragList l) {
  *StateOf(l).ing = 0;
  // Nothing moved: the selection and what is edited agree again.
  ShowDragStartAgain(l);
  SsDisplaying = 0;
  ListOf(l)->viewport()->update();
}

void Ctn_Ss::DropObjectOnRow(DragList l) {
  DragState st = StateOf(l);
  ListBox* lb = ListOf(l);
  // Every way out clears the flag and the guard and repaints, so the list is never left looking as
  // if it were being dragged.
  const auto finish = [&] {
    *st.ing = 0;
    SsDisplaying = 0;
    lb->viewport()->update();
  };
  const std::int64_t d = *st.row;
  const std::int64_t p = *st.drop;
  // Both rows must be units the list shows; past them lie slots the list
  // does not show, a setlist's title, or rows past the table.
  int units = 0;
  switch (l) {
    case DragList::Sng: units = SongRows; break;
    case DragList::Pis: units = std::min(lb->RowCount(), SngOfs::Slots); break;
    case DragList::Set: units = SetlistRows; break;
    case DragList::Sis: units = SetOfs::Positions; break;
  }
  // The limit is also the rows shown. For the slot list this excludes hidden slots: with 5 slots
  // shown, a drop proposing row 7 moves nothing.
  units = std::min(units, lb->RowCount());
  if (d == p || d < 0 || p < 0 || d >= units || p >= units) {
    // Nothing moves; the record of the drag's start is selected and shown.
    ShowDragStartAgain(l);
    finish();
    return;
  }
  switch (l) {
    case DragList::Sng:
      // Songs are treated as one run of 64-byte records. For d = 2 and p = 5, song 3 becomes song
      // 6 and songs 4..6 move up one row. Every title is then reread because rows changed titles.
      moveUnit(&DataSng[0][0], 64, d, p);
      for (int s = 0; s < SongRows; ++s) TtlSng[static_cast<std::size_t>(s)] = TitleRead(DataSng[s] + SngOfs::Ttl);
      // The moved song is shown at its new row.
      DisplaySng(p);
      break;
    case DragList::Pis: {
      const int s = lbxSsSng_->ListIndex();
      // Moves one slot among the slots of the selected song only.
      if (s >= 0 && s < SongRows) moveUnit(DataSng[s] + SngOfs::Slot, SngOfs::SlotSize, d, p);
      DisplayPis(p);
      break;
    }
    case DragList::Set:
      // Setlists are moved as 128-byte records, then every cached title is reread.
      moveUnit(&DataSet[0][0], 128, d, p);
      for (int t = 0; t < SetlistRows; ++t) TtlSet[static_cast<std::size_t>(t)] = TitleRead(DataSet[t] + SetOfs::Ttl);
      DisplaySet(p);
      // Every setlist from the dragged row to the drop row now has another
      // title where the GLOBAL page names it.
      if (MainWnd)
        for (std::int64_t t = std::min(d, p); t <= std::max(d, p); ++t) MainWnd->ChangeSetTtl(t);
      break;
    case DragList::Sis: {
      const int t = lbxSsSet_->ListIndex();
      // Moves one position among the positions of the selected setlist only.
      if (t >= 0 && t < SetlistRows) moveUnit(DataSet[t] + SetOfs::Pos, SetOfs::PosSize, d, p);
      DisplaySis(p);
      break;
    }
  }
  finish();
}

// --- Copy --------------------------------------------------------------------------

bool Ctn_Ss::Lbx_SsSng_ContextualMenuAction(const QString& item) {
  // "Copy To" on the song list starts the song copy timer; the result tells the list whether the
  // item was handled.
  return CopyToAction(item, CopyKind::Song, *tmrCopySng_, this);
}

bool Ctn_Ss::Lbx_SsSet_ContextualMenuAction(const QString& item) {
  return CopyToAction(item, CopyKind::Setlist, *tmrCopySet_, this);
}

// Each tick goes on only when CopyPollTick returns true for the song timer.
void Ctn_Ss::Tmr_CopySng_Action() {
  if (!CopyPollTick(*tmrCopySng_)) return;
  // The source is the song list's own selection; a request that names no
  // song writes nothing (and so shows no completion).
  const std::vector<int> targets = CopyTables(CopyKind::Song, CopyArea, lbxSsSng_->ListIndex(), CopyAdd);
  if (targets.empty()) return;
  // Each target song is retitled in both song lists and in the positions that name it.
  const int positions = std::min(lbxSsSngInSet_->RowCount(), SetOfs::Positions);
  for (const int t : targets) {
    const QString title = Latin(TtlSng[static_cast<std::size_t>(t)]);
    lbxSsSng_->SetCell(t, 1, title);
    lbxSsAvSng_->SetCell(t, 1, title);
    for (int j = 0; j < positions; ++j)
      if (NrSngInSet[static_cast<std::size_t>(j)] == t) lbxSsSngInSet_->SetCell(j, 1, SongRef(t, title));
  }
  // The completion is reported only after the rows show the copied titles.
  CopyCompleted();
}

// Same sequence for setlists: each target row is retitled, and the GLOBAL page is told each new
// name.
void Ctn_Ss::Tmr_CopySet_Action() {
  if (!CopyPollTick(*tmrCopySet_)) return;
  const std::vector<int> targets = CopyTables(CopyKind::Setlist, CopyArea, lbxSsSet_->ListIndex(), CopyAdd);
  if (targets.empty()) return;
  for (const int t : targets) {
    lbxSsSet_->SetCell(t, 1, Latin(TtlSet[static_cast<std::size_t>(t)]));
    if (MainWnd) MainWnd->ChangeSetTtl(t);
  }
  CopyCompleted();
}
