/*
 * Tests the service data window, which opens locked and unlocks only on the exact service code.
 * Once unlocked it offers an area popup and an address popup. Show copies the chosen bytes from
 * the global memory image into a 16-column list of "position : value" cells. The tests also check
 * layout, fonts, colours and scrolling. They cover the single-instance life cycle through
 * OpenOrRaise, Current, Request, Close and CloseIfOpen, and the bounds of service::AreaBytes, the
 * byte source behind the list. The fixture fills the image with a pattern, and TearDown closes and
 * deletes any window and checks that none is left.
 */
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/service/ServiceArea.h"
#include "dialogs/service/WindowSecret.h"
#include "model/Module1.h"
#include "ui/Fonts.h"
#include "ui/ListBox.h"
#include "ui/Popup.h"
#include "ui/RoundRect.h"

namespace {

// The service code that unlocks the window; only this exact text is accepted.
constexpr char Code[] = "58147396";

// Runs pending deferred deletes so a closed window is really gone.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// topLevelWidgets also lists hidden windows, so a closed window that is waiting to be deleted
// still counts.
int ServiceWindowsAlive() {
  int n = 0;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (qobject_cast<WindowSecret*>(t)) ++n;
  return n;
}

class ServiceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every byte of the image differs from its neighbours, so a shifted or
    // wrong row shows.
    auto* b = reinterpret_cast<Byte*>(&Image);
    // i * 37 alone would repeat every 256 bytes; the i / 251 term adds one more every 251 bytes,
    // so bytes 256 apart also differ. Neighbours differ by 37 or 38.
    for (std::size_t i = 0; i < sizeof(MemoryImage); ++i) b[i] = static_cast<Byte>(i * 37 + i / 251);
  }
  void TearDown() override {
    // Closes any window, then runs the deferred delete so the count below can reach 0.
    WindowSecret::CloseIfOpen();
    FlushDeletes();
    EXPECT_EQ(ServiceWindowsAlive(), 0);
    Image = MemoryImage{};
  }

  static WindowSecret* Open() { return WindowSecret::OpenOrRaise(); }
  static void Login(WindowSecret* w, const QString& text) {
    // Cleared first so the typed text replaces, rather than extends, what the field held.
    w->Tf_SdPassword()->clear();
    QTest::keyClicks(w->Tf_SdPassword(), text);
    QTest::mouseClick(w->Btn_SdLogIn(), Qt::LeftButton);
  }
  static WindowSecret* OpenUnlocked() {
    WindowSecret* w = Open();
    Login(w, Code);
    return w;
  }
  static void ShowArea(WindowSecret* w, int area, int address) {
    // Area is set before address, because choosing an area resets the address to 0.
    w->Dcb_SdArea()->SetListIndex(area);
    w->Dcb_SdAddress()->SetListIndex(address);
    QTest::mouseClick(w->Btn_SdShow(), Qt::LeftButton);
  }
  static int Rows(WindowSecret* w) { return w->Lbx_ShowData()->RowCount(); }
  static QString Cell(WindowSecret* w, int row, int column) { return w->Lbx_ShowData()->Cell(row, column); }
  static QString Expected(int position, Byte value) {
    // Position 5 holding 32 reads "005 : 032".
    return QString::asprintf("%03d : %03d", position, static_cast<int>(value));
  }
  // Every cell of the list against the bytes it should show.
  static void ExpectBytes(WindowSecret* w, const Byte* bytes, int size) {
    ASSERT_EQ(Rows(w), size / 16);
    ASSERT_EQ(w->Lbx_ShowData()->ColumnCount(), 16);
    // Position p sits at row p / 16, column p % 16: position 36 is row 2, column 4.
    for (int p = 0; p < size; ++p) ASSERT_EQ(Cell(w, p / 16, p % 16), Expected(p, bytes[p])) << "position " << p;
  }
};

