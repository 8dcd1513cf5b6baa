#include "pages/global/Ctn_Glb.h"

#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QStringList>
#include <string>
#include <vector>

#include "app/MainApi.h"
#include "model/Codings.h"
#include "model/Module1.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/ListBox.h"
#include "ui/PageKit.h"
#include "ui/Popup.h"
#include "ui/RoundRect.h"
#include "ui/TitleField.h"

namespace {

const QColor kDimFill(0x22, 0x22, 0x22);   // labels of unused popups after a refill
const QColor kDimClick(0x44, 0x44, 0x44);  // labels of unused popups after a click or source switch

using Kit::Latin;

// ---- MIDI settings: what popup k shows in each row of the list -------------

struct MidiSetting {
  int byte;            // DataGlb byte; -1 = the popup has no setting in this row
  const char* prefix;  // list cell text before the value, ends in a blank
  const char* caption;
  ListId list;         // items, unless devices
  bool devices;        // items are the 16 device titles, index = device number
};

constexpr MidiSetting kNoSetting{-1, "", NullLabel, ListId::ValueNone, false};

// clang-format off
constexpr MidiSetting kMidi[6][4] = {
    {{GlbOfs::InPort, "In Port ", "In Port", ListId::InPort, false},
     {GlbOfs::InCh, "In Channel ", "In Channel", ListId::Channel, false},
     {GlbOfs::OutThru, "Out/Thru ", "Out/Thru", ListId::OutThru, false},
     {GlbOfs::DupPc, "Dup PC ", "Dup PC", ListId::DupPc, false}},
    {{GlbOfs::ClkSend, "Send ", "Send", ListId::ClkSend, false},
     {GlbOfs::ClkRecv, "Receive ", "Receive", ListId::ClkRecv, false},
     kNoSetting, kNoSetting},
    {{GlbOfs::TmpDev, "Device ", "Device", ListId::ValueNone, true},
     {GlbOfs::TmpCc, "CC# ", "CC#", ListId::ValueNone, false},
     {GlbOfs::TmpOn, "On.Value ", "On.Value", ListId::ValueNone, false},
     {GlbOfs::TmpOff, "Off.Value ", "Off.Value", ListId::ValueNone, false}},
    {{GlbOfs::Xpdl1Src, "Source ", "Source", ListId::XpdlSource, false},
     {GlbOfs::Xpdl1Dev, "Device ", "Device", ListId::ValueNone, true},
     {GlbOfs::Xpdl1Cc, "CC# ", "CC#", ListId::ValueNone, false},
     kNoSetting},
    {{GlbOfs::Xpdl2Src, "Source ", "Source", ListId::XpdlSource, false},
     {GlbOfs::Xpdl2Dev, "Device ", "Device", ListId::ValueNone, true},
     {GlbOfs::Xpdl2Cc, "CC# ", "CC#", ListId::ValueNone, false},
     kNoSetting},
    {{GlbOfs::XpdlRate, "XPDL Rate ", "XPDL Rate", ListId::XpdlRate, false},
     kNoSetting, kNoSetting, kNoSetting},
};
// clang-format on

constexpr int kMidiRows = 6;
constexpr int kMidiBaseInUse[kMidiRows] = {4, 2, 4, 3, 3, 1};
const char* const kMidiTitles[kMidiRows] = {"  In/OUT/Dup.PC", "  Time Clock", "  Tempo CC",
                                            "  XPDL.1",        "  XPDL.2",      "  XPDL"};

bool ValidMidiRow(std::int64_t r) { return r >= 0 && r < kMidiRows; }

// Source byte of a pedal row (3 or 4); -1 for the other rows.
int PedalSourceByte(std::int64_t r) {
  return r == 3 ? GlbOfs::Xpdl1Src : r == 4 ? GlbOfs::Xpdl2Src : -1;
}

// The value part of a MIDI settings cell as a full rebuild writes it. Bytes
// that no item names read as an empty value, so a loaded byte never picks a
// text it does not stand for.
std::string MidiValueText(const MidiSetting& s, std::int64_t v) {
  if (s.devices) return DevTtlRtn(v);  // "" for a device number above 15
  switch (s.list) {
    case ListId::ValueNone: return v < 128 ? Digits(v, 3) : "None";
    case ListId::XpdlRate: return Digits(v, 2) + "ms";
    case ListId::ClkSend: return v == 1 ? "MIDI Out" : CodeText(ListId::ClkSend, v);
    default: return CodeText(s.list, v);
  }
}

QString MidiCell(const MidiSetting& s, std::int64_t v) {
  return Latin(std::string(s.prefix) + "(" + MidiValueText(s, v) + ")");
}

QStringList MidiItems(const MidiSetting& s) { return s.devices ? Latin(DeviceItems()) : Latin(Items(s.list)); }

// The item a stored byte selects; -1 when no item stands for it.
int MidiIndex(const MidiSetting& s, std::int64_t v) {
  if (s.devices) return v < DeviceCount ? static_cast<int>(v) : -1;
  return static_cast<int>(CodeToIndex(s.list, v));
}

// ---- Other settings ---------------------------------------------------------

struct OthSetting {
  const char* title;
  const char* label;
  int byte;
  ListId list;  // unused for the operation mode (row 0)
};

constexpr int kOthRows = 12;
constexpr int kOthOpMode = 0, kOthPstPerSng = 3, kOthMaxBank = 4;
constexpr OthSetting kOth[kOthRows] = {
    {"  Operation Mode", "Operation Mode", GlbOfs::OpMode, ListId::ValueNone},
    {"  2nd Press Preset", "2nd Press Preset", GlbOfs::Press2nd, ListId::Press2nd},
    {"  Sw1-2/Sw2-3 for Bank", "Sw1-2/Sw2-3 for Bank", GlbOfs::SwBank, ListId::SwBank},
    {"  Preset/BankSong", "Preset/BankSong", GlbOfs::PstPerSng, ListId::PstPerSng},
    {"  Max.Bank", "Max.Bank", GlbOfs::MaxBankHi, ListId::MaxBank},
    {"  Max.Page Scroll", "Max.Page Scroll", GlbOfs::MaxPgScroll, ListId::MaxPgScroll},
    {"  Max.Page Execute", "Max.Page Execute", GlbOfs::MaxPgExec, ListId::MaxPgExec},
    {"  Page Display", "Page Display", GlbOfs::PgDisplay, ListId::PgDisplay},
    {"  Switch Display", "Switch Display", GlbOfs::SwDisplay, ListId::SwDisplay},
    {"  Hold Switch Time", "Hold Switch Time", GlbOfs::HldTime, ListId::HldTime},
    {"  Hold Switch Scroll", "Hold Switch Scroll", GlbOfs::HldScroll, ListId::HldScroll},
    {"  LCD Brightness", "LCD Brightness", GlbOfs::LcdBright, ListId::LcdBright},
};

bool ValidOthRow(std::int64_t r) { return r >= 0 && r < kOthRows; }

// The stored value of row r (Max.Bank spans two bytes).
std::int64_t OthCode(std::int64_t r) {
  return r == kOthMaxBank ? MaxBank(DataGlb) : DataGlb[kOth[r].byte];
}

std::string OthValueText(std::int64_t r) {
  const std::int64_t v = OthCode(r);
  if (r == kOthOpMode) return OpModeText(v);  // "" above 64
  // The slot count reads as its digit for every count a song row can hold.
  if (r == kOthPstPerSng) return (v >= 3 && v <= 9) ? std::to_string(v) : std::string();
  return CodeText(kOth[r].list, v);
}

QStringList OthItems(std::int64_t r) { return r == kOthOpMode ? Latin(OpModeItems()) : Latin(Items(kOth[r].list)); }

int OthIndex(std::int64_t r) {
  const std::int64_t v = OthCode(r);
  if (r == kOthOpMode) return v <= SetlistRows ? static_cast<int>(v) : -1;
  return static_cast<int>(CodeToIndex(kOth[r].list, v));
}

// ---- Controls ---------------------------------------------------------------

QLabel* label(QWidget* parent, const char* text, int left, int top, int width, int height, const QFont& font,
              Qt::Alignment align = Qt::AlignLeft) {
  return Kit::MakeLabel(parent, QString::fromLatin1(text), left, top, width, height, font, align | Qt::AlignVCenter);
}

ListBox* list(QWidget* parent, int left, int top, int width, int height, const QList<int>& widths) {
  auto* l = new ListBox(parent);
  l->SetColumnCount(static_cast<int>(widths.size()));
  l->SetColumnWidths(widths);
  l->setFont(Fonts::Consolas(14));
  l->setFrameShape(QFrame::Box);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Clicks may focus a list (that ends an open cell edit); Tab never does.
  l->setFocusPolicy(Qt::ClickFocus);
  // Selected row blue with black text, every other row black with white text.
  l->OnCellBackground = [l](int row, int) { return l->Selected(row) ? Kit::Accent : Kit::Black; };
  l->OnCellTextColor = [l](int row, int) { return l->Selected(row) ? Kit::Black : Kit::White; };
  Kit::Place(l, parent, left, top, width, height);
  return l;
}

Popup* popup(QWidget* parent, int left, int top, int width, int height) {
  auto* p = new Popup(parent);
  p->setFont(Fonts::Consolas(14));
  p->setFocusPolicy(Qt::NoFocus);
  Kit::Place(p, parent, left, top, width, height);
  return p;
}


Byte ByteOf(int i) { return static_cast<Byte>(i & 0xFF); }

}  // namespace

