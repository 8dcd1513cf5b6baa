// The GLOBAL page on its own, driven through its real controls: clicks on
// list cells, choices in the popups, typing into the device title and the
// SysEx cells. A recording main window stands in for the refresh calls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/Codings.h"
#include "model/Defaults.h"
#include "model/Module1.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "pages/global/Ctn_Glb.h"
#include "support/PageFixture.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"
#include "ui/Popup.h"
#include "ui/RoundRect.h"
#include "ui/TitleField.h"

namespace {

// These colours are compared exactly, both with label colours and with grabbed pixels.
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0x00, 0x80, 0xFF);
// Captions not used by a newly selected row are expected in this grey.
const QColor kDim22(0x22, 0x22, 0x22);
// This lighter grey is expected after the enabling is applied again on the same row, or after a
// pedal source becomes Disabled.
const QColor kDim44(0x44, 0x44, 0x44);

// Converts to std::string, so expectations compare against plain C strings.
std::string S(const QString& q) { return q.toStdString(); }

class GlobalPage : public PageTest {
 protected:
  // The page is shown first, so clicks, focus and viewport grabs reach visible widgets; Redisplay
  // then fills the lists from the current image.
  GlobalPage() {
    page.show();
    Redisplay();
  }

  // The image is zeroed before DataDefault, and ReadTtl runs afterwards so the caches match the
  // new tables.
  static void Defaults() {
    Image = MemoryImage{};
    DataDefault();
    ReadTtl();
  }
  // As the main window does after NEW, OPEN, LOAD and DUMP.
  void Redisplay() {
    // ReadTtl runs first so the rebuilt lists show current titles. The row indexes are set to 0 so
    // DisplayInitial starts each list on its first row. The stub's records are cleared afterwards,
    // so a test sees only the calls made after the redisplay.
    ReadTtl();
    page.RowMidi = page.RowDev = page.RowOth = 0;
    page.DisplayInitial();
    stub.changeDev = 0;
    stub.sngPis.clear();
  }

  static void ClickCell(ListBox* l, int row, int col) {
    // Scrolling first keeps the clicked row inside the viewport, so CellRect gives an on-screen
    // point.
    l->ScrollToRow(row);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->CellRect(row, col).center());
  }
  // A pick in the popup's list: the same change the view makes.
  static void Choose(Popup* p, int index) {
    ASSERT_TRUE(p->isEnabled());
    ASSERT_LT(index, p->RowCount());
    // setCurrentIndex emits currentIndexChanged just as a pick in the open list does, so the
    // page's store handler runs. The asserts stop the test if the popup is disabled or too short.
    static_cast<QComboBox*>(p)->setCurrentIndex(index);
  }
  static std::string Cell(const ListBox* l, int r, int c) { return S(l->Cell(r, c)); }

  // k is 1-based, like the popup names.
  Popup* Midi(int k) const { return SelMidi()[k - 1]; }
  std::vector<Popup*> SelMidi() const {
    return {page.Dcb_GlbMidi1(), page.Dcb_GlbMidi2(), page.Dcb_GlbMidi3(), page.Dcb_GlbMidi4()};
  }
  QLabel* MidiLabel(int k) const {
    QLabel* l[] = {page.Lbl_GlbMidi1(), page.Lbl_GlbMidi2(), page.Lbl_GlbMidi3(), page.Lbl_GlbMidi4()};
    return l[k - 1];
  }
  Popup* Dev(int k) const {
    Popup* p[] = {page.Dcb_GlbDev1(), page.Dcb_GlbDev2(), page.Dcb_GlbDev3(), page.Dcb_GlbDev4()};
    return p[k - 1];
  }

  // Every byte of the image but the listed ones is as in `before`.
  static void ExpectOnlyChanged(const MemoryImage& before, std::vector<const Byte*> allowed) {
    const auto* a = reinterpret_cast<const Byte*>(&before);
    const auto* b = reinterpret_cast<const Byte*>(&Image);
    for (std::size_t i = 0; i < sizeof(MemoryImage); ++i) {
      bool ok = false;
      // A linear search over allowed for each of the sizeof(MemoryImage) bytes.
      for (const Byte* p : allowed) ok = ok || p == b + i;
      if (!ok && a[i] != b[i]) ADD_FAILURE() << "byte " << i << " of the image changed";
    }
  }

  Ctn_Glb page;
};

// ---- Start, rows and texts --------------------------------------------------------

TEST_F(GlobalPage, ShowsTheDefaultsInItsFourLists) {
  // ClmSys starts at 1 while the SysEx grid has no selected row.
  EXPECT_EQ(page.RowSys, 0);
  EXPECT_EQ(page.ClmSys, 1);
  EXPECT_EQ(page.GlbDisplaying, 0);
  ListBox* midi = page.Lbx_GlbMidi();
  // Column 0 holds the row title; the other four cells read "caption (value)", and they are blank
  // where a row has fewer settings.
  const std::vector<std::vector<std::string>> midiRows = {
      {"  In/OUT/Dup.PC", "In Port (MIDI In)", "In Channel (None)", "Out/Thru (Out)", "Dup PC (Send)"},
      {"  Time Clock", "Send (Disabled)", "Receive (Disabled)", "", ""},
      {"  Tempo CC", "Device (Device.01)", "CC# (None)", "On.Value (127)", "Off.Value (000)"},
      {"  XPDL.1", "Source (Disabled)", "", "", ""},
      {"  XPDL.2", "Source (Disabled)", "", "", ""},
      {"  XPDL", "XPDL Rate (10ms)", "", "", ""},
  };
  ASSERT_EQ(midi->RowCount(), 6);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(midi, r, c), midiRows[r][c]) << r << "," << c;

  ListBox* dev = page.Lbx_GlbDev();
  ASSERT_EQ(dev->RowCount(), 16);
  // Device 1's channel byte 0 reads "01", and device 16's channel byte 16 reads "None". The last
  // column shows the maximum byte 127 plus the offset 1, so it reads 128.
  const std::vector<std::string> dev0 = {"  Dev.01", "Device.01", "MIDI OUT", "01", "1", "128"};
  const std::vector<std::string> dev15 = {"  Dev.16", "Device.16", "MIDI OUT", "None", "1", "128"};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(Cell(dev, 0, c), dev0[c]);
    EXPECT_EQ(Cell(dev, 15, c), dev15[c]);
  }

  ListBox* sys = page.Lbx_GlbSys();
  ASSERT_EQ(sys->RowCount(), 80);
  EXPECT_EQ(Cell(sys, 0, 0), "  SysEx.01");
  EXPECT_EQ(Cell(sys, 79, 0), "  SysEx.80");
  EXPECT_EQ(Cell(sys, 79, 16), "--");

  ListBox* oth = page.Lbx_GlbOth();
  const std::vector<std::pair<std::string, std::string>> othRows = {
      {"  Operation Mode", "Preset"},     {"  2nd Press Preset", "Global Preset"},
      {"  Sw1-2/Sw2-3 for Bank", "Page.1"}, {"  Preset/BankSong", "3"},
      {"  Max.Bank", "300"},              {"  Max.Page Scroll", "3"},
      {"  Max.Page Execute", "3"},        {"  Page Display", "Enabled"},
      {"  Switch Display", "Disabled"},   {"  Hold Switch Time", "1000 msec"},
      {"  Hold Switch Scroll", "Enabled"}, {"  LCD Brightness", "5"},
  };
  ASSERT_EQ(oth->RowCount(), 12);
  for (int r = 0; r < 12; ++r) {
    EXPECT_EQ(Cell(oth, r, 0), othRows[r].first);
    EXPECT_EQ(Cell(oth, r, 1), othRows[r].second);
  }

  EXPECT_EQ(midi->ListIndex(), 0);
  EXPECT_EQ(dev->ListIndex(), 0);
  // The SysEx grid starts with no row selected, while the other three lists select row 0.
  EXPECT_EQ(sys->ListIndex(), -1);
  EXPECT_EQ(oth->ListIndex(), 0);
  for (ListBox* l : {midi, dev, sys, oth}) EXPECT_TRUE(l->RequiresSelection());
}