TEST_F(ServiceWindow, NewWindowIsLockedWithPresetOneChosen) {
  EXPECT_EQ(WindowSecret::Current(), nullptr);
  WindowSecret* w = Open();
  EXPECT_EQ(w->windowTitle(), "Data Show");
  EXPECT_EQ(w->size(), QSize(1200, 400));
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  // No maximise button and no modality: the window sits beside the main one.
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w->isModal());

  EXPECT_TRUE(w->RoundRectangle1()->isVisible());
  EXPECT_FALSE(w->RoundRectangle2()->isVisible());
  EXPECT_FALSE(w->RoundRectangle3()->isVisible());
  EXPECT_FALSE(w->Unlocked());
  EXPECT_EQ(w->Tf_SdPassword()->text(), "");
  EXPECT_EQ(w->Tf_SdPassword()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w->Btn_SdLogIn()->text(), "LogIn");
  EXPECT_EQ(w->Btn_SdShow()->text(), "Show");
  EXPECT_EQ(w->Lbl_Sd1()->text(), "Password");
  EXPECT_EQ(w->Lbl_Sd2()->text(), "Area");
  EXPECT_EQ(w->Lbl_Sd3()->text(), "Address");

  // Behind the hidden selection box: area Preset, address Preset.001.
  const QStringList areas = {"Preset", "Song", "Setlist", "Switch", "Global",
                             "PageTitle", "Device Title", "Device Info", "SysEx", "Secret"};
  ASSERT_EQ(w->Dcb_SdArea()->RowCount(), areas.size());
  for (int i = 0; i < areas.size(); ++i) EXPECT_EQ(w->Dcb_SdArea()->RowText(i), areas[i]);
  EXPECT_EQ(w->Dcb_SdArea()->ListIndex(), 0);
  // 871 addresses: the 870 presets plus the global preset.
  EXPECT_EQ(w->Dcb_SdAddress()->RowCount(), 871);
  EXPECT_EQ(w->Dcb_SdAddress()->Text(), "Preset.001");
  EXPECT_TRUE(w->Dcb_SdAddress()->isEnabled());
  EXPECT_EQ(w->SdArea(), 0);
  EXPECT_EQ(w->SdAddress(), 0);
  // The list stays empty until Show is pressed.
  EXPECT_EQ(Rows(w), 0);
}