// =============================================================================

Ctn_Glb::Ctn_Glb(QWidget* parent) : QWidget(parent) {
  Kit::SetUpPage(this);
  CreateControls();
}

Ctn_Glb::~Ctn_Glb() {
  // Nothing may call back into a page that is going away.
  for (ListBox* l : {lbxGlbMidi_, lbxGlbDev_, lbxGlbSys_, lbxGlbOth_}) {
    l->OnChange = nullptr;
    l->OnCellClick = nullptr;
    l->OnCellEditEnded = nullptr;
    l->OnCellBackground = nullptr;
    l->OnCellTextColor = nullptr;
  }
  for (Popup* p : {dcbGlbMidi_[0], dcbGlbMidi_[1], dcbGlbMidi_[2], dcbGlbMidi_[3], dcbGlbDev_[0], dcbGlbDev_[1],
                   dcbGlbDev_[2], dcbGlbDev_[3], dcbGlbOth_})
    p->OnChange = nullptr;
  txfGlbDevTtl_->OnUserEdited = nullptr;
}

void Ctn_Glb::CreateControls() {
  const QFont caption = Fonts::System(13);
  const QFont section = Fonts::System(15);
  const QFont heading = Fonts::System(15, true);

  rrPst4_ = Kit::MakeGroup(this, 10, 530, 700, 130);
  lbxGlbOth_ = list(rrPst4_, 40, 548, 420, 89, {215, 205});
  dcbGlbOth_ = popup(rrPst4_, 500, 608, 180, 18);
  lblGlbOth_ = label(rrPst4_, NullLabel, 503, 587, 120, 20, caption);
  lblPstBg5_ = label(this, "OTHERS", 40, 506, 180, 20, heading);
  lblPstBg6_ = label(this, "MIDI", 40, 11, 180, 20, heading);
  rrPst5_ = Kit::MakeGroup(this, 10, 35, 1140, 459);
  lbxGlbMidi_ = list(rrPst5_, 40, 68, 1080, 89, {180, 250, 250, 200, 200});
  dcbGlbMidi_[1] = popup(rrPst5_, 470, 184, 184, 18);
  dcbGlbMidi_[2] = popup(rrPst5_, 720, 184, 126, 18);
  dcbGlbMidi_[3] = popup(rrPst5_, 920, 184, 128, 18);
  lbxGlbDev_ = list(rrPst5_, 40, 238, 1008, 73, {150, 250, 150, 150, 150, 158});
  dcbGlbDev_[0] = popup(rrPst5_, 440, 338, 118, 18);
  dcbGlbDev_[1] = popup(rrPst5_, 590, 338, 118, 18);
  dcbGlbDev_[2] = popup(rrPst5_, 740, 338, 118, 18);
  dcbGlbDev_[3] = popup(rrPst5_, 890, 338, 118, 18);
  const int midiLeft[4] = {223, 473, 723, 923};
  for (int i = 0; i < 4; ++i) lblGlbMidi_[i] = label(rrPst5_, NullLabel, midiLeft[i], 163, 130, 20, caption);
  const char* devCaptions[4] = {"Port", "Channel", "PC# Offset", "Max. Scroll PC#"};
  for (int i = 0; i < 4; ++i)
    lblGlbDev_[i] = label(rrPst5_, devCaptions[i], 443 + 150 * i, 317, 120, 20, caption);
  txfGlbDevTtl_ = new TitleField(rrPst5_);
  txfGlbDevTtl_->setFrame(true);
  Kit::Place(txfGlbDevTtl_, rrPst5_, 190, 338, 180, 22);
  lblGlbDev0_ = label(rrPst5_, "Device Title", 193, 317, 80, 20, Fonts::System(14));
  lbxGlbSys_ = list(rrPst5_, 40, 404, 940, 73, {150, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  lblPstBg7_ = label(rrPst5_, "General Setting", 65, 45, 180, 20, section);
  lblPstBg8_ = label(rrPst5_, "Device List", 65, 213, 180, 20, section);
  lblPstBg9_ = label(rrPst5_, "MIDI SysEx Messages", 65, 379, 180, 20, section);
  label1_ = label(rrPst5_, "Enter digits in hexadecimal from 00 to 7F, excluding F0 and F7", 555, 380, 405, 20,
                  Fonts::System(14, false, true), Qt::AlignRight);
  dcbGlbMidi_[0] = popup(rrPst5_, 220, 184, 184, 18);

  // Open events of the lists.
  for (ListBox* l : {lbxGlbMidi_, lbxGlbDev_, lbxGlbOth_}) l->SetRequiresSelection(true);
  Lbx_GlbSys_Open();

  lbxGlbMidi_->OnCellClick = [this](int row, int col) { return Lbx_GlbMidi_CellClick(row, col); };
  lbxGlbMidi_->OnChange = [this] { Lbx_GlbMidi_Change(); };
  dcbGlbMidi_[0]->OnChange = [this](int) { Dcb_GlbMidi1_SelectionChanged(); };
  dcbGlbMidi_[1]->OnChange = [this](int) { Dcb_GlbMidi2_SelectionChanged(); };
  dcbGlbMidi_[2]->OnChange = [this](int) { Dcb_GlbMidi3_SelectionChanged(); };
  dcbGlbMidi_[3]->OnChange = [this](int) { Dcb_GlbMidi4_SelectionChanged(); };

  lbxGlbDev_->OnCellClick = [this](int row, int col) { return Lbx_GlbDev_CellClick(row, col); };
  lbxGlbDev_->OnChange = [this] { Lbx_GlbDev_Change(); };
  dcbGlbDev_[0]->OnChange = [this](int) { Dcb_GlbDev1_SelectionChanged(); };
  dcbGlbDev_[1]->OnChange = [this](int) { Dcb_GlbDev2_SelectionChanged(); };
  dcbGlbDev_[2]->OnChange = [this](int) { Dcb_GlbDev3_SelectionChanged(); };
  dcbGlbDev_[3]->OnChange = [this](int) { Dcb_GlbDev4_SelectionChanged(); };
  // Stored on user edits only: a key that changes nothing rewrites nothing.
  txfGlbDevTtl_->OnUserEdited = [this](const QString&) { Txf_GlbDevTtl_KeyUp(); };

  lbxGlbSys_->OnCellClick = [this](int row, int col) { return Lbx_GlbSys_CellClick(row, col); };
  lbxGlbSys_->OnCellEditEnded = [this](int row, int col) { Lbx_GlbSys_CellAction(row, col); };

  lbxGlbOth_->OnCellClick = [this](int row, int col) { return Lbx_GlbOth_CellClick(row, col); };
  lbxGlbOth_->OnChange = [this] { Lbx_GlbOth_Change(); };
  dcbGlbOth_->OnChange = [this](int) { Dcb_GlbOth_SelectionChanged(); };
}

QColor Ctn_Glb::LabelColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// ---- Whole page ---------------------------------------------------------------

void Ctn_Glb::DisplayInitial() {
  // Emptied popups have no selection, so their handlers store nothing even
  // before the guard is set.
  for (Popup* p : {dcbGlbMidi_[0], dcbGlbMidi_[1], dcbGlbMidi_[2], dcbGlbMidi_[3], dcbGlbDev_[0], dcbGlbDev_[1],
                   dcbGlbDev_[2], dcbGlbDev_[3], dcbGlbOth_})
    p->DeleteAllRows();
  for (int i = 0; i < 4; ++i) {
    dcbGlbMidi_[i]->setEnabled(false);
    Kit::SetTextColor(lblGlbMidi_[i], kDimFill);
  }
  GlbDisplaying = 1;

  QVector<QStringList> rows;
  for (const char* t : kMidiTitles) rows.push_back({QString::fromLatin1(t)});
  lbxGlbMidi_->SetRows(rows);
  rows.clear();
  for (int d = 1; d <= DeviceCount; ++d) rows.push_back({QStringLiteral("  Dev.") + Latin(Digits(d, 2))});
  lbxGlbDev_->SetRows(rows);
  rows.clear();
  for (int m = 1; m <= SysExCount; ++m) rows.push_back({QStringLiteral("  SysEx.") + Latin(Digits(m, 2))});
  lbxGlbSys_->SetRows(rows);
  lbxGlbOth_->DeleteAllRows();

  FillMidiLbx();
  FillMidiDcb(0);
  FillDevLbx();
  FillDevDcb(0);
  FillSysLbx();
  FillOthLbx();
  FillOthDcb(0);
  GlbDisplaying = 0;
}

// ---- MIDI settings --------------------------------------------------------------

int Ctn_Glb::MidiPopupsInUse(std::int64_t r) {
  if (!ValidMidiRow(r)) return 0;
  const int src = PedalSourceByte(r);
  if (src >= 0 && DataGlb[src] != 0) return 1;
  return kMidiBaseInUse[r];
}

void Ctn_Glb::EnableMidiPopups(int n, const QColor& dim) {
  for (int k = 1; k <= 4; ++k) {
    dcbGlbMidi_[k - 1]->setEnabled(k <= n);
    Kit::SetTextColor(lblGlbMidi_[k - 1], k <= n ? Kit::White : dim);
  }
}

void Ctn_Glb::FillMidiLbx() {
  for (int r = 0; r < kMidiRows; ++r) {
    // An unused setting's cell keeps the empty text of the new row.
    const int n = MidiPopupsInUse(r);
    for (int k = 1; k <= n; ++k) {
      const MidiSetting& s = kMidi[r][k - 1];
      lbxGlbMidi_->SetCell(r, k, MidiCell(s, DataGlb[s.byte]));
    }
    if (PedalSourceByte(r) >= 0 && n == 1) {
      lbxGlbMidi_->SetCell(r, 2, QString());
      lbxGlbMidi_->SetCell(r, 3, QString());
    }
  }
  lbxGlbMidi_->SetListIndex(0);
}

void Ctn_Glb::FillMidiDcb(std::int64_t row) {
  if (!ValidMidiRow(row)) return;
  // Captions and enabling follow RowMidi; both callers make it equal to row.
  const std::int64_t shown = ValidMidiRow(RowMidi) ? RowMidi : row;
  const int shownInUse = MidiPopupsInUse(shown);
  for (int k = 1; k <= 4; ++k)
    lblGlbMidi_[k - 1]->setText(QString::fromLatin1(k <= shownInUse ? kMidi[shown][k - 1].caption : NullLabel));
  EnableMidiPopups(shownInUse, kDimFill);

  const int inUse = MidiPopupsInUse(row);
  for (int k = 1; k <= 4; ++k) {
    Popup* p = dcbGlbMidi_[k - 1];
    p->DeleteAllRows();
    if (k <= inUse) p->AddRows(MidiItems(kMidi[row][k - 1]));
  }
  for (int k = 1; k <= inUse; ++k) {
    const MidiSetting& s = kMidi[row][k - 1];
    dcbGlbMidi_[k - 1]->SetListIndex(MidiIndex(s, DataGlb[s.byte]));
  }
}

bool Ctn_Glb::Lbx_GlbMidi_CellClick(int row, int) {
  if (ValidMidiRow(row)) EnableMidiPopups(MidiPopupsInUse(row), kDimClick);
  return false;
}

void Ctn_Glb::Lbx_GlbMidi_Change() {
  if (!Kit::HasSelection(lbxGlbMidi_) || GlbDisplaying != 0) return;
  RowMidi = lbxGlbMidi_->ListIndex();
  GlbDisplaying = 1;
  FillMidiDcb(RowMidi);
  GlbDisplaying = 0;
}

void Ctn_Glb::MidiPopupChanged(int k) {
  Popup* p = dcbGlbMidi_[k - 1];
  if (!Kit::HasSelection(p) || GlbDisplaying != 0 || !ValidMidiRow(RowMidi)) return;
  const MidiSetting& s = kMidi[RowMidi][k - 1];
  if (s.byte < 0) return;
  const int i = p->ListIndex();
  lbxGlbMidi_->SetCell(static_cast<int>(RowMidi), k,
                       QString::fromLatin1(s.prefix) + QStringLiteral("(") + p->Text() + QStringLiteral(")"));
  DataGlb[s.byte] = ByteOf(i);
  if (k == 1 && PedalSourceByte(RowMidi) >= 0) SwitchPedalSource(RowMidi, i);
}

void Ctn_Glb::SwitchPedalSource(std::int64_t r, int i) {
  const int row = static_cast<int>(r);
  for (int n = 1; n <= 2; ++n) {
    Popup* p = dcbGlbMidi_[n];
    QLabel* l = lblGlbMidi_[n];
    const MidiSetting& s = kMidi[r][n];
    if (i != 0) {
      p->setEnabled(false);
      l->setText(QString::fromLatin1(NullLabel));
      Kit::SetTextColor(l, kDimClick);
      p->DeleteAllRows();
      for (int c = 2; c <= 4; ++c) lbxGlbMidi_->SetCell(row, c, QString());
    } else {
      p->setEnabled(true);
      l->setText(QString::fromLatin1(s.caption));
      Kit::SetTextColor(l, Kit::White);
      p->DeleteAllRows();
      p->AddRows(MidiItems(s));
      // With the guard clear, the popup's own handler stores the value it
      // was just given, which leaves the byte as it is.
      p->SetListIndex(MidiIndex(s, DataGlb[s.byte]));
      lbxGlbMidi_->SetCell(row, n + 1, MidiCell(s, DataGlb[s.byte]));
    }
  }
}

// ---- Devices --------------------------------------------------------------------

void Ctn_Glb::FillDevLbx() {
  for (int d = 0; d < DeviceCount; ++d) {
    const Byte* e = &DataDevInfo[DeviceEntryOffset(d)];
    lbxGlbDev_->SetCell(d, 1, Latin(TtlDev[static_cast<std::size_t>(d)]));
    lbxGlbDev_->SetCell(d, 2, Latin(CodeText(ListId::Port, e[DevOfs::Port])));
    lbxGlbDev_->SetCell(d, 3, Latin(CodeText(ListId::Channel, e[DevOfs::Ch])));
    lbxGlbDev_->SetCell(d, 4, Latin(CodeText(ListId::PcOffset, e[DevOfs::PcOfs])));
    DevOffSet[static_cast<std::size_t>(d)] = e[DevOfs::PcOfs];
    lbxGlbDev_->SetCell(d, 5, Latin(MaxPcCellText(e[DevOfs::MaxPc], e[DevOfs::PcOfs])));
  }
  lbxGlbDev_->SetListIndex(0);
}

void Ctn_Glb::FillDevDcb(std::int64_t d) {
  if (d < 0 || d >= DeviceCount) return;
  const Byte* e = &DataDevInfo[DeviceEntryOffset(static_cast<int>(d))];
  txfGlbDevTtl_->SetText(Latin(DevTtlRtn(d)));
  const ListId lists[3] = {ListId::Port, ListId::Channel, ListId::PcOffset};
  for (int k = 0; k < 3; ++k) {
    dcbGlbDev_[k]->DeleteAllRows();
    dcbGlbDev_[k]->AddRows(Latin(Items(lists[k])));
  }
  dcbGlbDev_[3]->DeleteAllRows();
  dcbGlbDev_[3]->AddRows(Latin(MaxPcItems(e[DevOfs::PcOfs])));
  for (int k = 0; k < 3; ++k) dcbGlbDev_[k]->SetListIndex(static_cast<int>(CodeToIndex(lists[k], e[k])));
  dcbGlbDev_[3]->SetListIndex(static_cast<int>(MaxPcIndex(e[DevOfs::MaxPc])));
}

bool Ctn_Glb::Lbx_GlbDev_CellClick(int, int) {
  txfGlbDevTtl_->setEnabled(true);
  for (Popup* p : dcbGlbDev_) p->setEnabled(true);
  Kit::SetTextColor(lblGlbDev0_, Kit::White);
  for (QLabel* l : lblGlbDev_) Kit::SetTextColor(l, Kit::White);
  return false;
}

void Ctn_Glb::Lbx_GlbDev_Change() {
  if (!Kit::HasSelection(lbxGlbDev_) || GlbDisplaying != 0) return;
  RowDev = lbxGlbDev_->ListIndex();
  GlbDisplaying = 1;
  FillDevDcb(RowDev);
  GlbDisplaying = 0;
}

void Ctn_Glb::DevPopupChanged(int k) {
  Popup* p = dcbGlbDev_[k - 1];
  if (!Kit::HasSelection(p) || GlbDisplaying != 0 || RowDev < 0 || RowDev >= DeviceCount) return;
  const int d = static_cast<int>(RowDev);
  const int i = p->ListIndex();
  Byte* e = &DataDevInfo[DeviceEntryOffset(d)];
  lbxGlbDev_->SetCell(d, k + 1, p->Text());
  switch (k) {
    case 1: e[DevOfs::Port] = ByteOf(i); break;
    case 2: e[DevOfs::Ch] = ByteOf(i); break;
    case 4: e[DevOfs::MaxPc] = ByteOf(i + 1); break;
    case 3: {
      e[DevOfs::PcOfs] = ByteOf(i);
      DevOffSet[static_cast<std::size_t>(d)] = i;
      Popup* maxPc = dcbGlbDev_[3];
      maxPc->DeleteAllRows();
      maxPc->AddRows(Latin(MaxPcItems(i)));
      // With the guard clear, the Max. Scroll PC# handler rewrites column 5
      // with the new offset and stores the unchanged maximum.
      const int index = static_cast<int>(MaxPcIndex(e[DevOfs::MaxPc]));
      maxPc->SetListIndex(index);
      // A maximum that no item shows still gets its cell in the new offset.
      if (index < 0) lbxGlbDev_->SetCell(d, 5, Latin(MaxPcCellText(e[DevOfs::MaxPc], i)));
      if (MainWnd) MainWnd->ChangeDev(d);
      break;
    }
    default: break;
  }
}

void Ctn_Glb::Txf_GlbDevTtl_KeyUp() {
  if (RowDev < 0 || RowDev >= DeviceCount) return;
  const int d = static_cast<int>(RowDev);
  const std::string t = TitleEntry(DevTtlPtr(d), txfGlbDevTtl_->text().toStdU32String());
  TtlDev[static_cast<std::size_t>(d)] = t;
  const QString title = Latin(t);
  lbxGlbDev_->SetCell(d, 1, title);
  // The MIDI settings that name this device.
  const QString cell = QStringLiteral("Device (") + title + QStringLiteral(")");
  if (DataGlb[GlbOfs::TmpDev] == d) lbxGlbMidi_->SetCell(2, 1, cell);
  if (DataGlb[GlbOfs::Xpdl1Src] == 0 && DataGlb[GlbOfs::Xpdl1Dev] == d) lbxGlbMidi_->SetCell(3, 2, cell);
  if (DataGlb[GlbOfs::Xpdl2Src] == 0 && DataGlb[GlbOfs::Xpdl2Dev] == d) lbxGlbMidi_->SetCell(4, 2, cell);
  // The MIDI popup that lists the device titles now, retitled in place.
  if (RowMidi == 2)
    dcbGlbMidi_[0]->SetRowText(d, title);
  else if ((RowMidi == 3 && DataGlb[GlbOfs::Xpdl1Src] == 0) || (RowMidi == 4 && DataGlb[GlbOfs::Xpdl2Src] == 0))
    dcbGlbMidi_[1]->SetRowText(d, title);
  if (MainWnd) MainWnd->ChangeDev(d);
}

// ---- SysEx messages ---------------------------------------------------------------

void Ctn_Glb::FillSysLbx() {
  for (int m = 0; m < SysExCount; ++m)
    for (int j = 0; j < SysExSize; ++j)
      lbxGlbSys_->SetCell(m, j + 1, Latin(SysExByteText(DataSys[SysExRow(m)][SysExOffset(m) + j])));
}

void Ctn_Glb::Lbx_GlbSys_Open() {
  // Cells are opened for editing from the click handler only; the title
  // column never is.
  lbxGlbSys_->SetRequiresSelection(true);
}

bool Ctn_Glb::Lbx_GlbSys_CellClick(int row, int column) {
  if (column < 1 || column > SysExSize) return false;
  // Opening this cell ends an edit under way first, which stores into the
  // cell it belongs to.
  lbxGlbSys_->EditCell(row, column);
  RowSys = row;
  ClmSys = column - 1;
  return true;
}

void Ctn_Glb::Lbx_GlbSys_CellAction(int row, int column) {
  if (lbxGlbSys_->ListIndex() < 0) {
    // The grid stays where the user is editing.
    const int scroll = lbxGlbSys_->verticalScrollBar()->value();
    lbxGlbSys_->SetListIndex(lbxGlbSys_->RowCount() - 1);
    lbxGlbSys_->verticalScrollBar()->setValue(scroll);
  }
  if (!Kit::HasSelection(lbxGlbSys_) || GlbDisplaying != 0) return;
  if (row < 0 || row >= SysExCount || column < 1 || column > SysExSize) return;
  // A cancelled edit (Escape) has put the cell's text back, and the byte stays.
  if (!lbxGlbSys_->EditCommitted()) return;
  // The byte of the cell whose text is checked.
  Byte& b = DataSys[SysExRow(row)][SysExOffset(row) + column - 1];
  const std::int64_t v = SysExByteFromText(lbxGlbSys_->Cell(row, column).toStdString());
  if (v == SysExEmpty) {
    // A loaded byte of 129..255 already reads "--": it stays as it was
    // unless the user typed "--" into the cell.
    if (lbxGlbSys_->EditTyped() || b < SysExEmpty) b = SysExEmpty;
  } else if (v >= 0) {
    b = static_cast<Byte>(v);
  } else {
    Dialogs::Message(QStringLiteral("Invalid number."), Dialogs::Buttons::Ok, Dialogs::Icon::Warning, this);
    lbxGlbSys_->SetCell(row, column, QStringLiteral("--"));
    b = SysExEmpty;
  }
}

// ---- Other settings ----------------------------------------------------------------

void Ctn_Glb::FillOthLbx() {
  QVector<QStringList> rows;
  for (int r = 0; r < kOthRows; ++r) rows.push_back({QString::fromLatin1(kOth[r].title), Latin(OthValueText(r))});
  lbxGlbOth_->SetRows(rows, 0);
}

void Ctn_Glb::FillOthDcb(std::int64_t row) {
  if (!ValidOthRow(row)) return;
  dcbGlbOth_->DeleteAllRows();
  const QString caption = QString::fromLatin1(kOth[row].label);
  lblGlbOth_->setText(caption);
  // The captions vary in length: a long one is never cut at the label's edge.
  Kit::FitCaption(lblGlbOth_, Fonts::System(13));
  dcbGlbOth_->AddRows(OthItems(row));
  dcbGlbOth_->SetListIndex(OthIndex(row));
}

bool Ctn_Glb::Lbx_GlbOth_CellClick(int, int) {
  dcbGlbOth_->setEnabled(true);
  Kit::SetTextColor(lblGlbOth_, Kit::White);
  return false;
}

void Ctn_Glb::Lbx_GlbOth_Change() {
  if (!Kit::HasSelection(lbxGlbOth_) || GlbDisplaying != 0) return;
  RowOth = lbxGlbOth_->ListIndex();
  GlbDisplaying = 1;
  FillOthDcb(RowOth);
  GlbDisplaying = 0;
}

void Ctn_Glb::Dcb_GlbOth_SelectionChanged() {
  if (!Kit::HasSelection(dcbGlbOth_) || GlbDisplaying != 0 || !ValidOthRow(RowOth)) return;
  const int i = dcbGlbOth_->ListIndex();
  lbxGlbOth_->SetCell(static_cast<int>(RowOth), 1, dcbGlbOth_->Text());
  switch (RowOth) {
    case kOthPstPerSng:
      DataGlb[GlbOfs::PstPerSng] = ByteOf(static_cast<int>(IndexToCode(ListId::PstPerSng, i)));
      if (MainWnd) MainWnd->ChangeSngPis(0);
      break;
    case kOthMaxBank: SetMaxBank(DataGlb, i); break;
    default: DataGlb[kOth[RowOth].byte] = ByteOf(i); break;
  }
}

void Ctn_Glb::SetTtlChanged(std::int64_t a) {
  const int opMode = DataGlb[GlbOfs::OpMode];
  if (a >= 0 && a < SetlistRows && opMode == a + 1) lbxGlbOth_->SetCell(0, 1, Latin(TtlSet[static_cast<std::size_t>(a)]));
  if (RowOth == 0 && dcbGlbOth_->isEnabled()) {
    if (a >= 0 && a < SetlistRows && dcbGlbOth_->RowCount() == 1 + SetlistRows) {
      // The setlist's item is retitled where it stands: the selection, the
      // row's value and byte 40 stay as they are.
      dcbGlbOth_->SetRowText(static_cast<int>(a) + 1, Latin(TtlSet[static_cast<std::size_t>(a)]));
      return;
    }
    dcbGlbOth_->DeleteAllRows();
    dcbGlbOth_->AddRows(Latin(OpModeItems()));
    // Unguarded: the popup's handler stores the operation mode again,
    // unchanged, and rewrites the row's value with the new title. A mode
    // that names no setlist gets no selection and is left as stored.
    dcbGlbOth_->SetListIndex(opMode <= SetlistRows ? opMode : -1);
  }
}