TEST_F(GlobalPage, PopupsShowTheFirstRowOfEachList) {
  const char* texts[] = {"MIDI In", "None", "Out", "Send"};
  const char* captions[] = {"In Port", "In Channel", "Out/Thru", "Dup PC"};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(S(Midi(k)->Text()), texts[k - 1]);
    EXPECT_EQ(S(MidiLabel(k)->text()), captions[k - 1]);
    EXPECT_TRUE(Midi(k)->isEnabled());
    EXPECT_EQ(Ctn_Glb::LabelColor(MidiLabel(k)), kWhite);
  }
  // Channels 01..16 plus None make 17 items.
  EXPECT_EQ(Midi(2)->RowCount(), 17);
  EXPECT_EQ(S(page.Txf_GlbDevTtl()->text()), "Device.01");
  const char* devTexts[] = {"MIDI OUT", "01", "1", "128"};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(S(Dev(k)->Text()), devTexts[k - 1]);
  // With offset 1, the maximum PC# items run from "2" to "128", which makes 127 items.
  EXPECT_EQ(S(Dev(4)->RowText(0)), "2");
  EXPECT_EQ(Dev(4)->RowCount(), 127);
  EXPECT_EQ(S(page.Lbl_GlbOth()->text()), "Operation Mode");
  // "Preset" plus the 64 setlist titles make 65 items.
  EXPECT_EQ(page.Dcb_GlbOth()->RowCount(), 65);
  EXPECT_EQ(S(page.Dcb_GlbOth()->Text()), "Preset");
}

// Two rebuilds in a row must give the same rows and must not write to the image or call the
// refresh.
TEST_F(GlobalPage, RedisplayRebuildsTheSameRowsAndStoresNothing) {
  const MemoryImage before = Image;
  Redisplay();
  Redisplay();
  EXPECT_TRUE(Image == before);
  EXPECT_EQ(page.Lbx_GlbMidi()->RowCount(), 6);
  EXPECT_EQ(page.Lbx_GlbDev()->RowCount(), 16);
  EXPECT_EQ(page.Lbx_GlbSys()->RowCount(), 80);
  EXPECT_EQ(page.Lbx_GlbOth()->RowCount(), 12);
  EXPECT_EQ(page.RowMidi, 0);
  EXPECT_EQ(page.RowDev, 0);
  EXPECT_EQ(page.RowOth, 0);
  EXPECT_EQ(stub.changeDev, 0);
}

TEST_F(GlobalPage, SelectingRowsRefillsThePopupsAndStoresNothing) {
  const MemoryImage before = Image;
  // Row 0 comes last, so the page ends where it started.
  for (int r : {1, 2, 3, 4, 5, 0}) {
    ClickCell(page.Lbx_GlbMidi(), r, 0);
    EXPECT_EQ(page.RowMidi, r);
  }
  for (int d : {5, 15, 0}) {
    ClickCell(page.Lbx_GlbDev(), d, 1);
    EXPECT_EQ(page.RowDev, d);
    // Digits(d + 1, 2) zero-pads to two digits, so row 5 shows "Device.06".
    EXPECT_EQ(S(page.Txf_GlbDevTtl()->text()), "Device." + Digits(d + 1, 2));
  }
  for (int r = 0; r < 12; ++r) {
    ClickCell(page.Lbx_GlbOth(), r, 0);
    EXPECT_EQ(page.RowOth, r);
  }
  EXPECT_TRUE(Image == before);
  EXPECT_EQ(stub.changeDev, 0);
  EXPECT_TRUE(stub.sngPis.empty());
}

// ---- MIDI settings -------------------------------------------------------------------

TEST_F(GlobalPage, MidiPopupChoicesStoreTheirByteAndRewriteTheirCell) {
  // Fields are the MIDI row, the popup (1..4), the item index, the DataGlb byte and the value it
  // must hold. For example, row 2 popup 2 item 64 stores 64 at byte 7, and the cell reads "CC#
  // (064)", padded to three digits. On.Value item 128 reads "None".
  const struct {
    int row, popup, index, byte, value;
    const char* cell;
  } cases[] = {
      {0, 1, 1, 0, 1, "In Port (USB)"},
      {0, 2, 0, 1, 0, "In Channel (01)"},
      {0, 2, 15, 1, 15, "In Channel (16)"},
      {0, 3, 1, 2, 1, "Out/Thru (Thru)"},
      {0, 4, 1, 3, 1, "Dup PC (Skip)"},
      {1, 1, 1, 4, 1, "Send (MIDI OUT)"},
      {1, 1, 2, 4, 2, "Send (USB)"},
      {1, 2, 1, 5, 1, "Receive (Enabled)"},
      {2, 1, 5, 6, 5, "Device (Device.06)"},
      {2, 2, 0, 7, 0, "CC# (000)"},
      {2, 2, 64, 7, 64, "CC# (064)"},
      {2, 3, 128, 8, 128, "On.Value (None)"},
      {2, 4, 127, 9, 127, "Off.Value (127)"},
      {3, 1, 1, 10, 1, "Source (Switches-NO)"},
      {4, 1, 2, 13, 2, "Source (Switches-NC)"},
      {5, 1, 49, 16, 49, "XPDL Rate (49ms)"},
      {5, 1, 0, 16, 0, "XPDL Rate (00ms)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // Each case starts from fresh defaults, so no earlier pick is left over. before is taken after
    // the row click, so only the pick's own write is allowed.
    Defaults();
    Redisplay();
    ClickCell(page.Lbx_GlbMidi(), c.row, 0);
    const MemoryImage before = Image;
    Choose(Midi(c.popup), c.index);
    EXPECT_EQ(DataGlb[c.byte], c.value);
    EXPECT_EQ(Cell(page.Lbx_GlbMidi(), c.row, c.popup), c.cell);
    ExpectOnlyChanged(before, {&DataGlb[c.byte]});
  }
  // A rebuild writes the clock's "MIDI OUT" in its list spelling.
  Defaults();
  // The popup item reads "MIDI OUT", but a rebuilt cell spells this value "MIDI Out".
  DataGlb[GlbOfs::ClkSend] = 1;
  Redisplay();
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 1, 1), "Send (MIDI Out)");
}