TEST_F(ServiceWindow, ControlsStandWhereTheLayoutPutsThem) {
  WindowSecret* w = OpenUnlocked();
  struct Case {
    const char* name;
    QWidget* control;
    QRect window;  // window coordinates
  };
  const Case cases[] = {
      {"RoundRectangle1", w->RoundRectangle1(), {50, 30, 450, 50}},
      {"Tf_SdPassword", w->Tf_SdPassword(), {143, 43, 195, 24}},
      {"Btn_SdLogIn", w->Btn_SdLogIn(), {380, 45, 80, 22}},
      {"Lbl_Sd1", w->Lbl_Sd1(), {69, 44, 63, 20}},
      {"RoundRectangle2", w->RoundRectangle2(), {539, 30, 611, 50}},
      {"Dcb_SdArea", w->Dcb_SdArea(), {606, 43, 150, 22}},
      {"Dcb_SdAddress", w->Dcb_SdAddress(), {849, 43, 150, 22}},
      {"Btn_SdShow", w->Btn_SdShow(), {1040, 45, 80, 22}},
      {"Lbl_Sd2", w->Lbl_Sd2(), {563, 44, 33, 20}},
      {"Lbl_Sd3", w->Lbl_Sd3(), {778, 44, 63, 20}},
      {"RoundRectangle3", w->RoundRectangle3(), {50, 110, 1100, 260}},
      {"Lbx_ShowData", w->Lbx_ShowData(), {60, 120, 1080, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // mapTo gives each control's corner in window coordinates, wherever it is nested.
    EXPECT_EQ(QRect(c.control->mapTo(w, QPoint(0, 0)), c.control->size()), c.window);
    EXPECT_TRUE(c.control->isVisible());
  }
  // The code field and the byte list use the system font; the popups do not.
  const QString system = QFontInfo(QApplication::font()).family();
  EXPECT_EQ(QFontInfo(w->Tf_SdPassword()->font()).family(), system);
  EXPECT_EQ(QFontInfo(w->Lbx_ShowData()->font()).family(), system);
  EXPECT_EQ(w->Lbx_ShowData()->font().pointSizeF(), QApplication::font().pointSizeF());
  // The popups use Fonts::Consolas(14) instead.
  EXPECT_EQ(w->Dcb_SdArea()->font().family(), Fonts::Consolas(14).family());
  EXPECT_EQ(w->Dcb_SdAddress()->font(), w->Dcb_SdArea()->font());
  // Texts are never clipped: labels (13 points where they fit) and the
  // longest area name in its popup.
  for (QLabel* l : {w->Lbl_Sd1(), w->Lbl_Sd2(), w->Lbl_Sd3()}) {
    SCOPED_TRACE(l->text().toStdString());
    // Labels shrink from 13 down to no less than 9 pixels to fit their text.
    EXPECT_LE(l->font().pixelSize(), 13);
    EXPECT_GE(l->font().pixelSize(), 9);
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width());
    EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  }
  EXPECT_LE(w->Dcb_SdArea()->font().pixelSize(), 14);
  // "Device Title" has to fit with 16 pixels to spare inside the area popup.
  EXPECT_LE(w->Dcb_SdArea()->fontMetrics().horizontalAdvance("Device Title"), w->Dcb_SdArea()->width() - 16);
  EXPECT_TRUE(w->Btn_SdLogIn()->isDefault());
  EXPECT_TRUE(w->Btn_SdShow()->isDefault());
}

TEST_F(ServiceWindow, WrongCodesAreIgnoredWithoutAWord) {
  WindowSecret* w = Open();
  // Empty, a leading or trailing space, one digit short or long, the last digit changed, and
  // letters.
  const char* const wrong[] = {"", " 58147396", "58147396 ", "5814739", "581473961", "58147397", "abcdefgh"};
  for (const char* text : wrong) {
    SCOPED_TRACE(text);
    Login(w, text);
    EXPECT_FALSE(w->Unlocked());
    EXPECT_FALSE(w->RoundRectangle2()->isVisible());
    EXPECT_FALSE(w->RoundRectangle3()->isVisible());
    EXPECT_EQ(w->Tf_SdPassword()->text(), text);  // the field keeps what was typed
    // No message box opens for a wrong code.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_F(ServiceWindow, ServiceCodeUnlocksForGood) {
  WindowSecret* w = Open();
  Login(w, Code);
  EXPECT_TRUE(w->Unlocked());
  EXPECT_TRUE(w->RoundRectangle2()->isVisible());
  EXPECT_TRUE(w->RoundRectangle3()->isVisible());
  EXPECT_TRUE(w->Dcb_SdArea()->isVisible());
  EXPECT_TRUE(w->Btn_SdShow()->isVisible());
  EXPECT_TRUE(w->Lbx_ShowData()->isVisible());
  EXPECT_EQ(w->Tf_SdPassword()->text(), Code);
  EXPECT_TRUE(w->RoundRectangle1()->isVisible());  // the code box stays usable

  // Another text afterwards does not lock the window again.
  Login(w, "wrong");
  EXPECT_TRUE(w->Unlocked());
  EXPECT_TRUE(w->RoundRectangle2()->isVisible());
}

TEST_F(ServiceWindow, ReturnLogsInFromTheCodeFieldAndShowsOnceUnlocked) {
  WindowSecret* w = Open();
  QTest::keyClicks(w->Tf_SdPassword(), "1234");
  QTest::keyClick(w->Tf_SdPassword(), Qt::Key_Return);
  EXPECT_FALSE(w->Unlocked());
  w->Tf_SdPassword()->clear();
  QTest::keyClicks(w->Tf_SdPassword(), Code);
  QTest::keyClick(w->Tf_SdPassword(), Qt::Key_Return);
  ASSERT_TRUE(w->Unlocked());
  // Return in the code field logs in but does not also show bytes.
  EXPECT_EQ(Rows(w), 0);  // Return in the code box does not also show

  // Return from the selection box or the list shows.
  QTest::keyClick(w->Btn_SdShow(), Qt::Key_Return);
  // Preset 1 is 128 bytes, or 8 rows of 16.
  EXPECT_EQ(Rows(w), 8);
  w->Dcb_SdArea()->SetListIndex(8);
  QTest::keyClick(w->Lbx_ShowData(), Qt::Key_Return);
  // The area change reset the address, so this is SysEx 1: 16 bytes, one row.
  EXPECT_EQ(Rows(w), 1);
}

TEST_F(ServiceWindow, EachAreaListsItsAddresses) {
  struct Case {
    int area;
    int count;
    const char* first;
    const char* last;
    bool enabled;
  };
  const Case cases[] = {
      {0, 871, "Preset.001", "Preset.GLB", true}, {1, 870, "Song.001", "Song.870", true},
      {2, 64, "Setlist.01", "Setlist.64", true},  {3, 72, "Pg.1  Sw.01", "Pg.8  Sw.09", true},
      {4, 8, "Null", "Null", false},              {5, 8, "Null", "Null", false},
      {6, 8, "Null", "Null", false},              {7, 8, "Null", "Null", false},
      {8, 80, "SysEx.01", "SysEx.80", true},      {9, 8, "Null", "Null", false},
  };
  WindowSecret* w = OpenUnlocked();
  Popup* address = w->Dcb_SdAddress();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    w->Dcb_SdArea()->SetListIndex(c.area);
    EXPECT_EQ(w->SdArea(), c.area);
    EXPECT_EQ(address->RowCount(), c.count);
    EXPECT_EQ(address->RowText(0), c.first);
    EXPECT_EQ(address->RowText(address->RowCount() - 1), c.last);
    EXPECT_EQ(address->isEnabled(), c.enabled);
    EXPECT_EQ(address->ListIndex(), 0);
    EXPECT_EQ(w->SdAddress(), 0);
    // Leave a non-zero address so the next area's reset shows.
    if (address->isEnabled()) {
      // End leaves the last address, so the reset to 0 on the next area is visible.
      QTest::keyClick(address, Qt::Key_End);
      EXPECT_EQ(w->SdAddress(), c.count - 1);
    }
  }
  w->Dcb_SdArea()->SetListIndex(3);
  // Switch addresses run nine per page: row 9 is page 2, switch 1, and 40 = 4 x 9 + 4 is page 5,
  // switch 5.
  EXPECT_EQ(address->RowText(9), "Pg.2  Sw.01");
  EXPECT_EQ(address->RowText(40), "Pg.5  Sw.05");
  address->SetListIndex(40);
  EXPECT_EQ(w->SdAddress(), 40);
}

TEST_F(ServiceWindow, UserChoicesOfAreaAndAddressAreShown) {
  WindowSecret* w = OpenUnlocked();
  // Song (one step down), then the second song.
  QTest::keyClick(w->Dcb_SdArea(), Qt::Key_Down);
  QTest::keyClick(w->Dcb_SdAddress(), Qt::Key_Down);
  EXPECT_EQ(w->SdArea(), 1);
  EXPECT_EQ(w->SdAddress(), 1);
  QTest::mouseClick(w->Btn_SdShow(), Qt::LeftButton);
  ExpectBytes(w, DataSng[1], 64);
  // The last area, Secret, whose address cannot be chosen.
  QTest::keyClick(w->Dcb_SdArea(), Qt::Key_End);
  EXPECT_EQ(w->SdArea(), 9);
  // A disabled popup ignores the key, so the address stays 0.
  QTest::keyClick(w->Dcb_SdAddress(), Qt::Key_Down);  // disabled: no effect
  EXPECT_EQ(w->SdAddress(), 0);
  QTest::mouseClick(w->Btn_SdShow(), Qt::LeftButton);
  ExpectBytes(w, DataSec, 64);
}

TEST_F(ServiceWindow, ShowListsTheChosenBytes) {
  struct Case {
    const char* name;
    int area;
    int address;
    std::function<const Byte*()> bytes;
    int size;
  };
  // SysEx entries are 16 bytes, eight to a 128-byte DataSys row. SysEx 12 is index 11 = 8 + 3, so
  // row 1 at 3 x 16 = 48. SysEx 80 is index 79 = 72 + 7, so row 9 at 112.
  const Case cases[] = {
      {"preset 1, two halves", 0, 0, [] { return DataPst[0]; }, 128},
      {"global preset", 0, 870, [] { return DataPst[870]; }, 128},
      {"song 1, one half", 1, 0, [] { return DataSng[0]; }, 64},
      {"song 870", 1, 869, [] { return DataSng[869]; }, 64},
      {"setlist 64", 2, 63, [] { return DataSet[63]; }, 128},
      {"switch page 5 switch 5", 3, 40, [] { return DataSw[40]; }, 128},
      {"switch page 8 switch 9", 3, 71, [] { return DataSw[71]; }, 128},
      {"global record", 4, 0, [] { return DataGlb; }, 64},
      {"page titles", 5, 0, [] { return DataPgTtl; }, 128},
      {"device titles, two records", 6, 0, [] { return DataDevTtl; }, 256},
      {"device info", 7, 0, [] { return DataDevInfo; }, 128},
      {"SysEx 1", 8, 0, [] { return &DataSys[0][0]; }, 16},
      {"SysEx 12", 8, 11, [] { return &DataSys[1][48]; }, 16},
      {"SysEx 80", 8, 79, [] { return &DataSys[9][112]; }, 16},
      {"service record", 9, 0, [] { return DataSec; }, 64},
  };
  WindowSecret* w = OpenUnlocked();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowArea(w, c.area, c.address);
    ExpectBytes(w, c.bytes(), c.size);
  }
  // The last device-title cell.
  ShowArea(w, 6, 0);
  // Device titles are 256 bytes, so cell (15, 15) is position 255.
  EXPECT_TRUE(Cell(w, 15, 15).startsWith("255 : "));
}