TEST_F(GlobalPage, MidiRowsEnableTheirPopupsAndCaptionTheRest) {
  const struct {
    int row;
    std::vector<const char*> captions;
  } cases[] = {
      {1, {"Send", "Receive", "Null", "Null"}},
      {2, {"Device", "CC#", "On.Value", "Off.Value"}},
      {3, {"Source", "Null", "Null", "Null"}},  // default source: Disabled
      {5, {"XPDL Rate", "Null", "Null", "Null"}},
      {0, {"In Port", "In Channel", "Out/Thru", "Dup PC"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // A click on column 2 selects the row just as column 0 does.
    ClickCell(page.Lbx_GlbMidi(), c.row, 2);
    for (int k = 1; k <= 4; ++k) {
      const bool used = std::string(c.captions[k - 1]) != "Null";
      EXPECT_EQ(S(MidiLabel(k)->text()), c.captions[k - 1]);
      EXPECT_EQ(Midi(k)->isEnabled(), used);
      EXPECT_EQ(Ctn_Glb::LabelColor(MidiLabel(k)), used ? kWhite : kDim22);
      if (!used) {
        // An unused popup is also emptied, not only disabled.
        EXPECT_EQ(Midi(k)->RowCount(), 0);
      }
    }
  }
  // A click on the row already selected only re-applies the enabling, in the
  // lighter grey.
  ClickCell(page.Lbx_GlbMidi(), 1, 0);
  ClickCell(page.Lbx_GlbMidi(), 1, 0);
  EXPECT_EQ(Ctn_Glb::LabelColor(MidiLabel(3)), kDim44);
  EXPECT_EQ(Ctn_Glb::LabelColor(MidiLabel(1)), kWhite);
}

TEST_F(GlobalPage, PedalSourceShowsAndHidesDeviceAndCc) {
  // Device 5 and CC# 64 are preset while pedal 1's source is still the default Disabled. Choosing
  // Expression must then show them as "Device.06" (item 5 of a 0-based list) and "064".
  DataGlb[GlbOfs::Xpdl1Dev] = 5;
  DataGlb[GlbOfs::Xpdl1Cc] = 64;
  Redisplay();
  ClickCell(page.Lbx_GlbMidi(), 3, 0);
  const MemoryImage before = Image;

  Choose(Midi(1), 0);  // Expression
  EXPECT_EQ(DataGlb[GlbOfs::Xpdl1Src], 0);
  EXPECT_EQ(S(Midi(2)->Text()), "Device.06");
  EXPECT_EQ(S(Midi(3)->Text()), "064");
  for (int k : {2, 3}) {
    EXPECT_TRUE(Midi(k)->isEnabled());
    EXPECT_EQ(Ctn_Glb::LabelColor(MidiLabel(k)), kWhite);
  }
  EXPECT_EQ(S(MidiLabel(2)->text()), "Device");
  EXPECT_EQ(S(MidiLabel(3)->text()), "CC#");
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 3, 1), "Source (Expression)");
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 3, 2), "Device (Device.06)");
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 3, 3), "CC# (064)");
  EXPECT_FALSE(Midi(4)->isEnabled());
  // Only the source byte is written; the stored device and CC# bytes are shown as they are, not
  // rewritten.
  ExpectOnlyChanged(before, {&DataGlb[GlbOfs::Xpdl1Src]});

  // The device and CC# popups now store their own choices.
  Choose(Midi(3), 128);
  EXPECT_EQ(DataGlb[GlbOfs::Xpdl1Cc], 128);
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 3, 3), "CC# (None)");

  // Disabled empties the device and CC# cells and popups but keeps both bytes, as the next lines
  // check.
  Choose(Midi(1), 3);  // Disabled
  EXPECT_EQ(DataGlb[GlbOfs::Xpdl1Src], 3);
  for (int k : {2, 3}) {
    EXPECT_FALSE(Midi(k)->isEnabled());
    EXPECT_EQ(Midi(k)->RowCount(), 0);
    EXPECT_EQ(S(MidiLabel(k)->text()), "Null");
    EXPECT_EQ(Ctn_Glb::LabelColor(MidiLabel(k)), kDim44);
  }
  for (int c = 2; c <= 4; ++c) EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 3, c), "");
  EXPECT_EQ(DataGlb[GlbOfs::Xpdl1Dev], 5);
  EXPECT_EQ(DataGlb[GlbOfs::Xpdl1Cc], 128);
  // The other pedal's row is untouched.
  EXPECT_EQ(DataGlb[GlbOfs::Xpdl2Src], 3);
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 4, 1), "Source (Disabled)");
}

// ---- Devices ---------------------------------------------------------------------------

TEST_F(GlobalPage, DevicePopupsStoreTheirByteAndCell) {
  const struct {
    int popup, index, offset, value, column;
    const char* cell;
  } cases[] = {
      {1, 1, DevOfs::Port, 1, 2, "USB"},
      {2, 16, DevOfs::Ch, 16, 3, "None"},
      {2, 0, DevOfs::Ch, 0, 3, "01"},
      {4, 0, DevOfs::MaxPc, 1, 5, "2"},      // offset 1: the first item reads 2
      {4, 126, DevOfs::MaxPc, 127, 5, "128"},
  };
  // Device 2 is used throughout; each case finds its byte through DeviceEntryOffset plus the field
  // offset.
  const int d = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    ClickCell(page.Lbx_GlbDev(), d, 0);
    const MemoryImage before = Image;
    Choose(Dev(c.popup), c.index);
    Byte* b = &DataDevInfo[DeviceEntryOffset(d) + c.offset];
    EXPECT_EQ(*b, c.value);
    EXPECT_EQ(Cell(page.Lbx_GlbDev(), d, c.column), c.cell);
    ExpectOnlyChanged(before, {b});
  }
  EXPECT_EQ(stub.changeDev, 0);
}

TEST_F(GlobalPage, PcOffsetRenumbersMaxScrollAndTellsTheOtherPages) {
  const int d = 4;
  ClickCell(page.Lbx_GlbDev(), d, 0);
  const MemoryImage before = Image;
  // Offset item 0 stores 0. The maximum popup is rebuilt so its items start at "1", and the
  // unchanged byte 127 now reads 127 instead of 128. The page calls the main window's device
  // refresh once.
  Choose(Dev(3), 0);
  Byte* e = &DataDevInfo[DeviceEntryOffset(d)];
  EXPECT_EQ(e[DevOfs::PcOfs], 0);
  EXPECT_EQ(e[DevOfs::MaxPc], 127);
  EXPECT_EQ(DevOffSet[d], 0);
  EXPECT_EQ(S(Dev(4)->RowText(0)), "1");
  EXPECT_EQ(S(Dev(4)->Text()), "127");
  EXPECT_EQ(Cell(page.Lbx_GlbDev(), d, 4), "0");
  EXPECT_EQ(Cell(page.Lbx_GlbDev(), d, 5), "127");
  EXPECT_EQ(stub.changeDev, 1);
  ExpectOnlyChanged(before, {&e[DevOfs::PcOfs]});

  // Max. Scroll PC# item 5 without offset stores 5; a rebuild shows 005.
  Choose(Dev(4), 4);
  EXPECT_EQ(e[DevOfs::MaxPc], 5);
  EXPECT_EQ(Cell(page.Lbx_GlbDev(), d, 5), "5");
  page.RowDev = 0;
  Redisplay();
  EXPECT_EQ(Cell(page.Lbx_GlbDev(), d, 5), "005");
}

TEST_F(GlobalPage, TypedTitleReachesTablesCachesListsAndPopup) {
  const int d = 3;
  // Device 3 becomes the tempo device and both pedals' device. Pedal 2 keeps the source Disabled,
  // so its row must stay blank even though it names the device.
  DataGlb[GlbOfs::TmpDev] = d;
  DataGlb[GlbOfs::Xpdl1Src] = 0;
  DataGlb[GlbOfs::Xpdl1Dev] = d;
  DataGlb[GlbOfs::Xpdl2Dev] = d;  // source Disabled: its row shows no device
  Redisplay();
  // Row 2 is selected so that Midi(1) holds the device titles and its items can be checked after
  // retyping.
  ClickCell(page.Lbx_GlbMidi(), 2, 0);  // the Tempo CC row lists the device titles
  ClickCell(page.Lbx_GlbDev(), d, 0);
  TitleField* f = page.Txf_GlbDevTtl();
  f->selectAll();
  // '{' is outside the characters titles store, so the table, the cache, the cells and the popup
  // get '*', while the field keeps what was typed.
  QTest::keyClicks(f, QStringLiteral("Amp{x"));
  EXPECT_EQ(S(f->text()), "Amp{x");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&DataDevTtl[16 * d]), 16), "Amp*x           ");
  EXPECT_EQ(TtlDev[d], "Amp*x");
  EXPECT_EQ(Cell(page.Lbx_GlbDev(), d, 1), "Amp*x");
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 2, 1), "Device (Amp*x)");
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 3, 2), "Device (Amp*x)");
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 4, 2), "");
  EXPECT_EQ(S(Midi(1)->RowText(d)), "Amp*x");
  EXPECT_EQ(Midi(1)->ListIndex(), d);
  EXPECT_EQ(DataGlb[GlbOfs::TmpDev], d);
  // At least one refresh call is expected, because each keystroke may produce its own.
  EXPECT_GE(stub.changeDev, 1);

  // A key that changes nothing stores nothing and redraws nothing.
  const int calls = stub.changeDev;
  const MemoryImage before = Image;
  QTest::keyClick(f, Qt::Key_Left);
  EXPECT_EQ(stub.changeDev, calls);
  EXPECT_TRUE(Image == before);

  // An emptied field stores blanks; the device reads as an empty title.
  f->selectAll();
  // Backspace over the whole selection empties the field. The table then holds 16 blanks and the
  // caption shows empty brackets.
  QTest::keyClick(f, Qt::Key_Backspace);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&DataDevTtl[16 * d]), 16), std::string(16, ' '));
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 2, 1), "Device ()");
}

// ---- SysEx messages ----------------------------------------------------------------------