TEST_F(ServiceWindow, ShowRightAfterUnlockingListsPresetOne) {
  DataPst[0][0] = 7;
  DataPst[0][5] = 32;
  DataPst[0][127] = 255;
  WindowSecret* w = OpenUnlocked();
  QTest::mouseClick(w->Btn_SdShow(), Qt::LeftButton);
  ASSERT_EQ(Rows(w), 8);
  EXPECT_EQ(Cell(w, 0, 0), "000 : 007");
  EXPECT_EQ(Cell(w, 0, 5), "005 : 032");
  EXPECT_EQ(Cell(w, 7, 15), "127 : 255");
  // An empty SysEx byte reads 128, a zero 000.
  DataSys[0][3] = 128;
  DataSys[0][4] = 0;
  ShowArea(w, 8, 0);
  EXPECT_EQ(Cell(w, 0, 3), "003 : 128");
  EXPECT_EQ(Cell(w, 0, 4), "004 : 000");
}

TEST_F(ServiceWindow, ListIsASnapshotUntilShowIsPressedAgain) {
  WindowSecret* w = OpenUnlocked();
  ShowArea(w, 1, 4);
  const QString before = Cell(w, 3, 15);
  DataSng[4][63] = static_cast<Byte>(DataSng[4][63] + 1);
  // Changing the area alone leaves the song's 4 rows (64 bytes) as they were.
  w->Dcb_SdArea()->SetListIndex(6);  // area and address changes leave the list
  EXPECT_EQ(Rows(w), 4);
  EXPECT_EQ(Cell(w, 3, 15), before);
  ShowArea(w, 1, 4);
  // Cell (3, 15) is position 63, now read again from the changed byte.
  EXPECT_EQ(Cell(w, 3, 15), Expected(63, DataSng[4][63]));
  EXPECT_NE(Cell(w, 3, 15), before);
  // A shorter block after a longer one leaves no rows behind.
  ShowArea(w, 6, 0);
  ShowArea(w, 8, 2);
  // Device titles fill 16 rows; a single SysEx entry must leave one.
  EXPECT_EQ(Rows(w), 1);
}