class SysExGrid : public GlobalPage {
 protected:
  // Returns the visible QLineEdit inside the grid's viewport, or nullptr when no cell edit is
  // open.
  QLineEdit* Editor() {
    for (QLineEdit* e : page.Lbx_GlbSys()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  // Clicks byte cell (m, j) and types text, then Return.
  void Type(int m, int j, const QString& text) {
    // Column j + 1 is used because column 0 holds the message title.
    ClickCell(page.Lbx_GlbSys(), m, j + 1);
    QLineEdit* ed = Editor();
    ASSERT_NE(ed, nullptr);
    ed->selectAll();
    // Empty text is entered by deleting the selection, since keyClicks of an empty string presses
    // nothing.
    if (text.isEmpty())
      QTest::keyClick(ed, Qt::Key_Backspace);
    else
      QTest::keyClicks(ed, text);
    QTest::keyClick(ed, Qt::Key_Return);
    // The edit may end after the Return event has been handled, so the test waits up to 2 s rather
    // than checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Lbx_GlbSys()->IsEditing(); }, 2000));
  }
  // The cases place message m, byte j at row m / 8 and offset 16 * (m % 8) + j. For example,
  // message 10, byte 3 is at row 1, offset 35, and message 79, byte 15 is at row 9, offset 127.
  static Byte& SysByte(int m, int j) { return DataSys[SysExRow(m)][SysExOffset(m) + j]; }
  // Records each dialog the page would show, with its text, icon and buttons, so the warnings can
  // be checked without a real box appearing.
  Dialogs::Responder user;
};

TEST_F(SysExGrid, ValidEntriesStoreTheirByteAtTheirMessage) {
  const struct {
    int m, j;
    const char* text;
    int value;
    int row, offset;  // where the byte lives in DataSys
  } cases[] = {
      {0, 0, "7F", 127, 0, 0},   {79, 15, "05", 5, 9, 127}, {8, 0, "00", 0, 1, 0},
      {10, 3, "0A", 10, 1, 35},  {20, 7, "--", 128, 2, 71},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // 0x11 differs from every stored value here, so a missing store shows up.
    SysByte(c.m, c.j) = 0x11;
    const MemoryImage before = Image;
    Type(c.m, c.j, QString::fromLatin1(c.text));
    EXPECT_EQ(DataSys[c.row][c.offset], c.value);
    EXPECT_EQ(Cell(page.Lbx_GlbSys(), c.m, c.j + 1), c.text);
    EXPECT_EQ(page.RowSys, c.m);
    EXPECT_EQ(page.ClmSys, c.j);
    ExpectOnlyChanged(before, {&DataSys[c.row][c.offset]});
  }
  EXPECT_TRUE(user.shown.empty());
}

TEST_F(SysExGrid, InvalidEntriesAreReportedAndEmptyTheByte) {
  // Refused inputs include lowercase hex, 80 and above, F0, F7, one or three digits, a leading
  // blank and empty text. Each must give one "Invalid number." warning with OK only, store 128 and
  // show "--".
  for (const char* text : {"7f", "80", "F0", "F7", "FF", "5", " 5", "005", ""}) {
    SCOPED_TRACE(text);
    user.shown.clear();
    SysByte(3, 4) = 0x22;
    const MemoryImage before = Image;
    Type(3, 4, QString::fromLatin1(text));
    ASSERT_EQ(user.shown.size(), 1u);
    EXPECT_EQ(S(user.shown[0].text), "Invalid number.");
    EXPECT_EQ(user.shown[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(user.shown[0].buttons, Dialogs::Buttons::Ok);
    EXPECT_EQ(SysByte(3, 4), 128);
    EXPECT_EQ(Cell(page.Lbx_GlbSys(), 3, 5), "--");
    ExpectOnlyChanged(before, {&SysByte(3, 4)});
  }
}

TEST_F(SysExGrid, FirstEditSelectsTheLastRowWithoutScrolling) {
  ListBox* g = page.Lbx_GlbSys();
  EXPECT_EQ(g->ListIndex(), -1);
  const int scroll = g->verticalScrollBar()->value();
  // The first edit leaves the grid on row 79 while its scroll position stays where it was.
  Type(0, 0, QStringLiteral("01"));
  EXPECT_EQ(g->ListIndex(), 79);
  EXPECT_EQ(g->verticalScrollBar()->value(), scroll);
  EXPECT_EQ(SysByte(0, 0), 1);
  // A click on a title cell selects its row and opens nothing.
  ClickCell(g, 2, 0);
  EXPECT_EQ(g->ListIndex(), 2);
  EXPECT_FALSE(g->IsEditing());
}

TEST_F(SysExGrid, LoadedBytesShowEmptyAndStayUntilEdited) {
  // 200 is outside 0..128 and shows as "--", while 10 shows as "0A".
  SysByte(5, 1) = 200;
  SysByte(5, 2) = 10;
  Redisplay();
  EXPECT_EQ(Cell(page.Lbx_GlbSys(), 5, 2), "--");
  EXPECT_EQ(Cell(page.Lbx_GlbSys(), 5, 3), "0A");
  // Opening and leaving the cell as it reads keeps the loaded byte.
  ClickCell(page.Lbx_GlbSys(), 5, 2);
  ASSERT_NE(Editor(), nullptr);
  // Leaving the cell unchanged must not turn the loaded 200 into 128.
  QTest::keyClick(Editor(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Lbx_GlbSys()->IsEditing(); }, 2000));
  EXPECT_EQ(SysByte(5, 1), 200);
  Type(5, 1, QStringLiteral("7E"));
  EXPECT_EQ(SysByte(5, 1), 0x7E);
}

TEST_F(SysExGrid, LoadedEmptyByteKeptOnlyWhenItsCellWasNotEdited) {
  // A loaded 129..255 reads "--"; leaving the cell as it reads keeps it, a
  // "--" the user types stores 128.
  const struct {
    const char* name;
    std::function<void(QLineEdit*)> typing;
    int stored;
  } cases[] = {
      {"left as it reads", [](QLineEdit*) {}, 200},
      {"dashes typed over the dashes",
       [](QLineEdit* e) {
         e->selectAll();
         QTest::keyClicks(e, QStringLiteral("--"));
       },
       128},
      {"one dash taken away and typed again",
       [](QLineEdit* e) {
         // end(false) moves the cursor to the end without selecting. The backspace and the retyped
         // dash leave the text as "--", but the cell still counts as typed.
         e->end(false);
         QTest::keyClick(e, Qt::Key_Backspace);
         QTest::keyClicks(e, QStringLiteral("-"));
       },
       128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SysByte(6, 3) = 200;
    SysByte(6, 4) = 255;
    Redisplay();
    const MemoryImage before = Image;
    ClickCell(page.Lbx_GlbSys(), 6, 4);
    QLineEdit* ed = Editor();
    ASSERT_NE(ed, nullptr);
    c.typing(ed);
    EXPECT_EQ(S(ed->text()), "--");
    QTest::keyClick(ed, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Lbx_GlbSys()->IsEditing(); }, 2000));
    EXPECT_EQ(SysByte(6, 3), c.stored);
    EXPECT_EQ(Cell(page.Lbx_GlbSys(), 6, 4), "--");
    ExpectOnlyChanged(before, {&SysByte(6, 3)});
    // The next cell's edit is judged on its own: opened and left, it keeps 255.
    ClickCell(page.Lbx_GlbSys(), 6, 5);
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClick(Editor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Lbx_GlbSys()->IsEditing(); }, 2000));
    EXPECT_EQ(SysByte(6, 4), 255);
  }
  EXPECT_TRUE(user.shown.empty());
}

// Every way an edit of a loaded 200 ("--") can end, after every kind of
// typing: a cancelled edit keeps the byte and the cell's text; one that is
// committed keeps the byte when nothing was typed and otherwise stores what
// was typed ("--" typed is 128, an invalid text is reported and empties it).
TEST_F(SysExGrid, EveryEndOfAnEditFollowsOneRuleForALoadedEmptyByte) {
  ListBox* g = page.Lbx_GlbSys();
  // Tab and clicks on other widgets end the edit through focus changes, which need an active
  // window.
  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  // Builds a closure that presses k in whichever editor is open when it runs, not the one open
  // now.
  const auto key = [this](Qt::Key k) { return [this, k] { QTest::keyClick(Editor(), k); }; };
  const struct {
    const char* name;
    std::function<void()> end;
    bool cancels;
  } ends[] = {
      {"Escape", key(Qt::Key_Escape), true},
      {"Return", key(Qt::Key_Return), false},
      {"Tab", key(Qt::Key_Tab), false},
      {"a click on the next byte cell", [&] { ClickCell(g, 6, 5); }, false},
      {"a click on the title cell", [&] { ClickCell(g, 6, 0); }, false},
      {"a click on the device title", [this] { QTest::mouseClick(page.Txf_GlbDevTtl(), Qt::LeftButton); }, false},
  };
  const struct {
    const char* text;  // nullptr: nothing typed
    int stored;        // when committed
    const char* cell;
    bool invalid;
  } typings[] = {
      {nullptr, 200, "--", false}, {"1", 128, "--", true}, {"7F", 127, "7F", false}, {"--", 128, "--", false}};
  for (const auto& e : ends) {
    for (const auto& t : typings) {
      SCOPED_TRACE(std::string(e.name) + " after typing " + (t.text ? t.text : "nothing"));
      user.shown.clear();
      SysByte(6, 3) = 200;
      SysByte(6, 4) = 255;
      Redisplay();
      const MemoryImage before = Image;
      ClickCell(g, 6, 4);
      QLineEdit* ed = Editor();
      ASSERT_NE(ed, nullptr);
      ASSERT_TRUE(ed->hasFocus());
      if (t.text) {
        ed->selectAll();
        QTest::keyClicks(ed, QString::fromLatin1(t.text));
      }
      // Some ends, such as Tab or a click on the next byte cell, may open the next cell's editor
      // at once.
      e.end();
      // The first edit is over once its editor is gone (another may be open).
      ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() != ed; }, 2000));
      // Escape keeps 200 and "--" whatever was typed; every other end stores what the typing
      // implies.
      EXPECT_EQ(SysByte(6, 3), e.cancels ? 200 : t.stored);
      EXPECT_EQ(Cell(g, 6, 4), e.cancels ? "--" : t.cell);
      EXPECT_EQ(user.shown.size(), t.invalid && !e.cancels ? 1u : 0u);
      ExpectOnlyChanged(before, {&SysByte(6, 3)});
      // The next loaded cell's edit is judged on its own: opened (or already
      // open) and left without typing, it keeps 255.
      if (!g->IsEditing()) ClickCell(g, 6, 5);
      ASSERT_NE(Editor(), nullptr);
      QTest::keyClick(Editor(), Qt::Key_Return);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !g->IsEditing(); }, 2000));
      EXPECT_EQ(SysByte(6, 4), 255);
    }
  }
}

// "zz" is invalid, yet the Redisplay ends the edit without storing anything or showing a warning.
// The cell reads "--" from the default 128.
TEST_F(SysExGrid, EditEndedDuringRedisplayStoresNothing) {
  ClickCell(page.Lbx_GlbSys(), 1, 1);
  ASSERT_NE(Editor(), nullptr);
  Editor()->selectAll();
  QTest::keyClicks(Editor(), QStringLiteral("zz"));
  const MemoryImage before = Image;
  Redisplay();  // the open edit ends while the rows are rebuilt
  EXPECT_TRUE(Image == before);
  EXPECT_TRUE(user.shown.empty());
  EXPECT_EQ(Cell(page.Lbx_GlbSys(), 1, 1), "--");
}

// ---- Other settings ---------------------------------------------------------------------

TEST_F(GlobalPage, OtherSettingChoicesStoreTheirBytes) {
  // Each case lists the DataGlb offset and value pairs it writes. Max.Bank spans two bytes: item i
  // stores i / 256 at 39 and i % 256 at 44. For example, item 299 stores 1 and 43 and reads "300",
  // the same pair the defaults hold.
  const struct {
    int row, index;
    std::vector<std::pair<int, int>> bytes;  // offset, value
    const char* cell;
  } cases[] = {
      {0, 0, {{40, 0}}, "Preset"},
      {0, 64, {{40, 64}}, "Setlist.64"},
      {1, 0, {{41, 0}}, "None"},
      {2, 2, {{42, 2}}, "All Page"},
      {4, 0, {{39, 0}, {44, 0}}, "001"},
      {4, 255, {{39, 0}, {44, 255}}, "256"},
      {4, 256, {{39, 1}, {44, 0}}, "257"},
      {4, 299, {{39, 1}, {44, 43}}, "300"},
      {5, 7, {{45, 7}}, "8"},
      {6, 0, {{46, 0}}, "1"},
      {7, 0, {{47, 0}}, "Disabled"},
      {8, 1, {{48, 1}}, "Enabled"},
      {9, 20, {{50, 20}}, "3000 msec"},
      {10, 1, {{51, 1}}, "Disabled"},
      {11, 9, {{49, 9}}, "9"},
  };
  // Titles are stored for all 64 setlists so that item 64 of the Operation Mode popup reads
  // "Setlist.64" once Redisplay calls ReadTtl.
  for (int s = 0; s < 64; ++s) TitleStore(SetTtlPtr(s), "Setlist." + Digits(s + 1, 2));
  Redisplay();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    ClickCell(page.Lbx_GlbOth(), c.row, 0);
    const MemoryImage before = Image;
    Choose(page.Dcb_GlbOth(), c.index);
    std::vector<const Byte*> changed;
    for (auto [offset, value] : c.bytes) {
      EXPECT_EQ(DataGlb[offset], value) << offset;
      changed.push_back(&DataGlb[offset]);
    }
    EXPECT_EQ(Cell(page.Lbx_GlbOth(), c.row, 1), c.cell);
    ExpectOnlyChanged(before, changed);
  }
  // None of these choices asks the song page to redisplay; only slots per song does.
  EXPECT_TRUE(stub.sngPis.empty());
}

TEST_F(GlobalPage, SlotsPerSongStoreCountAndRedisplayTheSongPage) {
  ClickCell(page.Lbx_GlbOth(), 3, 1);
  const MemoryImage before = Image;
  // Item 3 of the slots-per-song list stores 6.
  Choose(page.Dcb_GlbOth(), 3);
  EXPECT_EQ(DataGlb[GlbOfs::PstPerSng], 6);
  EXPECT_EQ(Cell(page.Lbx_GlbOth(), 3, 1), "6");
  // One song-page redisplay is requested, with the argument 0.
  EXPECT_EQ(stub.sngPis, std::vector<std::int64_t>{0});
  ExpectOnlyChanged(before, {&DataGlb[GlbOfs::PstPerSng]});
}

TEST_F(GlobalPage, SetlistRetitleRewritesTheOperationMode) {
  // Operation mode 3 names setlist 3, whose title sits in TtlSet[2], so retitling index 2 must
  // show up in row 0.
  DataGlb[GlbOfs::OpMode] = 3;
  Redisplay();
  // Only the cache is edited; SetTtlChanged reads the title from TtlSet.
  TtlSet[2] = "Friday";
  page.SetTtlChanged(2);
  EXPECT_EQ(Cell(page.Lbx_GlbOth(), 0, 1), "Friday");
  EXPECT_EQ(S(page.Dcb_GlbOth()->Text()), "Friday");
  EXPECT_EQ(page.Dcb_GlbOth()->ListIndex(), 3);
  EXPECT_EQ(DataGlb[GlbOfs::OpMode], 3);
  // Another setlist's title leaves the row alone but refreshes the items.
  TtlSet[7] = "Other";
  page.SetTtlChanged(7);
  EXPECT_EQ(Cell(page.Lbx_GlbOth(), 0, 1), "Friday");
  EXPECT_EQ(S(page.Dcb_GlbOth()->RowText(8)), "Other");
  // With another row selected the popup keeps that row's choices.
  ClickCell(page.Lbx_GlbOth(), 5, 0);
  page.SetTtlChanged(2);
  EXPECT_EQ(page.Dcb_GlbOth()->RowCount(), 8);
  EXPECT_EQ(DataGlb[GlbOfs::MaxPgScroll], 2);
}