TEST_F(ServiceWindow, ShowOnlyReads) {
  const MemoryImage before = Image;
  WindowSecret* w = OpenUnlocked();
  // Every area at address 0, plus the last SysEx entry, is shown without changing the image.
  for (int area = 0; area < 10; ++area) ShowArea(w, area, 0);
  ShowArea(w, 8, 79);
  EXPECT_TRUE(Image == before);
}

TEST_F(ServiceWindow, SelectedRowIsBlueWithBlackText) {
  WindowSecret* w = OpenUnlocked();
  ShowArea(w, 0, 0);
  ListBox* l = w->Lbx_ShowData();
  // A click on cell (2, 4) selects the whole row 2.
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->CellRect(2, 4).center());
  EXPECT_EQ(l->ListIndex(), 2);

  EXPECT_EQ(w->Lbx_ShowData_CellBackgroundPaint(2), QColor(0x00, 0x80, 0xFF));
  EXPECT_EQ(w->Lbx_ShowData_CellTextPaint(2), QColor(Qt::black));
  EXPECT_EQ(w->Lbx_ShowData_CellBackgroundPaint(3), QColor(Qt::black));
  EXPECT_EQ(w->Lbx_ShowData_CellTextPaint(3), QColor(Qt::white));

  // What is really drawn: the whole selected row blue, the others black.
  const QImage img = l->viewport()->grab().toImage();
  for (int c : {0, 8, 15}) {
    SCOPED_TRACE(c);
    const QRect r = l->CellRect(2, c);
    // One pixel inside the cell's corner is checked, so the test reads the cell background rather
    // than a border.
    EXPECT_EQ(QColor(img.pixel(r.left() + 1, r.top() + 1)), QColor(0x00, 0x80, 0xFF));
    const QRect o = l->CellRect(5, c);
    EXPECT_EQ(QColor(img.pixel(o.left() + 1, o.top() + 1)), QColor(Qt::black));
  }
  // Selecting changes nothing but colours.
  EXPECT_EQ(Cell(w, 2, 4), Expected(36, DataPst[0][36]));
  EXPECT_EQ(w->SdArea(), 0);
  EXPECT_EQ(w->SdAddress(), 0);
}