TEST_F(GlobalPage, SetlistRetitleChangesTheItemInPlace) {
  DataGlb[GlbOfs::OpMode] = 3;
  Redisplay();
  Popup* p = page.Dcb_GlbOth();
  int qtSignals = 0;
  // No currentIndexChanged signal may fire: items are rewritten in place, not cleared and
  // refilled.
  QObject::connect(p, &QComboBox::currentIndexChanged, [&] { ++qtSignals; });
  const MemoryImage before = Image;
  for (int a : {2, 0, 63}) {
    SCOPED_TRACE(a);
    TtlSet[static_cast<std::size_t>(a)] = "New " + std::to_string(a);
    page.SetTtlChanged(a);
    // Setlist a is item a + 1, because item 0 is "Preset".
    EXPECT_EQ(S(p->RowText(a + 1)), "New " + std::to_string(a));
  }
  // Never emptied and refilled: the selection did not move, not even for a moment.
  EXPECT_EQ(qtSignals, 0);
  EXPECT_EQ(p->RowCount(), 65);
  EXPECT_EQ(p->ListIndex(), 3);
  EXPECT_EQ(S(p->currentText()), "New 2");
  EXPECT_EQ(Cell(page.Lbx_GlbOth(), 0, 1), "New 2");
  EXPECT_TRUE(Image == before);
}

// ---- Loaded bytes outside their codings -------------------------------------------------

TEST_F(GlobalPage, LoadedBytesOutOfRangeAreShownEmptyAndKept) {
  // 200 lies outside every coding of the MIDI and other-settings bytes.
  for (int b = 0; b <= 16; ++b) DataGlb[b] = 200;
  for (int b = 39; b <= 51; ++b) DataGlb[b] = 200;
  DataGlb[GlbOfs::Xpdl1Src] = 0;  // shows its device and CC#
  // 7 is not an Expression source, so this row is expected to show no device.
  DataGlb[GlbOfs::Xpdl2Src] = 7;  // an unknown source counts as not Expression
  // High byte 2 with low byte 0 means bank item 512, which the 300-item list cannot show.
  DataGlb[GlbOfs::MaxBankHi] = 2;
  DataGlb[GlbOfs::MaxBankLo] = 0;
  // 65 is one past the last setlist item.
  DataGlb[GlbOfs::OpMode] = 65;
  // The first four bytes of every device entry are also set out of range.
  for (int d = 0; d < 16; ++d)
    for (int k = 0; k < 4; ++k) DataDevInfo[DeviceEntryOffset(d) + k] = 200;
  std::memset(DataSys, 200, sizeof DataSys);
  ReadTtl();
  Redisplay();
  const MemoryImage before = Image;

  ListBox* midi = page.Lbx_GlbMidi();
  EXPECT_EQ(Cell(midi, 0, 1), "In Port ()");
  EXPECT_EQ(Cell(midi, 0, 2), "In Channel ()");
  EXPECT_EQ(Cell(midi, 1, 1), "Send ()");
  EXPECT_EQ(Cell(midi, 2, 1), "Device ()");
  // CC# 200 reads "None", just as 128 does, while the other out-of-range cells read empty.
  EXPECT_EQ(Cell(midi, 2, 2), "CC# (None)");
  EXPECT_EQ(Cell(midi, 3, 1), "Source (Expression)");
  EXPECT_EQ(Cell(midi, 3, 2), "Device ()");
  EXPECT_EQ(Cell(midi, 4, 1), "Source ()");
  EXPECT_EQ(Cell(midi, 4, 2), "");
  // The XPDL rate is shown as its number even when no popup item exists for it.
  EXPECT_EQ(Cell(midi, 5, 1), "XPDL Rate (200ms)");
  for (int r = 0; r < 6; ++r) {
    SCOPED_TRACE(r);
    ClickCell(midi, r, 0);
    // Only XPDL.1's source (Expression) names an item.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Midi(k)->ListIndex(), r == 3 && k == 1 ? 0 : -1) << k;
  }
  ClickCell(midi, 4, 0);
  EXPECT_TRUE(Midi(1)->isEnabled());
  EXPECT_FALSE(Midi(2)->isEnabled());

  EXPECT_EQ(Cell(page.Lbx_GlbDev(), 7, 2), "");
  EXPECT_EQ(Cell(page.Lbx_GlbDev(), 7, 3), "");
  EXPECT_EQ(Cell(page.Lbx_GlbDev(), 7, 4), "");
  // With the maximum and the offset both at 200, the maximum cell reads 201; after the offset
  // becomes 0 below, it reads 200.
  EXPECT_EQ(Cell(page.Lbx_GlbDev(), 7, 5), "201");
  ClickCell(page.Lbx_GlbDev(), 7, 0);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(Dev(k)->ListIndex(), -1) << k;

  EXPECT_EQ(Cell(page.Lbx_GlbSys(), 0, 1), "--");
  for (int r = 0; r < 12; ++r) {
    ClickCell(page.Lbx_GlbOth(), r, 0);
    EXPECT_EQ(page.Dcb_GlbOth()->ListIndex(), -1) << r;
    EXPECT_EQ(Cell(page.Lbx_GlbOth(), r, 1), "") << r;
  }
  ClickCell(page.Lbx_GlbOth(), 0, 0);
  page.SetTtlChanged(0);
  EXPECT_EQ(page.Dcb_GlbOth()->ListIndex(), -1);
  // Showing and selecting out-of-range values, and a retitle, must not write to the image.
  EXPECT_TRUE(Image == before);

  // Switching a pedal to Expression with a device and CC# no item names.
  ClickCell(midi, 4, 0);
  // Choosing Expression for pedal 2 writes only its source, so the device and CC# bytes stay at
  // 200 and select no item.
  Choose(Midi(1), 0);
  EXPECT_EQ(Midi(2)->ListIndex(), -1);
  EXPECT_EQ(Midi(3)->ListIndex(), -1);
  EXPECT_EQ(Cell(midi, 4, 2), "Device ()");
  EXPECT_EQ(Cell(midi, 4, 3), "CC# (None)");
  EXPECT_EQ(DataGlb[GlbOfs::Xpdl2Dev], 200);
  EXPECT_EQ(DataGlb[GlbOfs::Xpdl2Cc], 200);

  // A PC# offset chosen for a device whose maximum no item shows.
  ClickCell(page.Lbx_GlbDev(), 7, 0);
  Choose(Dev(3), 0);
  EXPECT_EQ(Dev(4)->ListIndex(), -1);
  EXPECT_EQ(Cell(page.Lbx_GlbDev(), 7, 5), "200");
  EXPECT_EQ(DataDevInfo[DeviceEntryOffset(7) + DevOfs::MaxPc], 200);
}

TEST_F(GlobalPage, ChoicesWhileTheGuardIsSetStoreNothing) {
  ClickCell(page.Lbx_GlbMidi(), 0, 0);
  const MemoryImage before = Image;
  // While GlbDisplaying is set, popup changes store nothing and leave the cells unchanged. It is
  // cleared again before the checks.
  page.GlbDisplaying = 1;
  Choose(Midi(1), 1);
  Choose(Dev(1), 1);
  Choose(page.Dcb_GlbOth(), 3);
  page.GlbDisplaying = 0;
  EXPECT_TRUE(Image == before);
  EXPECT_EQ(Cell(page.Lbx_GlbMidi(), 0, 1), "In Port (MIDI In)");
}

// ---- Looks --------------------------------------------------------------------------------

QRect PageRect(const QWidget* w, const QWidget* page) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

// Each rectangle is in page coordinates, found by mapping the widget's origin through PageRect.
TEST_F(GlobalPage, ControlsSitAtTheirPlaces) {
  const struct {
    const char* name;
    QWidget* w;
    QRect rect;
  } cases[] = {
      {"Lbl_PstBg6", page.Lbl_PstBg6(), {40, 11, 180, 20}},
      {"Rr_Pst5", page.Rr_Pst5(), {10, 35, 1140, 459}},
      {"Lbl_PstBg7", page.Lbl_PstBg7(), {65, 45, 180, 20}},
      {"Lbx_GlbMidi", page.Lbx_GlbMidi(), {40, 68, 1080, 89}},
      {"Lbl_GlbMidi1", page.Lbl_GlbMidi1(), {223, 163, 130, 20}},
      {"Lbl_GlbMidi4", page.Lbl_GlbMidi4(), {923, 163, 130, 20}},
      {"Dcb_GlbMidi1", page.Dcb_GlbMidi1(), {220, 184, 184, 18}},
      {"Dcb_GlbMidi3", page.Dcb_GlbMidi3(), {720, 184, 126, 18}},
      {"Dcb_GlbMidi4", page.Dcb_GlbMidi4(), {920, 184, 128, 18}},
      {"Lbl_PstBg8", page.Lbl_PstBg8(), {65, 213, 180, 20}},
      {"Lbx_GlbDev", page.Lbx_GlbDev(), {40, 238, 1008, 73}},
      {"Lbl_GlbDev0", page.Lbl_GlbDev0(), {193, 317, 80, 20}},
      {"Txf_GlbDevTtl", page.Txf_GlbDevTtl(), {190, 338, 180, 22}},
      {"Lbl_GlbDev4", page.Lbl_GlbDev4(), {893, 317, 120, 20}},
      {"Dcb_GlbDev2", page.Dcb_GlbDev2(), {590, 338, 118, 18}},
      {"Lbl_PstBg9", page.Lbl_PstBg9(), {65, 379, 180, 20}},
      {"Label1", page.Label1(), {555, 380, 405, 20}},
      {"Lbx_GlbSys", page.Lbx_GlbSys(), {40, 404, 940, 73}},
      {"Lbl_PstBg5", page.Lbl_PstBg5(), {40, 506, 180, 20}},
      {"Rr_Pst4", page.Rr_Pst4(), {10, 530, 700, 130}},
      {"Lbx_GlbOth", page.Lbx_GlbOth(), {40, 548, 420, 89}},
      {"Lbl_GlbOth", page.Lbl_GlbOth(), {503, 587, 120, 20}},
      {"Dcb_GlbOth", page.Dcb_GlbOth(), {500, 608, 180, 18}},
  };
  for (const auto& c : cases) EXPECT_EQ(PageRect(c.w, &page), c.rect) << c.name;
  EXPECT_EQ(page.Lbx_GlbMidi()->parentWidget(), page.Rr_Pst5());
  EXPECT_EQ(page.Lbx_GlbOth()->parentWidget(), page.Rr_Pst4());
  EXPECT_EQ(S(page.Label1()->text()), "Enter digits in hexadecimal from 00 to 7F, excluding F0 and F7");
  EXPECT_TRUE(page.Label1()->font().italic());
  EXPECT_TRUE(page.Label1()->alignment() & Qt::AlignRight);
  EXPECT_TRUE(page.Lbl_PstBg6()->font().bold());
  EXPECT_EQ(S(page.Lbl_PstBg6()->text()), "MIDI");
  EXPECT_EQ(S(page.Lbl_PstBg5()->text()), "OTHERS");
  for (RoundRect* r : {page.Rr_Pst4(), page.Rr_Pst5()}) {
    EXPECT_EQ(r->FillColor(), kBlack);
    EXPECT_EQ(r->BorderColor(), kWhite);
    EXPECT_DOUBLE_EQ(r->BorderWidth(), 0.7);
  }
  EXPECT_EQ(page.Lbx_GlbSys()->ColumnCount(), 17);
  EXPECT_EQ(page.Lbx_GlbSys()->columnWidth(0), 150);
  EXPECT_EQ(page.Txf_GlbDevTtl()->maxLength(), 16);
}

// A caption that a row change puts into a label is shown whole, not cut at
// the label's edge.
TEST_F(GlobalPage, RowCaptionsFitTheirLabels) {
  // The text's advance width in the label's font must not exceed the label's width.
  auto expectFits = [](const QLabel* l, const std::string& where) {
    EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << where << " '" << S(l->text()) << "'";
  };
  for (int r = 0; r < 12; ++r) {
    ClickCell(page.Lbx_GlbOth(), r, 0);
    ASSERT_EQ(page.RowOth, r);
    expectFits(page.Lbl_GlbOth(), "other-settings row " + std::to_string(r));
  }
  for (int r = 0; r < 6; ++r) {
    ClickCell(page.Lbx_GlbMidi(), r, 0);
    ASSERT_EQ(page.RowMidi, r);
    for (int k = 1; k <= 4; ++k) expectFits(MidiLabel(k), "MIDI row " + std::to_string(r));
  }
}

TEST_F(GlobalPage, SelectedRowIsBlueWithBlackTextOthersBlack) {
  ClickCell(page.Lbx_GlbOth(), 1, 0);
  QApplication::processEvents();
  ListBox* l = page.Lbx_GlbOth();
  // The viewport is grabbed after processEvents, so the new selection has been painted.
  const QImage img = l->viewport()->grab().toImage();
  // A point of the value column right of its text and left of the scroll bar.
  auto at = [&](int row) { return QColor(img.pixel(l->CellRect(row, 1).left() + 150, l->CellRect(row, 1).center().y())); };
  EXPECT_EQ(at(1), kBlue);
  EXPECT_EQ(at(0), kBlack);
  // The selected row's text is black on blue; the other rows have white text.
  EXPECT_EQ(l->OnCellTextColor(1, 0), kBlack);
  EXPECT_EQ(l->OnCellTextColor(0, 0), kWhite);
}

}  // namespace