TEST_F(ServiceWindow, EveryRowCanBeReached) {
  WindowSecret* w = OpenUnlocked();
  ListBox* l = w->Lbx_ShowData();
  // Eight rows fit the list as it stands.
  ShowArea(w, 0, 0);
  QApplication::processEvents();  // the view lays itself out from the event loop
  const QRect view = l->viewport()->rect();
  EXPECT_TRUE(view.contains(l->CellRect(7, 15)));
  // Sixteen device-title rows do not: the list scrolls to the last one.
  ShowArea(w, 6, 0);
  QApplication::processEvents();
  QScrollBar* bar = l->verticalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  // Scrolled to the end, row 15 is inside the viewport.
  EXPECT_TRUE(l->viewport()->rect().contains(l->CellRect(15, 0))) << "last row out of view";
  // Every column stays readable beside the scroll bar.
  const QRect last = l->CellRect(15, 15);
  EXPECT_LE(last.right(), l->viewport()->width());
  // Even the last column, beside the scroll bar, is wide enough for a full cell text.
  EXPECT_GE(last.width(), l->fontMetrics().horizontalAdvance("000 : 000"));
  // A new Show starts again at the top.
  ShowArea(w, 6, 0);
  QApplication::processEvents();
  // A new Show scrolls back to row 0.
  EXPECT_TRUE(l->viewport()->rect().contains(l->CellRect(0, 0)));
}

TEST_F(ServiceWindow, OneWindowAtATime) {
  EXPECT_EQ(WindowSecret::Current(), nullptr);
  WindowSecret* w = OpenUnlocked();
  ShowArea(w, 3, 40);
  EXPECT_EQ(WindowSecret::Current(), w);
  EXPECT_EQ(WindowSecret::Request(), w);

  // Opening it again, also from minimised, brings back the same state.
  w->setWindowState(Qt::WindowMinimized);
  // Opening again returns the same window and restores it from minimised.
  EXPECT_EQ(WindowSecret::OpenOrRaise(), w);
  EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->Unlocked());
  EXPECT_EQ(w->Tf_SdPassword()->text(), Code);
  EXPECT_EQ(w->SdArea(), 3);
  EXPECT_EQ(w->SdAddress(), 40);
  EXPECT_EQ(w->Dcb_SdAddress()->Text(), "Pg.5  Sw.05");
  // Switch 40 is 128 bytes, so the 8 rows are still there.
  EXPECT_EQ(Rows(w), 8);
  EXPECT_EQ(ServiceWindowsAlive(), 1);
}

TEST_F(ServiceWindow, CloseThenOpenGivesAFreshLockedWindow) {
  // Both ways of closing: the window's own close button and Close().
  for (bool byUser : {false, true}) {
    SCOPED_TRACE(byUser ? "close button" : "Close()");
    QPointer<WindowSecret> old = OpenUnlocked();
    ShowArea(old, 8, 11);
    if (byUser) {
      old->close();
    } else {
      old->Close();
    }
    EXPECT_FALSE(old->isVisible());
    // Current is cleared as soon as the window closes, before it is deleted.
    EXPECT_EQ(WindowSecret::Current(), nullptr);

    // Opened again before the old one is deleted: still a fresh one.
    WindowSecret* w = Open();
    // Opening before the deferred delete has run still makes a new window.
    EXPECT_NE(w, old.data());
    FlushDeletes();
    // QPointer becomes null once the deferred delete destroys the old window.
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(ServiceWindowsAlive(), 1);

    EXPECT_FALSE(w->Unlocked());
    EXPECT_EQ(w->Tf_SdPassword()->text(), "");
    EXPECT_EQ(w->Dcb_SdArea()->ListIndex(), 0);
    EXPECT_EQ(w->Dcb_SdAddress()->Text(), "Preset.001");
    EXPECT_EQ(w->SdArea(), 0);
    EXPECT_EQ(w->SdAddress(), 0);
    EXPECT_EQ(Rows(w), 0);
    w->Close();
    FlushDeletes();
  }
}

TEST_F(ServiceWindow, ClosingTheMainWindowClosesOnlyAnOpenOne) {
  // No service window: nothing is created, not even for a moment.
  WindowSecret::CloseIfOpen();
  EXPECT_EQ(WindowSecret::Current(), nullptr);
  EXPECT_EQ(ServiceWindowsAlive(), 0);

  // An open one (unlocked, showing bytes) is closed and gone at once.
  QPointer<WindowSecret> open = OpenUnlocked();
  ShowArea(open, 6, 0);
  WindowSecret::CloseIfOpen();
  // An open window is destroyed at once, before any deferred delete runs.
  EXPECT_TRUE(open.isNull());
  EXPECT_EQ(WindowSecret::Current(), nullptr);
  FlushDeletes();
  EXPECT_EQ(ServiceWindowsAlive(), 0);

  // One the user already closed, still waiting to be deleted, is left alone.
  QPointer<WindowSecret> closed = Open();
  closed->close();
  // A window the user already closed is left to its own deferred delete.
  WindowSecret::CloseIfOpen();
  FlushDeletes();
  EXPECT_TRUE(closed.isNull());
  EXPECT_EQ(ServiceWindowsAlive(), 0);

  // The service window never keeps the program alive by itself.
  EXPECT_FALSE(Open()->testAttribute(Qt::WA_QuitOnClose));
}

// The byte source behind the window never reads outside its table, whatever
// address reaches it.
TEST(ServiceArea, AddressesOutsideATableReadNothing) {
  struct Case {
    int area;
    int address;
    std::size_t size;
  };
  const Case cases[] = {
      {0, -1, 0}, {0, 871, 0},  {1, 870, 0}, {2, 64, 0},    {3, 72, 0},
      {8, -1, 0}, {8, 80, 0},   {8, 79, 16}, {4, 1000, 64}, {9, -5, 64},
      {6, 7, 256}, {42, 0, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "area " << c.area << " address " << c.address);
    const service::ByteRange r = service::AreaBytes(c.area, c.address);
    EXPECT_EQ(r.size, c.size);
    EXPECT_EQ(r.data == nullptr, c.size == 0);
  }
}

}  // namespace
